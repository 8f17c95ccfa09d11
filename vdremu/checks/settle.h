// The settlement check of one document: what its receipts or payments add
// up to against what the document says was paid.
#pragma once

#include <string>

namespace vd::vdremu::checks {

struct Settled {
  std::string number;
  char kind = ' ';  // "F", "V", "C" of a receipt, blank an issue invoice
  std::string currency;
  double paid_cur = 0, paid_lei = 0, revaluation = 0, vat = 0;
  double total_cur = 0, total_lei = 0, total_vat = 0;
  bool vat_on_payment = false;
  bool invoice() const { return kind == ' '; }
  std::string key() const { return number + kind; }
};

// false when Esc stopped the check at an error.  The walked issue table
// keeps its order and record.
bool SETTLE(const Settled& d);

}  // namespace vd::vdremu::checks
