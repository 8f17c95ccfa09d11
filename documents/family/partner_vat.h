// What the receipt and issue headers share about the partner's VAT on
// payment: the declaration classification asked of the function scripts
// may replace, the rule table's rows, and the lists of VAT codes.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::docvat {

// The answer of TIP_PART394, called by name for `partner` ("F-code") on
// `when`: ran is false when the function is not in the program; out holds
// the texts of its results 4 to 18 ("" for one that is not a text).
struct Classification394 {
  bool ran = false;
  bool ok = false;
  std::vector<std::string> out;
  // Result n (4 to 18).
  const std::string& result(int n) const { return out[static_cast<size_t>(n - 4)]; }
};
Classification394 classify_partner(const std::string& partner, const xb::Date& when);

// Before 2013 there was no VAT on payment.
bool before_2013(const xb::Date& d);

// Whether the rule table (ATVAI) has a row of journal kind `kind` ("MR",
// "MV") for the company's status.
bool atvai_has(const std::string& kind, const std::string& status);

// The form's active field is the VAT operation code.
bool in_vat_code_field();

// The list of codes holds one with a VAT-on-payment marker.
bool list_has_tvai(const xb::Value& list);

}  // namespace vd::docvat
