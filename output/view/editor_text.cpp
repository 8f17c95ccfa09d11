// The memo editor's text area: lines with hard and soft ends, the cursor,
// moves, insertion and overwriting, word wrap and paragraph reformatting.
#include <algorithm>

#include "output/view/editor.h"

namespace vd {

namespace {

// The pair written between lines joined by wrapping. The constructor reads it back as a soft end,
// so text() and the constructor round-trip soft and hard ends.
constexpr const char* kSoft = "\x8D\n";
constexpr const char* kHard = "\r\n";

bool blank(char c) { return c == ' '; }

}  // namespace

// Splits text at CR LF, a lone CR, a lone LF and the soft pair, marking only the soft pair as
// soft. A tab becomes tab_ blanks, not a move to a tab stop. The final push leaves at least one
// line even for empty text, and lines_.back() and lines_[row_] below rely on that. Example:
// "ab\r\ncd" gives lines "ab" and "cd", both hard.
MemoText::MemoText(const std::string& text, int line_len, int tab, bool wrap)
    : wrap(wrap), line_len_(std::max(line_len, 1)), tab_(std::max(tab, 0)) {
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool soft = static_cast<unsigned char>(c) == 0x8D && i + 1 < text.size() && text[i + 1] == '\n';
    if (soft || c == '\r' || c == '\n') {
      // The LF of a pair is consumed with its CR or soft byte, so the pair makes one line end, not
      // two.
      if ((soft || c == '\r') && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines_.push_back(cur);
      soft_.push_back(soft);
      cur.clear();
    } else if (c == '\t') {
      cur.append(static_cast<size_t>(tab_), ' ');
    } else {
      cur += c;
    }
  }
  lines_.push_back(cur);
  soft_.push_back(false);
}

std::string MemoText::text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i];
    // The last line's soft flag is never written. Tabs expanded on reading stay as blanks.
    if (i + 1 < lines_.size()) out += soft_[i] ? kSoft : kHard;
  }
  return out;
}

char MemoText::at(int line, int col) const {
  if (line < 0 || line >= static_cast<int>(lines_.size()) || col < 0) return ' ';
  const std::string& s = lines_[static_cast<size_t>(line)];
  return col < static_cast<int>(s.size()) ? s[static_cast<size_t>(col)] : ' ';
}

void MemoText::put(int line, int col, char c) {
  if (line < 0 || line >= static_cast<int>(lines_.size()) || col < 0) return;
  std::string& s = lines_[static_cast<size_t>(line)];
  // Writing past the end pads the line with blanks up to the column.
  if (static_cast<int>(s.size()) <= col) s.resize(static_cast<size_t>(col) + 1, ' ');
  s[static_cast<size_t>(col)] = c;
  changed = true;
}

void MemoText::set_cursor(int line, int col) {
  anchor_.reset();
  row_ = std::clamp(line, 0, static_cast<int>(lines_.size()) - 1);
  // The column is not clamped to the line's length. Typing past the end pads with blanks (see
  // insert_byte).
  col_ = std::max(col, 0);
  fit_cursor();
}

void MemoText::fit_cursor() {
  row_ = std::clamp(row_, 0, static_cast<int>(lines_.size()) - 1);
  col_ = std::max(col_, 0);
  if (row_ < top) top = row_;
  // Scrolls the least needed to keep the cursor in view. Example: height 10, top 0 and row 12 give
  // top 3.
  if (row_ >= top + height) top = row_ - height + 1;
  if (col_ < left) left = col_;
  if (col_ >= left + width) left = col_ - width + 1;
}

// --- Editing -----------------------------------------------------------------

void MemoText::insert_byte(char c) {
  if (!edit) return;
  if (selected()) erase_selection();
  anchor_.reset();
  std::string& s = lines_[static_cast<size_t>(row_)];
  if (static_cast<int>(s.size()) < col_) s.resize(static_cast<size_t>(col_), ' ');
  if (insert || col_ >= static_cast<int>(s.size())) s.insert(static_cast<size_t>(col_), 1, c);
  else s[static_cast<size_t>(col_)] = c;
  ++col_;
  changed = true;
  if (wrap) wrap_line(row_);
  fit_cursor();
}

