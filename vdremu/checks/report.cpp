// The reporting state: the mode, the open report and the error counter.
#include "vdremu/checks/report.h"

#include <cctype>
#include <filesystem>
#include <fstream>

#include "framework/commands/xsales.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/file_rights.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"

namespace vd::vdremu {

namespace {

using xb::Value;

// Process-wide state that the check functions share.
struct ReportState {
  bool report = false;
  std::string temp_path;
  std::ofstream out;
  // Counted by XU_MESERR, read and optionally cleared by ERR_NRRW.
  int errors = 0;
  int column = 0;      // where XU_MESS leaves the running line
  std::string label;   // the progress label of the last row
  std::string phase;   // the global check's phase, over the progress
};

ReportState& state() {
  static ReportState s;
  return s;
}

// "" before a program has read its catalogue: there is no report then.
std::string listings_folder() {
  const int n = catalog_entry("lst");
  return n ? catalog_path(n) : "";
}

// Two stations running the global check at once each write their own
// file; only the finished report takes the common name.
std::string station_file() {
  // For example, a station code "03" gives "<lst folder>COER03.TMP"; an empty code gives
  // "COER_.TMP".
  const std::string id = station_file_code();
  return listings_folder() + "COER" + (id.empty() ? std::string("_") : id) + ".TMP";
}

// NAME first, SH_NAME when NAME is blank, both without trailing blanks; "" when neither has text.
std::string company() {
  for (const char* field : {"NAME", "SH_NAME"}) {
    const Value v = X_SOCDATA(field);
    if (v.is_string() && !xb::text::rtrim(v.str()).empty()) return xb::text::rtrim(v.str());
  }
  return "";
}

// The data folder's last component, after trailing separators are dropped. For example
// "D:\DATE\FIRMA1\" gives "FIRMA1". With no separator, npos+1 wraps to 0 and the whole string is
// returned.
std::string database_name() {
  std::string dir = catalog_data_dir();
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir.substr(dir.find_last_of("/\\") + 1);
}

// "aaaa/ll/zz hh:mm:ss" of now.
std::string stamp() {
  const Value d = nl::call_named("DATE", {});
  const Value t = nl::call_named("TIME", {});
  // A non-date gives 8 blanks, so the substr calls below still have their positions.
  std::string s = d.is_date() ? d.date().dtos() : std::string(8, ' ');
  return s.substr(0, 4) + "/" + s.substr(4, 2) + "/" + s.substr(6, 2) + " " + (t.is_string() ? t.str() : "");
}

// Report lines end in CR LF whatever the platform.
void file_line(const std::string& s) { state().out << s << "\r\n"; }

con::Console* screen_console() { return con::current_console(); }

// The scrolling area: every row but the last two.
void scroll_line() {
  con::Console* c = screen_console();
  if (!c) return;
  con::Screen& s = c->screen();
  const int bottom = s.max_row() - 2;
  if (bottom < 0) return;
  s.scroll({0, 0, bottom, s.max_col()}, 1, 0, c->color());
  state().column = 0;
  c->maybe_refresh();
}

void put_running(const std::string& text) {
  con::Console* c = screen_console();
  if (!c) return;
  con::Screen& s = c->screen();
  const int bottom = s.max_row() - 2;
  if (bottom < 0) return;
  // put returns the column after the text, so successive XU_MESS calls continue the same line.
  state().column = s.put(bottom, state().column, text, c->color());
  c->maybe_refresh();
}

int wait_key() {
  con::Console* c = screen_console();
  return c ? c->inkey(con::Wait::forever()) : 0;
}

// Only an Esc is taken from the keyboard; any other key stays waiting.
bool escape_pressed() {
  con::Console* c = screen_console();
  if (!c || c->nextkey() != con::K_ESC) return false;
  (void)c->inkey(con::Wait::none());
  return true;
}

}  // namespace

bool report_mode() { return state().report; }

std::string report_file() { return listings_folder() + "COER.LST"; }

// Toggles the report. The first call opens the station's temporary file and writes the header. The
// next call writes "Stop", closes the file and renames it to COER.LST. Opening returns false with
// no listings folder or when the file cannot be opened.
bool X_SETMES() {
  ReportState& st = state();
  if (!st.report) {
    if (listings_folder().empty()) return false;
    st.temp_path = station_file();
    st.out = xb::rights::new_stream(st.temp_path);
    if (!st.out.is_open()) return false;
    st.report = true;
    file_line("Societatea:      " + company());
    file_line("Baza de date: " + database_name());
    file_line("Statia de lucru: " + H_STATID());
    file_line(std::string(150, '-'));
    file_line("Start " + stamp());
    return true;
  }
  file_line("Stop  " + stamp());
  st.out.close();
  st.report = false;
  std::error_code ec;
  xb::rights::keep_rights(report_file(), st.temp_path);
  // A failed rename is kept in ec rather than thrown, and gives false.
  std::filesystem::rename(st.temp_path, report_file(), ec);
  return !ec;
}

// Opens the report if needed, writes the reason and closes it. If any of that fails or throws, the
// temporary file and COER.LST are removed and the state is cleared.
void report_not_checked(const std::string& why) {
  if (listings_folder().empty()) return;
  try {
    if (report_mode() || X_SETMES()) {
      file_line("Verificare coerenta globala neefectuata: " + why);
      if (X_SETMES()) return;
    }
  } catch (...) {
    // A report that cannot be written is not left behind either.
  }
  ReportState& st = state();
  if (st.out.is_open()) st.out.close();
  st.report = false;
  std::error_code ec;
  if (!st.temp_path.empty()) std::filesystem::remove(st.temp_path, ec);
  std::filesystem::remove(report_file(), ec);
}

// Silent in report mode; otherwise writes the text and scrolls it up.
void XU_MES(const std::string& text) {
  if (report_mode()) return;
  put_running(text);
  scroll_line();
}

// Like XU_MES but appends "..." and waits for any key before scrolling.
void XU_MES0(const std::string& text) {
  if (report_mode()) return;
  put_running(text + "...");
  (void)wait_key();
  scroll_line();
}

void XU_MESS(const std::string& text) {
  if (!report_mode()) put_running(text);
}

// The label is kept even in report mode; the screen-side XU_MESW uses its length to find where the
// percentage goes.
void XU_MESSB(const std::string& label) {
  state().label = label;
  if (report_mode()) return;
  con::Console* c = screen_console();
  if (!c) return;
  con::Screen& s = c->screen();
  s.clear({s.max_row(), 0, s.max_row(), s.max_col()}, c->color());
  (void)s.put(s.max_row(), 0, label + ":", c->color());
  c->maybe_refresh();
}

bool XU_MESW(const std::string& text, const std::string& prefix) {
  if (report_mode()) {
    const std::string progress = prefix + "/" + text;
    X_MONITOR(".", state().phase.empty() ? std::vector<std::string>{progress}
                                         : std::vector<std::string>{state().phase, progress});
  } else if (con::Console* c = screen_console()) {
    con::Screen& s = c->screen();
    // For example, a label "Stoc" gives column 6: "Stoc:" takes columns 0 to 4 and column 5 stays
    // blank.
    const int col = static_cast<int>(state().label.size()) + 2;
    s.clear({s.max_row(), col, s.max_row(), s.max_col()}, c->color());
    (void)s.put(s.max_row(), col, text, c->color());
    c->maybe_refresh();
  }
  // Esc is looked for in both modes, so the global check can be stopped too.
  return !escape_pressed();
}

// Every call counts an error. In report mode the lines go to the file. On screen, a second line
// follows the first on its own row. The result is false when Esc is pressed.
bool XU_MESERR(const std::string& text, const std::optional<std::string>& second) {
  ++state().errors;
  if (report_mode()) {
    file_line(text);
    if (second) file_line(*second);
    return !escape_pressed();
  }
  // The key is asked for on the error's last line.
  if (second) XU_MES(text);
  put_running(second.value_or(text) + "...");
  const int key = wait_key();
  scroll_line();
  return key != con::K_ESC;
}

void XU_MESERR0(const std::string& text) {
  if (report_mode()) file_line(text);
  else XU_MES(text);
}

void set_phase(const std::string& label) { state().phase = label; }

// Returns the count as it was; "D" in either case then resets it to 0.
int ERR_NRRW(const std::string& op) {
  const int n = state().errors;
  if (xb::text::upper_ascii(op) == "D") state().errors = 0;
  return n;
}

// Closes the report file without renaming it and clears all the state, then closes the progress
// window and clears its title.
void reset_report_state() {
  ReportState& st = state();
  if (st.out.is_open()) st.out.close();
  st = ReportState{};
  X_MONITOR(">");
  X_MONITOR(">>");
}

}  // namespace vd::vdremu
