// The lookups other subsystems find issue documents with: existence by
// type and number or by journal and number, the pick lists of documents,
// of invoices with VAT on collection and of e-transport documents, and a
// client's uncollected invoices listed or summed for formulas.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::faclk {

// True when the document with that key exists (order 1 TIP+NRFAC, order 5
// NRJUR+NRFAC); order and area are kept.  A damaged index ends the program.
bool VF_FAC(const std::string& key);
bool VF_FAC5(const std::string& key);

struct PickArgs {
  std::optional<int> top, left, bottom;
  bool enter = false;
};

struct FacPick {
  PickArgs at;
  std::string journal, type, number, currency, client;
  bool both = false;
};
bool HLP_FAC(const FacPick& p);
bool HLP_FACTVAI(const PickArgs& at, const std::string& number);
bool HLP_FACET(const PickArgs& at);

// One uncollected invoice of a client as the list and the sums see it.
struct Uncollected {
  std::string type, number;
  xb::Date date, due;
  double left = 0, in_progress = 0;
};

// The client's ("F-1001") counted invoices, newest first, up to `until`
// (empty: all); the "NRFAC_INC_F2" coefficient stops the walk.
// failed (when given) is set when the table cannot be opened.
std::vector<Uncollected> uncollected(const std::string& client, const xb::Date& until, bool* failed = nullptr);

// "F-1001", "F1001" or kind and code: the client key of order 3.
std::string client_key(const std::string& kind, const std::string& code);

bool HLP_FACNEIN(const PickArgs& at, const std::string& kind, const std::string& code);

struct Sums {
  double total = 0, overdue = 0, max_days = 0, in_progress = 0;
};
// The partner empty: the current document's client and date.
Sums XF_SUMNEINC(const std::string& partner, const xb::Date& date, bool* failed = nullptr);

}  // namespace vd::faclk
