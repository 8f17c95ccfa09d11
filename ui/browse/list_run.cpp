// The run loop and help of list windows, and their script functions.
#include <algorithm>

#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"
#include "ui/browse/list_internal.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"
#include "ui/input/script_args.h"

namespace vd {

namespace list {

namespace {

// The line under the mouse in the list's lines, 0 when outside them.
int line_under_mouse(const Window& w) {
  const con::MouseState& m = con::console().mouse();
  const int line = m.row - first_row(w) + 1;
  if (line < 1 || line > list_visible(w)) return 0;
  if (m.col < contents_left(w) || m.col >= contents_left(w) + contents_width(w)) return 0;
  return line;
}

// Single moves until the current row sits on the line (or cannot move).
void move_to_line(const Window& w, int line) {
  // Each step goes through HL_UP or HL_DOWN, so the highlight and scrolling repaint as with keys;
  // the loop stops at the first or last row, or after 1000 steps.
  for (int guard = 0; guard < 1000; ++guard) {
    const ListPos p = list_pos(w);
    if (p.line == line || p.count == 0) return;
    if (p.line > line) {
      if (p.row <= 1) return;
      HL_UP(w);
    } else {
      if (p.row >= p.count) return;
      HL_DOWN(w);
    }
  }
}

bool navigation(const Window& w, int key, const std::string& zone) {
  // A key and its button zone make the same move; anything else returns false so list_key can go
  // on to clicks.
  if (key == 5 || key == 1014 || zone == "u") HL_UP(w);
  else if (key == 24 || key == 1015 || zone == "d") HL_DOWN(w);
  else if (key == 18 || zone == "U") HL_PGUP(w);
  else if (key == 3 || zone == "D") HL_PGDN(w);
  else if (key == 1 || zone == "A") HL_HOME(w);
  else if (key == 6 || zone == "Z") HL_END(w);
  else return false;
  return true;
}

}  // namespace

// Keys every list window shares: moves, clicks, help and the function-key
// menu.  End: result holds the run's result; Choose: Enter, a double click
// in the lines or the Enter button.
Step list_key(const Window& w, int key, xb::Value& result) {
  // Zones are looked up only for key 1002; a 1006 event has no zone and is handled by the line
  // under the mouse.
  const bool click = key == 1002, dbl = key == 1006;
  const std::string zone = click ? kind::zone_under_mouse(w) : "";
  // Both "X" and the bottom-row "x" zone end the run with false.
  if (zone == "X" || zone == "x") {
    result = xb::Value(false);
    return Step::End;
  }
  if (zone == "?") H_LWINHELP();
  else if (zone == "f") H_FX(w);
  else if (zone == "S") return Step::Choose;
  else if (navigation(w, key, zone)) return Step::Continue;
  else if (click || dbl) {
    // A click in the "L" zone, or outside every zone, moves the current row to the clicked line; a
    // 1006 event there also chooses.
    const int line = zone.empty() || zone == "L" ? line_under_mouse(w) : 0;
    if (line) move_to_line(w, line);
    if (dbl && line) return Step::Choose;
  } else {
    return Step::NotMine;
  }
  return Step::Continue;
}

}  // namespace list

using namespace list;

xb::Value run_list(const Window& w) {
  kind::HelpTopic topic(w, "wlist");
  kind::ButtonHover hover;
  for (;;) {
    // While the left button is held, the 0.03 timeout lets a held button keep moving the current
    // row to the line under the mouse with no key arriving.
    const int key = kind::next_key(w, H_MLEFTDOWN() ? std::optional<double>(0.03) : 0.0);
    if (key == 0 && H_MLEFTDOWN()) {
      const int line = line_under_mouse(w);
      if (line) move_to_line(w, line);
      continue;
    }
    xb::Value result;
    const Step s = list_key(w, key, result);
    if (s == Step::End) return result;
    if (s == Step::Choose) return xb::Value(true);
    if (s == Step::Continue) continue;
    // The window's exit keys are checked only after the shared keys, so they cannot replace the
    // moves; a bare Enter gives true only when no exit key claims 13.
    xb::Value exit = kind::exit_key(w, key);
    if (!exit.is_nil()) return kind::run_exit_key(w, exit);
    if (key == 13) return xb::Value(true);
    // 1001 updates the button hover; 0, 1003 and 1005 pass silently and any other unhandled key
    // beeps.
    if (key == 1001) hover.moved(w);
    else if (key != 0 && key != 1003 && key != 1005) H_BEEPKEY();
  }
}

// --- Help --------------------------------------------------------------------------------------

namespace {

// The help page position given to show_key_help, one value for every list window.
int list_help_position = 1;

Window navigation_page(const Window& w) {
  std::vector<std::string> lines = {"\x18 , \x19      - linie  sus, jos", "Home, End  - prima, ultima linie",
                                    "PgUp, PgDn - pagina sus, jos"};
  // File-manager windows (letter "d") get an extra line for Enter on a catalog.
  if (w.has('d')) lines.push_back("Enter      - pe catalog: vizualizare catalog");
  Window m = H_NEWMESSAGE("O", std::nullopt, std::nullopt, xb::Value("Taste de navigare"), xb::Value("HELP"), lines);
  set_key_in(m.func_keys(), H_NEWKEY(-10));
  return m;
}

}  // namespace

void H_LWINHELP() {
  Window w = H_ACTWINDOW();
  // Does nothing unless the active window is a list window.
  if (!w || w.kind() != 'l') return;
  show_key_help(w, navigation_page(w), list_help_position);
}

// --- Script functions --------------------------------------------------------------------------

namespace {

using ui_args::coord;
using ui_args::win;

xb::Value s_H_NEWLCOLUMN(xb::Args& a) { return H_NEWLCOLUMN(a[1], a[2], a[3]); }

xb::Value s_H_NEWLISTWINDOW(xb::Args& a) {
  // Argument 5 is not read; arguments 6 to 9 give title, palette, columns and position, and the
  // type defaults to "l".
  return H_NEWLISTWINDOW(a.str(1, "l"), coord(a, 2), coord(a, 3), coord(a, 4), a[6], a[7], a[8], a[9]).value();
}

// One binding serves every call that takes only the window.
template <void (*F)(const Window&)>
xb::Value s_move(xb::Args& a) {
  F(win(a, 1));
  return {};
}

xb::Value s_HL_PUTLINE(xb::Args& a) {
  HL_PUTLINE(win(a, 1), static_cast<int>(a.integer(2, 0)), static_cast<int>(a.integer(3, 0)));
  return {};
}

xb::Value s_H_LWINHELP(xb::Args&) {
  H_LWINHELP();
  return {};
}

xb::Value s_H_RUNLIST(xb::Args& a) { return run_list(ui_args::need_win(a, 1)); }

const xb::FunctionEntry kFunctions[] = {
    {"H_NEWLCOLUMN", s_H_NEWLCOLUMN},     {"H_NEWLISTWINDOW", s_H_NEWLISTWINDOW},
    {"HL_REFRALL", s_move<HL_REFRALL>},   {"HL_PUTLINE", s_HL_PUTLINE},
    {"HL_UP", s_move<HL_UP>},             {"HL_DOWN", s_move<HL_DOWN>},
    {"HL_HOME", s_move<HL_HOME>},         {"HL_END", s_move<HL_END>},
    {"HL_PGUP", s_move<HL_PGUP>},         {"HL_PGDN", s_move<HL_PGDN>},
    {"H_LWINHELP", s_H_LWINHELP},         {"H_RUNLIST", s_H_RUNLIST},
};

}  // namespace

XB_REGISTRATION void register_list_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
