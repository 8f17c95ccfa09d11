// The viewer's run loop: the moves, the freeze, the search and the help.
#include <algorithm>
#include <cctype>

#include "output/viewer_internal.h"
#include "platform/console/console.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/kind_support.h"
#include "ui/messages.h"

namespace vd {

namespace viewer {

namespace {

bool beep() {
  H_BEEPKEY();
  return true;
}

bool has_next_page(const View& v) {
  if (v.lines.empty()) return false;
  std::string text;
  int64_t next = 0, after = 0;
  TextLines r = v.reader();
  return r.next(v.lines.back().off, text, next) && r.next(next, text, after);
}

// Shows the next line (scrolls the text up the screen).
bool scroll_forward(View& v) {
  if (!has_next_page(v) || static_cast<int>(v.lines.size()) < v.scroll_rows()) return false;
  std::string text;
  int64_t next = 0;
  v.reader().next(v.top_off, text, next);
  v.top_off = next;
  ++v.top_line;
  fill(v);
  return true;
}

bool scroll_back(View& v) {
  if (v.top_off <= v.home_off) return false;
  std::optional<int64_t> p = v.reader().prev(v.top_off);
  if (!p) return false;
  v.top_off = *p;
  --v.top_line;
  fill(v);
  return true;
}

int last_row(const View& v) { return v.frozen_rows() + static_cast<int>(v.lines.size()); }

bool cursor_down(View& v) {
  if (v.cur_row < last_row(v) && v.cur_row < v.rows) return ++v.cur_row, true;
  return scroll_forward(v);
}

bool cursor_up(View& v) {
  if (v.cur_row > v.frozen_rows() + 1) return --v.cur_row, true;
  return scroll_back(v);
}

bool scroll_left(View& v) {
  if (v.left_col > v.home_col) return --v.left_col, true;
  if (v.cur_col > v.frozen_cols + 1) return --v.cur_col, true;
  return false;
}

bool cursor_right(View& v) {
  if (v.col_no() >= v.limit) return false;
  if (v.cur_col < v.cols) return ++v.cur_col, true;
  return ++v.left_col, true;
}

bool scroll_right(View& v) {
  if (v.col_no() >= v.limit) return false;
  if (v.limit - v.left_col + 1 < v.scroll_cols()) return v.cur_col < v.cols ? (++v.cur_col, true) : false;
  if (v.left_col + v.scroll_cols() - 1 < v.limit) return ++v.left_col, true;
  return cursor_right(v);
}

bool page_down(View& v) {
  if (!has_next_page(v) || static_cast<int>(v.lines.size()) < v.scroll_rows()) {
    if (v.cur_row == last_row(v)) return false;
    v.cur_row = std::max(last_row(v), 1);
    return true;
  }
  v.top_off = v.lines.back().off;
  v.top_line += static_cast<int64_t>(v.lines.size()) - 1;
  fill(v);
  v.cur_row = std::min(v.cur_row, std::max(last_row(v), 1));
  return true;
}

bool page_up(View& v) {
  if (v.top_off <= v.home_off) {
    if (v.cur_row == v.frozen_rows() + 1) return false;
    v.cur_row = v.frozen_rows() + 1;
    return true;
  }
  TextLines r = v.reader();
  for (int i = 0; i < v.scroll_rows() - 1 && v.top_off > v.home_off; ++i) {
    std::optional<int64_t> p = r.prev(v.top_off);
    if (!p) break;
    v.top_off = *p;
    --v.top_line;
  }
  fill(v);
  return true;
}

bool text_top(View& v) {
  v.top_off = v.home_off;
  v.top_line = v.home_line;
  v.left_col = v.home_col;
  v.cur_row = v.frozen_rows() + 1;
  v.cur_col = v.frozen_cols + 1;
  fill(v);
  return true;
}

// The last page: the file is passed from the top of the screen, keeping
// the offsets of the last lines.
bool text_end(View& v) {
  if (v.lines.empty()) return false;
  H_MESHLP("Asteptati !");
  const size_t n = static_cast<size_t>(std::max(v.scroll_rows(), 1));
  std::vector<int64_t> ring;
  int64_t off = v.top_off, line = v.top_line, next = 0, last_line = line;
  std::string text;
  TextLines r = v.reader();
  while (r.next(off, text, next)) {
    ring.push_back(off);
    if (ring.size() > n) ring.erase(ring.begin());
    last_line = line++;
    off = next;
  }
  v.top_off = ring.front();
  v.top_line = last_line - static_cast<int64_t>(ring.size()) + 1;
  fill(v);
  v.cur_row = last_row(v);
  return true;
}

bool line_home(View& v) {
  v.left_col = v.home_col;
  v.cur_col = v.frozen_cols + 1;
  return true;
}

bool line_end(View& v) {
  const Line* l = v.cursor_line();
  if (!l) return false;
  const int target = std::min(static_cast<int>(l->text.size()) + 1, v.limit);
  const int width = v.scroll_cols();
  if (target < v.left_col || target >= v.left_col + width) v.left_col = std::max(v.home_col, target - width + 1);
  v.cur_col = v.frozen_cols + target - v.left_col + 1;
  return true;
}

bool cursor_left(View& v) {
  if (v.cur_col > v.frozen_cols + 1) return --v.cur_col, true;
  if (v.left_col > v.home_col) return --v.left_col, true;
  return false;
}

}  // namespace

bool handle_move(const Window&, View& v, int key) {
  bool moved = !v.lines.empty() || !v.frozen.empty();
  if (!moved) {
    const int keys[] = {5, 1014, 24, 1015, 19, 4, 13, 401, 397, 3, 18, 31, 30, 1, 6, 26, 2};
    if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys)) return false;
    beep();
    return true;
  }
  switch (key) {
    case 5: case 1014: moved = scroll_back(v) || (v.cur_row > v.frozen_rows() + 1 && (--v.cur_row, true)); break;
    case 24: case 1015:
      moved = scroll_forward(v) ||
              (static_cast<int>(v.lines.size()) < v.scroll_rows() && v.cur_row < last_row(v) && (++v.cur_row, true));
      break;
    case 19: moved = scroll_left(v); break;
    case 4: moved = scroll_right(v); break;
    case 13: case 401: moved = cursor_down(v); break;
    case 397: moved = cursor_up(v); break;
    case 3: moved = page_down(v); break;
    case 18: moved = page_up(v); break;
    case 31: moved = text_top(v); break;
    case 30: moved = text_end(v); break;
    case 1: moved = line_home(v); break;
    case 6: moved = line_end(v); break;
    case 26: moved = cursor_left(v); break;
    case 2: moved = cursor_right(v); break;
    default: return false;
  }
  if (!moved) beep();
  return true;
}

