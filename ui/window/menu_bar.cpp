// The run loop of menu bars (RUNMENUBAR) and the pull-downs it opens.
//
// Each pass: repaint a changed highlight; in open mode open the current
// command's pull-down (its last key comes back to the bar), otherwise read
// a key (0.333-second time-out in closed mode); then handle the key in a
// fixed order: the Esc/Fx/help buttons, mouse movement over commands,
// clicks, Left/Right, opening a pull-down, running a plain command, the
// bar's exit keys, Home/End, preparing the current command, the browse's
// time-out work, and finally the key beep.
#include <algorithm>

#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/menu_internal.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd::menu {

namespace {

// A copy of a key list whose keys are copies too, so that changing the
// pull-down's keys leaves the bar's alone.
xb::Value copy_keys(const xb::Value& list) {
  xb::Array out;
  if (list.deref().is_array())
    for (const xb::Value& k : list.deref().arr())
      out.push_back(k.deref().is_array() ? xb::Value::array(k.deref().arr()) : k);
  return xb::Value::array(std::move(out));
}

// What a pull-down run hands back to its bar.
struct PullEnd {
  bool back = false;    // returned to the bar; nothing more to do
  int key = 0;          // otherwise the key the bar handles
  bool chosen = false;  // a command of the pull-down was chosen
  bool by_mouse = false;
  xb::Value result;
  bool ran_exit = false;  // the pull-down already ran the exit key's action
};

class MenuBarRun {
 public:
  MenuBarRun(const Window& w, const Window& browse)
      : w_(w), browse_(browse), n_(command_count(w)),
        open_mode_(!bar_prepares(w) && !browse) {}

  xb::Value run();

 private:
  int cur() const { return kind::num_at(w_.slot(W_PARAMS), 1); }
  int pull() const { return kind::num_at(w_.slot(W_PARAMS), 2); }
  void store(int c, int p) const {
    w_.set(W_PARAMS, xb::Value::array({xb::Value::num(c), xb::Value::num(p)}));
  }
  const xb::Value& command(int i) const { return commands(w_)[static_cast<size_t>(i - 1)]; }
  bool prepared() const { return prepared_ == cur() || !cmd_slot(command(cur()), BC_PREPARE).is_block(); }
  void make_current(int i) {
    if (i != cur()) store(i, 0);
    else store(i, pull());
  }

  void repaint();
  void bottom_text() const;
  int read_key();
  PullEnd open_pulldown();
  Window make_pulldown() const;
  con::Rect pulldown_place(const xb::Value& list) const;
  void pulldown_keys(const Window& p) const;
  PullEnd after_pulldown(const Window& p, const xb::Value& result);
  void repaint_served_browse();
  bool handle(const PullEnd& in);
  bool handle_mouse(int key, bool& done);
  bool step_keys(int key, const PullEnd& in);
  bool plain_choice(int key, const PullEnd& in) const;
  bool leftover(int key);
  bool run_plain(int key);
  bool exit_on(int key, const PullEnd& in);
  bool end(xb::Value r) {
    result_ = std::move(r);
    return true;
  }

