// The working month: the month documents are entered and validated in
// (DATAMARFA, kept permanently in the state record's DATA), the current
// date of work within it (DATACURENTA), the archive date (DATAARHIVA), and
// the dialogs that set them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// DATACURENTA when set, else today brought into the working month.
xb::Date DATACURENTA();
// Whether the date lies in the working month; else an error message.
bool VALIDLUNA(xb::Date d);
// An archive date is set and the date is on or before it.  Where the
// program keeps the archive date current, it is read again from the state
// record first: a month another station closed is closed here at once.
bool LPERARHIVA(xb::Date d);
// Whether LPERARHIVA reads the archive date again (off: DATAARHIVA as the
// start left it).
void keep_archive_date_current(bool on);
// Why a validated document of that date may no longer be changed: its
// date is on or before the archive date, named in the message; "" when
// it may.
std::string archived_change_refusal(xb::Date d);
// Today brought into the month of `month` (clamped to its first and last day).
xb::Date day_in_month(xb::Date month, xb::Date today);

// The lines of the warning shown after a change of month ("" entries are
// the empty lines); empty when nothing applies.  jurdata: the date up to
// which the VAT journals were extracted, when the reports program's period
// holding the month also holds its working date.
std::vector<std::string> month_warning_lines(xb::Date month, xb::Date archive, xb::Date jurdata);

// Checks of a month typed as "aaaa.ll": the first day, or the message.
std::optional<xb::Date> parse_month(const std::string& text, std::string* message);

// The dialogs; false when left with Esc (or when the period file is
// catalogued but cannot be opened).
bool GETPERIOADA(const std::string& title, xb::Date& month, xb::Date& day);
bool GETANLUNA(const std::string& title, int& year, int& month, xb::Date& date);
bool GETDATA(const std::string& title, const std::string& label, xb::Date& date);

// Sets the run's month variables (nothing stored).
void set_month_variables(xb::Date month, xb::Date day, xb::Date archive);
// Stores the month in the state record under a table lock; false when the
// lock was refused.
bool store_permanent_month(xb::Date month);
bool STAT_EDIT(bool temporary);
bool OP_STAT(bool temporary);

void register_month_functions(xb::Registry& r);

}  // namespace vd
