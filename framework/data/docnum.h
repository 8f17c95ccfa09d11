// Document numbers: the next number and the highest number of the same form.
// A document number's counter is its last run of digits before any trailing
// non-digits ("FA0099B": "0099").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace dbf {
class Table;
}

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

// Who holds a number: no live document, a document of the journal being
// numbered, or one of another journal.
enum class NumberHolder { None, Journal, Other };

// The number offered to a new document: `following` reads the number after
// the journal's last one on one index, `holder` looks the number up on
// another.  Both read without locks, so another station's save may fall
// between them, its number already in the second index and not yet in the
// first: a number a document of the journal holds means the journal has
// moved past it, and the numbers after it are looked at in turn (so too
// after a counter wrapped round onto the journal's first numbers).  A
// number held by another journal's document was typed out of the
// journal's sequence: that one is offered blank, at its width, for the
// user to type, as is any number once every number of its width is held.
std::string offered_number(const std::function<std::string()>& following,
                           const std::function<NumberHolder(const std::string&)>& holder);

// Who holds `key` in the table's order `order` (a prefix of its keys),
// judged by the live records' NRJUR against `journal`; the table keeps
// its order and record.
NumberHolder key_holder(dbf::Table* tb, int order, const std::string& key, const std::string& journal);

void register_docnum_helpers(xb::Registry& r);

}  // namespace vd
