/*
 * Keeps the batch settings and the collection of messages in one run-wide state; batch mode itself
 * is read each time from the script variable ApelBat. H_SETBAT changes the mode, stop-on-error and
 * the message block. H_MESBAT and batch_detail::collect append prefixed lines, and H_ERRBAT grades
 * the collection and stores the grade in X_RET. A change of either setting empties the collection,
 * so it holds only lines gathered under the current settings.
 */
#include "framework/session/batch.h"

#include <algorithm>
#include <span>

#include "framework/session/hend.h"

namespace vd {

namespace {

struct BatchState {
  bool stop_on_error = false;
  std::vector<std::string> lines;
  xb::Value on_message;
};

BatchState& batch() {
  static BatchState s;
  return s;
}

const xb::Value* apelbat() { return xb::Runtime::current().var("ApelBat"); }

void forget_collection() {
  batch().lines.clear();
  batch().on_message = {};
}

}  // namespace

bool batch_mode() {
  const xb::Value* v = apelbat();
  return v && v->is_logical() && v->logical();
}

bool H_SETBAT(std::optional<bool> on, std::optional<bool> stop, const xb::Value& block) {
  // Without ApelBat nothing changes, not even stop-on-error.
  if (!apelbat()) return false;
  const bool before = batch_mode();
  BatchState& s = batch();
  if (on) xb::Runtime::current().assign("ApelBat", xb::Value(*on));
  if (on && !*on) {
    s.stop_on_error = false;
    forget_collection();
    return before;
  }
  const bool stop_before = s.stop_on_error;
  if (stop) s.stop_on_error = *stop;
  // The settings are compared after they are assigned. Setting on=true while ApelBat is already
  // true keeps the collection. Any change clears it before a new block is installed, so the new
  // block survives.
  if (batch_mode() != before || s.stop_on_error != stop_before) forget_collection();
  if (block.deref().is_block()) s.on_message = block.deref();
  return before;
}

BatchSettings H_GETBAT() { return {batch_mode(), batch().stop_on_error, batch().on_message}; }

const std::vector<std::string>& H_MESBAT(const std::string& line) {
  if (batch_mode()) {
    // rfind at position 0 is a prefix test; only "*** " and "*   " are accepted.
    if (line.rfind("*** ", 0) != 0 && line.rfind("*   ", 0) != 0)
      H_END(kEndConfig, "h_MesBat() -mesaj fara \"*\" in fata !");
    batch().lines.push_back(line);
  }
  return batch().lines;
}

const std::vector<std::string>& batch_lines() { return batch().lines; }

int H_ERRBAT() {
  const std::vector<std::string>& lines = batch().lines;
  int result = 0;
  if (!lines.empty()) {
    bool error = std::any_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("***", 0) == 0; });
    result = error ? 1 : 2;
  }
  xb::Runtime::current().assign("X_RET", xb::Value::num(result));
  return result;
}

namespace batch_detail {

void tell(const std::string& text) {
  const xb::Value& block = batch().on_message;
  // Without an installed block nothing is called.
  if (!block.is_block()) return;
  std::vector<xb::Value> args{xb::Value(text)};
  xb::Runtime::current().call(block, std::span<xb::Value>(args));
}

void collect(int level, const std::string& text) {
  // Levels 2 and above collect as errors; 0 and 1 both collect as warnings.
  batch().lines.push_back((level >= 2 ? "*** " : "*   ") + text);
  tell(text);
}

bool stop_on_error() { return batch().stop_on_error; }

void reset() { batch() = BatchState{}; }

}  // namespace batch_detail

}  // namespace vd
