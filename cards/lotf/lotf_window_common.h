// What the two card windows share: the browse in X_WFILE, menu items that
// run an action and rebuild the window, the entry's table opening and the
// question that empties the table on leaving.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::lotf {

Window current_browse();

// The window loop's state: rebuild asks for the browse and bar again.
struct WindowState {
  bool rebuild = false;
};

// A pull-down or bar item running fn and then rebuilding the window
// (columns and title depend on the cards); needs_row: nothing on an empty
// browse.
xb::Value action_item(std::shared_ptr<WindowState> s, std::function<void()> fn, bool needs_row = false,
                      bool in_pulldown = true);
xb::Value separator(size_t width);
// Calls a function of another module by name with lotf selected.
void call_by_name(const std::string& name, std::vector<xb::Value> args = {});

// A browse column over lotf; order 0: none.  Text columns filter by prefix,
// numeric ones by number.
xb::Value text_column(const std::string& heading, const std::string& field, int order = 0, xb::Value help = {});
// The filter help of a code column: a picker reached by name (HLP_GEST,
// HLP_NOMM ...); a beep when the program has none.
xb::Value picker_help(const std::string& function);
xb::Value computed_column(const std::string& heading, std::function<xb::Value()> value, bool numeric,
                          const std::string& picture = "", int order = 0);
xb::Value date_column();
xb::Value quantity_column();
xb::Value price_column();

// Runs the browse with its bar until no action asks for a rebuild.
void run_window(std::shared_ptr<WindowState> s, const std::function<xb::Value()>& columns,
                const std::function<xb::Value()>& bar);

// The window of either layout: lotf in order 1 from its first row, the
// browse with its bar, then the offer to empty the table.  false when lotf
// is not open.
bool card_window(const std::function<xb::Value()>& columns,
                 const std::function<xb::Value(std::shared_ptr<WindowState>)>& bar);

// Opens the tables of an entry: lotf exclusive read-write, the others with
// their modes ({alias, mode}; optional ones only when catalogued).  false
// when one fails (those opened are in save).
struct Opening {
  const char* alias;
  const char* mode;
  bool optional = false;
};
bool open_entry(const std::vector<Opening>& tables, xb::Value& save);

// "Golire fise de magazie ? [D,N]:" on leaving; "D" empties the table
// under the event log.
void offer_emptying();

// The simple layout's extraction: grouping, lot selection, extraction.
void simple_extraction();
// Either layout's extraction (mode: the keyed layout's 1 month, 2 period).
bool LOTF_INC(int mode);
std::optional<std::string> GRUPARE();
std::optional<std::vector<uint32_t>> SEL_LOTM(const std::string& code);

// The filter typed in the browse column with this heading ("" none).
std::string column_filter(const Window& browse, const std::string& heading);

}  // namespace vd::lotf
