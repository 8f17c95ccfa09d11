// What the numbering-range modules share: the fields of x2's current
// record.
#pragma once

#include <string>
#include <string_view>

#include "documents/x2/x2.h"
#include "platform/xbase/text.h"

namespace vd::x2 {

// A text field of the current record, trailing blanks cut ("" when absent).
std::string text(dbf::Table* t, std::string_view field);
// A date field of the current record (empty when absent).
xb::Date date(dbf::Table* t, std::string_view field);
// The year of a date (0 for the empty date).
int year_of(xb::Date d);

using xb::text::padr;
using xb::text::rtrim;
using xb::text::trim;

}  // namespace vd::x2