// Cuts a line longer than the line length after its last blank (or at the
// length when it has none), the blank staying at the line's end so that
// words keep apart when the soft ends are dropped; the rest goes to a new
// line after a soft end.
void MemoText::wrap_line(int line) {
  for (size_t r = static_cast<size_t>(line); r < lines_.size(); ++r) {
    std::string& s = lines_[r];
    const size_t len = static_cast<size_t>(line_len_);
    if (s.size() <= len || (s.size() == len + 1 && s.back() == ' ')) return;
    const size_t blank_at = s.rfind(' ', len);
    const size_t cut = blank_at == std::string::npos || blank_at == 0 ? len : blank_at + 1;
    std::string tail = s.substr(cut);
    s.erase(cut);
    lines_.insert(lines_.begin() + static_cast<long>(r) + 1, tail);
    soft_.insert(soft_.begin() + static_cast<long>(r) + 1, soft_[r]);
    soft_[r] = true;
    const int ri = static_cast<int>(r);
    if (row_ > ri) {
      ++row_;
    } else if (row_ == ri && col_ >= static_cast<int>(cut)) {
      col_ -= static_cast<int>(cut);
      ++row_;
    }
  }
}

void MemoText::split_line() {
  std::string& s = lines_[static_cast<size_t>(row_)];
  // A cursor past the line's end splits off an empty line.
  std::string tail = col_ < static_cast<int>(s.size()) ? s.substr(static_cast<size_t>(col_)) : "";
  if (col_ < static_cast<int>(s.size())) s.erase(static_cast<size_t>(col_));
  lines_.insert(lines_.begin() + row_ + 1, tail);
  // The new line takes over the old line end, and the split line gets a hard end.
  soft_.insert(soft_.begin() + row_ + 1, soft_[static_cast<size_t>(row_)]);
  soft_[static_cast<size_t>(row_)] = false;
  ++row_;
  col_ = 0;
  changed = true;
}

void MemoText::join_next() {
  if (row_ + 1 >= static_cast<int>(lines_.size())) return;
  std::string& s = lines_[static_cast<size_t>(row_)];
  // Padding up to the cursor puts the joined text at the cursor. Backspace sets the cursor to the
  // line's size first, so nothing is padded there.
  if (static_cast<int>(s.size()) < col_) s.resize(static_cast<size_t>(col_), ' ');
  s += lines_[static_cast<size_t>(row_) + 1];
  // The joined line takes over the next line's end.
  soft_[static_cast<size_t>(row_)] = soft_[static_cast<size_t>(row_) + 1];
  lines_.erase(lines_.begin() + row_ + 1);
  soft_.erase(soft_.begin() + row_ + 1);
  changed = true;
  if (wrap) wrap_line(row_);
}

void MemoText::word_right() {
  anchor_.reset();
  const std::string& s = lines_[static_cast<size_t>(row_)];
  size_t i = static_cast<size_t>(col_);
  while (i < s.size() && !blank(s[i])) ++i;
  while (i < s.size() && blank(s[i])) ++i;
  if (i >= s.size() && row_ + 1 < static_cast<int>(lines_.size())) {
    ++row_;
    col_ = 0;
  } else {
    col_ = static_cast<int>(i);
  }
  fit_cursor();
}

void MemoText::word_left() {
  const std::string& s = lines_[static_cast<size_t>(row_)];
  // A cursor past the end counts as at the end. At column 0 it goes to the end of the previous
  // line. It leaves the selection and scrolling to its callers.
  int i = std::min(col_, static_cast<int>(s.size()));
  if (i == 0 && row_ > 0) {
    --row_;
    col_ = static_cast<int>(lines_[static_cast<size_t>(row_)].size());
    return;
  }
  while (i > 0 && blank(s[static_cast<size_t>(i) - 1])) --i;
  while (i > 0 && !blank(s[static_cast<size_t>(i) - 1])) --i;
  col_ = i;
}

