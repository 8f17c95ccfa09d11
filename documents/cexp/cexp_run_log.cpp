// The posting run's log file and the collection of the document steps'
// lines.
#include <cstdio>
#include <filesystem>

#include "documents/cexp/cexp_run_internal.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/batch.h"
#include "platform/xbase/file_rights.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::cexprun {

using namespace ref::detail;

// Gives an empty string when the catalogue has no "tmp" entry, so open() refuses it; otherwise the
// name joins the folder's catalogued path, "CEXP_", the station's file code and ".TXT".
std::string RunLog::path_for_station() {
  const int tmp = catalog_entry("tmp");
  return tmp ? catalog_path(tmp) + "CEXP_" + station_file_code() + ".TXT" : std::string();
}

bool RunLog::open(const std::string& path) {
  path_ = path;
  // The counters and the error flag are reset before the path is checked, so even a refused open
  // leaves a log that reports no header, no body and no errors.
  written_ = header_ = 0;
  errors_ = false;
  if (path.empty()) return false;
  out_ = xb::rights::renewed_stream(path);
  return out_.is_open();
}

void RunLog::line(const std::string& s) {
  if (out_.is_open()) out_ << s << "\r\n";
  // Counts each line's characters plus two for CR LF even when the file is not open, so
  // header_length() and has_body() behave alike either way; "abc" adds 5.
  written_ += static_cast<long>(s.size()) + 2;
  // Any line holding "***" marks the run as erroneous; log_totals writes that mark only for
  // erroneous entries, not for eliminated ones.
  if (s.find("***") != std::string::npos) errors_ = true;
}

void RunLog::close() {
  if (out_.is_open()) out_.close();
}

StepLines::StepLines() {
  // Under a caller's batch mode only the current line count is noted; owned_ stays false, so
  // neither the destructor nor collect() switch batch mode.
  if (batch_mode()) {
    seen_ = batch_lines().size();
    return;
  }
  // The private ApelBat is created, as false, only when no variable of that name exists yet.
  if (!rt().var("ApelBat")) make_private("ApelBat", xb::Value(false));
  owned_ = true;
  (void)H_SETBAT(true);
  seen_ = batch_lines().size();
}

StepLines::~StepLines() {
  // Batch mode is switched off only if this object switched it on.
  if (owned_) (void)H_SETBAT(false);
}

void StepLines::collect(bool on) {
  if (!owned_) return;
  (void)H_SETBAT(on);
  // Restarting the count here means take() never returns lines gathered before the switch.
  seen_ = batch_lines().size();
}

std::vector<std::string> StepLines::take() {
  const std::vector<std::string>& all = batch_lines();
  std::vector<std::string> out;
  // If the list has shrunk below what was seen, all of it is taken again: seen_ 10 with 3 lines
  // left returns those 3.
  if (seen_ > all.size()) seen_ = 0;
  out.assign(all.begin() + static_cast<long>(seen_), all.end());
  seen_ = all.size();
  return out;
}

namespace {

std::string count3(int n) {
  char buf[16];
  // Right-aligned in three columns: 7 gives "  7"; larger numbers simply widen.
  std::snprintf(buf, sizeof buf, "%3d", n);
  return buf;
}

}  // namespace

void log_totals(RunLog& log, const Totals& t) {
  if (t.stopped) log.line("ESC apasat => Abandon");
  // After Esc only the abandon line is written; a failed run writes nothing here.
  if (t.stopped || t.failed) return;
  if (t.erroneous) log.line("*** Inregistrari contabile eronate:" + count3(t.erroneous));
  if (t.eliminated) log.line("*   Inregistrari cantitative eliminate:" + count3(t.eliminated));
}

std::vector<std::string> log_header(const Criteria& c) {
  // The header opens and closes with an empty line; the journal, type and number lines appear only
  // for non-empty criteria.
  std::vector<std::string> h{"", "Contare automata perioada: " + H_DTOC(c.from, "zz/ll/aaaa") + " - " +
                                     H_DTOC(c.to, "zz/ll/aaaa")};
  if (!c.journal.empty()) h.push_back("Jurnal: " + c.journal);
  if (!c.type.empty()) h.push_back("Tip document: " + c.type);
  if (!c.number.empty()) h.push_back("Nr.document: " + c.number);
  h.push_back(std::string("Blocare actualizare in timpul contarii: ") + (c.lock ? "D" : "N"));
  h.push_back("");
  return h;
}

}  // namespace vd::cexprun
