// The demo database with VDREMI's main menu at hand: the user-file kinds'
// items are run as the menu runs them.
#pragma once

#include <string>

#include "vdremi/vdremi_menu.h"
#include "platform/xbase/text.h"
#include "tests/support/userfile_db.h"

namespace vd::test {

class MainMenuTest : public vdtest::UserfileDbTest {
 protected:
  // The action of the main-menu item that bears a text, NIL when none.
  static xb::Value item_action(const std::string& text) {
    for (const MainMenuBar& b : main_menu_bars())
      for (const MainMenuItem& i : b.items)
        if (!i.separator && xb::text::rtrim(i.text) == text) return i.action;
    return {};
  }
};

}  // namespace vd::test
