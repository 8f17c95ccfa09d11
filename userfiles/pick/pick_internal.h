// What the pick family's files share: the table of the current user file,
// texts of its records, typing a value into the caller's input, and the
// layout a pick list is built from.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/netlib.h"
#include "platform/dbf/table.h"
#include "platform/xbase/text.h"
#include "platform/xbase/value.h"
#include "reference/pattern/refpattern.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"
#include "userfiles/pick/pick.h"

namespace vd::sal::pick {

using nl::lower;
using nl::upper;
using nl::field_of;
using xb::text::padr;
using xb::text::rtrim;
using xb::text::trim;

// The alias of a user file's table ("l_") and the four-character form of
// references ("l_  ").
std::string alias_of(std::string_view prefix);
std::string reference_alias(std::string_view prefix);
// A user file's table as the reference-table pattern sees it (its alias
// and prefix), for that pattern's existence test and browse columns.
ref::RefTable reference_view(std::string_view prefix);
// The prefix a reference names ("l_  " gives "L_"); "" when not two characters.
std::string prefix_of_reference(std::string_view alias);

// The "a" a feminine name takes: when its last letter is one of `letters`.
bool ends_in(std::string_view name, std::string_view letters);

// The table of the current user file, opened (and kept open by `opened`
// until it goes) when it is catalogued but not open; nullptr when none.
dbf::Table* open_current(std::optional<AliasGuard>& opened);
// A field of the current record as text, right-trimmed ("" when absent).
std::string field_text(dbf::Table* t, std::string_view field);

// Runs fn keeping the current record of the current user file when the
// prefix names it: a test or list over the file being worked on must not
// move it.
template <class Fn>
auto keeping_if_current(std::string_view prefix, Fn fn) {
  const std::optional<Kind> current = current_kind();
  dbf::Table* t = current && current->prefix == prefix ? current_table() : nullptr;
  return t ? nl::keeping(t, fn) : fn();
}

// The descriptor a position of the current user file or a field code names
// (nullptr when none).
const Field* descriptor_of(const xb::Value& position_or_code);

// Whether a column with these options can be made active (neither "N" nor
// "L"), and the same of a ready browse column.
bool navigable(std::string_view options);
bool navigable_column(const xb::Value& fcolumn);

// A value as a pick list types it: text right-trimmed, NIL as nothing,
// anything else as displayed.
std::string as_text(const xb::Value& v);

// Types the value into the active input (Ctrl Y clears it first unless
// `clear` is false), then Enter when asked.
void type_into_input(const std::string& value, bool enter, bool clear = true);

// The input a pick list was called from: its value (the active browse
// column's or form input's, read before anything switches) and name.
struct Caller {
  std::string prefix;      // the user file current at the call ("" none)
  xb::Value typed;         // NIL when no browse or form is active
  std::string input;       // the form input's name ("" from a browse)
  bool form = false;       // the active window is a form
};
Caller caller_now();

// What a pick list shows and returns.
struct Layout {
  std::vector<ref::Column> columns;  // built here
  xb::Value ready;                   // FColumns used as they are (kind "F")
  std::string title;                 // appended to the window title after " / "
  std::string key_formula;           // formula of the value returned, before all else
  std::string key_field;             // table field returned without a formula
  int active = 0;                    // navigable column starting active (0: the first)
  int order = 0;                     // index order the rows follow (0: the file's list order)
  // The value returned (built-in layouts that return by the caller's
  // input); nullopt: none, a beep.
  std::function<std::optional<std::string>(const Caller&)> returned;
  // Where the list opens instead of the positioning on the typed value.
  std::function<void(dbf::Table*)> start;
  int start_line = 1;
  std::function<void(int line)> chosen_line;  // remembers the line a choice was made on
  bool clear = true;                 // Ctrl Y empties the input before the value
  std::string after;                 // typed after the value
};

// The pick list of a user file with the layout make() gives (called once
// the file is current and its descriptors loaded); HLP_SAL's steps.
bool run_list(std::string_view prefix, PickPlace place, bool enter, Caller caller,
              const std::function<std::optional<Layout>()>& make);

// The columns of a definition given to HLP_SAL (column list or object),
// else of a pick-list window (0: the default "H" one); nullopt when none
// applies.  The user file is current, its descriptors loaded.
std::optional<Layout> layout_from(const xb::Value& columns);
// The built-in layouts of the reports program's code lists.
std::optional<Layout> builtin_layout(std::string_view prefix, const Caller& caller);
// The built-in layout of T_, the journal of records.
Layout journal_of_records(const Caller& caller);

// A column over a field of the current user file, titled with its column
// title centred to the larger of title and width and compared by its type
// (T fields by "contains" when contains_t, else by prefix when indexed).
ref::Column field_column(const Field& f, bool contains_t = false);

// The pick-list windows ("H" or "h") of a prefix; tfl is opened when needed.
std::vector<Definition> pick_windows(std::string_view prefix);

// The pick list now running (its window), for the operations menu.
xb::Value running_list();

}  // namespace vd::sal::pick
