// Viewer windows: creation, the file and its stamp, reading the page and
// painting it with the status line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>

#include "output/view/viewer_internal.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"
#include "ui/input/mouse.h"
#include "ui/window/palette.h"

namespace vd {

namespace viewer {

namespace {

// Each viewer window's state is kept here, keyed by the window's array, from creation until
// destroy_view erases it.
std::map<const xb::Array*, std::shared_ptr<View>>& views() {
  static std::map<const xb::Array*, std::shared_ptr<View>> m;
  return m;
}

const xb::Array* key_of(const Window& w) { return w.value().array_ptr().get(); }

// Parameters are numbered from 1; a missing or non-numeric value, or one outside low to high,
// gives the default, and others are truncated to int.
int param(const xb::Value& params, size_t i, int def, int low, int high) {
  const xb::Value& p = params.deref();
  if (!p.is_array() || i > p.arr().size() || !p.arr()[i - 1].deref().is_number()) return def;
  const double v = p.arr()[i - 1].deref().n();
  return v < low || v > high ? def : static_cast<int>(v);
}

bool wrap_param(const xb::Value& params) {
  const xb::Value& p = params.deref();
  // The wrap flag is parameter 3 and defaults to true when missing or not logical.
  if (!p.is_array() || p.arr().size() < 3 || !p.arr()[2].deref().is_logical()) return true;
  return p.arr()[2].deref().logical();
}

// "FILE:" + name (the prefix in any case), else "".
std::string source_file(const xb::Value& items) {
  const xb::Value& i = items.deref();
  if (!i.is_array() || i.arr().empty() || !i.arr()[0].deref().is_string()) return "";
  const std::string& s = i.arr()[0].deref().str();
  // Strings shorter than five characters cannot hold the prefix and give "".
  if (s.size() < 5) return "";
  std::string prefix = s.substr(0, 5);
  for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return prefix == "FILE:" ? s.substr(5) : "";
}

void close_file(View& v) {
  // A descriptor of 0 is treated as no open file, here and in sync and viewer_handle.
  if (v.fd > 0) ::close(v.fd);
  v.fd = -1;
}

// Opens the file and reads the first page; the cursor to 1,1.
void open_first_page(View& v) {
  close_file(v);
  v.fd = ::open(v.file.c_str(), O_RDONLY);
  v.gone = v.fd < 0;
  v.frozen.clear();
  v.frozen_cols = 0;
  v.top_off = v.home_off = 0;
  v.top_line = v.home_line = 1;
  v.left_col = v.home_col = 1;
  v.cur_row = v.cur_col = 1;
  v.found_line = 0;
  fill(v);
}

// The first page of the requested line and column (parameters 7 to 10).
void initial_position(View& v, const xb::Value& params) {
  // The cursor row and column come from parameters 7 and 8 and must lie inside the visible area,
  // else they are 1.
  v.cur_row = param(params, 7, 1, 1, v.rows);
  v.cur_col = param(params, 8, 1, 1, v.cols);
  const int64_t wanted = param(params, 9, 1, 1, 2147483647);
  const int first_col = param(params, 10, 1, 1, 2048);
  int64_t off = 0, line = 1;
  TextLines r = v.reader();
  std::string text;
  int64_t next = 0;
  while (line < wanted && r.next(off, text, next)) off = next, ++line;
  // When the wanted line exists it is placed on the cursor row; otherwise the first page stays and
  // the cursor goes to the top left.
  if (line == wanted && r.next(off, text, next)) {
    place_on_cursor_row(v, off, line);
  } else {
    v.cur_row = v.cur_col = 1;
  }
  // A file shorter than the window keeps the cursor on a loaded line.
  v.cur_row = std::clamp(v.cur_row, 1, std::max<int>(1, static_cast<int>(v.lines.size())));
  // The left column puts the wanted column under the cursor: column 50 with cursor column 10 gives
  // left column 41, and col_no then reports 41 + 10 - 1 = 50.
  v.left_col = first_col > v.cur_col ? first_col - v.cur_col + 1 : 1;
}

xb::Value lines_value(const View& v) {
  xb::Value a = xb::Value::array();
  // Frozen lines come first, then the scrolling ones, each as its file offset and text.
  for (const std::vector<Line>* part : {&v.frozen, &v.lines})
    for (const Line& l : *part)
      a.arr().push_back(xb::Value::array({xb::Value::num(static_cast<double>(l.off)), xb::Value(l.text)}));
  return a;
}

// The close box, the text zone "T" and, with a mouse, the bottom-row
// buttons (the arrows left and right only on wide screens).
void add_zones(const Window& w, const View& v) {
  w.set(W_MOUSEZONES, xb::Value::array());
  add_close_zone(w);
  w.mouse_zones().arr().push_back(
      new_zone("T", v.screen_top, v.screen_left, v.screen_top + v.rows - 1, v.screen_left + v.cols - 1));
  if (!H_MPRESENT()) return;
  const int width = con::console().screen().cols();
  xb::Array spec;
  auto add = [&](const char* id, const char* label, bool active = true) {
    spec.push_back(xb::Value::array({xb::Value(id), xb::Value(label), xb::Value(active)}));
  };
  add("?", "Help"), add("m", "Op"), add("f", "Fx"), add("", "Vert:", false);
  add("A", "|<"), add("U", "<<"), add("u", "<-"), add("d", "->"), add("D", ">>"), add("Z", ">|");
  add("", "Oriz:", false), add("H", "|<");
  if (width >= 94) add("L", "<-"), add("R", "->");
  add("E", ">|");
  // The separator and the Esc button appear only from 84 columns.
  if (width >= 84) add("", "", false), add("x", "Esc");
  w.set(W_MOUSEZONES, H_BLD24MZONES(w.mouse_zones(), xb::Value::array(std::move(spec))));
}

// Creation: the layout, the file, the first page and the bottom text.
xb::Value create_view(const Window& w) {
  auto v = std::make_shared<View>();
  // The view is registered first so that view_of finds it for this window.
  views()[key_of(w)] = v;
  const xb::Value& params = w.slot(W_PARAMS);
  const con::Rect r = w.rect();
  const bool framed = w.framed(), titled = !kind::title_text(w.slot(W_TITLE)).empty();
  // Rows are the inner height, two fewer with a title: top 1 and bottom 23, framed and titled,
  // give 19; never below 1.
  v->rows = std::max(1, r.bottom - r.top - 1 + (framed ? 0 : 2) - (titled ? 2 : 0));
  v->cols = std::max(1, r.right - r.left - 1 + (framed ? 0 : 2));
  v->tab = param(params, 2, 4, 0, 1 << 20);
  v->wrap = wrap_param(params);
  v->page_len = param(params, 5, 66, 1, 1 << 30);
  // The line limit defaults to the width when wrapping and to 1024 otherwise, and cannot exceed
  // 1024.
  v->limit = param(params, 6, v->wrap ? v->cols : 1024, 1, 1024);
  v->screen_top = w.num(W_ORIGINROW);
  v->screen_left = w.num(W_ORIGINCOL);
  v->contents_left = v->screen_left;
  // The status line exists only for titled windows that do not wrap; -1 makes status() do nothing.
  v->status_row = titled && !v->wrap ? r.top + (framed ? 1 : 0) : -1;
  v->status_right = r.right;
  v->file = source_file(w.slot(W_ITEMS));
  if (v->file.empty()) {
    v->gone = true;
    H_MESERR("Eroare obiect TextView: nu s-a transmis un nume de fisier !");
  } else {
    v->stamp = file_stamp(v->file);
    // A failed stat leaves the stamp empty and reports an error, but the file is still opened.
    if (v->stamp.empty()) H_MESERR("Eroare fisier: " + v->file);
    open_first_page(*v);
    // The requested position is applied only when the file opened.
    if (!v->gone) initial_position(*v, params);
  }
  const bool f10 = H_ISFUNCKEY(w, -9);
  w.set(W_BOTTOMROW, xb::Value(f10 ? "Shift F1-ajutor, F10-meniu, Enter-terminare, ESC-abandon"
                                   : "Shift F1-ajutor, Enter-terminare, ESC-abandon"));
  w.set(W_CURSOR, xb::Value::num(1));
  add_zones(w, *v);
  paint(w, *v);
  return {};
}

xb::Value destroy_view(const Window& w) {
  auto it = views().find(key_of(w));
  // Windows without a view are ignored.
  if (it == views().end()) return {};
  close_file(*it->second);
  views().erase(it);
  return {};
}

void put_row(const View& v, int row, const Line* line, bool frozen_row) {
  for (int c = 0; c < v.cols; ++c) {
    const bool frozen_col = c < v.frozen_cols;
    // Frozen screen columns show the text columns just before the home column; the rest start at
    // left_col. With two frozen columns and home column 5, screen columns 0 and 1 show text
    // columns 3 and 4.
    const int text_col = frozen_col ? v.home_col - v.frozen_cols + c : v.left_col + (c - v.frozen_cols);
    char ch = ' ';
    if (line && text_col >= 1 && text_col <= static_cast<int>(line->text.size()))
      ch = line->text[static_cast<size_t>(text_col - 1)];
    int colour = frozen_col || frozen_row ? C_LOCKED : C_NORMAL;
    const int64_t no = frozen_row ? 0 : v.top_line + (row - v.frozen_rows());
    // Only the found line's columns from found_col1 to found_col2 are highlighted, never in frozen
    // rows.
    if (line && !frozen_row && no == v.found_line && text_col >= v.found_col1 && text_col <= v.found_col2)
      colour = C_SELECTED;
    kind::put(v.screen_top + row, v.screen_left + c, std::string(1, ch), colour);
  }
}

// Numbers are left-aligned and padded to the width, never cut.
std::string left_in(int64_t n, int width) {
  std::string s = std::to_string(n);
  s.resize(std::max<size_t>(s.size(), static_cast<size_t>(width)), ' ');
  return s;
}

void status(const View& v) {
  if (v.status_row < 0) return;
  const int64_t line = v.line_no();
  const int64_t page = line >= 1 ? (line - 1) / v.page_len + 1 : 1;
  const int64_t in_page = line - (page - 1) * v.page_len;
  // Col, Lin and Pag end 9, 19 and 29 cells left of the right edge; a part starting before the
  // text's left edge is skipped.
  const struct {
    int at;
    std::string text;
  } parts[] = {{v.status_right - 9, "Col:" + left_in(v.col_no(), 4)},
               {v.status_right - 19, "Lin:" + left_in(in_page, 5)},
               {v.status_right - 29, "Pag:" + left_in(page, 5)}};
  for (const auto& p : parts)
    if (p.at >= v.contents_left) kind::put(v.status_row, p.at, p.text, C_TITLE);
}

}  // namespace

int64_t View::line_no() const {
  if (lines.empty() && frozen.empty()) return 0;
  return top_line + cur_row - frozen_rows() - 1;
}

int View::col_no() const { return left_col + cur_col - frozen_cols - 1; }

const Line* View::cursor_line() const {
  const int i = cur_row - 1;
  // Cursor rows inside the frozen rows point into frozen; later rows point into the loaded lines,
  // or null past them.
  if (i < frozen_rows()) return &frozen[static_cast<size_t>(i)];
  const size_t k = static_cast<size_t>(i - frozen_rows());
  return k < lines.size() ? &lines[k] : nullptr;
}

View* view_of(const Window& w) {
  auto it = views().find(key_of(w));
  return it == views().end() ? nullptr : it->second.get();
}

void fill(View& v) {
  v.lines.clear();
  TextLines r = v.reader();
  int64_t off = v.top_off, next = 0;
  std::string text;
  // Reads from top_off until the scrolling rows are filled or the file ends, recording each line's
  // starting offset.
  while (static_cast<int>(v.lines.size()) < v.scroll_rows() && r.next(off, text, next)) {
    v.lines.push_back({off, text});
    off = next;
  }
}

void place_on_cursor_row(View& v, int64_t off, int64_t line) {
  TextLines r = v.reader();
  int above = v.cur_row - v.frozen_rows() - 1;
  while (above > 0 && off > v.home_off) {
    std::optional<int64_t> p = r.prev(off);
    if (!p) break;
    off = *p, --line, --above;
  }
  v.cur_row -= above;
  v.top_off = off;
  v.top_line = line;
  fill(v);
}

void paint(const Window& w, View& v) {
  // Each row gets a frozen line, a loaded line or blanks, then the status, the screen cursor and
  // the saved cursor cell follow, and the state is published last.
  for (int row = 0; row < v.rows; ++row) {
    const bool frozen = row < v.frozen_rows();
    const size_t k = static_cast<size_t>(row - v.frozen_rows());
    const Line* l = frozen ? &v.frozen[static_cast<size_t>(row)] : (k < v.lines.size() ? &v.lines[k] : nullptr);
    put_row(v, row, l, frozen);
  }
  status(v);
  con::console().screen().set_cursor(v.screen_top + v.cur_row - 1, v.screen_left + v.cur_col - 1);
  w.set(W_SAVEDROW, xb::Value::num(v.screen_top + v.cur_row - 1));
  w.set(W_SAVEDCOL, xb::Value::num(v.screen_left + v.cur_col - 1));
  sync(w, v);
}

void sync(const Window& w, const View& v) {
  // W_STATE is rebuilt on every paint; top line and left column read 0 while nothing is loaded,
  // and both found line slots hold the same line.
  xb::Value s = xb::Value::array(VS_SLOTS);
  auto set = [&](ViewSlot i, xb::Value x) { s.arr()[i - 1] = std::move(x); };
  auto num = [](double n) { return xb::Value::num(n); };
  const bool empty = v.lines.empty() && v.frozen.empty();
  set(VS_LINES, lines_value(v));
  set(VS_HANDLE, num(v.fd > 0 ? v.fd : 0));
  set(VS_STAMP, xb::Value(v.stamp));
  set(VS_ROWS, num(v.rows));
  set(VS_COLS, num(v.cols));
  set(VS_LIMIT, num(v.limit));
  set(VS_BLOCK, num(2048));
  set(VS_CURROW, num(v.cur_row));
  set(VS_CURCOL, num(v.cur_col));
  set(VS_TOPLINE, num(empty ? 0 : static_cast<double>(v.top_line)));
  set(VS_LEFTCOL, num(empty ? 0 : v.left_col));
  set(VS_FROZENROWS, num(v.frozen_rows()));
  set(VS_FROZENCOLS, num(v.frozen_cols));
  set(VS_HOMEOFFSET, num(static_cast<double>(v.home_off)));
  set(VS_HOMELINE, num(static_cast<double>(v.home_line)));
  set(VS_HOMECOL, num(v.home_col));
  set(VS_TAB, num(v.tab));
  set(VS_FOUNDLINE1, num(static_cast<double>(v.found_line)));
  set(VS_FOUNDLINE2, num(static_cast<double>(v.found_line)));
  set(VS_FOUNDCOL1, num(v.found_col1));
  set(VS_FOUNDCOL2, num(v.found_col2));
  set(VS_SEPFROM, num(0));
  set(VS_SEPTO, num(0));
  set(VS_WRAP, xb::Value(v.wrap));
  w.set(W_STATE, s);
}

void reload(const Window& w, View& v) {
  // Reopens the file from its first page, losing frozen rows, columns and the current position.
  open_first_page(v);
  paint(w, v);
}

std::string file_stamp(const std::string& file) {
  struct stat st {};
  // An empty stamp means the file could not be examined.
  if (::stat(file.c_str(), &st) != 0) return "";
  std::tm tm{};
  const time_t t = st.st_mtime;
  localtime_r(&t, &tm);
  char buf[64];
  // The stamp joins the local modification time, with nanoseconds, and the file size, so it
  // differs whenever either differs.
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d %02d:%02d:%02d.%09ld %lld", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<long>(st.st_mtim.tv_nsec),
                static_cast<long long>(st.st_size));
  return buf;
}

}  // namespace viewer

