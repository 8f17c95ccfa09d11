// Reading report forms: the checks that keep every read inside the file,
// then the fields.
#include <algorithm>

#include "output/repo/frm.h"

namespace vd::frm {

namespace {

// Only 'Y' or 'y' counts as set. Any other byte, or a position past the end, reads as false.
bool flag_at(std::string_view b, size_t pos) { return pos < b.size() && (b[pos] == 'Y' || b[pos] == 'y'); }

// Expression n lies inside the expression area (none and empty pass).
bool expression_sound(std::string_view b, unsigned n) {
  // kNone means no expression and passes. A number past the table fails. A zero length passes
  // without its offset being checked. Otherwise the text must end inside the area; for example,
  // offset 10 and length 5 need an area of at least 15.
  if (n == kNone) return true;
  if (n >= kMaxExpressions) return false;
  const size_t len = word_at(b, kLengths + 2 * n), off = word_at(b, kOffsets + 2 * n);
  return len == 0 || off + len <= kExprAreaSize;
}

size_t column_pos(size_t i) { return kFirstColumn + i * kColumnSize; }

bool column_sound(std::string_view b, size_t pos) {
  // Word pos is the width and word pos+6 the decimals; both must not exceed kMaxWidth. Words pos+8
  // and pos+10 are the contents and heading expressions.
  return static_cast<int>(word_at(b, pos)) <= kMaxWidth && static_cast<int>(word_at(b, pos + 6)) <= kMaxWidth &&
         expression_sound(b, word_at(b, pos + 8)) && expression_sound(b, word_at(b, pos + 10));
}

bool sound(std::string_view b) {
  // The size must be exact, which is how an overlong file read to kSize+1 bytes fails. Both marker
  // words must be 2, as the writer puts them.
  if (b.size() != kSize || word_at(b, 0) != 2 || word_at(b, kEndMark) != 2) return false;
  // The five expression numbers at kParams+0 to +8 are title, group, subgroup and the two
  // headings.
  for (size_t p = 0; p < 10; p += 2)
    if (!expression_sound(b, word_at(b, kParams + p))) return false;
  const size_t columns = word_at(b, kParams + 18);
  if (columns > kMaxColumns) return false;
  for (size_t i = 0; i < columns; ++i)
    if (!column_sound(b, column_pos(i))) return false;
  return true;
}

}  // namespace

unsigned word_at(std::string_view b, size_t pos) {
  // Little-endian 16-bit word. Example: bytes 0x02 0x01 give 0x0102 = 258. At the last byte, only
  // that byte is returned; past the end, 0.
  if (pos + 1 >= b.size()) return pos < b.size() ? static_cast<unsigned char>(b[pos]) : 0;
  return static_cast<unsigned char>(b[pos]) | static_cast<unsigned>(static_cast<unsigned char>(b[pos + 1])) << 8;
}

std::string expression(std::string_view b, unsigned n) {
  if (b.size() < kExprArea + kExprAreaSize || n >= kMaxExpressions) return "";
  const size_t len = word_at(b, kLengths + 2 * n), off = word_at(b, kOffsets + 2 * n);
  // The stored length counts a terminator, so length 1 is empty text and length n yields n-1
  // bytes, cut again at any earlier NUL.
  if (len < 2 || off + len > kExprAreaSize) return "";
  std::string_view text = b.substr(kExprArea + off, len - 1);
  return std::string(text.substr(0, text.find('\0')));
}

// No bounds checks of its own: word_at and expression return 0 or "" for anything outside the
// bytes.
Column column_at(std::string_view b, size_t pos) {
  Column c;
  c.width = static_cast<int>(word_at(b, pos));
  c.total = flag_at(b, pos + 5);
  c.decimals = static_cast<int>(word_at(b, pos + 6));
  c.contents = expression(b, word_at(b, pos + 8));
  c.heading = expression(b, word_at(b, pos + 10));
  return c;
}

std::optional<Form> parse(std::string_view b) {
  // Every read below relies on sound having checked the size and each expression and column first.
  if (!sound(b)) return std::nullopt;
  Form f;
  auto expr = [&](size_t p) { return expression(b, word_at(b, kParams + p)); };
  f.title = expr(0), f.group = expr(2), f.subgroup = expr(4), f.group_heading = expr(6);
  f.subgroup_heading = expr(8);
  auto num = [&](size_t p) { return static_cast<int>(word_at(b, kParams + p)); };
  f.page_width = num(10), f.page_len = num(12), f.left = num(14), f.right = num(16);
  f.double_spacing = flag_at(b, kParams + 20);
  f.summary = flag_at(b, kParams + 21);
  f.group_eject = flag_at(b, kParams + 22);
  const size_t columns = word_at(b, kParams + 18);
  for (size_t i = 0; i < columns; ++i) f.columns.push_back(column_at(b, column_pos(i)));
  return f;
}

}  // namespace vd::frm