// Freezes the rows above and the columns left of the cursor, or lifts the
// freeze, putting back the lines above the first scrollable one.
void freeze(View& v) {
  if (v.frozen.empty() && v.frozen_cols == 0) {
    if ((v.cur_row == 1 && v.cur_col == 1) || v.cur_row > v.rows - 2 || v.cur_col > v.cols - 2 || v.lines.empty()) {
      beep();
      return;
    }
    const size_t k = static_cast<size_t>(v.cur_row - 1);
    if (k >= v.lines.size()) return (void)beep();
    v.frozen.assign(v.lines.begin(), v.lines.begin() + static_cast<long>(k));
    v.top_line += static_cast<int64_t>(k);
    v.top_off = v.lines[k].off;
    v.frozen_cols = v.cur_col - 1;
    v.left_col += v.frozen_cols;
    v.home_off = v.top_off;
    v.home_line = v.top_line;
    v.home_col = v.left_col;
    fill(v);
    return;
  }
  TextLines r = v.reader();
  const int back = v.frozen_rows();
  for (int i = 0; i < back; ++i) {
    std::optional<int64_t> p = r.prev(v.top_off);
    if (!p) break;
    v.top_off = *p;
    --v.top_line;
  }
  v.left_col = std::max(1, v.left_col - v.frozen_cols);
  v.cur_col += 0;
  v.frozen.clear();
  v.frozen_cols = 0;
  v.home_off = 0;
  v.home_line = 1;
  v.home_col = 1;
  fill(v);
}

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The column (1-based) of what in the text from column `from`, 0 if none.
int find_in(const std::string& text, const std::string& what, int from) {
  if (from < 1) from = 1;
  if (static_cast<size_t>(from - 1) > text.size()) return 0;
  const size_t at = upper(text).find(what, static_cast<size_t>(from - 1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void show_hit(View& v, int64_t line, int col, int len) {
  v.found_line = line;
  v.found_col1 = col;
  v.found_col2 = col + len - 1;
  const int end = std::min(v.found_col2 + 1, 2048);
  const int width = v.scroll_cols();
  if (end < v.left_col || end >= v.left_col + width) v.left_col = std::max(v.home_col, end - width + 1);
  if (col < v.left_col) v.left_col = std::max(v.home_col, col);
  v.cur_col = std::clamp(v.frozen_cols + end - v.left_col + 1, v.frozen_cols + 1, v.cols);
}

}  // namespace

void search(const Window& w, View& v) {
  const int top = v.screen_top + std::max(0, (v.rows - 7) / 2);
  const int left = v.screen_left + std::max(0, (v.cols - 30) / 2);
  xb::Value text(v.search);
  const bool ok = H_GETPARAM(text, xb::Value("Cautare text"), xb::Value("Text:"), "", "", xb::Value("@!K"), top, left);
  if (text.is_string()) v.search = text.str();
  std::string what = upper(v.search);
  what.erase(what.find_last_not_of(' ') + 1);
  if (!ok || what.empty() || v.lines.empty()) return;
  H_MESHLP("Asteptati !");
  const int first = v.cur_row - v.frozen_rows() - 1;
  for (size_t k = static_cast<size_t>(std::max(first, 0)); k < v.lines.size(); ++k) {
    const int from = static_cast<int>(k) == first ? v.col_no() : v.home_col;
    if (const int col = find_in(v.lines[k].text, what, from)) {
      v.cur_row = v.frozen_rows() + static_cast<int>(k) + 1;
      show_hit(v, v.top_line + static_cast<int64_t>(k), col, static_cast<int>(what.size()));
      return;
    }
  }
  // Further on, beyond the screen.
  TextLines r = v.reader();
  std::string line;
  int64_t next = 0, off = 0, no = v.top_line + static_cast<int64_t>(v.lines.size()) - 1;
  if (!r.next(v.lines.back().off, line, off)) return;
  while (r.next(off, line, next)) {
    ++no;
    if (const int col = find_in(line, what, v.home_col)) {
      place_on_cursor_row(v, off, no);
      show_hit(v, no, col, static_cast<int>(what.size()));
      (void)w;
      return;
    }
    off = next;
  }
  H_MESWAR("Text negasit", 0);
}

void viewer_help(const Window& given) {
  Window w = given ? given : H_ACTWINDOW();
  if (!w) return;
  const View* v = view_of(w);
  const struct {
    const char* key;
    const char* text;
    bool wrap_only_off;
  } rows[] = {{"\x1B", "glisare text cu un caracter la stinga", false},
              {"\x1A", "glisare text cu un caracter la dreapta", false},
              {"\x18", "glisare text cu un rind in sus", false},
              {"\x19", "glisare text cu un rind in jos", false},
              {"Ctrl \x1B", "muta cursorul cu un caracter la stinga", false},
              {"Ctrl \x1A", "muta cursorul cu un caracter la dreapta", false},
              {"Home", "muta cursorul la inceputul rindului", false},
              {"End", "muta cursorul la sfirsitul rindului", false},
              {"Ctrl \x18", "muta cursorul cu un rind in sus", false},
              {"Ctrl \x19", "muta cursorul cu un rind in jos", false},
              {"PgUp", "o pagina in sus", false},
              {"PgDwn", "o pagina in jos", false},
              {"Ctrl PgUp", "inceputul textului", false},
              {"Ctrl PgDwn", "sfirsitul textului", false},
              {"Ctrl Home", "blocare/deblocare linie si coloana curenta", true},
              {"Ctrl L", "revenire la starea initiala", false},
              {"Ctrl Q", "cautare text", false}};
  std::vector<std::string> lines;
  for (const auto& r : rows) {
    if (r.wrap_only_off && v && v->wrap) continue;
    lines.push_back(kind::fit(r.key, 11) + "- " + r.text);
  }
  Window page = H_NEWMESSAGE("O", std::nullopt, std::nullopt, xb::Value("Taste de navigare"), xb::Value("HELP"), lines);
  set_key_in(page.func_keys(), H_NEWKEY(-10));
  static int position = 1;
  show_key_help(w, page, position);
}

}  // namespace viewer

using namespace viewer;

xb::Value run_viewer(const Window& w) {
  kind::HelpTopic topic(w, "wtext", w.has('K'));
  View* v = view_of(w);
  if (!v) return xb::Value(false);
  for (;;) {
    int key = kind::next_key(w);
    if (v->found_line) {
      v->found_line = 0;
      paint(w, *v);
    }
    const std::string zone = key == 1002 || key == 1006 ? kind::zone_under_mouse(w) : "";
    if (zone == "x" || zone == "X") return xb::Value(false);
    xb::Value exit = kind::exit_key(w, key);
    if (!exit.is_nil() && (key < 1000 || kind::over_other_group_window(w))) return kind::run_exit_key(w, exit);
    if (!v->gone) {
      const std::string now = file_stamp(v->file);
      if (now.empty()) {
        v->stamp.clear();
        v->gone = true;
        v->lines.clear();
        v->frozen.clear();
        paint(w, *v);
      } else if (now != v->stamp) {
        H_MESERR("Modificari de alt utilizator !", 0);
        v->stamp = now;
        key = 524;
      }
    }
    xb::Value fkey;
    if (H_ISFUNCKEY(w, key, &fkey)) {
      run_key_action(fkey);
      continue;
    }
    if (v->gone) {
      if (key != 0) H_BEEPKEY();
      continue;
    }
    if (key == 524) reload(w, *v);
    else if (key == 29 && !v->wrap) freeze(*v);
    else if (key == 529) search(w, *v);
    else if (key == 0 || key == 1001 || key == 1003 || key == 1005) continue;
    else if (!handle_move(w, *v, key)) H_BEEPKEY();
    paint(w, *v);
  }
}

}  // namespace vd
