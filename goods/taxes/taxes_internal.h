// Helpers the tax catalogues' files share.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/value.h"
#include "reference/refpattern.h"
#include "ui/window.h"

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

std::string padr(std::string s, size_t n);
std::string rtrim(std::string s);

}  // namespace vd::taxes::detail
