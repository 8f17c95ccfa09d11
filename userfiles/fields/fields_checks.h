// The checks of the field form, one a input: each gives the message that
// refuses the value ("" accepted).  They read the editor's buffer where a
// rule depends on another input.
#pragma once

#include <string>
#include <vector>

namespace vd::cmps {

std::string check_code(const std::string& code, const std::string& prefix);
std::string check_type(const std::string& type);
// The buffer after a change of type (defaults and the file-window flags).
void apply_type(const std::string& type);
// The width of the buffer's type; warning receives a message that does not
// refuse.  rubric_width: the term length of the rubric, 0 none.
std::string check_width(const std::string& type, int width, int rubric_width, std::string* warning = nullptr);
std::string check_decimals(const std::string& type, int width, int decimals);
std::string check_condition(const std::string& code, const std::string& prefix);
std::string check_reference_kind(const std::string& kind);
// The rubric (kind "D") or alias ("N") named; a rubric that passes sets the
// width of a C field, or of one narrower than its terms.
std::string check_reference(const std::string& kind, const std::string& name);
std::string check_valid_formula(const std::string& text);
std::string check_init_formula(const std::string& text);
// The flags of a window kind: '2' file windows, '3' record windows, '5' lists.
std::string check_flags(char kind, const std::string& flags);
// The code lists a field may name: their aliases, lower case.
std::vector<std::string> reference_aliases();
// The term length of a rubric of this application, 0 when it is none.
int rubric_width(const std::string& rubric);
// The name cut into list title lines of at most width characters, broken
// at " ;.,-" where it can.
std::vector<std::string> split_title(const std::string& name, size_t width);

}  // namespace vd::cmps