void MemoText::delete_word_right() {
  std::string& s = lines_[static_cast<size_t>(row_)];
  size_t i = static_cast<size_t>(col_);
  // At or past the line's end the next line is joined instead.
  if (i >= s.size()) return join_next();
  size_t j = i;
  while (j < s.size() && !blank(s[j])) ++j;
  while (j < s.size() && blank(s[j])) ++j;
  s.erase(i, j - i);
  changed = true;
}

void MemoText::delete_word_left() {
  const int end = col_;
  word_left();
  // At column 0, word_left only moves to the previous line's end. That column is not below 0, so
  // nothing is deleted, but the cursor stays moved.
  if (col_ >= end) return;
  std::string& s = lines_[static_cast<size_t>(row_)];
  if (static_cast<size_t>(col_) < s.size()) s.erase(static_cast<size_t>(col_), static_cast<size_t>(end - col_));
  changed = true;
}

// The paragraph of the cursor (lines joined by soft ends) wrapped again.
void MemoText::reformat() {
  size_t first = static_cast<size_t>(row_);
  while (first > 0 && soft_[first - 1]) --first;
  size_t last = first;
  while (last + 1 < lines_.size() && soft_[last]) ++last;
  std::string joined;
  for (size_t i = first; i <= last; ++i) {
    // One blank goes between parts unless the text already ends in a blank. Example: "ab" (soft)
    // and "cd" give "ab cd", which is then wrapped again from the paragraph's first line.
    if (!joined.empty() && !lines_[i].empty() && joined.back() != ' ') joined += ' ';
    joined += lines_[i];
  }
  lines_.erase(lines_.begin() + static_cast<long>(first) + 1, lines_.begin() + static_cast<long>(last) + 1);
  soft_.erase(soft_.begin() + static_cast<long>(first) + 1, soft_.begin() + static_cast<long>(last) + 1);
  lines_[first] = joined;
  soft_[first] = false;
  row_ = static_cast<int>(first);
  col_ = 0;
  wrap_line(row_);
  changed = true;
}

void MemoText::to_end() {
  anchor_.reset();
  row_ = static_cast<int>(lines_.size()) - 1;
  col_ = static_cast<int>(lines_.back().size());
  fit_cursor();
}

// --- Keys ----------------------------------------------------------------------

// Up, Down, PgUp and PgDn in scroll mode: the text moves by that many
// lines and the cursor with it; where the text cannot move the cursor
// does, so that its first and last lines stay in reach.
void MemoText::scroll(int lines) {
  const int last = static_cast<int>(lines_.size()) - 1;
  const int max_top = std::max(last - height + 1, 0);
  // The move is clamped so that top stays within 0..max_top. Example: 20 lines and height 10 give
  // max_top 10. From top 8, +5 moves both top and the cursor by 2. At top 10 the cursor moves
  // instead, within the text.
  const int by = std::clamp(lines, -top, max_top - top);
  if (by != 0) {
    top += by;
    row_ += by;
  } else {
    row_ = std::clamp(row_ + lines, 0, last);
  }
}

bool MemoText::move(int key) {
  const int last = static_cast<int>(lines_.size()) - 1;
  const int len = static_cast<int>(lines_[static_cast<size_t>(row_)].size());
  // In scroll mode, 24 and 5 scroll by one line and 3 and 18 by a page.
  if (scroll_mode && (key == 24 || key == 5 || key == 18 || key == 3)) {
    scroll(key == 24 ? 1 : key == 5 ? -1 : key == 3 ? height : -height);
    return true;
  }
  switch (key) {
    case 24: row_ = std::min(row_ + 1, last); break;
    case 5: row_ = std::max(row_ - 1, 0); break;
    case 19: col_ = std::max(col_ - 1, 0); break;
    // With wrap on, moving right stops at the line length or the line's end, whichever is further.
    // Without wrap, it has no limit.
    case 4: col_ = wrap ? std::min(col_ + 1, std::max(line_len_, len)) : col_ + 1; break;
    case 26: word_left(); break;
    case 2: word_right(); break;
    case 1: col_ = 0; break;
    case 6: col_ = len; break;
    case 29: row_ = top, col_ = 0; break;
    case 23: row_ = std::min(top + height - 1, last), col_ = static_cast<int>(lines_[static_cast<size_t>(row_)].size()); break;
    // Paging moves top and row together. handle's fit_cursor then fixes any mismatch at the ends.
    case 18: row_ = std::max(row_ - height, 0), top = std::max(top - height, 0); break;
    case 3: row_ = std::min(row_ + height, last), top = std::min(top + height, std::max(last - height + 1, 0)); break;
    case 31: row_ = 0, col_ = 0; break;
    case 30: to_end(); break;
    default: return false;
  }
  return true;
}

