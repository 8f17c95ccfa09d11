// The memo editor's selection and clipboard: shifted cursor keys select,
// Ctrl A selects all, Ctrl C copies, Ctrl X cuts, Ctrl V pastes; typing or
// deleting over a selection replaces or removes it.  The console has no
// system clipboard, so the editors of the program share one of their own.
#include <algorithm>

#include "output/view/editor.h"
#include "platform/console/keys.h"

namespace vd {

namespace {

constexpr int kCtrlA = 513, kCtrlC = 515, kCtrlV = 534, kCtrlX = 536;

// The plain move of a shifted cursor key, 0 for the other keys.
int shifted_move(int key) {
  switch (key) {
    case con::K_SH_LEFT: return con::K_LEFT;
    case con::K_SH_UP: return con::K_UP;
    case con::K_SH_RIGHT: return con::K_RIGHT;
    case con::K_SH_DOWN: return con::K_DOWN;
    case con::K_SH_HOME: return con::K_HOME;
    case con::K_SH_END: return con::K_END;
    default: return 0;
  }
}

}  // namespace

std::string& memo_clipboard() {
  static std::string clipboard;
  return clipboard;
}

// The anchor and the cursor in text order, each inside its line's text.
std::pair<MemoText::Pos, MemoText::Pos> MemoText::ordered() const {
  auto inside = [this](Pos p) {
    p.line = std::clamp(p.line, 0, static_cast<int>(lines_.size()) - 1);
    p.col = std::clamp(p.col, 0, static_cast<int>(lines_[static_cast<size_t>(p.line)].size()));
    return p;
  };
  Pos a = inside(anchor_.value_or(cursor())), b = inside(cursor());
  if (b.line < a.line || (b.line == a.line && b.col < a.col)) std::swap(a, b);
  return {a, b};
}

bool MemoText::selected() const {
  if (!anchor_) return false;
  const auto [a, b] = ordered();
  return a.line != b.line || a.col != b.col;
}

std::pair<int, int> MemoText::selected_span(int line) const {
  if (!selected()) return {0, 0};
  const auto [a, b] = ordered();
  if (line < a.line || line > b.line) return {0, 0};
  const int len = static_cast<int>(lines_[static_cast<size_t>(line)].size());
  return {line == a.line ? a.col : 0, line == b.line ? b.col : len + 1};
}

std::string MemoText::selected_text() const {
  if (!selected()) return "";
  const auto [a, b] = ordered();
  std::string out;
  for (int l = a.line; l <= b.line; ++l) {
    const std::string& s = lines_[static_cast<size_t>(l)];
    const size_t from = l == a.line ? static_cast<size_t>(a.col) : 0;
    const size_t to = l == b.line ? static_cast<size_t>(b.col) : s.size();
    out += s.substr(from, to - from);
    if (l < b.line && !soft_[static_cast<size_t>(l)]) out += "\r\n";
  }
  return out;
}

void MemoText::erase_selection() {
  const auto [a, b] = ordered();
  anchor_.reset();
  const std::string tail = lines_[static_cast<size_t>(b.line)].substr(static_cast<size_t>(b.col));
  const bool soft_end = soft_[static_cast<size_t>(b.line)];
  std::string& first = lines_[static_cast<size_t>(a.line)];
  first.erase(static_cast<size_t>(a.col));
  first += tail;
  lines_.erase(lines_.begin() + a.line + 1, lines_.begin() + b.line + 1);
  soft_.erase(soft_.begin() + a.line + 1, soft_.begin() + b.line + 1);
  soft_[static_cast<size_t>(a.line)] = soft_end;
  row_ = a.line;
  col_ = a.col;
  changed = true;
  if (wrap) wrap_line(row_);
}

// The text's lines go in at the cursor with hard ends between them; the
// cursor ends after the last.
void MemoText::paste(const std::string& text) {
  const MemoText piece(text, line_len_, tab_, false);
  if (selected()) erase_selection();
  anchor_.reset();
  std::string& cur = lines_[static_cast<size_t>(row_)];
  if (static_cast<int>(cur.size()) < col_) cur.resize(static_cast<size_t>(col_), ' ');
  const std::string tail = cur.substr(static_cast<size_t>(col_));
  const bool soft_end = soft_[static_cast<size_t>(row_)];
  cur.erase(static_cast<size_t>(col_));
  cur += piece.lines_.front();
  const int first = row_;
  for (size_t i = 1; i < piece.lines_.size(); ++i) {
    soft_[static_cast<size_t>(row_)] = false;
    ++row_;
    lines_.insert(lines_.begin() + row_, piece.lines_[i]);
    soft_.insert(soft_.begin() + row_, false);
  }
  std::string& end = lines_[static_cast<size_t>(row_)];
  col_ = static_cast<int>(end.size());
  end += tail;
  soft_[static_cast<size_t>(row_)] = soft_end;
  changed = true;
  if (!wrap) return;
  for (int r = first, last = row_; r <= last; ++r) {
    const size_t before = lines_.size();
    wrap_line(r);
    const int added = static_cast<int>(lines_.size() - before);
    r += added;
    last += added;
  }
}

bool MemoText::selection_key(int key) {
  if (const int plain = shifted_move(key)) {
    if (!anchor_) anchor_ = cursor();
    move(plain);
    fit_cursor();
    return true;
  }
  switch (key) {
    case kCtrlA:
      anchor_ = Pos{0, 0};
      row_ = static_cast<int>(lines_.size()) - 1;
      col_ = static_cast<int>(lines_.back().size());
      break;
    case kCtrlC:
      if (selected()) memo_clipboard() = selected_text();
      break;
    case kCtrlX: case con::K_SH_DEL:
      if (edit && selected()) {
        memo_clipboard() = selected_text();
        erase_selection();
      }
      break;
    case kCtrlV: case con::K_SH_INS:
      if (edit && !memo_clipboard().empty()) paste(memo_clipboard());
      break;
    default: return false;
  }
  fit_cursor();
  return true;
}

// A key arriving over a selection: Del and Backspace remove it, a typed
// character, Enter or Tab replaces it (in editing); any other key but Ins
// ends it.
bool MemoText::take_selection(int key) {
  if (!anchor_ || key == con::K_INS) return false;
  const bool removes = key == con::K_DEL || key == con::K_BS || key == con::K_CTRL_BS;
  const bool typed = key >= 32 && key <= 255;
  const bool replaces = typed || key == con::K_ENTER || key == con::K_TAB;
  if (!edit && (removes || replaces)) return false;  // refused, the selection stays
  if (!selected() || !(removes || replaces)) {
    anchor_.reset();
    return false;
  }
  erase_selection();
  if (typed) {
    // The character takes the selection's place even in overwrite mode.
    const bool was = insert;
    insert = true;
    insert_byte(static_cast<char>(key));
    insert = was;
  }
  fit_cursor();
  return removes || typed;
}

}  // namespace vd
