// Helpers the tax catalogues' files share.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/value.h"
#include "reference/pattern/refpattern.h"
#include "ui/window/window.h"

namespace vd::taxes::detail {

// A field of the running form (by its table field) made editable or
// shown only, and shown again with the buffer's value.
void set_editable(const std::string& field, bool editable);
void refresh_field(const std::string& field);

// Types text into the active field or filter after clearing it (Ctrl Y),
// followed by Enter when enter is true.
void type_text(const std::string& text, bool enter = false);

// Reads a pull-down's choice: its 1-based item, 0 after Esc.
int pick(Coord top, Coord left, const std::string& title, const std::vector<std::pair<std::string, int>>& items);

// Sets the filters of a browse's columns by heading (blanks around a
// heading do not count) and shows the browse again from its first record.
// False when no column has one of the headings.
bool set_browse_filters(const Window& browse, const std::vector<std::pair<std::string, std::string>>& filters);

// A bar item running a record operation of the table on the browse's
// current record (needs_row: nothing on an empty browse), the browse shown
// again on the record afterwards.
xb::Value record_item(const ref::RefTable& t, bool (*run)(const ref::RefTable&, const std::string&),
                      std::string sub, bool needs_row);

// The bar's and the browse's Ctrl PgUp and Ctrl PgDn, running browse(key).
void chapter_keys(const Window& w, const std::string& up_help, const std::string& down_help, bool (*browse)(int));

// The table's full-screen browse under its bar (row 1) with the columns
// given; keys(w) adds keys to the bar and the browse.
void run_browse(const ref::RefTable& t, const std::vector<ref::Column>& columns, const std::string& title,
                const xb::Value& commands, void (*keys)(const Window&));

std::string padr(std::string s, size_t n);
std::string rtrim(std::string s);

}  // namespace vd::taxes::detail
