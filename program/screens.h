// The screens every program shows the same way: the program-wide hot
// keys, the status line, the end question, the information window, the
// notes and the main-menu loop.  What a program adds of its own comes in
// as actions and texts.
#pragma once

#include <functional>
#include <string>

#include "platform/xbase/value.h"
#include "program/run.h"
#include "ui/window/window.h"

namespace vd::program {

// The actions of the program-wide keys a program gives; a NIL action
// leaves its key out.  The others (F4, Shift F4, F8, F9, Shift F9) run the
// same functions in every program.
struct ProgramKeys {
  bool field_viewer = true;  // Ctrl F4
  xb::Value rates;           // F5
  xb::Value developer;       // Ctrl F5
  xb::Value month;           // F6
  xb::Value information;     // F7
  xb::Value notes;           // Ctrl F1
  xb::Value classification;  // Ctrl F2
};
void install_hot_keys(const ProgramKeys& keys);

// The top status line (row 0), and its usual text: left and right padded
// apart over the screen's width.
void draw_status(RunState& st, const std::string& text);
std::string status_text(const std::string& left, const std::string& right);
// " Sfirsit program ? ": false when " Da " was chosen, NIL otherwise.
xb::Value end_question();
// F7: the information window (one at a time).  Always true.
bool show_information(RunState& st, const std::string& title, const std::string& version);
// The notes file ("<PRODUCT>.NOT" in the applications table's folder),
// edited where the database and the table may be written, else viewed.
void text_notes(const std::string& product);

// The menu-bar window of BLDMENU-shaped commands (row 1, full width,
// palette MENU), with Enter and Esc as its exit keys, first_bar highlighted.
Window new_menu_bar(const std::string& title, const xb::Value& commands, int first_bar = 1);
// The main-menu loop: every table closed (so every lock released) before
// each display; a chosen item's action runs after the bar is gone and only
// .F. ends the loop; after_action runs after every action (may be empty).
// Esc asks the end question.
void run_main_menu(RunState& st, const Window& menu, const std::function<xb::Value(int bar, int item)>& action_of,
                   const std::function<void()>& after_action);

}  // namespace vd::program
