// The progress window of the global check: a title, "Asteptati !", the
// running lines and a bar of blocks, one block a finished phase.
#include <algorithm>

#include "platform/console/console.h"
#include "vdremu/checks/report.h"

namespace vd::vdremu {

namespace {

const char kEmptyBlock[] = "\xB0\xB0\xB0\xB0";  // light shade in the 852 page
const char kFullBlock[] = "\xDB\xDB\xDB\xDB";   // full block

// A single window's state. under holds the saved screen only while open is true.
struct Monitor {
  std::string title;
  bool open = false;
  con::Rect area{};
  std::string under;  // the screen the window covers
  int blocks = 0;     // the bar's length
  int filled = 0;
  std::vector<std::string> lines;
};

Monitor& monitor() {
  static Monitor m;
  return m;
}

// For example, a 10-character title with 7 blocks needs max(10, 4*7+8) = 36; a 20-character line
// keeps 36; adding 4 for the frame gives 40.
int width_for(const Monitor& m) {
  size_t w = std::max<size_t>(m.title.size(), 4 * static_cast<size_t>(m.blocks) + 8);
  for (const std::string& l : m.lines) w = std::max(w, l.size());
  return static_cast<int>(w) + 4;
}

void paint(con::Console& c) {
  Monitor& m = monitor();
  con::Screen& s = c.screen();
  const con::Attr a = c.color();
  s.box(m.area, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ", a);
  // The usable text width: the frame's inner width less the two-column left margin.
  const int inner = m.area.right - m.area.left - 3;
  // The title is centred on the top border row.
  if (!m.title.empty()) (void)s.put(m.area.top, m.area.left + (inner + 4 - static_cast<int>(m.title.size())) / 2, m.title, a);
  int row = m.area.top + 1;
  (void)s.put(row++, m.area.left + 2, "Asteptati !", a);
  for (const std::string& l : m.lines) (void)s.put(row++, m.area.left + 2, l.substr(0, inner), a);
  std::string bar;
  // Blocks below filled are full, the rest are empty. Each block is 4 columns, and the bar is
  // centred within inner.
  for (int i = 0; i < m.blocks; ++i) bar += i < m.filled ? kFullBlock : kEmptyBlock;
  (void)s.put(row, m.area.left + 2 + (inner - 4 * m.blocks) / 2, bar, a);
  c.maybe_refresh();
}

void open_window(con::Console& c, const std::vector<std::string>& lines, int n) {
  Monitor& m = monitor();
  // At least one line, so the window always has a running row.
  m.lines = lines.empty() ? std::vector<std::string>{""} : lines;
  m.blocks = std::max(n, 0);
  m.filled = 0;
  con::Screen& s = c.screen();
  // Four rows over the lines: the two border rows, "Asteptati !" and the bar.
  const int height = static_cast<int>(m.lines.size()) + 4;
  // The width is clamped to the screen; longer lines are then cut to inner when painted.
  const int width = std::min(width_for(m), s.cols());
  const int top = std::max((s.rows() - height) / 2, 0), left = std::max((s.cols() - width) / 2, 0);
  m.area = {top, left, top + height - 1, left + width - 1};
  // The covered screen is saved before painting, so that ">" can put it back.
  m.under = s.save(m.area);
  m.open = true;
  paint(c);
}

}  // namespace

// "<<" sets the title from the first line and ">>" clears it; the title only shows at the next
// paint. "<" opens once, ">" closes, "-" sets lines and the filled count, and "." sets only lines.
// Without a console, ">" still marks the window closed.
void X_MONITOR(const std::string& op, const std::vector<std::string>& lines, int n) {
  Monitor& m = monitor();
  con::Console* c = con::current_console();
  if (op == "<<") {
    m.title = lines.empty() ? "" : lines.front();
  } else if (op == ">>") {
    m.title.clear();
  } else if (op == "<") {
    if (c && !m.open) open_window(*c, lines, n);
  } else if (op == ">") {
    if (c && m.open) {
      c->screen().restore(m.area, m.under);
      c->maybe_refresh();
    }
    m.open = false;
  } else if ((op == "-" || op == ".") && m.open && c) {
    // The window keeps the size it opened with: other lines are cut or blank.
    std::vector<std::string> shown(m.lines.size());
    std::copy_n(lines.begin(), std::min(lines.size(), shown.size()), shown.begin());
    m.lines = std::move(shown);
    // The filled count is clamped to the bar, so n = 9 with 7 blocks fills 7.
    if (op == "-") m.filled = std::clamp(n, 0, m.blocks);
    // The inside is cleared before repainting, so a shorter line leaves no trace of a longer one.
    c->screen().clear({m.area.top + 1, m.area.left + 1, m.area.bottom - 1, m.area.right - 1}, c->color());
    paint(*c);
  }
}

}  // namespace vd::vdremu
