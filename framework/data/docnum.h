// Document numbers: the next number and the highest number of the same form.
// A document number's counter is its last run of digits before any trailing
// non-digits ("FA0099B": "0099").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd {

// The counter incremented, width kept ("A0099B" -> "A0100B", "999" -> "000");
// a number without digits comes back unchanged.
std::string H_INCNRDOC(std::string_view number);
// The counter replaced with nines ("A0042B" -> "A9999B").
std::string H_MAXNRDOC(std::string_view number);
// Orders two numbers of a numbering range (blanks around them ignored):
// digits-only numbers by value, others as texts; <0, 0 or >0.
int compare_doc_numbers(std::string_view a, std::string_view b);
// The leading letters ("FA0012" -> "FA").
std::string H_LEFTALPHA(std::string_view text);

// The number offered to a new document: `following` reads the number after
// the journal's last one on one index, `used` asks another whether a number
// is taken.  Both read without locks, so another station's save may fall
// between them: the first index does not hold its number yet, the second
// already does.  A number found used is read again, and only one that stays
// the same is really taken: that one is offered blank, at its width.
std::string offered_number(const std::function<std::string()>& following,
                           const std::function<bool(const std::string&)>& used);

void register_docnum_helpers(xb::Registry& r);

}  // namespace vd
