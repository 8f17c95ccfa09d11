// Editor windows (kind "e"): creation, the run in each mode and the status
// line.
//
// xParams: {cMode, nTab, lWrap, lInsert, nLineLength, nPageLength}.
// xState:  {nOwnKeys, xResult, nLastLine, nLastCol, cDrawMode, nOwnResult}.
#include <algorithm>

#include "output/view/editor.h"
#include "output/view/editor_internal.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd {

namespace memo {

// The mode is the first parameter when it is a string; any other value reads as "V", so a window
// without usable parameters is only viewed.
std::string mode(const Window& w) {
  const xb::Value& p = w.slot(W_PARAMS).deref();
  return p.is_array() && !p.arr().empty() && p.arr()[0].deref().is_string() ? p.arr()[0].deref().str() : "V";
}

// Parameters are numbered from 1, matching the xParams list in the header; an index past the end
// yields one shared nil value rather than failing.
const xb::Value& param(const Window& w, size_t i) {
  static const xb::Value nil;
  const xb::Value& p = w.slot(W_PARAMS).deref();
  return p.is_array() && i <= p.arr().size() ? p.arr()[i - 1].deref() : nil;
}

// A parameter that is not logical counts as on, so an unset wrap or insert flag behaves as true.
bool flag(const Window& w, size_t i) {
  const xb::Value& v = param(w, i);
  return v.is_logical() ? v.logical() : true;
}

void set_flag(const Window& w, size_t i, bool on) { kind::set_at(w.slot(W_PARAMS), i, xb::Value(on)); }

// Missing or negative tab widths fall back to 4; zero is kept.
int tab(const Window& w) {
  const xb::Value& v = param(w, 2);
  return v.is_number() && v.n() >= 0 ? static_cast<int>(v.n()) : 4;
}

// The page length only splits line numbers into pages for the status line; missing or non-positive
// values give 66.
int page_len(const Window& w) {
  const xb::Value& v = param(w, 6);
  return v.is_number() && v.n() > 0 ? static_cast<int>(v.n()) : 66;
}

// The text area starts at the window's origin and, when framed, stops one cell short of the bottom
// and right edges.
Box area(const Window& w) {
  const int inset = w.framed() ? 1 : 0;
  return {w.num(W_ORIGINROW), w.num(W_ORIGINCOL), w.num(W_BOTTOM) - inset, w.num(W_RIGHT) - inset};
}

// Without a positive parameter 5 the line length follows the window width: left 0 and right 79
// give 78 framed, or 80 unframed.
int line_len(const Window& w) {
  const xb::Value& v = param(w, 5);
  if (v.is_number() && v.n() > 0) return static_cast<int>(v.n());
  return w.num(W_RIGHT) - w.num(W_LEFT) - 1 + (w.framed() ? 0 : 2);
}

// State slots are numbered from 1 like the MS_ constants; a missing slot reads as nil.
const xb::Value& state(const Window& w, size_t i) {
  static const xb::Value nil;
  const xb::Value& s = w.slot(W_STATE).deref();
  return s.is_array() && i <= s.arr().size() ? s.arr()[i - 1].deref() : nil;
}

void set_state(const Window& w, size_t i, xb::Value v) { kind::set_at(w.slot(W_STATE), i, std::move(v)); }

std::string text(const Window& w) {
  const xb::Value& i = w.slot(W_ITEMS).deref();
  return i.is_array() && !i.arr().empty() && i.arr()[0].deref().is_string() ? i.arr()[0].deref().str() : "";
}

void set_text(const Window& w, const std::string& t) { kind::set_at(w.slot(W_ITEMS), 1, xb::Value(t)); }

// Drawing is off when the state holds no string or an empty one; otherwise its first character,
// 'S' or 'D', is the line style.
char draw_mode(const Window& w) {
  const xb::Value& v = state(w, MS_DRAWMODE);
  return v.is_string() && !v.str().empty() ? v.str()[0] : ' ';
}

xb::Value memoedit(const Window& w, const std::string& t, const xb::Value& edit, const xb::Value& udf) {
  const Box a = area(w);
  const xb::Value& line = state(w, MS_LASTLINE);
  const xb::Value& col = state(w, MS_LASTCOL);
  std::vector<xb::Value> args = {xb::Value(t),
                                 xb::Value::num(a.top),
                                 xb::Value::num(a.left),
                                 xb::Value::num(a.bottom),
                                 xb::Value::num(a.right),
                                 edit,
                                 udf,
                                 xb::Value::num(line_len(w)),
                                 xb::Value::num(tab(w)),
                                 line.is_number() ? line : xb::Value::num(1),
                                 col.is_number() ? col : xb::Value::num(0)};
  return MEMOEDIT(args);
}

// Paints the text without editing or a user function and resets the status line to the first line
// and column.
void show(const Window& w) {
  memoedit(w, text(w), xb::Value(false), xb::Value(false));
  DISP_MEMOSTAT(w, 1, 0);
}

}  // namespace memo

