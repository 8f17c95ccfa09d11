// The partners and documents of the informative VAT declaration: a
// partner's type, identification and address as the declaration lists
// them, the declaration codes of a VAT operation, the allowed document
// types, and a document number split into series and number.
//
// Partner types: "1" Romanian VAT payer, "2" Romanian without VAT code
// (natural persons, fiscal code "0", legal persons without attribute),
// "3" foreign within the EU, "4" foreign outside it.  Person kinds: "J"
// legal, "F" natural.
//
// Tables read (all user data): `p1` the VAT correspondences, `x2` the
// numbering ranges (d394t_schema.h), and the reference tables firm, per,
// loc, tari, jud.  Key columns of `p1` are patterns: "~" matches any
// character (H_CMPCHEI).
//
// The general command TXP394, when the database has one, classifies some
// partners itself through the exchange array T_PART394: called with an
// empty array it names them ({code} or {{code, ...}}); called with the 18
// arguments of TIP_PART394 it leaves the results in elements 4 to 18.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// Arguments 4 to 18 of TIP_PART394, with their starting values.
struct Part394 {
  std::string name;
  std::string type = " ";
  std::string flag = " ";  // VAT on receipt
  std::string kind = " ";
  std::string fiscal;
  std::string attribute = "  ";
  std::string digits = " ";
  std::string country = "  ";  // three characters once set
  std::string country_name;
  std::string county = "  ";
  std::string county_num = "  ";
  std::string county_name;
  std::string locality;
  std::string address;
  std::string err;
};

// Runs TXP394 to learn which partners it classifies.  false without the
// command, or (after "Eroare intializare procedura TXP394!") when it
// leaves anything but one code or a list of codes.
bool TIP_PART394();
// Classifies "F-code", "P-code", "S-code" or "G-code" on a date; n 0 blanks
// the type, flag and kind of a foreign partner.  True when out.err stays
// empty.  The reference tables are opened as needed; those found open get
// their positions back.
bool TIP_PART394(std::string_view partner, std::optional<double> n, xb::Date date, Part394& out);
// The message (shown and in out.err) for arguments of the wrong kinds.
bool tip_part394_refused(Part394& out);

// A value against a pattern of the same length ("~" any character); a
// shorter value is padded with blanks, a longer one never matches.
bool H_CMPCHEI(std::string_view value, std::string_view pattern);

// The declaration codes of a purchase (OPA) or sale (OPL) VAT operation,
// with their starting values.
struct Op394 {
  std::string c6 = " ";
  std::string c7 = "    ";
  std::string c8 = " ";
  std::string c9 = " ";
  std::string err;
};
bool D394T_OPA(const std::string& op_vat, const std::string& p, const std::string& c3, const std::string& c4,
               const std::string& doc_type, Op394& out);
bool D394T_OPL(const std::string& op_vat, const std::string& p, const std::string& c3, const std::string& c4,
               const std::string& doc_type, Op394& out);
// The message for arguments that are not texts.
bool d394t_op_refused(bool sales, Op394& out);

// Whether `p1` allows the document type for that partner type and person
// kind.
bool D394T_VDOCA(const std::string& type394, const std::string& person_kind, const std::string& doc_type);
// The allowed document types of a partner type and person kind (nullopt:
// any), one per type, sorted by their sort key.  A type allowed with
// different series shows a blank series.
struct DocType394 {
  std::string type, name, series, sort;
};
std::vector<DocType394> D394T_HDOCA(const std::optional<std::string>& type394,
                                    const std::optional<std::string>& person_kind);

// A special-regime number (15) and an invoice number (6) turned into the
// declaration's series and number through the numbering range of the
// journal and date.
struct NrFac394 {
  std::string series, number, err;
};
bool H_TRSFNRFAC(const std::string& journal, xb::Date date, const std::string& nr_reg_sp, const std::string& nr_fac,
                 NrFac394& out);
inline constexpr const char* kTrsfNrFacRefused = "Functia h_TrsfNrFac parametri incorecti!";

// A document number split by the first series model of the [D394T]
// parameters whose key matches key3.
bool H_SPLITNRFAC(const std::string& key3, const std::string& number, std::string* series, std::string* nr);

void register_d394t_functions(xb::Registry& r);

}  // namespace vd
