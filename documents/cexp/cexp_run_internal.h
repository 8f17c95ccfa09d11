// The posting run's own pieces: its log file and the capture of the lines
// the document steps report.
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "documents/cexp/cexp_run.h"
#include "platform/dbf/table.h"

namespace vd::cexprun {

// The log "CEXP_" + station + ".TXT" in the temporary folder, rewritten by
// every run.  Lines end with CR LF.
class RunLog {
 public:
  // The file's path ("" when the temporary folder is not catalogued).
  static std::string path_for_station();
  bool open(const std::string& path);
  void line(const std::string& s);
  // Ends the header: what is written later is the log's body.
  void end_header() { header_ = written_; }
  long header_length() const { return header_; }
  bool has_body() const { return written_ > header_; }
  bool has_errors() const { return errors_; }
  const std::string& path() const { return path_; }
  void close();

 private:
  std::string path_;
  std::ofstream out_;
  long written_ = 0, header_ = 0;
  bool errors_ = false;
};

// Batch mode for the length of the run, so that the document steps' lines
// are collected rather than shown; take() gives the lines collected since
// the last call.  A caller's batch mode (an unattended run) is kept.
class StepLines {
 public:
  StepLines();
  ~StepLines();
  StepLines(const StepLines&) = delete;
  StepLines& operator=(const StepLines&) = delete;
  std::vector<std::string> take();
  // Off: messages and questions reach the user again (what was collected
  // is dropped: take it first); on: collected again.  Nothing changes
  // under a caller's batch mode.
  void collect(bool on);

 private:
  bool owned_ = false;
  size_t seen_ = 0;
};

// The header lines of a run's log.
std::vector<std::string> log_header(const Criteria& c);

// What the totalling tells the log: Esc, the erroneous entries and the
// quantity lines left out.
void log_totals(RunLog& log, const Totals& t);

// Replaces the buffer's records by count new entries under the roll-back
// journal: fill(i) writes the i-th on the buffer's current record, blank
// when it is called; false when it could not.  false: the buffer is as it
// was (the journal could not be begun, a lock or a write failed).
bool replace_buffer(dbf::Table* b, size_t count, const std::function<bool(size_t)>& fill);

}  // namespace vd::cexprun