using namespace memo;

namespace {

std::string replaced(std::string s, char from, char to) {
  std::replace(s.begin(), s.end(), from, to);
  return s;
}

// The text zone, the close box and, with a mouse, the bottom-row buttons.
void add_zones(const Window& w) {
  // The zones are emptied first so that creating the window again does not pile up duplicate
  // zones.
  w.set(W_MOUSEZONES, xb::Value::array());
  add_close_zone(w);
  const Box a = area(w);
  w.mouse_zones().arr().push_back(new_zone("T", a.top, a.left, a.bottom, a.right));
  if (!H_MPRESENT()) return;
  const bool editing = mode(w).find('E') != std::string::npos;
  const int width = con::console().screen().cols();
  xb::Array spec;
  auto add = [&](const char* id, const char* label, bool active = true) {
    spec.push_back(xb::Value::array({xb::Value(id), xb::Value(label), xb::Value(active)}));
  };
  add("?", "Help"), add("f", "Fx"), add("", "Vert:", false);
  add("A", "|<"), add("U", "<<"), add("u", "<-"), add("d", "->"), add("D", ">>"), add("Z", ">|");
  add("", "Oriz:", false), add("H", "|<");
  // The one-column horizontal arrows need 96 columns when editing, for the extra save button, and
  // 89 when viewing.
  if (width >= (editing ? 96 : 89)) add("L", "<-"), add("R", "->");
  add("E", ">|"), add("", "", false);
  if (editing) add("W", "Salv");
  // In edit mode the Esc button is dropped on screens narrower than 86 columns.
  if (!editing || width >= 86) add("x", "Esc");
  w.set(W_MOUSEZONES, H_BLD24MZONES(w.mouse_zones(), xb::Value::array(std::move(spec))));
}

xb::Value create_memo(const Window& w) {
  const std::string m = mode(w);
  const bool f10 = H_ISFUNCKEY(w, -9);
  std::string bottom;
  if (m.find('V') != std::string::npos)
    bottom = f10 ? "Shift F1-ajutor, F10-meniu, ESC-abandon" : "Shift F1-ajutor, ESC-abandon";
  else
    bottom = f10 ? "Shift F1-ajutor, F10-meniu, Ctrl W-terminare cu salvare, ESC-abandon"
                 : "Shift F1-ajutor, Ctrl W-terminare cu salvare, ESC-abandon";
  w.set(W_BOTTOMROW, xb::Value(bottom));
  // Cursor shape 1 is used for viewing, for deletion and when the insert flag (parameter 4) is
  // off; shape 2 marks insert mode, as H_MEMOF_E also sets it.
  const bool normal = m.find('V') != std::string::npos || m.find('D') != std::string::npos || !flag(w, 4);
  w.set(W_CURSOR, xb::Value::num(normal ? 1 : 2));
  add_zones(w);
  show(w);
  return {};
}

void idle_hook(const char* phase) {
  xb::Runtime& rt = xb::Runtime::current();
  if (!rt.registry().find("H_IDLE")) return;
  std::vector<xb::Value> args = {xb::Value(phase)};
  rt.call("H_IDLE", std::span<xb::Value>(args));
}

xb::Value run_memo(const Window& w) {
  // Holds the help topic "wmemo" for the run; the third argument is whether the window has the 'K'
  // attribute.
  kind::HelpTopic topic(w, "wmemo", w.has('K'));
  xb::Runtime& rt = xb::Runtime::current();
  // LSCROLL is the drag flag the user functions read and write by name; making it private here
  // starts each run with dragging off.
  rt.make_private("LSCROLL", xb::Value(false));
  con::console().clear_typeahead();
  // The result starts as nil, so a run that ends without an exit key action returns nil.
  set_state(w, MS_RESULT, xb::Value());
  const std::string m = mode(w);
  // 'D' is checked before the other letters; the text is cleared only when the answer, which
  // defaults to "D", stays "D".
  if (m.find('D') != std::string::npos) {
    std::string answer = "D";
    if (H_MESQRY("Stergeti ? [D/N] : ", "DN", answer) && answer == "D") set_text(w, "");
    return state(w, MS_RESULT);
  }
  // 'A' starts the editor on empty text, 'E' on the stored text.
  if (m.find('E') != std::string::npos || m.find('A') != std::string::npos) {
    const std::string before = m.find('A') != std::string::npos ? "" : text(w);
    // NUL bytes are swapped for 0x17 while editing and back afterwards, matching Alt Z, which
    // types 0x17 and is stored as NUL.
    xb::Value r = memoedit(w, replaced(before, '\0', '\x17'), xb::Value(true), xb::Value("h_memof_e"));
    const std::string after = replaced(r.is_string() ? r.str() : before, '\x17', '\0');
    const xb::Value result = state(w, MS_RESULT);
    // The edited text is kept only when the exit key action left a true result, as Ctrl W does in
    // edit mode; otherwise the stored text is painted again.
    if (result.is_logical() && result.logical()) set_text(w, after);
    else show(w);
    return result;
  }
  if (m.find('V') != std::string::npos) {
    memoedit(w, text(w), xb::Value(false), xb::Value("h_memof_v"));
    // Ctrl W in a viewer always ends with a false result, whatever its action returned.
    if (memo_last_key() == 535) set_state(w, MS_RESULT, xb::Value(false));
  }
  return state(w, MS_RESULT);
}

// Wraps a function without arguments as a block that returns nil, for function key actions.
xb::Value help_action(void (*fn)()) {
  return native_block([fn](xb::Runtime&, std::span<xb::Value>) {
    fn();
    return xb::Value();
  });
}

}  // namespace

