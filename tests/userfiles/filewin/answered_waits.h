// The program's waits answered in turn, as the file window's tests drive it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/virtual_backend.h"
#include "tests/support/key_steps.h"

namespace vd::test {

// At each wait the screen is added to *shots (and handed to on_answer, when
// given) and the next keys are given (Esc once they run out) while fewer
// than `limit` screens were kept.  A wait with a time-out passes a few times
// first, so that a browse served by a menu bar paints its rows in the bar's
// idle time as it does for a user.
inline void answer_waits(con::VirtualBackend& vb, std::vector<std::string>* shots, std::vector<std::string> steps,
                         size_t limit, std::function<void(const std::string&)> on_answer = {}) {
  constexpr int kIdleWaits = 4;
  auto pending = std::make_shared<std::vector<std::string>>(std::move(steps));
  auto idle = std::make_shared<int>(0);
  auto answer = [shots, pending, limit, idle, on_answer = std::move(on_answer)](con::VirtualBackend& v) {
    *idle = 0;
    shots->push_back(vdtest::screen_text());
    if (on_answer) on_answer(shots->back());
    const std::string next = pending->empty() ? "Esc" : pending->front();
    if (!pending->empty()) pending->erase(pending->begin());
    if (shots->size() < limit) v.push_script(next);
  };
  vb.set_idle_hook([answer, idle](con::VirtualBackend& v) {
    if (++*idle >= kIdleWaits) answer(v);
  });
  vb.set_exhausted_handler(answer);
}

}  // namespace vd::test
