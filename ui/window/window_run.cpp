// Running windows: the modal pop-up, the window stack, an already created
// window, and a group of windows run as one dialog.
#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/window_state.h"

namespace vd {

using namespace detail;

namespace {

// After an abandoned run (a BREAK to an operation's recovery point, or the
// program's end): close what the run opened so the screen under it comes
// back, without letting a second failure hide the first.
void unwind(const Window& w, const Window& back, const Window& kept) {
  // Each step checks state first: w is deactivated only if it is still active, and only windows
  // still created are destroyed. kept is reactivated only when nothing else is active. Any error
  // is swallowed so that the caller rethrows the first one.
  try {
    if (H_ACTWINDOW() == w) H_DEACTWINDOW(true, true);
    if (w && w.life() == kWinCreated) H_DESTROYWINDOW(w);
    if (back && back.life() == kWinCreated) H_DESTROYWINDOW(back);
    if (kept && kept.life() == kWinCreated && !H_ACTWINDOW()) H_ACTWINDOW(kept);
  } catch (...) {
  }
}

}  // namespace

// The current window is set aside. back is created before w so that it lies underneath, and w
// runs. Teardown happens in reverse order and kept returns. If the run throws, unwind closes the
// same windows and the error propagates.
xb::Value H_POPUPWINDOW(const Window& w, const Window& back) {
  Window kept = H_DEACTWINDOW(false);
  if (back) H_CREATEWINDOW(back);
  H_CREATEWINDOW(w);
  H_ACTWINDOW(w);
  xb::Value result;
  try {
    result = H_RUNWINDOW();
  } catch (...) {
    unwind(w, back, kept);
    throw;
  }
  H_DEACTWINDOW(true);
  H_DESTROYWINDOW(w);
  if (back) H_DESTROYWINDOW(back);
  if (kept) H_ACTWINDOW(kept);
  return result;
}

// The help line shows the string variable H_MESWAIT when it exists, otherwise a default text. The
// work then runs while w is created and active. w is destroyed afterwards, or by unwind when the
// work throws.
xb::Value H_WAITBLOCK(const Window& w, const std::function<xb::Value()>& work) {
  Window kept = H_DEACTWINDOW(false, true);
  H_CREATEWINDOW(w);
  H_ACTWINDOW(w);
  xb::Value result;
  try {
    const xb::Value* text = xb::Runtime::current().var("H_MESWAIT");
    H_MESHLP(text && text->is_string() ? text->str() : std::string("Asteptati !"));
    result = work();
  } catch (...) {
    unwind(w, {}, kept);
    throw;
  }
  H_DEACTWINDOW(true, true);
  H_DESTROYWINDOW(w);
  if (kept) H_ACTWINDOW(kept);
  return result;
}

// w must already be created: it is only activated and run, never created or destroyed. This is why
// unwind gets an empty w here.
xb::Value H_EXECWINDOW(const Window& w) {
  Window kept = H_DEACTWINDOW(false);
  H_ACTWINDOW(w);
  xb::Value result;
  try {
    result = H_RUNWINDOW();
  } catch (...) {
    unwind({}, {}, kept);
    throw;
  }
  H_DEACTWINDOW(true);
  if (kept) H_ACTWINDOW(kept);
  return result;
}

// The entry, including the window active before, is pushed before anything is created. w may be
// empty, which opens only back.
void H_BEGWINDOW(const Window& w, const Window& back) {
  Window before = H_DEACTWINDOW(false);
  windows().stack.push_back({w, back, before});
  if (back) H_CREATEWINDOW(back);
  if (w) {
    H_CREATEWINDOW(w);
    H_ACTWINDOW(w);
  }
}

// Calls must nest: w and back must match the top of the stack, or misuse ends the program. The
// earlier window returns only when nothing else is active.
void H_ENDWINDOW(const Window& w, const Window& back) {
  std::vector<StackEntry>& stack = windows().stack;
  if (stack.empty() || !(stack.back().w == w) || !(stack.back().back == back))
    misuse("Secventa h_BegWindow, h_EndWindow eronata !");
  StackEntry entry = stack.back();
  stack.pop_back();
  if (w) {
    H_DEACTWINDOW(true);
    H_DESTROYWINDOW(w);
  }
  if (back) H_DESTROYWINDOW(back);
  if (entry.before && !H_ACTWINDOW()) H_ACTWINDOW(entry.before);
}

// --- Window groups ---------------------------------------------------------------------

namespace {

// The bounds are inclusive on all four sides.
bool inside(const Window& w, int row, int col) {
  con::Rect r = w.rect();
  return row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
}

// Records whether Tab and Shift Tab were already exit keys, so finish_group leaves those keys
// alone. A window of kind 'e' counts as having Tab.
struct KeyMemo {
  bool tab = false, shift_tab = false;
};

int runnable_count(const std::vector<Window>& ws) {
  return static_cast<int>(std::count_if(ws.begin(), ws.end(), [](const Window& w) { return !w.has('I'); }));
}

// Adds the key only when it is not already an exit key, so an existing action is kept. The added
// action always yields true.
void add_exit_key(const Window& w, int code, const char* help) {
  if (!H_ISEXITKEY(w, code)) set_key_in(w.exit_keys(), H_NEWKEY(code, help, constant_block(xb::Value(true))));
}

// Tab and Shift Tab are added only when more than one window can run. The mouse keys are always
// added. Windows are created in list order.
std::vector<KeyMemo> prepare_group(const std::vector<Window>& ws) {
  const bool tabs = runnable_count(ws) > 1;
  std::vector<KeyMemo> memo;
  for (const Window& w : ws) {
    memo.push_back({H_ISEXITKEY(w, con::K_TAB) || w.kind() == 'e', H_ISEXITKEY(w, con::K_SH_TAB)});
    if (tabs) {
      add_exit_key(w, con::K_TAB, "Tab        - Salt la fereastra urmatoare");
      add_exit_key(w, con::K_SH_TAB, "Shift Tab  - Salt la fereastra precedenta");
    }
    add_exit_key(w, con::K_LBUTTONDOWN, "");
    add_exit_key(w, con::K_LDBLCLK, "");
    H_CREATEWINDOW(w);
  }
  return memo;
}

// Destroys each window still created, and resets Tab and Shift Tab to a bare key wherever
// prepare_group may have added them.
void finish_group(const std::vector<Window>& ws, const std::vector<KeyMemo>& memo) {
  for (size_t i = 0; i < ws.size(); ++i) {
    if (ws[i].life() == kWinCreated) H_DESTROYWINDOW(ws[i]);
    if (!memo[i].tab) set_key_in(ws[i].exit_keys(), H_NEWKEY(con::K_TAB));
    if (!memo[i].shift_tab) set_key_in(ws[i].exit_keys(), H_NEWKEY(con::K_SH_TAB));
  }
}

// The next window without I from i in direction dir; cyclic or not.
int step(const std::vector<Window>& ws, int i, int dir, bool cyclic) {
  // Tries at most n windows. With n=4 and i=3 going forward, the non-cyclic case gives -1 and the
  // cyclic case gives 0. Backward from 0 gives ((-1 % 4) + 4) % 4 = 3. In a cyclic step, i itself
  // is reached last, when it is the only runnable window.
  const int n = static_cast<int>(ws.size());
  for (int k = 1; k <= n; ++k) {
    int j = i + dir * k;
    if (!cyclic && (j < 0 || j >= n)) return -1;
    j = ((j % n) + n) % n;
    if (!ws[static_cast<size_t>(j)].has('I')) return j;
  }
  return -1;
}

// A click after window i ran: the window to run next, or -1 to end.
int after_click(const std::vector<Window>& ws, int i, int key) {
  const Window& w = ws[static_cast<size_t>(i)];
  const con::MouseState& m = con::console().mouse();
  for (size_t j = 0; j < ws.size(); ++j) {
    if (static_cast<int>(j) == i || !inside(ws[j], m.row, m.col)) continue;
    if (H_MZONE(ws[j], "X")) return -1;
    if (ws[j].has('I')) {
      if (!w.has('E')) H_BEEPKEY();
      return i;
    }
    ws[j].set(W_MOUSEMARK, xb::Value("A"));
    ws[j].set(W_LASTKEY, xb::Value::num(key));
    return static_cast<int>(j);
  }
  if (inside(w, m.row, m.col) && !H_MZONE(w, "M")) {
    H_BEEPKEY();
    return i;
  }
  return -1;
}

// The window to run after window i ended its run with key.
int next_in_group(const std::vector<Window>& ws, int i, int key) {
  // Enter moves forward without wrapping, so Enter on the last runnable window ends the group. Tab
  // and Shift Tab wrap, and they end the group when i is the only runnable window.
  switch (key) {
    case con::K_ENTER: return step(ws, i, 1, false);
    case con::K_TAB: {
      int j = step(ws, i, 1, true);
      return j == i ? -1 : j;
    }
    case con::K_SH_TAB: {
      int j = step(ws, i, -1, true);
      return j == i ? -1 : j;
    }
    case con::K_LBUTTONDOWN:
    case con::K_LDBLCLK: return after_click(ws, i, key);
    default: return -1;
  }
}

// last becomes the 1-based index of the window that ran last. A logical false result stops the
// loop. W_LASTKEY is read after the run, which is where the exit key was left.
xb::Value run_group(const std::vector<Window>& ws, int cur, int& last) {
  xb::Value result;
  while (cur >= 0) {
    const Window& w = ws[static_cast<size_t>(cur)];
    H_ACTWINDOW(w);
    result = H_RUNWINDOW();
    H_DEACTWINDOW(true);
    last = cur + 1;
    if (result.is_logical() && !result.logical()) break;
    cur = next_in_group(ws, cur, w.num(W_LASTKEY));
  }
  return result;
}

// start is 0-based. An empty list gives -1 before any indexing.
int first_runnable(const std::vector<Window>& ws, int start) {
  if (ws.empty()) return -1;
  if (!ws[static_cast<size_t>(start)].has('I')) return start;
  return step(ws, start, 1, true);
}

}  // namespace

namespace {

// After an abandoned group: every window closed, the group forgotten.
void unwind_group(const std::vector<Window>& ws, const Window& back, const Window& kept) {
  // Every window is unwound first, then back, then kept. The group pushed by H_MULTIWINDOW is
  // popped.
  for (const Window& w : ws) unwind(w, {}, {});
  unwind({}, back, kept);
  if (!windows().groups.empty()) windows().groups.pop_back();
}

}  // namespace

xb::Value H_MULTIWINDOW(const std::vector<Window>& ws, const Window& back, int start,
                        const xb::Value& end) {
  // The group is pushed first, so H_INMULTIWINDOWL and H_MMWIN see it while it runs.
  windows().groups.push_back(ws);
  // start is 1-based and clamped: with 3 windows, 7 becomes 3 and 0 becomes 1.
  start = std::clamp(start, 1, std::max<int>(1, static_cast<int>(ws.size())));
  Window kept = H_DEACTWINDOW(false);
  if (back) H_CREATEWINDOW(back);
  std::vector<KeyMemo> memo = prepare_group(ws);
  int last = 0;
  xb::Value result;
  try {
    int cur = first_runnable(ws, start - 1);
    if (cur >= 0) result = run_group(ws, cur, last);
    // The end block gets the last index and the result, and its value replaces the result.
    if (end.deref().is_block()) result = eval_action(end, {xb::Value::num(last), result});
  } catch (...) {
    unwind_group(ws, back, kept);
    throw;
  }
  finish_group(ws, memo);
  if (back) H_DESTROYWINDOW(back);
  windows().groups.pop_back();
  if (kept) H_ACTWINDOW(kept);
  return result;
}

// Searches every group being run, nested ones included.
bool H_INMULTIWINDOWL(const Window& w) {
  for (const std::vector<Window>& g : windows().groups)
    if (std::find(g.begin(), g.end(), w) != g.end()) return true;
  return false;
}

// Gives the 1-based position of the window under the mouse, skipping except and windows with I; 0
// when none. An empty list means the innermost running group. An except that is not in the list
// gives 0.
int H_MMWIN(const std::vector<Window>& given, const Window& except) {
  const WindowSystem& s = windows();
  const std::vector<Window>* list = &given;
  if (given.empty()) {
    if (s.groups.empty()) return 0;
    list = &s.groups.back();
  }
  if (except && std::find(list->begin(), list->end(), except) == list->end()) return 0;
  const con::MouseState& m = con::console().mouse();
  for (size_t i = 0; i < list->size(); ++i) {
    const Window& w = (*list)[i];
    if (w == except || w.has('I')) continue;
    if (inside(w, m.row, m.col)) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace vd
