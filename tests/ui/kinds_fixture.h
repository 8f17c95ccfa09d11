// A program's user interface on a virtual terminal, for the tests of the
// message, option-box and menu kinds: a console of 25 x 80 with a mouse,
// two palettes with distinct colours, every UI function registered, and
// helpers that look at the screen while the program waits for a key.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/session/hend.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/xbase/runtime.h"
#include "tests/framework/test_support.h"
#include "ui/functions.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/window/window.h"

namespace vd::test {

// Palette "" (normal work) and "HELP", each colour index its own attribute.
inline Palette make_palette(const std::string& name, const std::string& bg) {
  Palette p;
  p.name = name;
  const char* fg[] = {"W", "N", "W+", "GR+", "R", "N+", "GR+", "W", "W+", "N", "GR+", "W+"};
  for (size_t i = 0; i < p.colours.size(); ++i) p.colours[i] = std::string(fg[i]) + "/" + bg;
  p.colours[C_SELECTED - 2] = "N/W";
  p.colours[C_HELP - 2] = "N/BG";
  p.colours[C_WARNING - 2] = "GR+/R";
  p.colours[C_ERROR - 2] = "W+/R";
  return p;
}

class KindsTest : public ::testing::Test {
 protected:
  KindsTest() : rt(xb::Runtime::current()) {
    auto b = std::make_unique<con::VirtualBackend>();
    vt = b.get();
    con::set_console(std::make_unique<con::Console>(std::move(b)));
    reset_windows();
    reset_keys();
    reset_messages();
    register_ui_functions(rt.registry());
    set_palettes({make_palette("", "B"), make_palette("HELP", "G")});
    vt->set_idle_hook([this](con::VirtualBackend&) { on_idle(); });
  }
  ~KindsTest() override {
    rt.release("ApelBat");
    rt.release("X_RET");
    reset_windows();
    reset_keys();
    reset_messages();
    con::set_console(nullptr);
  }

  // Keys (a key script) the program reads.
  void keys(std::string_view script) {
    std::string error;
    ASSERT_TRUE(vt->push_script(script, &error)) << error;
  }
  // Each time the program waits with nothing left to read, the next step
  // runs: it looks at the screen and gives more keys.
  void then(std::function<void()> step) { steps.push_back(std::move(step)); }

  con::Screen& screen() { return con::console().screen(); }
  std::string row(int r) { return screen().row_text(r); }
  // Part of a row (bytes of 852).
  std::string text(int r, int col, int len) { return row(r).substr(static_cast<size_t>(col), static_cast<size_t>(len)); }
  con::Attr attr(int r, int col) { return screen().at(r, col).attr; }
  std::string trimmed_row(int r) {
    std::string s = row(r);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  // Screen rows from top to bottom, trailing blanks removed.
  std::vector<std::string> rows(int top, int bottom) {
    std::vector<std::string> out;
    for (int r = top; r <= bottom; ++r) out.push_back(trimmed_row(r));
    return out;
  }
  int count_tones(int hz) {
    int n = 0;
    for (auto [h, ms] : vt->tones()) n += h == hz;
    return n;
  }
  void no_mouse() {
    vt->set_mouse(false);
    H_MSTART();
  }
  void batch(bool on) {
    rt.make_public("ApelBat");
    rt.assign("ApelBat", xb::Value(on));
  }
  int64_t now() { return vt->fake_clock().now_ms(); }

  xb::Runtime& rt;
  con::VirtualBackend* vt;
  std::vector<std::function<void()>> steps;

 private:
  void on_idle() {
    if (steps.empty()) return;
    auto step = std::move(steps.front());
    steps.erase(steps.begin());
    step();
  }
};

}  // namespace vd::test
