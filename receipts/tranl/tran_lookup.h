// How other modules find receipts: existence by number, the origin names,
// the unpaid parts of a partner's receipts (list and summary) and the
// receipt pick lists of payments.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// VF_TRAN / VF_TRAN5: a receipt with this number (order 1) or journal +
// number (order 5), or a prefix of it, exists; *nb_upd gets its update
// counter.  A soft seek stays on the nearest receipt, otherwise the
// position is put back when not found.  A hit whose key does not begin
// with the text sought, or that is deleted, means broken indexes: fatal.
bool VF_TRAN(const xb::Value& number, xb::Value* name = nullptr, xb::Value* nb_upd = nullptr);
bool VF_TRAN5(const xb::Value& key, xb::Value* name = nullptr, xb::Value* nb_upd = nullptr);

// The 12-character name of a lot's origin letter.
std::string TRAN_PROV(const std::string& origin);

namespace tranlk {

// One open part of a receipt: the supplier's, customs' or expenses' document.
struct OpenPart {
  std::string type, number, document;
  xb::Date date, due;
  double amount = 0;
  int days = 0;  // overdue on the application date; 0 when not yet due
};

// Walks the receipts of partner kind + code by date backwards (order 2),
// from the last receipt on or before `from` (empty: the newest), calling
// each for every open part of a validated payable receipt that is the
// partner's own.  With limit > 0 the walk stops after that many
// consecutive payable receipts with nothing open.  tran must be open.
void walk_unpaid(const std::string& kind, const std::string& code, xb::Date from, int limit,
                 const std::function<void(const OpenPart&)>& each);

// The legal coefficient that ends the walk; 0 when undefined.
int unpaid_limit();

// The application's date of today.
xb::Date application_date();

}  // namespace tranlk

// XR_SUMNEPLA: *total, *due (already due) and *max_days of the partner's
// open parts; std::nullopt when a table cannot be opened.  An empty
// partner takes the current receipt's supplier and its date.
struct UnpaidSummary {
  double total = 0, due = 0;
  int max_days = 0;
};
std::optional<UnpaidSummary> XR_SUMNEPLA(const std::string& partner, std::string* failed_table = nullptr);

// F2 of the receipts browse: the list of the partner's unpaid receipts.
bool HLP_TRANNEIN(std::optional<int> top = {}, std::optional<int> left = {}, std::optional<int> bottom = {});

// The receipt pick lists (typing the chosen number into the field).
struct TranPickArgs {
  std::optional<int> top, left, bottom;
  bool enter = true;
  std::string kind, currency, partner;
  bool payment = false;
};
bool HLP_TRAN(const TranPickArgs& a);
bool HLP_TRANTVAP(const TranPickArgs& a);
// The road-transport list, from the application date in date order; the
// number is typed (no Enter) only when `enter` (its lType) is true.
bool HLP_TRANET(const TranPickArgs& a);

}  // namespace vd
