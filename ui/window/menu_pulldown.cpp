// The run loop of pull-downs and buttons.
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

class PullDownRun {
 public:
  explicit PullDownRun(const Window& w) : w_(w), n_(command_count(w)) {}

  xb::Value run() {
    if (n_ == 0 || batch_mode()) {
      if (n_ == 0) H_BEEPKEY();
      return xb::Value(false);
    }
    kind::HelpTopic topic(w_, "wpulld");
    select(std::clamp(current(), 1, n_));
    for (;;) {
      const int key = kind::next_key(w_);
      if (handle(key)) return result_;
    }
  }

 private:
  int current() const { return kind::num_at(w_.slot(W_PARAMS), 1); }

  void select(int i) {
    const int old = current();
    if (w_.kind() == 't' || i != old) paint_pull_command(w_, old, C_NORMAL);
    kind::set_at(w_.slot(W_PARAMS), 1, xb::Value::num(i));
    if (w_.kind() == 't') retarget_button_zone(i);
    paint_pull_command(w_, i, C_SELECTED);
  }

  // A button shows one command: its zone holds the one shown.
  void retarget_button_zone(int i) {
    for (const xb::Value& z : w_.mouse_zones().arr())
      if (z.is_array() && !z.arr().empty() && z.arr()[0].is_string() && z.arr()[0].str() == "M")
        kind::set_at(z, Z_TEXT, xb::Value::num(i));
  }

  // The next active command from i in direction dir, cyclically; 0 when
  // there is no other.
  int step(int i, int dir) const {
    for (int k = 1; k < n_; ++k) {
      int j = ((i - 1 + dir * k) % n_ + n_) % n_ + 1;
      if (!inactive(w_, j)) return j;
    }
    return 0;
  }

  int edge(bool first) const {
    for (int k = 0; k < n_; ++k) {
      int j = first ? k + 1 : n_ - k;
      if (!inactive(w_, j)) return j;
    }
    return current();
  }

  bool shortcut(int key) {
    if (used_shortcut_ || key == 0) return false;
    for (int i = 1; i <= n_; ++i) {
      const xb::Value& s = cmd_slot(commands(w_)[static_cast<size_t>(i - 1)], PC_SHORTCUT);
      if (s.is_number() && static_cast<int>(s.n()) == key && s.n() != 0) {
        used_shortcut_ = true;
        select(i);
        con::console().stuff(13);
        return true;
      }
    }
    return false;
  }

  void run_command(int i) {
    select(i);
    if (inactive(w_, i)) {
      H_BEEPKEY();
      return;
    }
    const std::string look = window_look(w_);
    eval_action(cmd_slot(commands(w_)[static_cast<size_t>(i - 1)], PC_ACTION), {w_.value()});
    repaint_served_browse(look);
    // The command's messages are over: the pull-down's own text again.
    const xb::Value& text = w_.slot(W_BOTTOMROW);
    if (text.is_string() && !(H_MPRESENT() && has_bottom_buttons(w_)) &&
        static_cast<int>(text.str().size()) <= con::console().screen().cols())
      H_MESHLP(text.str());
  }

  // A command that leaves the pull-down open may have repainted the rows
  // of the browse its bar serves, over the pull-down too: the rows under
  // it are painted afresh, and the pull-down keeps them to put back.
  void repaint_served_browse(const std::string& look) const {
    const Window bar = opener(w_);
    const Window browse = bar ? served_browse(bar) : Window();
    if (!browse || browse.life() != kWinCreated || !browse_hooks().stabilize || w_.life() == kWinNew) return;
    refresh_under(w_, look, [&browse] {
      browse.set(W_STABLE, xb::Value(false));
      browse_hooks().stabilize(browse);
    });
  }

  bool end(xb::Value result) {
    result_ = std::move(result);
    ended_ = true;
    return true;
  }

  // A mouse event that ends the run as an exit key: on a command, over
  // another window of a running group, or over a zone of the bar that
  // opened the pull-down.
  bool mouse_may_exit(int item) const {
    Window bar = opener(w_);
    return item > 0 || kind::over_other_group_window(w_) || (bar && H_MZONE(bar));
  }

  bool handle(int key);
  bool navigate(int key);
  bool handle_click(int key, int item);

  Window w_;
  int n_;
  bool used_shortcut_ = false;
  bool ended_ = false;
  kind::ButtonHover hover_;
  xb::Value result_;
};

// A click that is not a command's exit: the close box, the Esc, Fx and
// help buttons.
bool PullDownRun::handle_click(int key, int item) {
  if (item && kind::exit_key(w_, key).is_nil()) {
    run_command(item);
    return false;
  }
  const std::string zone = kind::zone_under_mouse(w_);
  if (zone == "X") return end(xb::Value(false));
  if (zone == "x") {
    w_.set(W_LASTKEY, xb::Value::num(27));
    return end(xb::Value(false));
  }
  if (zone == "f") H_FX(w_);
  if (zone == "?") H_HLPMENU(w_);
  return false;
}

// Down, Up, Home and End; Enter that is no exit key runs the command.
bool PullDownRun::navigate(int key) {
  if (key == 24 || key == 5) {
    int j = step(current(), key == 24 ? 1 : -1);
    if (j) select(j);
    else H_BEEPKEY();
    return true;
  }
  if (key == 1 || key == 6) {
    select(edge(key == 1));
    return true;
  }
  if (key == 13 && kind::exit_key(w_, 13).is_nil()) {
    run_command(current());
    return true;
  }
  return false;
}

bool PullDownRun::handle(int key) {
  const bool mouse = H_MEVENT(key), click = key == 1002 || key == 1006;
  const int item = mouse ? kind::item_under_mouse(w_) : 0;
  if (key == 1001 && item) {
    select(item);
    hover_.moved(w_);
    return false;
  }
  if (shortcut(key) || navigate(key)) return false;
  if (click && (handle_click(key, item) || ended_)) return true;
  xb::Value exit = kind::exit_key(w_, key);
  if (!exit.is_nil() && (!mouse || mouse_may_exit(item))) {
    if (mouse) {
      w_.set(W_MOUSEMARK, xb::Value("E"));
      kind::set_at(w_.slot(W_PARAMS), 1, xb::Value::num(item));
    }
    return end(kind::run_exit_key(w_, exit));
  }
  if (key == 1001) hover_.moved(w_);
  else if (!click && key != 1003 && key != 1005 && key != 0) H_BEEPKEY();
  return false;
}

}  // namespace

xb::Value run_pulldown(const Window& w) { return PullDownRun(w).run(); }

}  // namespace vd::menu
