// Shared helpers of the reference-table component's files.
#pragma once

#include <memory>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "framework/data/netlib_util.h"
#include "framework/data/tables.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"
#include "platform/xbase/value.h"
#include "reference/pattern/refpattern.h"

namespace vd::ref {

// Keeps the table without registering its names.
void keep_reference_table(RefTable table);

}  // namespace vd::ref

namespace vd::ref::detail {

using nl::rt;

// The tables by alias, their fields and calls by name: the data layer's
// (framework/data/tables.h), which code outside this component includes
// itself rather than this header.
using nl::call_named;
using nl::catalogued;
using nl::field_of;
using nl::make_private;
using nl::nb_upd_of;
using nl::select_alias;
using nl::table_of;
using nl::text_of;

using nl::registered;

// A buffer variable's value (NIL when it does not exist) and assignment.
xb::Value buffer(const RefTable& t, std::string_view field);
void set_buffer(const RefTable& t, std::string_view field, xb::Value v);
std::string buffer_text(const RefTable& t, std::string_view field);
int buffer_int(const RefTable& t, std::string_view field);

// The key the buffer holds, as order 1 seeks it.
xb::Value buffer_key(const RefTable& t);

// Texts.
using nl::upper;
using xb::text::padr;
using xb::text::rtrim;

// Pushes the running operation for current_operation().
class OperationGuard {
 public:
  explicit OperationGuard(Operation& op);
  ~OperationGuard();
  OperationGuard(const OperationGuard&) = delete;
  OperationGuard& operator=(const OperationGuard&) = delete;
};

// The browse a record operation was called from (none: another module).
void set_calling_browse(const RefTable* t, const Window& browse);
Window calling_browse(const RefTable& t);

// The record number the last successful add of a table left (0 none).
uint32_t last_added(const RefTable& t);
void set_last_added(const RefTable& t, uint32_t recno);

// The pick list running (X_WFILE). A list's own keys find it there rather
// than holding it: a key kept by the window and holding the window would
// keep both alive for ever.
Window running_picker();

// Shows a refusal on the bottom row and waits for a key.
void refuse(const std::string& text);

}  // namespace vd::ref::detail

namespace vd::ref {

// Supplementary fields: whether the table has any, their descriptors
// (<ALIAS>_CS) from and back into the buffer, the form rows they take and
// their form items.
bool has_supplementary(const RefTable& t);
void supl_load(const RefTable& t);
void supl_store(const RefTable& t);
// first_row: the form row the first one takes (-1: the row the table's
// form height leaves for them).
int supl_rows(const RefTable& t, int first_row = -1);
void supl_items(const RefTable& t, const std::string& op, xb::Array& items, int first_row = -1);
// A titled form window's rows that hold no input: its frame, its title and
// the rule under the title.
constexpr int kTitledFormChrome = 4;

// The memo window of a buffer field, 50 characters a line; its text is
// kept when the editor ends with a save.
void memo_window(const std::string& alias, const std::string& field);

// FColumns of a browse or picker over the table's current area.
xb::Value browse_columns(const RefTable& t, const std::vector<Column>& columns);

// The name column's mode (true: prefix search in order 2) a browse or
// picker starts in, the columns in that mode, and the Ins key switching it.
std::shared_ptr<bool> name_order_start(const RefTable& t);
std::vector<Column> in_name_order(const RefTable& t, std::vector<Column> columns, bool by_order);
void name_order_key(const RefTable& t, const Window& w, const std::vector<Column>& columns,
                    std::shared_ptr<bool> by_order);

// A bar item running a record operation (ref_view, ref_edit, ref_add,
// ref_delete with sub) on the browse's current row, which it refreshes
// after; needs_row: nothing happens on an empty browse.
xb::Value record_item(const RefTable& t, bool (*run)(const RefTable&, const std::string&), bool needs_row,
                      const std::string& sub = "");

}  // namespace vd::ref
