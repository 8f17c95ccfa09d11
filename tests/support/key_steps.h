// A test's keys given to the program one step per wait, the way a user
// answers each screen in turn, with the program's timed messages passing on
// their own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"

namespace vdtest {

// The virtual console's screen, a line a row.
inline std::string screen_text() {
  std::string out;
  for (int r = 0; r < con::console().screen().rows(); ++r) out += con::console().screen().row_text(r) + "\n";
  return out;
}

// At each wait keep() records what the program shows; a timed message on
// the bottom row (" ...") is added to *messages, when given, and passes
// alone; otherwise the next step is given (Esc once they run out) for at
// most `limit` waits.  A key asked for in the middle of a step that ran
// dry gets Esc until end_steps().
inline void give_steps(con::VirtualBackend& vb, std::vector<std::string> steps, std::function<void()> keep,
                       std::string* messages, int limit = 40) {
  auto pending = std::make_shared<std::vector<std::string>>(std::move(steps));
  auto idles = std::make_shared<int>(0);
  vb.set_idle_hook([pending, idles, keep = std::move(keep), messages, limit](con::VirtualBackend& v) {
    keep();
    if (messages) {
      const std::string bottom = con::console().screen().row_text(24);
      if (bottom.find(" ...") != std::string::npos) {
        *messages += bottom + "\n";
        return;
      }
    }
    if (++*idles > limit) return;
    std::string error;
    if (!v.push_script(pending->empty() ? "Esc" : pending->front(), &error)) ADD_FAILURE() << error;
    if (!pending->empty()) pending->erase(pending->begin());
  });
  vb.set_exhausted_handler([](con::VirtualBackend& v) { v.push_script("Esc"); });
}

inline void end_steps(con::VirtualBackend& vb) { vb.set_exhausted_handler(nullptr); }

}  // namespace vdtest
