// Message windows shown as pages (H_MESSAGES) and the help menu "Ajutor"
// (H_PMESSAGES) that offers them together with the documentation general
// commands.
#include <algorithm>

#include "framework/session/hend.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/window/messages_internal.h"
#include "ui/input/mouse.h"

namespace vd {

namespace {

// --- Pages -----------------------------------------------------------------------------

int count_pages(const std::vector<Window>& pages) {
  return static_cast<int>(std::count_if(pages.begin(), pages.end(), [](const Window& w) { return w.valid(); }));
}

// The next non-empty page from i (1-based) in direction dir, cyclically.
int step_page(const std::vector<Window>& pages, int i, int dir) {
  const int n = static_cast<int>(pages.size());
  for (int k = 1; k <= n; ++k) {
    int j = ((i - 1 + dir * k) % n + n) % n;
    if (pages[static_cast<size_t>(j)]) return j + 1;
  }
  return i;
}

void add_paging_keys(const std::vector<Window>& pages) {
  for (const Window& w : pages) {
    if (!w) continue;
    kind::set_exit_key(w, 3, "PgDn       - Pagina urmatoare", xb::Value(true));
    kind::set_exit_key(w, 18, "PgUp       - Pagina precedenta", xb::Value(true));
  }
}

// With a mouse, the page's bottom-row buttons become Help (when it has
// help), Fx, "<<", ">>" and Esc; without one, several pages say how to
// turn them.
void page_buttons(const Window& w, bool several) {
  if (!H_MPRESENT()) {
    if (several)
      w.set(W_BOTTOMROW, xb::Value("PgDn,PgUp-pagina urmatoare,precedenta, Enter,ESC-revenire ..."));
    return;
  }
  const int last = con::console().screen().max_row();
  xb::Array kept;
  for (const xb::Value& z : w.mouse_zones().arr())
    if (kind::num_at(z, Z_BOTTOM) != last) kept.push_back(z);
  xb::Array spec;
  if (H_ISFUNCKEY(w, -10)) spec.push_back(kind::array_of({"?", "Help"}));
  for (auto [id, label] : {std::pair{"f", "Fx"}, {"u", "<<"}, {"d", ">>"}, {"x", "Esc"}})
    spec.push_back(kind::array_of({id, label}));
  w.set(W_MOUSEZONES, H_BLD24MZONES(xb::Value::array(std::move(kept)), xb::Value::array(std::move(spec))));
}

// After a page's run: the page to show next, 0 to stop.
int after_page(const std::vector<Window>& pages, const Window& w, int cur) {
  const int key = w.num(W_LASTKEY);
  if (key == 1002 || key == 1006) {
    const std::string zone = kind::zone_under_mouse(w);
    if (zone == "f") {
      H_FX(w);
      return cur;
    }
    if (zone == "?") {
      xb::Value help;
      if (H_ISFUNCKEY(w, -10, &help)) run_key_action(help);
      return cur;
    }
    if (zone == "d") return step_page(pages, cur, 1);
    if (zone == "u") return step_page(pages, cur, -1);
    return 0;
  }
  if (key == 3) return step_page(pages, cur, 1);
  if (key == 18) return step_page(pages, cur, -1);
  return key == 1001 ? cur : 0;
}

// Runs one page; the page to show next (0 to stop).
int show_page(const std::vector<Window>& pages, int cur, bool several) {
  const Window& w = pages[static_cast<size_t>(cur - 1)];
  if (w.kind() != 'm') H_END(kEndSequence, "Nu este fereastra de tip: MESSAGE !");
  H_CREATEWINDOW(w);
  page_buttons(w, several);
  int next = 0;
  try {
    H_ACTWINDOW(w);
    H_RUNWINDOW();
    if (several) next = after_page(pages, w, cur);
  } catch (...) {
    if (H_ACTWINDOW() == w) H_DEACTWINDOW(true, true);
    if (w.life() == kWinCreated) H_DESTROYWINDOW(w);
    throw;
  }
  H_DEACTWINDOW(true);
  H_DESTROYWINDOW(w);
  return next;
}

// Gives the kept window back even when a page's run is abandoned.
class KeptWindow {
 public:
  KeptWindow() : w_(H_DEACTWINDOW(false)) {}
  ~KeptWindow() {
    try {
      if (w_ && w_.life() == kWinCreated && !H_ACTWINDOW()) H_ACTWINDOW(w_);
    } catch (...) {
    }
  }
  KeptWindow(const KeptWindow&) = delete;
  KeptWindow& operator=(const KeptWindow&) = delete;

