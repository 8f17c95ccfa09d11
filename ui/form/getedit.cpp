/*
 * Edits one xBase value (text, number, date or logical) in a character buffer shaped by a picture.
 * The constructor splits the picture into "@" functions and a template, and load_buffer formats
 * the value into buf_. Keys pass through apply_key to cursor moves and to overstrike or insert,
 * which touch only positions the template marks editable and set changed_. value() converts the
 * buffer back, and kill_focus stores that result. set_focus should come before editing, since it
 * reloads the buffer and arms clear-first; edit_value runs this loop on the console.
 */
#include "ui/form/getedit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/cp852.h"
#include "platform/xbase/format.h"
#include "platform/xbase/transform.h"
#include "ui/window/window.h"

namespace vd {
namespace {

// Ctrl-T and Ctrl-U are offsets from the console's control-letter base; T and U are the 20th and
// 21st letters.
constexpr int kCtrlT = con::K_CTRL_LETTER + 20;
constexpr int kCtrlU = con::K_CTRL_LETTER + 21;

// Anything that is not a number, date or logical edits as text, NIL included.
char type_of(const xb::Value& v) {
  if (v.is_number()) return 'N';
  if (v.is_date()) return 'D';
  if (v.is_logical()) return 'L';
  return 'C';
}

// The template a number edits in when the picture has none: its display
// width and decimals.
std::string number_template(const xb::Value& v) {
  // Uses the value's own width and decimals. With no width it takes 10 for integers or 11 + dec,
  // then clamps between the digits needed and 40. Width 8 with dec 2 gives "99999.99"; no width
  // with dec 2 gives width 13, "9999999999.99".
  const auto& n = v.number();
  int dec = std::clamp<int>(n.dec, 0, 15);
  int width = n.width > 0 ? n.width : (dec > 0 ? 11 + dec : 10);
  width = std::clamp(width, dec + (dec > 0 ? 2 : 1), 40);
  if (dec == 0) return std::string(width, '9');
  return std::string(width - dec - 1, '9') + "." + std::string(dec, '9');
}

std::string date_template(const xb::Settings& s) {
  // Each d, m or y letter of the date format becomes '9', and separators stay as literals:
  // "dd.mm.yyyy" becomes "99.99.9999".
  std::string t = s.date_format;
  for (char& c : t)
    if (std::strchr("dmyDMY", c)) c = '9';
  return t;
}

}  // namespace

GetEditor::GetEditor(xb::Value value, std::string picture, const xb::Settings& settings)
    : picture_(std::move(picture)), settings_(settings) {
  type_ = type_of(value);
  // A 'C' value that is not a string, such as NIL, starts as the empty string.
  if (type_ == 'C' && !value.is_string()) value = xb::Value(std::string());
  value_ = value;
  original_ = value;
  parse_picture();
  load_buffer();
}

// "@" letters up to the first blank, then the template.
void GetEditor::parse_picture() {
  std::string tmpl = picture_;
  if (!picture_.empty() && picture_[0] == '@') {
    size_t sp = picture_.find(' ');
    std::string f = picture_.substr(1, sp == std::string::npos ? std::string::npos : sp - 1);
    tmpl = sp == std::string::npos ? "" : picture_.substr(sp + 1);
    // Lower-case x sets high_ and is dropped, while upper-case X stays a function. S takes the
    // number after it as the scroll width, so "@S20" gives 20. Letters are stored upper-cased.
    high_ = f.find('x') != std::string::npos;
    for (size_t i = 0; i < f.size(); ++i) {
      char c = static_cast<char>(std::toupper(static_cast<unsigned char>(f[i])));
      if (c == 'S') scroll_ = std::atoi(f.c_str() + i + 1);
      else if (c != 'X' || f[i] == 'X') funcs_ += c;
    }
  }
  upper_ = funcs_.find('!') != std::string::npos;
  // A number with no template uses number_template. Dates always use the date template and ignore
  // the picture's. Logicals use "Y" when Y appears anywhere, and "L" otherwise.
  if (type_ == 'N' && tmpl.empty()) tmpl = number_template(value_);
  if (type_ == 'D') tmpl = date_template(settings_);
  if (type_ == 'L') tmpl = (tmpl.find('Y') != std::string::npos || funcs_.find('Y') != std::string::npos) ? "Y" : "L";
  tmpl_ = tmpl;
  if (scroll_ < 0) scroll_ = 0;
}

// The value's text as it is edited: the picture without @S and @Z, so the
// whole buffer is there and a zero shows its digits.
void GetEditor::load_buffer() {
  std::string f;
  // K and B are dropped as well, so only the remaining functions and the template format the
  // buffer.
  for (char c : funcs_)
    if (c != 'Z' && c != 'K' && c != 'B') f += c;
  if (type_ == 'L') {
    bool b = value_.is_logical() && value_.logical();
    buf_ = tmpl_ == "Y" ? (b ? "Y" : "N") : (b ? "T" : "F");
  } else if (type_ == 'D') {
    buf_ = xb::dtoc(value_.date(), settings_);
  } else {
    std::string pic = f.empty() ? tmpl_ : "@" + f + (tmpl_.empty() ? "" : " " + tmpl_);
    try {
      buf_ = xb::transform(value_, pic, settings_);
    } catch (...) {
      buf_ = value_.is_string() ? value_.str() : std::string();
    }
  }
  // The buffer is padded or cut to the template length so each position lines up with its template
  // character.
  if (!tmpl_.empty()) buf_.resize(tmpl_.size(), ' ');
  if (type_ == 'D' && buf_.size() < tmpl_.size()) buf_.resize(tmpl_.size(), ' ');
  // Reloading puts the cursor on the first editable position and clears changed_, so a reload
  // discards typing.
  pos_ = first_editable();
  offset_ = 0;
  changed_ = false;
  typed_out_ = false;
  minus_ = false;
}

// Without a template every position is editable. Positions outside the buffer never are, which
// ends every next_editable scan.
bool GetEditor::editable(int p) const {
  if (p < 0 || p >= static_cast<int>(buf_.size())) return false;
  if (tmpl_.empty()) return true;
  char t = tmpl_[p];
  switch (type_) {
    case 'N': return std::strchr("9#$*", t) != nullptr;
    case 'D': return t == '9';
    case 'L': return true;
    default: return std::strchr("ANX9#!LYanxly", t) != nullptr;
  }
}

// Whether c may stand at p (c upper-cased where the picture asks).
bool GetEditor::accepts(int p, unsigned char& c) const {
  if (!editable(p)) return false;
  // National letters of the data's page are letters everywhere; the other
  // high bytes (box drawing, signs) only where the picture holds "@x".
  const bool other_high = c >= 128 && !xb::cp852::is_alpha(c);
  // With no template, a text field rejects those bytes unless @x is set. With a template, the
  // class letter decides.
  if (other_high && !high_ && type_ == 'C' && tmpl_.empty()) return false;
  char t = tmpl_.empty() ? 'X' : static_cast<char>(std::toupper(static_cast<unsigned char>(tmpl_[p])));
  // Upper-casing happens before the class test, so 'L' and 'Y' positions accept t and y typed in
  // lower case.
  if (upper_ || t == '!' || t == 'L' || t == 'Y') c = xb::cp852::to_upper(c);
  bool digit = std::isdigit(c);
  // Numbers test every position as '9' and dates as 'D', whatever the template letter. Text uses
  // its letter, and X or any other letter accepts anything.
  switch (type_ == 'N' ? '9' : type_ == 'D' ? 'D' : t) {
    case 'D': return digit;
    case 'A': return xb::cp852::is_alpha(c) || (other_high && high_);
    case 'N': return xb::cp852::is_alpha(c) || std::isdigit(c) || (other_high && high_);
    case '9': return digit || (type_ == 'N' && (c == '-' || c == '+' || c == ' '));
    case '#': return digit || c == ' ' || c == '-' || c == '+';
    // strchr matches the terminating NUL, so a zero byte is excluded here.
    case 'L': return std::strchr("TFYN", c) != nullptr && c != 0;
    case 'Y': return c == 'Y' || c == 'N';
    default: return true;
  }
}

// Steps from p by step (+1 or -1) and returns the first editable position, or -1 once it leaves
// the buffer.
int GetEditor::next_editable(int p, int step) const {
  for (int n = static_cast<int>(buf_.size()); p >= 0 && p < n; p += step)
    if (editable(p)) return p;
  return -1;
}

int GetEditor::last_editable() const {
  return next_editable(static_cast<int>(buf_.size()) - 1, -1);
}

// Blanks the editable positions and keeps the literals. A logical becomes its false letter.
std::string GetEditor::empty_buffer() const {
  std::string b = buf_;
  for (int p = 0; p < static_cast<int>(b.size()); ++p)
    if (editable(p)) b[p] = ' ';
  if (type_ == 'L') b = tmpl_ == "Y" ? "N" : "F";
  return b;
}

// --- Value ---------------------------------------------------------------------

xb::Value GetEditor::value() const {
  // Until something is typed the original value is returned, with its width and decimals kept.
  if (!changed_) return value_;
  switch (type_) {
    case 'L': return xb::Value(buf_ == "T" || buf_ == "Y");
    case 'D': return xb::Value(xb::ctod(buf_, settings_));
    // Collects digits from editable positions plus template dots, and a '-' or '(' makes the
    // number negative. The width is the template length and the decimals are the characters after
    // the dot. E.g. template "9999.99" with buffer " -12.50" gives -12.5, width 7, dec 2.
    case 'N': {
      std::string digits;
      bool neg = false;
      for (int p = 0; p < static_cast<int>(buf_.size()); ++p) {
        char c = buf_[p];
        bool dot = !tmpl_.empty() && tmpl_[p] == '.';
        if (!editable(p) && !dot) continue;
        if (c == '-' || c == '(') neg = true;
        if (std::isdigit(static_cast<unsigned char>(c)) || dot) digits += dot ? '.' : c;
      }
      double v = std::strtod(digits.c_str(), nullptr);
      int dec = 0;
      if (size_t d = tmpl_.find('.'); d != std::string::npos) dec = static_cast<int>(tmpl_.size() - d - 1);
      return xb::Value::num(neg ? -v : v, static_cast<int>(tmpl_.size()), dec);
    }
    default: break;
  }
  std::string out;
  // @R removes the literal positions. The text is padded to the old value's length, so it never
  // comes back shorter.
  bool strip = funcs_.find('R') != std::string::npos;
  for (int p = 0; p < static_cast<int>(buf_.size()); ++p)
    if (!strip || editable(p)) out += buf_[p];
  const std::string old = value_.is_string() ? value_.str() : std::string();
  if (out.size() < old.size()) out += std::string(old.size() - out.size(), ' ');
  return xb::Value(out);
}

bool GetEditor::bad_date() const {
  // An untouched or fully blank date is not bad. Any other date is bad when ctod yields an empty
  // date.
  if (type_ != 'D' || !changed_ || buf_ == empty_buffer()) return false;
  return xb::ctod(buf_, settings_).empty();
}

// --- Focus -------------------------------------------------------------------

void GetEditor::set_focus() {
  focus_ = true;
  original_ = value_;
  load_buffer();
  // For numbers and @K, the first non-blank key typed at the first position empties the buffer
  // before it is stored.
  clear_first_ = type_ == 'N' || funcs_.find('K') != std::string::npos;
  scroll_to_cursor();
}

void GetEditor::kill_focus() {
  // set_value reloads the buffer, which clears changed_.
  if (changed_) set_value(value());
  focus_ = false;
  clear_first_ = false;
  offset_ = 0;
}

void GetEditor::reset() {
  load_buffer();
  scroll_to_cursor();
}

void GetEditor::set_value(xb::Value v) {
  // A value of another type is ignored.
  if (type_of(v) != type_) return;
  value_ = std::move(v);
  load_buffer();
  scroll_to_cursor();
}

void GetEditor::undo() {
  value_ = original_;
  load_buffer();
  changed_ = true;  // the caller writes the original back
  scroll_to_cursor();
}

void GetEditor::clear() {
  // A cleared buffer counts as a change.
  buf_ = empty_buffer();
  pos_ = std::max(0, first_editable());
  after_edit(false);
}

// --- Editing -----------------------------------------------------------------

void GetEditor::after_edit(bool moved_out) {
  // Each edit marks changed_ and ends clear-first. It also records in typed_out_ whether typing
  // ran past the last position, and edit_value treats that as leaving the field.
  changed_ = true;
  clear_first_ = false;
  typed_out_ = moved_out;
  scroll_to_cursor();
}

bool GetEditor::overstrike(unsigned char c) {
  if (pos_ < 0 || !editable(pos_)) return false;
  if (clear_first_ && pos_ == first_editable() && c != ' ') buf_ = empty_buffer();
  if (!accepts(pos_, c)) return false;
  // Logicals store only their template's letters: T or Y becomes the true letter, and any other
  // accepted key becomes the false letter.
  if (type_ == 'L') c = tmpl_ == "Y" ? (std::strchr("TY", c) ? 'Y' : 'N') : (std::strchr("TY", c) ? 'T' : 'F');
  buf_[pos_] = static_cast<char>(c);
  int next = next_editable(pos_ + 1, 1);
  // On the last editable position the cursor stays, and after_edit records that typing ran out.
  if (next >= 0) pos_ = next;
  after_edit(next < 0);
  return true;
}

bool GetEditor::insert(unsigned char c) {
  // Logicals, dates, literal positions and the first key of a clear-first field all overstrike in
  // place of inserting.
  if (type_ == 'L' || type_ == 'D' || !editable(pos_)) return overstrike(c);
  if (clear_first_ && pos_ == first_editable()) return overstrike(c);
  // accepts is tried on a copy, so a rejected key shifts nothing. overstrike checks again and
  // upper-cases.
  unsigned char probe = c;
  if (!accepts(pos_, probe)) return false;
  // Shift the editable positions from the cursor one place right.
  for (int p = last_editable(); p > pos_; p = next_editable(p - 1, -1)) {
    int q = next_editable(p - 1, -1);
    if (q < pos_) break;
    buf_[p] = buf_[q];
  }
  return overstrike(c);
}

void GetEditor::shift_left(int from) {
  int p = from;
  // Each later editable character moves one editable place left, and the last one becomes blank:
  // "51-23" with delete at 0 becomes "12-3 ".
  for (int q = next_editable(p + 1, 1); q >= 0; p = q, q = next_editable(q + 1, 1)) buf_[p] = buf_[q];
  if (p >= 0) buf_[p] = ' ';
}

void GetEditor::del() {
  if (!editable(pos_)) return;
  shift_left(pos_);
  after_edit(false);
}

void GetEditor::backspace() {
  int p = next_editable(pos_ - 1, -1);
  // At the first editable position there is nothing to remove.
  if (p < 0) return;
  pos_ = p;
  del();
}

void GetEditor::del_end() {
  // Blanks from the cursor to the end, skipping literals.
  for (int p = pos_; p >= 0; p = next_editable(p + 1, 1)) buf_[p] = ' ';
  after_edit(false);
}

void GetEditor::del_word_right() {
  if (!editable(pos_)) return;
  auto at = [&] { return buf_[pos_]; };
  // On a blank, it deletes blanks while text remains further right. On a word, it deletes the word
  // and then the blanks up to the next text.
  if (at() == ' ') {
    while (at() == ' ' && next_editable(pos_ + 1, 1) >= 0 && buf_.substr(pos_).find_first_not_of(' ') != std::string::npos) del();
  } else {
    while (at() != ' ') del();
    while (at() == ' ' && buf_.substr(pos_).find_first_not_of(' ') != std::string::npos) del();
  }
  after_edit(false);
}

void GetEditor::to_decpos() {
  // The digits typed before the dot are right-aligned against it, and the cursor jumps to the
  // first decimal. With template "99999.99", "12   .  " becomes "   12.  " with the cursor at 6.
  size_t dot = tmpl_.find('.');
  if (type_ != 'N' || dot == std::string::npos) return;
  if (clear_first_ && pos_ == first_editable()) buf_ = empty_buffer();
  std::string digits;
  for (int p = 0; p < static_cast<int>(dot); ++p)
    if (editable(p) && buf_[p] != ' ') digits += buf_[p];
  for (int p = next_editable(static_cast<int>(dot) - 1, -1); p >= 0; p = next_editable(p - 1, -1)) {
    buf_[p] = digits.empty() ? ' ' : digits.back();
    if (!digits.empty()) digits.pop_back();
  }
  int after = next_editable(static_cast<int>(dot) + 1, 1);
  if (after >= 0) pos_ = after;
  after_edit(false);
}

void GetEditor::toggle_minus() {
  minus_ = !minus_;
}

// --- Cursor ------------------------------------------------------------------

void GetEditor::left() {
  // The cursor stays at either end. Any move ends clear-first, so the next key edits and does not
  // clear.
  int p = next_editable(pos_ - 1, -1);
  if (p >= 0) pos_ = p;
  clear_first_ = false;
  scroll_to_cursor();
}

void GetEditor::right() {
  int p = next_editable(pos_ + 1, 1);
  if (p >= 0) pos_ = p;
  clear_first_ = false;
  scroll_to_cursor();
}

void GetEditor::home() {
  pos_ = std::max(0, first_editable());
  typed_out_ = false;
  scroll_to_cursor();
}

void GetEditor::end() {
  // The position after the last character typed, within the field.
  int p = last_editable();
  // E.g. "ab   " puts the cursor at 2, the first blank after b.
  while (p > 0 && buf_[p] == ' ' && next_editable(p - 1, -1) >= 0 && buf_[next_editable(p - 1, -1)] == ' ')
    p = next_editable(p - 1, -1);
  pos_ = std::max(0, p);
  clear_first_ = false;
  scroll_to_cursor();
}

void GetEditor::set_pos(int p) {
  // The cursor goes to the nearest editable position at or after p, or to the last one when there
  // is none.
  int q = next_editable(std::max(0, p), 1);
  if (q < 0) q = last_editable();
  if (q >= 0) pos_ = q;
  clear_first_ = false;
  scroll_to_cursor();
}

bool GetEditor::apply_key(int key, bool insert_mode) {
  switch (key) {
    case con::K_LEFT: left(); return true;
    case con::K_RIGHT: right(); return true;
    case con::K_BS: backspace(); return true;
    case con::K_DEL: del(); return true;
    case kCtrlT: del_word_right(); return true;
    case con::K_CTRL_Y: clear(); return true;
    case kCtrlU: undo(); return true;
    default: break;
  }
  // Printable keys are 32..126, plus 128..255 when they are national letters or @x is set. An
  // unprintable key returns false so the caller can handle it.
  bool printable = key >= 32 && (key < 127 || (key <= 255 && (high_ || xb::cp852::is_alpha(static_cast<unsigned char>(key)))));
  if (!printable) return false;
  // In numbers, "." and "," both jump to the decimals.
  if (type_ == 'N' && (key == '.' || key == ',')) {
    to_decpos();
    return true;
  }
  auto c = static_cast<unsigned char>(key);
  // A rejected key beeps when a console exists, and it still counts as handled.
  if (!(insert_mode ? insert(c) : overstrike(c)) && con::current_console()) con::console().tone(160, 0.05);
  return true;
}

// --- Screen ------------------------------------------------------------------

int GetEditor::width() const {
  int n = static_cast<int>(buf_.size());
  // With @S the visible width is the scroll width, capped by the buffer length but at least 1.
  // Without @S it is the whole buffer.
  return scroll_ > 0 ? std::min(scroll_, std::max(n, 1)) : n;
}

void GetEditor::scroll_to_cursor() {
  int w = width();
  if (w <= 0) return;
  // The offset keeps the cursor in view and is clamped so the window never runs past the buffer. A
  // buffer of 30 with width 10 and cursor 25 gives offset 16.
  if (pos_ < offset_) offset_ = pos_;
  if (pos_ >= offset_ + w) offset_ = pos_ - w + 1;
  offset_ = std::clamp(offset_, 0, std::max(0, static_cast<int>(buf_.size()) - w));
}

std::string GetEditor::visible() const {
  return buf_.substr(std::min<size_t>(offset_, buf_.size()), width());
}

std::string GetEditor::display() const {
  try {
    // Without focus, the value is shown formatted with the whole picture and cut to the scroll
    // width. A formatting failure shows blanks.
    std::string s = xb::transform(value_, picture_, settings_);
    if (scroll_ > 0 && static_cast<int>(s.size()) > scroll_) s.resize(scroll_);
    return s;
  } catch (...) {
    return std::string(width(), ' ');
  }
}

void GetEditor::draw(int row, int col, con::Attr attr, bool masked) const {
  auto& scr = con::console().screen();
  std::string text = focus_ ? visible() : display();
  // Masking replaces each non-blank character with '*'.
  if (masked) std::replace_if(text.begin(), text.end(), [](char c) { return c != ' '; }, '*');
  scr.put(row, col, text, attr);
  if (focus_) scr.set_cursor(row, col + cursor_col());
}

int edit_value(xb::Value& value, const std::string& picture, int row, int col, con::Attr attr) {
  GetEditor ed(value, picture, xb::Runtime::current().settings());
  ed.set_focus();
  auto& c = con::console();
  for (;;) {
    c.screen().set_cursor_shape(insert_mode() ? con::CursorShape::Insert : con::CursorShape::Normal);
    ed.draw(row, col, attr);
    int key = c.inkey(con::Wait::forever(), con::INKEY_KEYBOARD);
    // Ins toggles the shared insert mode and never reaches the editor.
    if (key == con::K_INS) {
      set_insert_mode(!insert_mode());
      continue;
    }
    // A handled key keeps editing unless typing ran past the end. That, or any unhandled key,
    // leaves the field.
    if (ed.apply_key(key, insert_mode()) && !ed.typed_out()) continue;
    bool out = ed.typed_out();
    // Esc leaves the caller's value untouched and redisplays it. Any other exit writes back a
    // changed buffer, and running off the end is reported as Enter.
    if (key != con::K_ESC && ed.changed()) value = ed.value();
    ed.kill_focus();
    if (key == con::K_ESC) ed.set_value(value);
    ed.draw(row, col, attr);
    return out && key != con::K_ESC ? con::K_ENTER : key;
  }
}

}  // namespace vd
