// What the corrections share: the report's messages (the checks' module,
// reached by name), the question and the log entry around a run.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::vdremu::cor {

// A message through the reporting module by registered name; false when
// the user asked there to stop (Esc), true otherwise, also when the module
// is not in the program.
bool report(const char* function, std::vector<xb::Value> args);
inline void line(const std::string& text) { (void)report("XU_MES", {xb::Value(text)}); }
inline bool error(const std::string& text) { return report("XU_MESERR", {xb::Value(text)}); }

// The title, the explanation lines and "Executati? [D/N] : "; true on "D".
bool confirmed(const std::string& title, const std::vector<std::string>& explanation);

// The log entry of a run: opened by the constructor (ok() false when the
// log refused), completed by the destructor.
class LogEntry {
 public:
  explicit LogEntry(std::string text);
  ~LogEntry();
  LogEntry(const LogEntry&) = delete;
  LogEntry& operator=(const LogEntry&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string text_;
  bool ok_ = false;
};

}  // namespace vd::vdremu::cor
