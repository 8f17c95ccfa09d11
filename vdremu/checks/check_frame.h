// What every check shares: the frame of a run (screen, question, event
// log, tables), the walk with its progress, and reading fields.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/data/netlib.h"
#include "platform/dbf/table.h"
#include "platform/xbase/value.h"

namespace vd::vdremu::checks {

struct CheckInfo {
  std::string title;                     // the screen's title
  std::vector<std::string> explanation;  // the lines under it
  std::string log_text;                  // the event-log entry
  std::string name;                      // what " intrerupta !" follows
};

// Runs body under the frame: interactively the screen, the question and
// the log entry come first and "Sfarsit verificare" with a key last; from
// the global check only the tables and the body.  The tables are closed
// and the caller's areas given back on every path.  false when the run
// was refused or interrupted (the interruption is reported).
bool run_check(const CheckInfo& info, bool interactive, const AliasList& aliases, const std::function<bool()>& body);

// The frame's parts, for checks that compose their own (the global check).
bool ask_to_run(const std::string& title, const std::vector<std::string>& explanation);
bool log_begin(const std::string& text);
void log_end();
void interrupted(const std::string& name);

// The open table of an alias (nullptr when it is not open).
dbf::Table* table(const char* alias);
// Walks the table in physical order (or the order given), skipping deleted records, with the
// progress label and percentage; false when each returned false or Esc
// was pressed.
bool walk(const char* alias, const std::string& label, const std::function<bool(dbf::Table&)>& each,
          int order = 0);

// Fields of the current record: the text as stored (blanks kept), a
// number (0 when not one), a date, whether a text field holds a letter.
std::string raw(dbf::Table& t, const char* field);
// An issue line as the checks and corrections name it: "Lotul de iesire: ",
// its document (type and number: an invoice and a return may share the
// number), article, stock unit and the receipt of its lot.
std::string issue_line_id(dbf::Table& line);
double num(dbf::Table& t, const char* field);
xb::Date date(dbf::Table& t, const char* field);
bool has(dbf::Table& t, const char* field, char letter);
bool blank(const std::string& s);

// Whether a move succeeded; a failed one (a damaged table or index)
// is reported once with the table's path, and the run ends as failed.
bool moved(const dbf::Status& s);
// The next record of an inner loop; a failure leaves t at its end.
void next(dbf::Table& t);

// Seeks the key exactly in the order, which stays set.
bool seek(dbf::Table& t, int order, const std::string& key);

// Amounts as the messages show them.
std::string amount(double v, int width, int dec);
double round_to(double v, int dec);

}  // namespace vd::vdremu::checks