Window H_NEWMEMO(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                 const xb::Value& title, const xb::Value& palette, const xb::Value& items,
                 const xb::Value& params) {
  con::Screen& s = con::console().screen();
  const int l = left.value_or(0), r = right.value_or(s.max_col());
  std::string t = kind::title_text(title);
  // A non-empty title is padded or cut to the inner width: left 0 and right 79 give 78 characters.
  if (!t.empty()) t.resize(static_cast<size_t>(std::max(r - l - 1, 0)), ' ');
  xb::Value shown_title = title;
  if (!t.empty()) shown_title = xb::Value(t);
  xb::Value p = xb::Value::array();
  if (params.deref().is_array()) p = params.deref();
  // The parameters are padded to six entries so that every xParams slot exists before set_flag
  // writes one.
  if (p.arr().size() < 6) p.arr().resize(6);
  xb::Value it = items.deref().is_array() && !items.deref().arr().empty() ? items.deref()
                                                                        : xb::Value::array({xb::Value("")});
  Window w = H_NEWWINDOW(kind::with_kind(type, 'e'), top.value_or(1), l, bottom.value_or(s.max_row() - 1), r,
                         shown_title, palette, it, p,
                         kind::window_block(run_memo, "{|w| H_RUNMEMO(w)}"));
  w.set(W_STATE, xb::Value::array({xb::Value::num(0), xb::Value(), xb::Value::num(1), xb::Value::num(0),
                                   xb::Value(" "), xb::Value::num(0)}));
  w.set(W_EXITKEYS, xb::Value::array());
  w.set(W_FUNCKEYS, xb::Value::array());
  kind::set_func_key_action(w, -10, "Shift F1   - Ajutor documentatie si taste", help_action(memo_help));
  kind::set_func_key_action(w, 28, "F1         - Ajutor: caractere speciale", help_action(H_ASCII_HELP));
  kind::set_exit_key(w, 27, "Esc        - Abandonare", xb::Value(false));
  const bool editing = mode(w).find('A') != std::string::npos || mode(w).find('E') != std::string::npos;
  // Ctrl W's exit value is true only for editing windows, so only they save on it.
  kind::set_exit_key(w, 535, editing ? "Ctrl W     - Terminare cu salvare" : "Ctrl W     - Revenire",
                     xb::Value(editing));
  w.set(W_CREATE2, kind::window_block(create_memo));
  // The idle hook runs with "<" when the window becomes active and ">" when it stops being active.
  w.set(W_ACTIVATE, native_block([](xb::Runtime&, std::span<xb::Value>) {
          idle_hook("<");
          return xb::Value();
        }));
  w.set(W_DEACTIVATE, native_block([](xb::Runtime&, std::span<xb::Value>) {
          idle_hook(">");
          return xb::Value();
        }));
  return w;
}