 private:
  Window w_;
};

}  // namespace

int H_MESSAGES(const std::vector<Window>& pages, int& start) {
  const int n = count_pages(pages);
  if (n == 0) return start = 0;
  if (n > 1) add_paging_keys(pages);
  KeptWindow kept;
  int cur = start >= 1 && start <= static_cast<int>(pages.size()) && pages[static_cast<size_t>(start - 1)]
                ? start
                : (pages[0] ? 1 : step_page(pages, 1, 1));
  for (;;) {
    const int next = show_page(pages, cur, n > 1);
    if (!next) return start = cur;
    cur = next;
  }
}

// --- The help menu ----------------------------------------------------------------------

namespace {

struct HelpItem {
  enum Kind { Doc, Separator, Page } kind;
  std::string text;
  std::string code;  // Doc: the general command to run
  int page = 0;      // Page: its number in the list given
};

std::vector<HelpItem> help_items(const std::vector<Window>& pages) {
  std::vector<HelpItem> items;
  for (const DocCommand& d : documentation_commands()) items.push_back({HelpItem::Doc, d.name, d.code, 0});
  if (!items.empty()) items.push_back({HelpItem::Separator, "", "", 0});
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) items.push_back({HelpItem::Page, pages[i].text(W_TITLE), "", static_cast<int>(i) + 1});
  size_t widest = 0;
  for (const HelpItem& it : items) widest = std::max(widest, it.text.size());
  for (HelpItem& it : items)
    if (it.kind == HelpItem::Separator) it.text.assign(widest, '-');
  return items;
}

// The menu's top row: centred on the screen, unless that puts it over the
// window whose keys it explains (a small box centred too would hold the
// menu inside its own frame); then under that window, else above it,
// where there is room between the status line and the message line.
int help_menu_top(size_t items) {
  const int height = static_cast<int>(items) + 4;
  const int centred = H_WTOP(height);
  const Window helped = H_ACTWINDOW();
  if (!helped) return centred;
  const con::Rect r = helped.rect();
  if (centred > r.bottom || centred + height - 1 < r.top) return centred;
  if (r.bottom + height < con::console().screen().max_row()) return r.bottom + 1;
  if (r.top - height >= 1) return r.top - height;
  return centred;
}

Window help_menu(const std::vector<HelpItem>& items, int chosen) {
  xb::Array cmds;
  for (const HelpItem& it : items) cmds.push_back(H_NEWPCMD(it.text));
  Window p = H_NEWPULLDOWN("OHF", help_menu_top(items.size()), std::nullopt, std::nullopt, xb::Value("Ajutor"),
                           xb::Value("HELP"), xb::Value::array(std::move(cmds)), chosen);
  kind::set_exit_key(p, 13, "Enter      - Afisare ferestra ajutor", xb::Value(true));
  set_key_in(p.func_keys(), H_NEWKEY(-10));
  return p;
}

// The menu number of the item showing page n.
int item_of_page(const std::vector<HelpItem>& items, int page) {
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].kind == HelpItem::Page && items[i].page == page) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace

int H_PMESSAGES(const std::vector<Window>& pages, int& chosen) {
  const std::vector<HelpItem> items = help_items(pages);
  if (chosen < 1) chosen = 1;
  Window menu = help_menu(items, chosen);
  for (;;) {
    xb::Value ok = H_POPUPWINDOW(menu);
    const int n = pulldown_choice(menu);
    if (!ok.is_logical() || !ok.logical() || n < 1 || n > static_cast<int>(items.size())) break;
    const HelpItem& it = items[static_cast<size_t>(n - 1)];
    if (it.kind == HelpItem::Separator) {
      H_BEEPKEY();
      continue;
    }
    chosen = n;
    if (it.kind == HelpItem::Doc) {
      run_documentation(it.code);
    } else {
      int page = it.page;
      H_MESSAGES(pages, page);
      chosen = std::max(item_of_page(items, page), 1);
    }
    break;
  }
  return chosen;
}

void show_key_help(const Window& w, const Window& navigation, int& position) {
  std::vector<Window> pages{H_HLPEXITKEYS(w), navigation, H_HLPFUNCKEYS(w)};
  H_PMESSAGES(pages, position);
}

void reset_messages() { batch_detail::reset(); }

}  // namespace vd