bool MemoText::handle(int key) {
  // The order matters. Selection keys come first, then a key arriving over a selection may remove
  // or replace it, then moves, then editing keys. Only keys none of these know return false.
  if (selection_key(key)) return true;
  if (take_selection(key)) return true;
  if (move(key)) {
    fit_cursor();
    return true;
  }
  const int last = static_cast<int>(lines_.size()) - 1;
  const int len = static_cast<int>(lines_[static_cast<size_t>(row_)].size());
  const bool editing_key = key == 13 || key == 7 || key == 8 || key == 127 || key == 9 || key == 537 ||
                           key == 532 || key == 514 || key == 526 || (key >= 32 && key <= 255);
  // In view-only mode, editing keys are swallowed: true is returned with nothing done.
  if (editing_key && !edit) return true;
  switch (key) {
    case 13:
      // In insert mode, Enter splits the line. In overwrite mode it goes to the next line's start,
      // adding an empty line after the last.
      if (insert) split_line();
      else if (row_ < last) ++row_, col_ = 0;
      else lines_.push_back(""), soft_.push_back(false), ++row_, col_ = 0, changed = true;
      break;
    case 7:
      if (col_ < len) lines_[static_cast<size_t>(row_)].erase(static_cast<size_t>(col_), 1), changed = true;
      else join_next();
      break;
    case 8:
      if (col_ > 0) {
        --col_;
        // A cursor past the line's end only moves left.
        if (col_ < len) lines_[static_cast<size_t>(row_)].erase(static_cast<size_t>(col_), 1), changed = true;
      } else if (row_ > 0) {
        --row_;
        col_ = static_cast<int>(lines_[static_cast<size_t>(row_)].size());
        join_next();
      }
      break;
    case 127: delete_word_left(); break;
    case 9: {
      // The next multiple of tab_. Example: column 5 with tab 3 goes to 6. In insert mode the
      // blanks go in through insert_byte, so wrapping applies. A tab of 0 moves one column.
      const int stop = tab_ > 0 ? (col_ / tab_ + 1) * tab_ : col_ + 1;
      if (insert) while (col_ < stop) insert_byte(' ');
      else col_ = stop;
      break;
    }
    // Back to the previous stop. Example: column 5 with tab 3 gives 3, and column 3 gives 0.
    case 271: col_ = tab_ > 0 ? std::max(0, (col_ - 1) / tab_ * tab_) : std::max(col_ - 1, 0); break;
    case 537:
      if (last == 0) lines_[0].clear();
      else lines_.erase(lines_.begin() + row_), soft_.erase(soft_.begin() + row_);
      col_ = 0;
      changed = true;
      break;
    case 532: delete_word_right(); break;
    case 514: reformat(); break;
    case 526: lines_.insert(lines_.begin() + row_, ""), soft_.insert(soft_.begin() + row_, false), col_ = 0, changed = true; break;
    case 10: break;
    case 22: insert = !insert; break;
    case 27: done = true; break;
    // Saves only in edit mode; in both modes the loop ends.
    case 535: saved = edit, done = true; break;
    default:
      if (key >= 32 && key <= 255) {
        insert_byte(static_cast<char>(key));
        break;
      }
      return false;
  }
  fit_cursor();
  return true;
}

}  // namespace vd
