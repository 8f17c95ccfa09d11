// A browse run together with its menu bar: keys and clicks the bar does
// not use go to the browse and back, until one of them ends the run.
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/form/block.h"
#include "ui/browse/browse_internal.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"

namespace vd {

using namespace browse;

namespace {

int menu_help_position = 1;

// Shift F1 on either window: the bar's exit keys and navigation, then the
// browse's navigation and function keys.
void both_helps(const Window& bar, const Window& file) {
  std::vector<Window> pages;
  if (Window w = H_HLPEXITKEYS(bar)) pages.push_back(w);
  pages.push_back(WINHLPMENU(bar, true));
  pages.push_back(navigation_help(file));
  if (Window w = H_HLPFUNCKEYS(file)) pages.push_back(w);
  H_PMESSAGES(pages, menu_help_position);
}

// The action holds the two windows weakly (by their arrays' owners, the
// caller), so the windows do not keep each other alive.
void share_help(const Window& bar, const Window& file) {
  std::weak_ptr<xb::Array> wb = bar.value().array_ptr(), wf = file.value().array_ptr();
  for (const Window& w : {bar, file}) {
    kind::set_func_key_action(w, con::K_SH_F1, "Shift F1   - Ajutor documentatie si taste",
                              native_block([wb, wf](xb::Runtime&, std::span<xb::Value>) {
                                auto b = wb.lock();
                                auto f = wf.lock();
                                if (b && f) both_helps(Window::from(xb::Value(b)), Window::from(xb::Value(f)));
                                return xb::Value();
                              }));
  }
}

// Hands the last key of one window to the other, to be read there first
// (a mouse event replayed at its place); keys typed ahead keep their order.
void hand_over(const Window& from, const Window& to) {
  const int key = from.num(W_LASTKEY);
  if (key == 0) return;
  to.set(W_LASTKEY, xb::Value::num(key));
  to.set(W_MOUSEMARK, xb::Value("A"));
}

xb::Value run_bar(const Window& bar, const Window& file) {
  H_ACTWINDOW(bar);
  // The bar's own buttons are off: the browse's serve both windows.
  if (H_MPRESENT()) H_PMESSMZONE(file.mouse_zones());
  xb::Value r = RUNMENUBAR(bar, file);
  H_DEACTWINDOW(false, true);
  return r;
}

xb::Value run_file(const Window& file) {
  H_ACTWINDOW(file);
  xb::Value r = RUNFILEWINDOW(file);
  H_DEACTWINDOW(false, true);
  return r;
}

// What the bar asks of the browse it serves.
void install_bar_hooks() {
  MenuBrowseHooks hooks;
  hooks.has_filters = [](const Window& w) { return st(w, FS_FILTERROW) != 0; };
  hooks.stabilize = [](const Window& w) { HF_STABILIZE(w, false); };
  set_menu_browse_hooks(hooks);
}

}  // namespace

void leave_file_menu() {
  H_KEYBOARD(xb::Value::array({xb::Value::num(con::K_ESC), xb::Value::num(con::K_ESC)}));
}

xb::Value H_FILEMENU(const Window& file, const Window& bar, const Window& back) {
  if (!file || !bar) return {};
  install_bar_hooks();
  const bool keep_topic = file.has('K') && bar.has('K');
  kind::HelpTopic topic(file, "filemenu", keep_topic);
  const Window kept = H_DEACTWINDOW(false, true);
  if (back) H_CREATEWINDOW(back);
  if (!file.has('^') && !file.has('*')) file.set(W_TYPE, xb::Value(file.type() + "*"));
  share_help(bar, file);
  H_CREATEWINDOW(bar);
  if (H_MPRESENT()) {
    bar.set(W_BOTTOMROW, xb::Value(""));
    for (xb::Value& z : bar.mouse_zones().arr())
      if (z.deref().is_array() && z.deref().arr().size() >= Z_ACTIVE && z.deref().arr()[Z_TOP - 1].deref().is_number() &&
          z.deref().arr()[Z_TOP - 1].deref().n() >= con::console().screen().max_row() - 1)
        z.deref().arr()[Z_ACTIVE - 1] = xb::Value(false);
  }
  set_st(file, FS_MENU, 1);
  H_CREATEWINDOW(file);
  xb::Value result;
  for (;;) {
    result = run_bar(bar, file);
    const int key = bar.num(W_LASTKEY);
    if (!kind::exit_key(bar, key).is_nil() || (result.is_logical() && !result.logical())) break;
    hand_over(bar, file);
    if (!H_MPRESENT()) file.set(W_BOTTOMROW, bar.slot(W_BOTTOMROW));
    result = run_file(file);
    const int fkey = file.num(W_LASTKEY);
    if ((!kind::exit_key(file, fkey).is_nil() && fkey != con::K_ENTER) ||
        (H_MEVENT(fkey) && kind::zone_under_mouse(file) == "x"))
      break;
    hand_over(file, bar);
  }
  set_st(file, FS_MENU, 0);
  H_DESTROYWINDOW(file);
  H_DESTROYWINDOW(bar);
  if (back) H_DESTROYWINDOW(back);
  if (kept) H_ACTWINDOW(kept);
  return result;
}

}  // namespace vd
