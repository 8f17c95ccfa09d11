// The viewer's search (Ctrl Q) and its help pages.
#include <algorithm>
#include <cctype>

#include "output/view/viewer_internal.h"
#include "platform/xbase/text.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"

namespace vd::viewer {

namespace {

using xb::text::upper_ascii;

// The column (1-based) of what in the text from column `from`, 0 if none.
int find_in(const std::string& text, const std::string& what, int from) {
  // A start below column 1 counts as column 1, and a start more than one column past the end finds
  // nothing.
  if (from < 1) from = 1;
  if (static_cast<size_t>(from - 1) > text.size()) return 0;
  // Only the text is upper-cased here, so `what` must already be upper-case; search passes it that
  // way, which makes the match ignore ASCII case.
  const size_t at = upper_ascii(text).find(what, static_cast<size_t>(from - 1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// Records the hit's span and scrolls so the column after the hit is visible. For example, with col
// 100, len 5, width 60 and left_col 1: found_col2 is 104 and end is 105, which is at or past 61,
// so left_col becomes max(home_col, 46).
void show_hit(View& v, int64_t line, int col, int len) {
  v.found_line = line;
  v.found_col1 = col;
  v.found_col2 = col + len - 1;
  const int end = std::min(v.found_col2 + 1, 2048);
  const int width = v.scroll_cols();
  if (end < v.left_col || end >= v.left_col + width) v.left_col = std::max(v.home_col, end - width + 1);
  if (col < v.left_col) v.left_col = std::max(v.home_col, col);
  // Puts the cursor on `end` relative to the scroll, kept between the first unfrozen column and
  // the last screen column. In the example above it is frozen_cols+60, clamped to cols.
  v.cur_col = std::clamp(v.frozen_cols + end - v.left_col + 1, v.frozen_cols + 1, v.cols);
}

}  // namespace

void search(const Window& w, View& v) {
  // Centres a dialog of about 7 rows by 30 columns in the view, and never places it above or left
  // of the view.
  const int top = v.screen_top + std::max(0, (v.rows - 7) / 2);
  const int left = v.screen_left + std::max(0, (v.cols - 30) / 2);
  xb::Value text(v.search);
  const bool ok = H_GETPARAM(text, xb::Value("Cautare text"), xb::Value("Text"), "", "", xb::Value("@!K"), top, left);
  // The entered text is kept even when the dialog is cancelled, so it is offered again next time.
  if (text.is_string()) v.search = text.str();
  std::string what = upper_ascii(v.search);
  // An all-blank entry gives npos, npos+1 is 0, the erase leaves it empty, and the search stops.
  what.erase(what.find_last_not_of(' ') + 1);
  if (!ok || what.empty() || v.lines.empty()) return;
  WaitNotice notice;
  // The index in v.lines of the cursor row. On that row the search starts at the cursor column,
  // and on later rows at home_col. If the cursor is in a frozen row, `first` is negative and the
  // search starts at the first line from home_col.
  const int first = v.cur_row - v.frozen_rows() - 1;
  for (size_t k = static_cast<size_t>(std::max(first, 0)); k < v.lines.size(); ++k) {
    const int from = static_cast<int>(k) == first ? v.col_no() : v.home_col;
    if (const int col = find_in(v.lines[k].text, what, from)) {
      // cur_row counts screen rows, frozen rows included.
      v.cur_row = v.frozen_rows() + static_cast<int>(k) + 1;
      show_hit(v, v.top_line + static_cast<int64_t>(k), col, static_cast<int>(what.size()));
      return;
    }
  }
  // Further on, beyond the screen.
  TextLines r = v.reader();
  // `no` starts at the number of the last screen line and is raised before each line read, so it
  // matches the line being tested.
  std::string line;
  int64_t next = 0, off = 0, no = v.top_line + static_cast<int64_t>(v.lines.size()) - 1;
  // The first read only steps over the last screen line, giving the offset of the line after it.
  if (!r.next(v.lines.back().off, line, off)) return;
  while (r.next(off, line, next)) {
    ++no;
    if (const int col = find_in(line, what, v.home_col)) {
      // Brings the line at offset `off` onto the cursor row before the hit is shown.
      place_on_cursor_row(v, off, no);
      show_hit(v, no, col, static_cast<int>(what.size()));
      (void)w;
      return;
    }
    off = next;
  }
  // The search runs only from the cursor to the end of the text and does not wrap to the top.
  H_MESWAR("Text negasit", 0);
}

void viewer_help(const Window& given) {
  // Without a given window the active one is used; with neither, nothing is shown.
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
    // The Ctrl Home row is listed only when wrapping is off or there is no view.
    if (r.wrap_only_off && v && v->wrap) continue;
    // Each key name is fitted to 11 characters so the descriptions line up.
    lines.push_back(kind::fit(r.key, 11) + "- " + r.text);
  }
  Window page = H_NEWMESSAGE("O", std::nullopt, std::nullopt, xb::Value("Taste de navigare"), xb::Value("HELP"), lines);
  set_key_in(page.func_keys(), H_NEWKEY(-10));
  // Static, so one value is shared by every call to the help.
  static int position = 1;
  show_key_help(w, page, position);
}

}  // namespace vd::viewer