using namespace viewer;

Window H_NEWTEXTWINDOW(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                       const xb::Value& title, const xb::Value& palette, const xb::Value& items,
                       const xb::Value& params) {
  con::Screen& s = con::console().screen();
  std::string t = kind::title_text(title);
  const int l = left.value_or(0), r = right.value_or(s.max_col());
  if (!t.empty()) t.resize(static_cast<size_t>(std::max(r - l - 1, 0)), ' ');
  xb::Value shown_title = title;
  if (!t.empty()) shown_title = xb::Value(t);
  xb::Value p = xb::Value::array();
  if (params.deref().is_array()) p = params.deref();
  // The parameters are padded to ten entries so parameters 7 to 10 can be read.
  if (p.arr().size() < 10) p.arr().resize(10);
  Window w = H_NEWWINDOW(kind::with_kind(type, 'v'), top.value_or(1), l, bottom.value_or(s.max_row() - 1), r,
                         shown_title, palette, items, p,
                         kind::window_block(run_viewer, "{|w| H_RUNVIEWER(w)}"));
  w.set(W_EXITKEYS, xb::Value::array());
  w.set(W_FUNCKEYS, xb::Value::array());
  kind::set_func_key_action(w, -10, "Shift F1   - Ajutor documentatie si taste",
                            native_block([](xb::Runtime&, std::span<xb::Value> a) {
                              // Shift F1 passes its window argument on to the viewer help.
                              if (!a.empty()) viewer_help(Window::from(a[0]));
                              return xb::Value();
                            }));
  kind::set_exit_key(w, 27, "Esc        - Abandonare", xb::Value(false));
  w.set(W_CREATE2, kind::window_block(create_view));
  // Destroying the window closes its file and forgets its view.
  w.set(W_DESTROY, kind::window_block(destroy_view));
  return w;
}

int viewer_handle(const Window& w) {
  View* v = view_of(w);
  // 0 when the window has no view or no open file.
  return v && v->fd > 0 ? v->fd : 0;
}

}  // namespace vd
