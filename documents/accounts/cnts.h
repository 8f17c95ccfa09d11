// Stock account functions `cnts`: which accounts a warehouse and a goods
// group post to.  The table runs on the reference-table component with
// its own browse (two column layouts), form, listing and pick list; its
// key is the warehouse and the group together.  The lookup CNTS_GETCONT
// and the existence test VF_CNTS live with the chart (account.h).
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/runtime.h"
#include "reference/pattern/refpattern.h"

namespace vd {

inline constexpr size_t kStockAccountCount = 8;
// The account fields in form and listing order: financial accounting
// (entry/stock, differences, issue/revenue, discharge), then management
// accounting (entry/stock, settlement, issue/revenue, discharge).
extern const char* const kStockAccountFields[kStockAccountCount];

// The table's configuration on the component.
ref::RefTable cnts_table();
// The kept configuration (after register_cnts_functions).
const ref::RefTable& cnts_ref();

// OP_CNTS(op): opens cnts with gest, cont (link check), grm and dict when
// catalogued; access test; "V", "A", "E", "D" one record, else the browse.
bool OP_CNTS(const std::string& op, const std::string& sub = "");

// The browse (layout 1 financial, 2 management accounting) and listing.
bool cnts_all(const ref::RefTable& t, const std::string& op);
bool cnts_print(const ref::RefTable& t, int kind);

// The form window of the running operation.
Window cnts_gets(ref::Operation& op);
// Copies the current row into the buffer of an add by copy.
void cnts_after_init(ref::Operation& op);

// Whether a row's group applies to a goods group: it is blank or the
// goods group begins with it.
bool cnts_group_applies(const std::string& row_group, const std::string& goods_group);

// HLP_CNTS: rows whose group applies to `group` (all rows without one),
// started on `warehouse` when given; Enter types the warehouse.
bool HLP_CNTS(std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
              const xb::Value& ret, const std::string& warehouse, const std::optional<std::string>& group);

}  // namespace vd
