// Memo text laid out in lines: MEMOLINE, MLCOUNT, MLPOS, and the soft
// line-break conversions HARDCR and MEMOTRAN.
//
// A memo is raw code-page bytes.  Lines end at a hard break (CR LF, or a lone
// LF as texts from the Linux programs have it) and, with word wrap, where the
// next character would pass the width: after the last blank of the line, or
// inside a word that has no blank to break at.  The blank that overflows the
// width is swallowed, as is a hard break right after it, so a text that fills
// its lines exactly gives no empty lines in between.  Tabs advance to the
// next tab stop and come out as blanks.
//
// The memo editor marks its own wrapping with a soft break (8D 0A hex).
// Layout ignores soft breaks entirely: they carry no text, and a memo edited
// at one width lays out correctly at any other.
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/xbase/stdlib.h"

namespace xb {
namespace {

constexpr char kSoftCr = '\x8D';
constexpr size_t kNone = std::string_view::npos;
// Widths past this are clamped: no screen or report line is wider, and
// MEMOLINE pads every line to the width.
constexpr double kMaxWidth = 65535;

struct Layout {
  size_t width = 79;  // 0: the text has no lines
  size_t tab = 4;
  bool wrap = true;
};

// One laid-out line: its bytes are [begin, end) (soft breaks included,
// to be skipped); the following line starts at next.
struct Line {
  size_t begin, end, next;
};

// The length of the hard line break at pos, 0 when there is none.
size_t hard_break(std::string_view t, size_t pos) {
  if (t[pos] == '\n') return 1;
  return t[pos] == '\r' && pos + 1 < t.size() && t[pos + 1] == '\n' ? 2 : 0;
}

bool soft_break(std::string_view t, size_t pos) {
  return t[pos] == kSoftCr && pos + 1 < t.size() && t[pos + 1] == '\n';
}

bool blank(char c) { return c == ' ' || c == '\t'; }

size_t cell_width(char c, size_t col, const Layout& l) {
  return c == '\t' ? l.tab - col % l.tab : 1;
}

// pos, or past the hard break that starts there.
size_t past_break(std::string_view t, size_t pos) {
  return pos < t.size() ? pos + hard_break(t, pos) : pos;
}

// Without word wrap the rest of an overlong line is not shown at all: the
// next line starts after the next hard break.
size_t past_next_break(std::string_view t, size_t pos) {
  for (; pos < t.size(); ++pos)
    if (size_t n = hard_break(t, pos)) return pos + n;
  return pos;
}

// The character at pos does not fit in the line that began at begin.
Line overflow(std::string_view t, size_t begin, size_t pos, size_t last_blank, const Layout& l) {
  if (!l.wrap) return {begin, pos, past_next_break(t, pos)};
  if (blank(t[pos])) return {begin, pos, past_break(t, pos + 1)};
  if (last_blank != kNone) return {begin, last_blank + 1, last_blank + 1};
  return {begin, pos, pos};  // one word wider than the line: cut it
}

// The line that starts at pos (pos < t.size()).
Line next_line(std::string_view t, size_t pos, const Layout& l) {
  size_t begin = pos, col = 0, last_blank = kNone;
  while (pos < t.size()) {
    if (size_t n = hard_break(t, pos)) return {begin, pos, pos + n};
    if (soft_break(t, pos)) {
      pos += 2;
      continue;
    }
    size_t w = cell_width(t[pos], col, l);
    if (col + w > l.width) return overflow(t, begin, pos, last_blank, l);
    if (blank(t[pos])) last_blank = pos;
    col += w;
    ++pos;
  }
  return {begin, pos, pos};
}

// The line's text, tabs as blanks, padded with blanks to the width.
std::string render(std::string_view t, const Line& line, const Layout& l) {
  std::string out;
  out.reserve(l.width);
  for (size_t i = line.begin; i < line.end; ++i) {
    if (soft_break(t, i))
      ++i;
    else if (t[i] == '\t')
      out.append(cell_width('\t', out.size(), l), ' ');
    else
      out += t[i];
  }
  if (out.size() < l.width) out.append(l.width - out.size(), ' ');
  return out;
}

// The start of line number n (1-based); t.size() when the text has fewer.
size_t line_start(std::string_view t, double n, const Layout& l) {
  size_t pos = 0;
  for (double k = 1; k < n && pos < t.size(); ++k) pos = next_line(t, pos, l).next;
  return pos;
}

// Width, tab size and wrap from the given argument positions.  The tab
// stops stay narrower than the line so that a tab always fits in it.
Layout layout_args(const Args& a, size_t width_at, size_t tab_at, size_t wrap_at) {
  double width = a.num(width_at, 79);
  double tab = a.num(tab_at, 4);
  Layout l;
  l.wrap = a.log(wrap_at, true);
  l.width = width >= 1 ? static_cast<size_t>(std::min(width, kMaxWidth)) : 0;
  l.tab = tab >= 1 ? static_cast<size_t>(std::min(tab, kMaxWidth)) : 1;
  if (l.tab >= l.width) l.tab = std::max<size_t>(l.width, 2) - 1;
  return l;
}

// MEMOLINE(text, [width], [line], [tab size], [wrap]) -> the line, padded
// to the width; "" past the last line
Value fn_memoline(Args& a) {
  const std::string& text = a.str(1);
  double n = a.num(3, 1);
  Layout l = layout_args(a, 2, 4, 5);
  if (l.width == 0 || !(n >= 1)) return Value("");
  size_t pos = line_start(text, n, l);
  if (pos >= text.size()) return Value("");
  return Value(render(text, next_line(text, pos, l), l));
}

// MLCOUNT(text, [width], [tab size], [wrap]) -> the number of lines
Value fn_mlcount(Args& a) {
  const std::string& text = a.str(1);
  Layout l = layout_args(a, 2, 3, 4);
  double count = 0;
  if (l.width == 0) return Value::num(0);
  for (size_t pos = 0; pos < text.size(); pos = next_line(text, pos, l).next) ++count;
  return Value::num(count);
}

// MLPOS(text, width, line, [tab size], [wrap]) -> the 1-based position
// where the line starts; just past the end when the text has fewer lines
Value fn_mlpos(Args& a) {
  const std::string& text = a.str(1);
  a.num(2);  // the width is required
  double n = a.num(3);
  Layout l = layout_args(a, 2, 4, 5);
  if (l.width == 0) return Value::num(1);
  return Value::num(static_cast<double>(line_start(text, n, l) + 1));
}

// Copies text with each soft break replaced by soft and, when hard is
// given, each CR LF replaced by *hard.
std::string replace_breaks(std::string_view t, const std::string* hard, std::string_view soft) {
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    if (soft_break(t, i)) {
      out += soft;
      ++i;
    } else if (hard && hard_break(t, i) == 2) {
      out += *hard;
      ++i;
    } else {
      out += t[i];
    }
  }
  return out;
}

// HARDCR(text) -> the soft breaks made hard (8D 0A -> CR LF); "" when
// not given text (HARDCR and MEMOTRAN raise no error)
Value fn_hardcr(Args& a) {
  if (!a[1].is_string()) return Value(std::string());
  return Value(replace_breaks(a[1].str(), nullptr, "\r\n"));
}

// MEMOTRAN(text, [for hard breaks], [for soft breaks]) -> CR LF replaced
// (";" by default) and soft breaks replaced (" " by default)
Value fn_memotran(Args& a) {
  if (!a[1].is_string()) return Value(std::string());
  const std::string& text = a[1].str();
  std::string hard = a.str(2, ";");
  std::string soft = a.str(3, " ");
  return Value(replace_breaks(text, &hard, soft));
}

const FunctionEntry kMemoFunctions[] = {
    {"MEMOLINE", fn_memoline}, {"MLCOUNT", fn_mlcount}, {"MLPOS", fn_mlpos},
    {"HARDCR", fn_hardcr},     {"MEMOTRAN", fn_memotran},
};

}  // namespace

XB_REGISTRATION void register_memo_functions(Registry& r) { r.add(kMemoFunctions); }

}  // namespace xb
