// What the registers' and pickers' files share: the lot's receipt and
// article looked up without moving the caller, the columns over lotm, and
// functions of other modules reached by name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/xbase/value.h"
#include "receipts/lotm/lotm_regs.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::lotm_regs {

using nl::call_named;
using nl::field_of;
using nl::registered;
using nl::rt;
using nl::select_alias;
using nl::table_of;
using nl::text_of;
using xb::text::padr;
using xb::text::rtrim;

// A field of the receipt `nrtran` (order 1 of the open tran); nullopt when
// tran is not open or the receipt is missing.  tran's place is kept.
std::optional<xb::Value> receipt_field(const std::string& nrtran, const char* field);
// Whether the receipt is validated (state "V").
bool receipt_validated(const std::string& nrtran);
// A field of the article (order 1 of the open nomm); nullopt when missing.
std::optional<xb::Value> article_field(const std::string& codmat, const char* field);
// A number of the current lot (0 when it cannot be read).
double lot_number(const char* field);

// A column over lotm: a heading, its value and the filter kind.
enum class Filter { kCode, kNumber, kDate, kNone };
xb::Value lot_column(const std::string& heading, xb::Value value, Filter filter, const std::string& picture = "",
                     int order = 0, const std::string& options = "", const std::string& ftext = "",
                     xb::Value help = {});
// A value block of a text field of the current lot, padded to width.
xb::Value lot_text_value(const std::string& field, size_t width);
xb::Value lot_field_value(const std::string& field);
// The stock of the current lot, STOCI - IESIRI.
xb::Value lot_stock_value();
// The hidden column keeping to lots of validated receipts.
xb::Value validated_column();

// Calls a function of another module by name with the browse's lot
// selected; "not available" when it is not registered.  false then.
bool call_other(const std::string& name, std::vector<xb::Value> args);

}  // namespace vd::lotm_regs
