// Box-drawing headings of the layout listing.  A separator's character on
// each heading line is chosen by what meets there: a rule on its left or
// right, a bar above or below; a separator inside a grouped heading gives
// its place on the group line to the heading text.
#include "vdremt/jurlist/pr_ld_frame.h"

#include <algorithm>

#include "framework/commands/htools_texts.h"
#include "framework/data/netlib_util.h"

namespace vd::vdremt::jurlist {

namespace {

constexpr int kLines = 5;
const char kRule = '\xC4';

bool dashes_only(const std::string& s) {
  const std::string t = nl::trim(s);
  return !t.empty() && t.find_first_not_of('-') == std::string::npos;
}

// up, down, left, right.
char junction(bool up, bool down, bool left, bool right) {
  const int k = (up ? 8 : 0) | (down ? 4 : 0) | (left ? 2 : 0) | (right ? 1 : 0);
  switch (k) {
    case 12: return '\xB3';           // │
    case 5: return '\xDA';            // ┌
    case 6: return '\xBF';            // ┐
    case 9: return '\xC0';            // └
    case 10: return '\xD9';           // ┘
    case 13: return '\xC3';           // ├
    case 14: return '\xB4';           // ┤
    case 7: return '\xC2';            // ┬
    case 11: return '\xC1';           // ┴
    case 15: return '\xC5';           // ┼
    case 1: case 2: case 3: return kRule;
    case 4: case 8: return '\xB3';
    default: return ' ';
  }
}

std::string fit(const std::string& text, size_t width) {
  return H_PADC(nl::trim(text), width).substr(0, width);
}

struct Layout {
  std::vector<size_t> width;
  std::vector<bool> continues;  // the column continues the previous one's group
  std::vector<std::vector<std::string>> lines;  // per column
};

bool is_rule(const Layout& l, size_t col, int line) {
  return line == 0 || line == kLines - 1 ||
         (line == 2 && l.lines[col][2].find_first_not_of(kRule) == std::string::npos);
}

// The group line of the columns first..last, and the characters that fall
// on the separators between them (one per separator).
void group_line(Layout& l, size_t first, size_t last, const std::string& text, std::vector<std::string>& inner) {
  size_t total = 0;
  for (size_t i = first; i <= last; ++i) total += l.width[i] + (i > first ? 1 : 0);
  const std::string centred = fit(text, total);
  size_t at = 0;
  for (size_t i = first; i <= last; ++i) {
    if (i > first) inner[i] = centred.substr(at++, 1);
    l.lines[i][1] = centred.substr(at, l.width[i]);
    at += l.width[i];
  }
}

Layout column_lines(const std::vector<LayoutColumn>& cols, std::vector<std::string>& inner) {
  Layout l;
  std::string group;
  for (size_t i = 0; i < cols.size(); ++i) {
    const LayoutColumn& c = cols[i];
    const size_t w = static_cast<size_t>(std::max(c.width, 1));
    l.width.push_back(w);
    const bool cont = i > 0 && dashes_only(c.head[1]) && (nl::trim(c.head[0]).empty() || nl::trim(c.head[0]) == group);
    l.continues.push_back(cont);
    if (!cont) group = nl::trim(c.head[0]);
    const std::string third = dashes_only(c.head[1]) ? std::string(w, kRule) : fit(c.head[1], w);
    l.lines.push_back({std::string(w, kRule), std::string(w, ' '), third, fit(c.head[2], w), std::string(w, kRule)});
  }
  inner.assign(cols.size(), "");
  for (size_t first = 0; first < cols.size();) {
    size_t last = first;
    while (last + 1 < cols.size() && l.continues[last + 1]) ++last;
    group_line(l, first, last, cols[first].head[0], inner);
    first = last + 1;
  }
  return l;
}

// The separator before column k (k == count: after the last one).
std::vector<std::string> separator(const Layout& l, size_t k, const std::vector<std::string>& inner) {
  const size_t n = l.width.size();
  const bool in_group = k > 0 && k < n && l.continues[k];
  const auto solid = [&](int line) { return line != 1 || !in_group; };
  std::vector<std::string> out;
  for (int line = 0; line < kLines; ++line) {
    if (!solid(line)) {
      out.push_back(inner[k]);
      continue;
    }
    const bool up = line > 0 && solid(line - 1);
    const bool down = line + 1 >= kLines || solid(line + 1);
    const bool left = k > 0 && is_rule(l, k - 1, line);
    const bool right = k < n && is_rule(l, k, line);
    out.push_back(std::string(1, junction(up, down, left, right)));
  }
  return out;
}

}  // namespace

FramedHeadings framed_headings(const std::vector<LayoutColumn>& cols) {
  std::vector<std::string> inner;
  const Layout l = column_lines(cols, inner);
  FramedHeadings f;
  for (size_t k = 0; k <= cols.size(); ++k) {
    if (k > 0) {
      f.lines.push_back(l.lines[k - 1]);
      f.separator.push_back(false);
    }
    f.lines.push_back(separator(l, k, inner));
    f.separator.push_back(true);
  }
  return f;
}

}  // namespace vd::vdremt::jurlist
