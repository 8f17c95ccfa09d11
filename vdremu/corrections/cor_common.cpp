// The corrections' shared frame: messages by name, the question, the log.
#include "framework/data/hlog.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "vdremu/corrections/corrections_internal.h"

namespace vd::vdremu::cor {

// A function that returns no logical value counts as success; a logical result is passed on as it
// is.
bool report(const char* function, std::vector<xb::Value> args) {
  const xb::Value said = nl::call_named(function, std::move(args));
  return !said.is_logical() || said.logical();
}

bool confirmed(const std::string& title, const std::vector<std::string>& explanation) {
  line(title);
  for (const std::string& text : explanation) line(text);
  std::string answer = "N";
  // The answer starts as "N", so only an explicit "D" confirms.
  return H_MESQRY("Executati? [D/N] : ", "DN", answer) && answer == "D";
}

// The opening "<" entry is written under the log lock. If the lock fails, ok_ stays false.
LogEntry::LogEntry(std::string text) : text_(std::move(text)) {
  if (!H_LOGLOCK()) return;
  ok_ = H_LOG("<", LogKey::kNo, text_);
  H_LOGUNLOCK();
}

LogEntry::~LogEntry() {
  // The closing ">" entry is written only when the opening one was.
  if (!ok_) return;
  if (!H_LOGLOCK("R")) return;
  (void)H_LOG(">", LogKey::kNo, text_);
  H_LOGUNLOCK();
}

}  // namespace vd::vdremu::cor
