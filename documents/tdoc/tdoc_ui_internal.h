// What the browse, picker and listing files of the document types share.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "framework/session/vsolbeg.h"

namespace vd::tdocui {

inline xb::Runtime& rt() { return xb::Runtime::current(); }

// `tdoc` / `tjur` as open now (nullptr when not) and a field of the
// current `tdoc` record.
dbf::Table* types();
dbf::Table* journals();
std::string field(std::string_view name);
char model_letter();

// Whether the journal of the current type is used by this application
// (its APLIC letters hold the application code).
bool journal_used();
// The APLIC letters of the current type's journal ("" without journal).
std::string journal_aplic();

// A function called by its script name; NIL when nobody registered it.
using nl::registered;
xb::Value call(std::string_view name, std::vector<xb::Value> args = {});

// The type's key as order 1 keeps it.
std::string record_key();

// A browse column over a value; heading's length is the width.
xb::Value text_column(const std::string& heading, std::function<std::string()> value,
                      bool code_filter = true, int order = 0);
// A hidden column that keeps the browse on the records the test passes.
xb::Value only_column(std::function<bool()> test);

// A pop-up of these texts under the current command of the bar; the entry
// chosen (1-based), 0 after Esc.
int popup(const xb::Value& bar, const std::vector<std::string>& texts);

}  // namespace vd::tdocui
