// Validators of Romanian identity numbers: fiscal code (CIF), personal
// numeric code (CNP), bank account (IBAN) and trade-register number.
//
// They never show anything: each returns false and leaves its message in
// `err` (an empty text when valid); the firm and department forms, the VAT
// journals and scripts decide what to do with it.  Every out pointer may be
// null.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/value.h"

namespace vd {

// A number as the plain digits of its whole value ("123"); a fraction keeps
// its point so that the validators refuse it.
std::string number_digits(double n);

// The fiscal code in `cif`: `digits` gets the code without its leading
// non-digit characters (no leading zeros once the control digit is
// reached), `attribute` the rest (for example "RO"), or the whole text when
// there are no digits.  The code "0" (no fiscal code) is valid.
bool H_VALCIF(std::string_view cif, std::string* attribute = nullptr, std::string* digits = nullptr,
              std::string* err = nullptr);

// What a personal code is compared with; empty members are not compared.
struct CnpExpect {
  std::string sex;         // "M" or "F"
  xb::Date birth;          // empty: not given
  std::string county;      // two digits
};
// The personal code in `cnp` (13 digits: sex and century, yymmdd, county,
// serial, control digit).  `epoch` is the date window for the first digits
// that fix no century (residents and foreigners).
bool H_VALCNP(std::string_view cnp, const CnpExpect& expect, int epoch, std::string* err = nullptr);

// The bank account in `iban` (blanks ignored).  A Romanian account has 24
// characters; one that starts with another country's letters is checked at
// its own length (15 to 34 characters).
bool H_VERIFIBAN(std::string_view iban, std::string* err = nullptr);

// A trade-register number "J40/1234/2001": letter, two-digit county code,
// "/", up to five digits, "/", four-digit year.  On any error the county is
// empty and the number and year 0.
struct CrcParts {
  std::string county;  // "J40"
  long number = 0;
  int year = 0;
};
bool EXT_CRC(std::string_view code, CrcParts* parts = nullptr, std::string* err = nullptr);

}  // namespace vd
