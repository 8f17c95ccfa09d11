// Partner codes: documents name a supplier, customer, issuer, sender or
// recipient by a kind letter and the code of a record of that kind's table:
//
//   KIND  TABLE  KEY FIELD, WIDTH  PICTURE     TYPE VF_PART RETURNS
//   "F"   firm   COD, 7            "!!!!!!!"   "F" + the firm's type letters
//   "P"   per    MARCA, 5          "!XX!X"     "P  "
//   "G"   gest   COD, 4            "!!!!"      "G  "
//   "S"   sect   COD, 4            "!!!!"      "S  "
//   other  -     7                 "!!!!!!!"   not found
//
// Documents keep kind and code in two fields (the code padded to 7); cards
// and listings write one text: kind, "-", code ("F-0001234").  The lookups
// of the kinds' own tables (VF_FIRM, VF_PER, VF_GEST, VF_SECT, VF_LOC and
// the pickers HLP_FIRM ...) are reached through their script names.
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd {

// The input picture of a code of the kind; cuts *code to the kind's width
// keeping its length (the cut part becomes blanks).
std::string PICT_PART(std::string_view kind, std::string* code = nullptr);

// What VF_PART returns about a partner.  Before the lookup every member is
// reset to blanks of its width (the counter to 0).
struct Partner {
  int nb_upd = 0;
  std::string name, type, postcode, locality, addr1, addr2, county, bank, account, fiscal,
      tradereg, acc_db, acc_cr;
};
// The widths of the caller's type and county variables: the type is "F" and
// the whole firm type for an 11-wide variable, else "F" and its first two
// letters; the county is the county code for 2 to 14, its name for 15, and
// left alone for 0 (no county asked).
struct PartnerWidths {
  size_t type = 0;
  size_t county = 0;
};
// "F-K001234" and "FK001234" name the same firm.  The partner's table is
// opened when needed and put back; one that was open before stays on the
// partner's record.
bool VF_PART(std::string_view partner, Partner* out = nullptr, const PartnerWidths& widths = {});
// VF_PART as the partner's table holds it now: a table already open, which
// sees another station's change only once it moves, reads the record it
// stands on again first.  For a save that looks its partner up again
// under its lock; this station must have no change of that table pending.
bool VF_PART_NOW(std::string_view partner);

// The filter test of a partner column of a browse: aColumn is its FColumn,
// whose picture follows what was typed.
bool FLT_PART(const xb::Value& value, const std::string& typed, const xb::Value& column);

// The picker of a kind; false when nothing was chosen or the kind is unknown
// (with a beep).
bool HLP_PART(const xb::Value& top, const xb::Value& left, const xb::Value& bottom,
              const xb::Value& ret, std::string_view kind, const xb::Value& date);

// True when the named variable H_CAMPSUPL exists and is true.
bool PART_CSUPL();

// The fiscal code of a partner judged with its locality (the loc table
// open): "RO..." is a Romanian code with exactly the attribute RO; two
// upper-case letters in front make a foreign code (valid as it is);
// otherwise a Romanian locality asks for a CNP (13 characters) or a CIF
// without attribute, and a locality of another country takes any code.
struct CifCheck {
  std::string attribute, digits, err;
};
bool H_VALCIFCIF(std::string_view code, std::string_view locality, CifCheck* out = nullptr);
// The same on a firm's COD1 and LOCALITATE (opens firm and loc).
bool H_VALCIFEXT(std::string_view firm, CifCheck* out = nullptr);
// Whether a firm's fiscal code is valid; the message names the firm.
bool FIRM_VALCIF(std::string_view firm, std::string* err = nullptr);

// Registers the partner functions and the validators.
void register_partner_functions(xb::Registry& r);

}  // namespace vd