  Window w_, browse_;
  int n_;
  bool open_mode_;
  int shown_ = 0;        // the command painted as current
  int prepared_ = 0;     // the command whose prepare action ran
  int open_for_ = 0;     // the command whose pull-down opens at the next pass
  kind::ButtonHover hover_;
  xb::Value result_;
};

void MenuBarRun::bottom_text() const {
  // With a mouse the served browse's buttons stand on the bottom row,
  // painted again over what a command left there.
  if (H_MPRESENT() && browse_) return H_PMESSMZONE(browse_.mouse_zones());
  if (H_MPRESENT() && has_bottom_buttons(w_)) return;
  const bool pull = has_pulldown(w_, cur());
  std::string text = "Shift F1-ajutor, ";
  if (browse_) {
    if (browse_hooks().has_filters && browse_hooks().has_filters(browse_)) text += "F1-ajutor filtru, ";
  } else if (open_mode_) {
    return;
  }
  H_MESHLP(text + (pull ? "ENTER-meniu, " : "ENTER-acceptare, ") + "ESC-revenire");
}

void MenuBarRun::repaint() {
  if (shown_ == cur()) return;
  paint_bar_command(w_, shown_, C_NORMAL);
  paint_bar_command(w_, cur(), C_SELECTED);
  shown_ = cur();
  bottom_text();
}

int MenuBarRun::read_key() {
  if (browse_) {
    con::Screen& scr = con::console().screen();
    scr.set_cursor(browse_.num(W_SAVEDROW), browse_.num(W_SAVEDCOL));
    scr.set_cursor_shape(static_cast<con::CursorShape>(std::clamp(browse_.num(W_CURSOR), 0, 4)));
    w_.set(W_STABLE, browse_.slot(W_STABLE));
  }
  return kind::next_key(w_, open_mode_ ? 0.0 : 0.333);
}

// Under its command, moved left where it would pass the right edge; one
// more row down under a shadow.
con::Rect MenuBarRun::pulldown_place(const xb::Value& list) const {
  const con::Screen& scr = con::console().screen();
  int width = 0;
  for (const xb::Value& c : list.arr()) width = std::max(width, static_cast<int>(cmd_text(c).size()));
  width += w_.framed() ? 4 : 0;
  const int left = std::max(std::min(bar_col(w_, cur()) - 1, scr.cols() - width), 0);
  const int top = w_.num(W_BOTTOM) + 2 + (w_.has('O') ? 1 : 0);
  return {top, left, top, left + width - 1};
}

// The pull-down takes the bar's keys; closed, Esc goes back to the bar;
// open, Left and Right leave it for the neighbour; moving the mouse ends
// it so that the bar can follow.
void MenuBarRun::pulldown_keys(const Window& p) const {
  p.set(W_EXITKEYS, copy_keys(w_.exit_keys()));
  p.set(W_FUNCKEYS, copy_keys(w_.func_keys()));
  Window bar = w_;
  kind::set_func_key_action(p, -10, "Shift F1   - Ajutor documentatie si taste",
                            native_block([bar](xb::Runtime&, std::span<xb::Value>) {
                              H_HLPMENU(bar);
                              return xb::Value();
                            }));
  if (!open_mode_) kind::set_exit_key(p, 27, "Esc        - Revenire in bara de meniu", xb::Value(false));
  if (open_mode_) {
    kind::set_exit_key(p, 19, "", xb::Value());
    kind::set_exit_key(p, 4, "", xb::Value());
  }
  kind::set_exit_key(p, 1001, "", xb::Value(true));
}

Window MenuBarRun::make_pulldown() const {
  const xb::Value& list = cmd_slot(command(cur()), BC_ACTION);
  const con::Rect at = pulldown_place(list);
  std::string type = w_.type();
  type.erase(std::remove(type.begin(), type.end(), 'b'), type.end());
  type += open_mode_ ? "K" : "KX";
  Window p = H_NEWPULLDOWN(type, at.top, at.left, std::nullopt, {}, w_.slot(W_PALETTENO), list,
                           std::max(pull(), 1));
  pulldown_keys(p);
  kind::set_at(p.slot(W_STATE), 3, w_.value());
  return p;
}

PullEnd MenuBarRun::open_pulldown() {
  Window p = make_pulldown();
  std::optional<ZoneHit> under = H_MZONE(w_);
  if (under) H_MSETACTIVE(w_, false, under->index);
  H_DEACTWINDOW(false, true);
  xb::Value result;
  try {
    H_CREATEWINDOW(p);
    H_ACTWINDOW(p);
    result = H_RUNWINDOW();
  } catch (...) {
    if (H_ACTWINDOW() == p) H_DEACTWINDOW(true, true);
    if (p.life() == kWinCreated) H_DESTROYWINDOW(p);
    if (!H_ACTWINDOW()) H_ACTWINDOW(w_);
    throw;
  }
  H_DEACTWINDOW(true, true);
  H_DESTROYWINDOW(p);
  H_ACTWINDOW(w_);
  if (under) H_MSETACTIVE(w_, true, under->index);
  repaint_served_browse();
  bottom_text();
  return after_pulldown(p, result);
}

// A command of the pull-down may have changed the rows the browse shows
// under it, and closing the pull-down put back the rows it covered: the
// browse is painted again from its table.
void MenuBarRun::repaint_served_browse() {
  if (!browse_ || browse_.life() != kWinCreated || !browse_hooks().stabilize) return;
  browse_.set(W_STABLE, xb::Value(false));
  browse_hooks().stabilize(browse_);
}

PullEnd MenuBarRun::after_pulldown(const Window& p, const xb::Value& result) {
  const int key = p.num(W_LASTKEY);
  const bool yes = result.is_logical() && result.logical();
  if (H_MEVENT(key)) {
    if (int item = kind::item_under_mouse(w_)) {
      store(item, 0);
      return {false, key, false, false, {}};
    }
    if (p.text(W_MOUSEMARK) == "E" && pulldown_choice(p) > 0) {
      store(cur(), pulldown_choice(p));
      return {false, key, true, true, result};
    }
    if (key != 1001) H_BEEPKEY();
    return {true, 0, false, false, {}};
  }
  store(cur(), pulldown_choice(p));
  if (result.is_logical() && !yes && !open_mode_) return {true, 0, false, false, {}};
  return {false, key, yes, false, result, !kind::exit_key(p, key).is_nil()};
}

// Mouse events the bar answers itself; done when the event was used.
bool MenuBarRun::handle_mouse(int key, bool& done) {
  const std::string zone = kind::zone_under_mouse(w_);
  const int item = kind::item_under_mouse(w_);
  const bool click = key == 1002 || key == 1006;
  done = true;
  if (click && zone == "x") return end(xb::Value(false));
  if (click && zone == "f") {
    H_FX(w_);
  } else if (click && zone == "?") {
    H_HLPMENU(w_);
  } else if (key == 1001 && item) {
    make_current(item);
  } else if (click && item && has_pulldown(w_, item)) {
    make_current(item);
    if (!open_mode_) open_for_ = item;
  } else {
    done = false;
  }
  return false;
}

// Enter (or a click on a plain command) that is not an exit key: the
// command's block runs; .F. ends the bar.
bool MenuBarRun::run_plain(int key) {
  const bool click = key == 1002 || key == 1006;
  if (click) make_current(kind::item_under_mouse(w_));
  store(cur(), pull());
  const xb::Value& action = cmd_slot(command(cur()), BC_ACTION);
  if (!action.is_block()) return false;
  xb::Value r = eval_action(action, {w_.value()});
  if (r.is_logical() && !r.logical()) return end(xb::Value(false));
  bottom_text();  // the command's own messages are over
  return false;
}

bool MenuBarRun::exit_on(int key, const PullEnd& in) {
  xb::Value exit = kind::exit_key(w_, key);
  if (exit.is_nil()) return false;
  const bool mouse = H_MEVENT(key);
  const int item = mouse ? kind::item_under_mouse(w_) : 0;
  if (mouse && !in.by_mouse) {
    if (!item && !kind::over_other_group_window(w_)) return false;
    w_.set(W_MOUSEMARK, xb::Value("E"));
    if (item) store(item, in.chosen ? pull() : 0);
  } else if (!prepared()) {
    return false;
  }
  return end(in.chosen || in.ran_exit ? in.result : kind::run_exit_key(w_, exit));
}

// Left and Right move cyclically; Enter on a prepared pull-down command
// of a closed bar opens it at the next pass.
bool MenuBarRun::step_keys(int key, const PullEnd& in) {
  if (key == 4 || key == 19) {
    store(key == 4 ? cur() % n_ + 1 : (cur() + n_ - 2) % n_ + 1, 0);
    return true;
  }
  if (key == 13 && !in.chosen && has_pulldown(w_, cur()) && !open_mode_ && prepared()) {
    open_for_ = cur();
    return true;
  }
  return false;
}

// Enter, or a click on a command, that the bar does not end on.
bool MenuBarRun::plain_choice(int key, const PullEnd& in) const {
  if (!prepared() || in.chosen) return false;
  if (key == 13) return kind::exit_key(w_, 13).is_nil();
  if (key != 1002 && key != 1006) return false;
  return kind::item_under_mouse(w_) && (kind::exit_key(w_, key).is_nil() || H_INMULTIWINDOWL(w_));
}

// What is left: preparing the current command, the browse's time-out
// work, handing the key to the browse, or the key beep.
bool MenuBarRun::leftover(int key) {
  if (!prepared()) {
    prepared_ = cur();
    eval_action(cmd_slot(command(cur()), BC_PREPARE), {w_.value(), xb::Value::num(cur())});
    return false;
  }
  if (key == 0) {
    const xb::Value& stable = browse_ ? browse_.slot(W_STABLE) : xb::Value();
    if (stable.is_logical() && !stable.logical() && browse_hooks().stabilize)
      browse_hooks().stabilize(browse_);
    return false;
  }
  if (browse_) {
    if (H_MEVENT(key)) w_.set(W_MOUSEMARK, xb::Value("E"));
    return end(xb::Value());
  }
  if (key == 1001) hover_.moved(w_);
  else if (key != 1003 && key != 1005) H_BEEPKEY();
  return false;
}

bool MenuBarRun::handle(const PullEnd& in) {
  const int key = in.key;
  if (H_MEVENT(key) && !in.chosen) {
    bool done = false;
    if (handle_mouse(key, done)) return true;
    if (done) return false;
  }
  if (step_keys(key, in)) return false;
  if (plain_choice(key, in)) return run_plain(key);
  if (exit_on(key, in)) return true;
  if ((key == 1 || key == 6) && !browse_) {
    store(key == 1 ? 1 : n_, 0);
    return false;
  }
  return leftover(key);
}

xb::Value MenuBarRun::run() {
  if (n_ == 0 || batch_mode()) {
    if (n_ == 0) H_BEEPKEY();
    return xb::Value(false);
  }
  kind::HelpTopic topic(w_, "wmenubar", browse_.valid());
  xb::Runtime::current().make_private("PARANTW", w_.value());
  store(std::clamp(cur(), 1, n_), pull());
  shown_ = cur();
  paint_bar_command(w_, cur(), C_SELECTED);
  bottom_text();
  for (;;) {
    repaint();
    PullEnd in;
    const bool open = has_pulldown(w_, cur()) && (open_mode_ || (open_for_ == cur() && prepared()));
    if (open_for_ != cur() || open) open_for_ = 0;
    if (open) {
      in = open_pulldown();
      if (in.back) continue;
      repaint();
    } else {
      in.key = read_key();
    }
    if (handle(in)) return result_;
  }
}

}  // namespace

xb::Value run_menubar(const Window& w, const Window& browse) { return MenuBarRun(w, browse).run(); }

}  // namespace vd::menu

namespace vd {

xb::Value RUNMENUBAR(const Window& w, const Window& browse) {
  if (!w) return {};
  menu::set_served_browse(w, browse);
  xb::Value r = menu::run_menubar(w, browse);
  menu::set_served_browse(w, {});
  return r;
}

}  // namespace vd
