// Keys sent to the objects of touch windows: the one-line edit field and
// the list grid.
#include <algorithm>
#include <cstdio>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/window/palette.h"
#include "ui/input/touch_object.h"

namespace vd::touch {

namespace {

using xb::Value;

// The key that edit_key treats as delete-word.
constexpr int kCtrlT = con::K_CTRL_LETTER + 20;

// At least 1, so a box with no inner columns still holds one character and the clamps on pos never
// get an upper bound below 1.
int width_of(TouchObject& o) { return std::max(1, o.inner().width()); }
// The FORMAT picture is read again on every call, so a script that changes format between keys
// changes how the next key is handled.
bool numeric(TouchObject& o) { return numeric_picture(text_of(o.f("FORMAT"))); }

// The buffer into otext: a number for numeric pictures.
void assign(TouchObject& o) {
  // Runs after every change, so otext follows the buffer: the padded text itself, or its value
  // through number_of (0 when the text does not parse).
  if (numeric(o)) o.f("OTEXT") = Value::num(number_of(Value(o.buffer)));
  else o.f("OTEXT") = Value(o.buffer);
}

void place_cursor(TouchObject& o) {
  con::Screen& s = con::console().screen();
  const con::Rect r = o.inner();
  // pos is 1-based: with inner left 10 and pos 3 the cursor goes to column 12 on the field's first
  // inner row.
  s.set_cursor(r.top, r.left + o.pos - 1);
}

// A click only places the cursor: the first key typed decides whether a
// numeric field starts afresh.
void take_focus(TouchObject& o, const EditInput& in) {
  // A mouse key does not take focus, so after a click the first real key, or a Confirm or Reload,
  // still counts as the first one.
  if (o.focused || (in.kind == EditInput::Key && con::is_mouse_key(in.key))) return;
  o.focused = true;
  const bool starts_number = in.kind == EditInput::Key &&
                             ((in.key >= '0' && in.key <= '9') || in.key == '.' || in.key == ',');
  // Only a digit, '.' or ',' typed first into a numeric field blanks the buffer and sends the
  // cursor to 1, so the old number is replaced; any other first key edits the old text.
  if (numeric(o) && starts_number) {
    o.buffer = std::string(static_cast<size_t>(width_of(o)), ' ');
    o.pos = 1;
  }
}

size_t at(TouchObject& o) { return static_cast<size_t>(o.pos - 1); }

// Removes from the cursor to the end of its word plus the blanks after it: "ab cd" with pos 1
// becomes "cd"; edit_key pads it back to width.
void delete_word(TouchObject& o) {
  std::string& b = o.buffer;
  size_t end = at(o);
  while (end < b.size() && b[end] != ' ') ++end;
  while (end < b.size() && b[end] == ' ') ++end;
  b.erase(at(o), end - at(o));
}

void put_char(TouchObject& o, char c) {
  const size_t w = static_cast<size_t>(width_of(o));
  if (at(o) >= w) return;
  // In insert mode the rest shifts right and the resize below drops the character pushed past the
  // width.
  if (o.insert) {
    o.buffer.insert(at(o), 1, c);
  } else {
    o.buffer[at(o)] = c;
  }
  o.buffer.resize(w, ' ');
  // The cursor stops on the last column, so further characters overwrite that column.
  o.pos = std::min(o.pos + 1, static_cast<int>(w));
}

// "." or "," in a numeric field: to the decimal position.
void to_decimals(TouchObject& o) {
  const size_t dot = o.buffer.find('.');
  if (dot != std::string::npos) {
    // One past the point, 1-based: a point at index 2 puts the cursor on column 4, the first
    // decimal.
    o.pos = static_cast<int>(dot) + 2;
    return;
  }
  // No point yet: one is appended to the trimmed text, so "12" in a field of width 8 becomes "12."
  // padded, with pos 4.
  const std::string t = trim(o.buffer);
  o.buffer = t + ".";
  o.buffer.resize(static_cast<size_t>(width_of(o)), ' ');
  o.pos = std::min(static_cast<int>(t.size()) + 2, width_of(o));
}

// Editing keys; false when the key is none of them.
bool edit_key(TouchObject& o, int key) {
  // Column after the last non-blank; for an all-blank buffer npos + 1 wraps to 0.
  const int last = static_cast<int>(o.buffer.find_last_not_of(' ') + 1);
  // Cursor keys and Ins return at once; the editing keys break out so the buffer is repadded and
  // otext refreshed.
  switch (key) {
    case con::K_HOME: o.pos = 1; return true;
    case con::K_END: o.pos = std::min(last + 1, width_of(o)); return true;
    case con::K_LEFT: o.pos = std::max(1, o.pos - 1); return true;
    case con::K_RIGHT: o.pos = std::min(width_of(o), o.pos + 1); return true;
    case kCtrlT: delete_word(o); break;
    case con::K_CTRL_Y: o.buffer.clear(); o.pos = 1; break;
    case con::K_BS:
      if (o.pos > 1) o.buffer.erase(at(o) - 1, 1), --o.pos;
      break;
    case con::K_DEL: o.buffer.erase(at(o), 1); break;
    case con::K_INS:
      o.insert = !o.insert;
      con::console().screen().set_cursor_shape(o.insert ? con::CursorShape::Insert : con::CursorShape::Normal);
      return true;
    default: return false;
  }
  // Erasing shortens the buffer; padding keeps it exactly the field's width, which put_char and
  // paint_edit rely on.
  o.buffer.resize(static_cast<size_t>(width_of(o)), ' ');
  assign(o);
  return true;
}

void confirm(TouchObject& o) {
  assign(o);
  // otext is refreshed first so VALIDARE sees the typed value; failed validation, or an ACTIUNE
  // that is no block (an empty expression), keeps focus and cursor where they are.
  if (!is_true(run_expression(o, "VALIDARE")) || !o.f("ACTIUNE").deref().is_block()) return;
  // Dropping focus here means the next digit typed into a numeric field starts it afresh.
  o.focused = false;
  o.pos = 1;
  place_cursor(o);
  run_expression(o, "ACTIUNE");
}

void edit_input(TouchObject& o, const EditInput& in) {
  take_focus(o, in);
  // Repadding before any input keeps the buffer at the current width even when the box changed
  // between keys.
  o.buffer.resize(static_cast<size_t>(width_of(o)), ' ');
  if (in.kind == EditInput::Confirm) return confirm(o);
  if (in.kind == EditInput::Reload) return load_buffer(o);
  const int key = in.key;
  if (edit_key(o, key)) return;
  if (numeric(o) && (key == '.' || key == ',')) return to_decimals(o);
  if (key == con::K_LBUTTONDOWN || key == con::K_LDBLCLK) {
    // The cursor goes under the mouse, clamped into the field: inner left 10 and a click on column
    // 14 give pos 5.
    o.pos = std::clamp(con::console().mouse().col - o.inner().left + 1, 1, width_of(o));
    return;
  }
  // Other printable codes are typed; any other key is ignored.
  if (key >= 32 && key <= 255) {
    put_char(o, static_cast<char>(key));
    assign(o);
  }
}

// --- Grids ---------------------------------------------------------------------------

int row_count(TouchObject& o) { return static_cast<int>(o.lines().size()); }

int clicked_row(TouchObject& o) {
  const con::MouseState& m = con::console().mouse();
  const con::Rect r = o.inner();
  // Data lines start below the title, so a click on the title or separator gives a negative line
  // and no row.
  const int line = m.row - grid_rows_top(o);
  if (m.col < r.left || m.col > r.right || line < 0 || line >= o.num("NNRLAFIS")) return 0;
  const int n = o.first_row + line;
  return n <= row_count(o) ? n : 0;
}

int grid_target(TouchObject& o, int key) {
  const int n = row_count(o), page = std::max(1, o.num("NNRLAFIS"));
  // With rows present and none active, moves start from row 1; an empty grid stays at 0.
  const int cur = std::max(o.active_row, n > 0 ? 1 : 0);
  switch (key) {
    case con::K_HOME: return n > 0 ? 1 : 0;
    case con::K_END: return n;
    // Up stops at row 1, and from 0 on an empty grid stays 0.
    case con::K_UP: return std::max(std::min(cur, 1), cur - 1);
    case con::K_DOWN: return std::min(n, cur + 1);
    // page is at least 1, so PgUp from 12 with 5 lines shown goes to 7, and from 3 to 1.
    case con::K_PGUP: return std::max(std::min(cur, 1), cur - page);
    case con::K_PGDN: return std::min(n, cur + page);
    case con::K_LBUTTONDOWN:
    case con::K_LDBLCLK: {
      const int r = clicked_row(o);
      // A click outside the rows keeps the current row.
      return r ? r : cur;
    }
    default: return cur;
  }
}

}  // namespace

void set_active_row(TouchObject& o, int row) {
  // The row is clamped to 0..the row count, and ACTIUNE runs on every call, even when the row did
  // not change.
  o.active_row = std::clamp(row, 0, row_count(o));
  keep_current_visible(o);
  run_expression(o, "ACTIUNE");
}

void init_cursor(TouchObject& o) {
  con::Screen& s = con::console().screen();
  s.set_cursor_shape(o.insert ? con::CursorShape::Insert : con::CursorShape::Normal);
  place_cursor(o);
}

void sendkey(TouchObject& o, EditInput in) {
  if (o.type == Type::Edit) {
    edit_input(o, in);
    // The cursor is placed after painting, so it ends on the field.
    paint(o);
    place_cursor(o);
  } else if (o.type == Type::Grid) {
    // A Confirm or Reload sent to a grid keeps the row but still reruns ACTIUNE through
    // set_active_row; buttons and labels ignore all input.
    set_active_row(o, in.kind == EditInput::Key ? grid_target(o, in.key) : o.active_row);
    paint(o);
  }
}

}  // namespace vd::touch
