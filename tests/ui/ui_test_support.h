// The fixture of the user-interface tests: a virtual console of 25 x 80,
// the program's runtime with every function registered, a small set of
// palettes whose colours tell the colour indexes apart, and helpers that
// read the screen back as UTF-8 text and palette indexes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/functions.h"
#include "framework/session/hend.h"
#include "platform/console/console.h"
#include "platform/console/functions.h"
#include "platform/console/virtual_backend.h"
#include "platform/xbase/runtime.h"
#include "ui/form/block.h"
#include "tests/framework/test_support.h"
#include "ui/functions.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/window/window.h"

namespace vd::test {

inline const codepage::Settings kPages{codepage::CodePage::CP852, codepage::CodePage::Utf8};

// Each index of a palette has its own colour, so a cell's attribute names
// the index it was drawn with.
inline Palette make_palette(const std::string& name, int background) {
  Palette p;
  p.name = name;
  for (size_t i = 0; i < 12; ++i) p.colours[i] = std::to_string(i + 2) + "/" + std::to_string(background);
  return p;
}

// Four palettes: 1 unnamed, 2 "HELP", 3 unnamed, 4 "WARNING".
inline std::vector<Palette> test_palettes() {
  return {make_palette("", 1), make_palette("HELP", 2), make_palette("", 3), make_palette("WARNING", 4)};
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    auto b = std::make_unique<con::VirtualBackend>(25, 80, kPages);
    vt = b.get();
    con::ConsoleOptions o;
    o.pages = kPages;
    con::set_console(std::make_unique<con::Console>(std::move(b), o));
    register_framework_functions(rt.registry());
    con::register_console_functions(rt.registry());
    register_ui_functions(rt.registry());
    reset_windows();
    reset_keys();
    set_palettes(test_palettes());
  }
  ~UiTest() override {
    reset_windows();
    reset_keys();
  }

  void keys(std::string_view script) {
    std::string error;
    ASSERT_TRUE(vt->push_script(script, &error)) << error;
  }
  // A screen row as the user sees it (UTF-8), without trailing blanks.
  std::string row(int r) {
    con::console().refresh();
    std::string t = vt->shown_row(r);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
  std::vector<std::string> rows(int first, int last) {
    std::vector<std::string> out;
    for (int r = first; r <= last; ++r) out.push_back(row(r));
    return out;
  }
  con::Attr attr(int r, int c) { return con::console().screen().at(r, c).attr; }
  // The attribute colour index n has in palette p (1-based).
  con::Attr colour(int n, int p = 1) {
    const std::string& s = palettes()[static_cast<size_t>(p - 1)].spec(n);
    return con::parse_color(s);
  }
  std::string screen_image() {
    const con::Screen& s = con::console().screen();
    return s.save({0, 0, s.max_row() - 1, s.max_col()});
  }
  // Fills the screen with a recognisable pattern.
  void paint_background() {
    con::Screen& s = con::console().screen();
    for (int r = 0; r < s.rows(); ++r)
      for (int c = 0; c < s.cols(); ++c)
        s.put_cell(r, c, {static_cast<uint8_t>('a' + (r + c) % 26), static_cast<con::Attr>(0x07 + (r % 4) * 0x10)});
  }
  // A run action that reads one key and returns whether it was Enter.
  static xb::Value read_one_key() {
    return native_block([](xb::Runtime&, std::span<xb::Value>) { return xb::Value(H_INKEY(0) == 13); });
  }

  xb::Runtime& rt = xb::Runtime::current();
  con::VirtualBackend* vt = nullptr;
};

}  // namespace vd::test
