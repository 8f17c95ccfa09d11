// The message window scripts write progress into: ten lines that scroll,
// titled with the running command's name.  Until the window system exists
// it is drawn straight on the console, when there is one, and restored
// when it closes; the lines are kept either way.
#include <algorithm>

#include "framework/commands/prgexec.h"
#include "framework/session/prompts.h"
#include "platform/console/console.h"
#include "platform/xbase/format.h"

namespace vd {

namespace {

constexpr size_t kMinTitleWidth = 60;

struct MessageWindow {
  MessageWindowState state;
  int used = 0;  // lines written since NEWMSG
  bool drawn = false;
  con::Rect rect;
  std::string saved;
};

MessageWindow& window() {
  static MessageWindow w;
  return w;
}

size_t inner_width() {
  return std::max(kMinTitleWidth, window().state.title.size() + 4);
}

// A misuse leaves the running script (or, outside one, the operation).
[[noreturn]] void misuse(const std::string& text) {
  prompt::error(text, 2);
  if (running_script(xb::Runtime::current())) throw ScriptAbandon{""};
  throw xb::BreakSignal{xb::Value()};
}

// Centred, ten lines high, wide enough for the title; the screen under it
// is kept for ENDMSG.
void place(MessageWindow& w, con::Screen& scr) {
  int width = std::min(static_cast<int>(inner_width()) + 2, scr.cols());
  int height = std::min(kMessageLines + 2, scr.rows());
  int top = (scr.rows() - height) / 2, left = (scr.cols() - width) / 2;
  w.rect = {top, left, top + height - 1, left + width - 1};
  w.saved = scr.save(w.rect);
  w.drawn = true;
}

void draw() {
  MessageWindow& w = window();
  con::Console* c = con::current_console();
  if (!c || !w.state.open) return;
  con::Screen& scr = c->screen();
  if (!w.drawn) place(w, scr);
  con::Attr a = c->color();
  scr.box(w.rect, con::box_frame(con::Box::Single), a);
  std::string title = " " + w.state.title + " ";
  int tcol = w.rect.left + std::max(1, (w.rect.width() - static_cast<int>(title.size())) / 2);
  if (!w.state.title.empty()) scr.put(w.rect.top, tcol, title.substr(0, w.rect.width() - 2), a);
  size_t inner = static_cast<size_t>(std::max(0, w.rect.width() - 2));
  for (int i = 0; i < kMessageLines && w.rect.top + 1 + i < w.rect.bottom; ++i) {
    std::string line = w.state.lines[static_cast<size_t>(i)];
    line.resize(inner, ' ');
    scr.put(w.rect.top + 1 + i, w.rect.left + 1, line, a);
  }
}

void undraw() {
  MessageWindow& w = window();
  con::Console* c = con::current_console();
  if (c && w.drawn) c->screen().restore(w.rect, w.saved);
  w.drawn = false;
  w.saved.clear();
}

}  // namespace

const MessageWindowState& message_window() { return window().state; }

size_t message_width() { return inner_width(); }

void INITMSG(const std::string& title) { window().state.title = title; }

void NEWMSG() {
  MessageWindow& w = window();
  if (w.state.open) misuse("Fereastra de mesaje este creata !");
  w.state.open = true;
  w.state.lines.assign(kMessageLines, "");
  w.state.lines[0] = "Asteptati !";
  w.used = 0;
  draw();
}

// The text, cut or padded to the inner width, on the next line; with all
// ten lines used, the others move up by one.
void PUTMSG(const std::string& text) {
  MessageWindow& w = window();
  if (!w.state.open) misuse("Fereastra de mesaje NU ESTE creata !");
  std::string line = text;
  line.resize(inner_width(), ' ');
  auto& lines = w.state.lines;
  if (w.used < kMessageLines) {
    lines[static_cast<size_t>(w.used++)] = std::move(line);
  } else {
    lines.erase(lines.begin());
    lines.push_back(std::move(line));
  }
  draw();
}

void ENDMSG() {
  MessageWindow& w = window();
  if (!w.state.open) return;
  undraw();
  w.state.open = false;
  w.state.lines.clear();
}

namespace {

using xb::Args;
using xb::Value;

Value s_initmsg(Args& a) {
  INITMSG(a.str(1, ""));
  return Value(true);
}

Value s_newmsg(Args&) {
  NEWMSG();
  return Value(true);
}

Value s_putmsg(Args& a) {
  PUTMSG(a[1].is_string() ? a[1].str() : xb::display(a[1], a.rt().settings()));
  return Value(true);
}

Value s_endmsg(Args&) {
  ENDMSG();
  return Value(true);
}

const xb::FunctionEntry kMessageFunctions[] = {
    {"INITMSG", s_initmsg},
    {"NEWMSG", s_newmsg},
    {"PUTMSG", s_putmsg},
    {"ENDMSG", s_endmsg},
};

}  // namespace

XB_REGISTRATION void register_prgexec_msg_functions(xb::Registry& r) { r.add(kMessageFunctions); }

}  // namespace vd