void DISP_MEMOSTAT(const Window& w, int line, int col) {
  // Nothing is shown on untitled windows, since the status is written on the title row.
  if (kind::title_text(w.slot(W_TITLE)).empty()) return;
  const int row = w.num(W_TOP) + (w.framed() ? 1 : 0);
  const int edge = w.num(W_RIGHT), first = w.num(W_LEFT) + (w.framed() ? 1 : 0);
  const int page = line >= 1 ? (line - 1) / page_len(w) + 1 : 1;
  auto left3 = [](int n) {
    std::string s = std::to_string(n);
    s.resize(std::max<size_t>(s.size(), 3), ' ');
    return s;
  };
  // The indicator starts five cells left of the right edge and each following part 8 further left;
  // any part that would start before the first inner column is skipped.
  int at = edge - 5;
  if (mode(w).find('V') == std::string::npos) {
    const char d = draw_mode(w);
    // Drawing mode shows four single or double horizontal line characters, the same ones box_char
    // yields for a lone horizontal line; otherwise "Glis" appears when wrapping (parameter 3) is
    // on.
    const std::string ind = d == 'S' ? std::string(4, '\xC4') : d == 'D' ? std::string(4, '\xCD')
                                                                         : (flag(w, 3) ? "Glis" : "    ");
    if (at >= first) kind::put(row, at, ind, C_TITLE);
  }
  const std::string parts[] = {"Col:" + left3(col + 1), "Lin:" + left3(line - (page - 1) * page_len(w)),
                               "Pag:" + left3(page)};
  for (const std::string& p : parts) {
    at -= 8;
    if (at >= first) kind::put(row, at, p, C_TITLE);
  }
}

std::string memo_window_text(const Window& w, bool trim_end) {
  const xb::Value& items = w.slot(W_ITEMS).deref();
  if (!items.is_array() || items.arr().empty() || !items.arr()[0].deref().is_string()) return "";
  std::string t;
  const std::string& raw = items.arr()[0].deref().str();
  for (size_t i = 0; i < raw.size(); ++i) {
    // A 0x8D byte followed by a newline is dropped together with that newline; any other 0x8D is
    // kept.
    if (raw[i] == '\x8D' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      ++i;
      continue;
    }
    t += raw[i];
  }
  // Trailing newlines, carriage returns, spaces and NULs are trimmed only on request.
  if (trim_end)
    while (!t.empty() && (t.back() == '\n' || t.back() == '\r' || t.back() == ' ' || t.back() == '\0')) t.pop_back();
  return t;
}

xb::Value memo_run_until_kept(xb::Value editor_run, std::function<bool()> editable,
                              std::function<bool(const Window&)> keep) {
  return native_block([editor_run, editable, keep](xb::Runtime&, std::span<xb::Value> a) {
    const xb::Value w = a.empty() ? xb::Value() : a[0];
    // The editor is run again until the result is not true, the text is read-only, or keep accepts
    // the window, so a saved text that keep rejects reopens in the editor.
    for (;;) {
      xb::Value r = eval_action(editor_run, {w});
      // A document's text shown read-only still ends its dialog with the
      // window's own Ctrl W, as the header does: the viewer alone would
      // only go back.
      if (!editable() && memo_last_key() == 535) {
        const xb::Value key = kind::exit_key(Window::from(w), 535);
        // Without a Ctrl W exit key on the window, the viewer's own result is returned.
        return key.is_nil() ? r : kind::run_exit_key(Window::from(w), key);
      }
      if (!editable() || !(r.is_logical() && r.logical())) return r;
      if (keep(Window::from(w))) return r;
    }
  });
}

}  // namespace vd
