// Column sums of a browse (Ctrl T, Alt T): the sum by sign of a numeric
// column over the passing records, or their count for other columns.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/text.h"
#include "platform/xbase/transform.h"
#include "ui/form/block.h"
#include "ui/browse/browse_internal.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/palette.h"

namespace vd {

using namespace browse;

// Every value counts in total and count and then in exactly one of the sign groups; adding 3, -2
// and 0 gives total 1, count 3, and one each of positives, negatives and zeros.
void SumTotals::add(double v) {
  total += v;
  ++count;
  if (v > 0) positive += v, ++positives;
  else if (v < 0) negative += v, ++negatives;
  else ++zeros;
}

// A picture of only nines with at most one point keeps its decimals in a 15-character picture:
// "999.99" has its point at 3, dec = 6 - 3 - 1 = 2, giving twelve nines, a point and "99". Any
// other picture gets the default.
std::string sum_picture(const std::string& pic) {
  const size_t point = pic.find('.');
  const bool nines = !pic.empty() && pic.find_first_not_of("9.") == std::string::npos &&
                     std::count(pic.begin(), pic.end(), '.') <= 1;
  if (!nines) return "999999999999.99";
  const size_t dec = point == std::string::npos ? 0 : pic.size() - point - 1;
  if (dec == 0) return std::string(15, '9');
  return std::string(15 - dec - 1, '9') + "." + std::string(dec, '9');
}

namespace {

std::string fmt(double v, const std::string& pic) {
  return xb::transform(xb::Value::num(v, 4), pic, xb::Runtime::current().settings());
}

// The label is fitted to 14 characters; with a zero count the mean is shown as 0 instead of
// dividing.
std::string sum_line(const char* label, double sum, long count, const std::string& pic) {
  const double mean = count ? sum / static_cast<double>(count) : 0.0;
  return kind::fit(label, 14) + fmt(sum, pic) + "    " + fmt(static_cast<double>(count), "9999999") + "  " +
         fmt(mean, pic);
}

void show_sums(const Window& sw, const SumTotals& s, const std::string& pic) {
  const int r = sw.num(W_ORIGINROW) + 1, c = sw.num(W_ORIGINCOL) + 1;
  kind::put(r, c, sum_line("TOTAL:", s.total, s.count, pic), C_NORMAL);
  kind::put(r + 1, c, std::string(61, '-'), C_NORMAL);
  kind::put(r + 2, c, sum_line("d.c. pozitive", s.positive, s.positives, pic), C_NORMAL);
  kind::put(r + 3, c, sum_line("     negative", s.negative, s.negatives, pic), C_NORMAL);
  // Nineteen spaces are the 15-character sum picture plus its four-space gap, so the zero count
  // lines up under the other counts.
  kind::put(r + 4, c, kind::fit("     zero", 14) + std::string(19, ' ') + fmt(static_cast<double>(s.zeros), "9999999"),
            C_NORMAL);
}

void show_count(const Window& sw, const SumTotals& s) {
  kind::put(sw.num(W_ORIGINROW) + 1, sw.num(W_ORIGINCOL) + 1,
            "Numar articole selectate: " + fmt(static_cast<double>(s.count), "999,999,999"), C_NORMAL);
}

// Whether a key typed during the scan stops it (Esc: no wait at the end).
int poll_key() {
  // nextkey is checked first so that inkey runs only when a key is waiting; the scan never blocks
  // here.
  if (con::console().nextkey() == 0) return 0;
  return con::console().inkey(con::Wait::none());
}

// Copied by value into the sum window's block, so the browse handle and picture outlive
// browse_sum.
struct SumRun {
  Window browse;
  bool numeric = false;
  std::string pic;
};

xb::Value run_sum(const Window& sw, const SumRun& run) {
  // Its own AreaScope restores the previous area and order when the scan ends.
  AreaScope area(run.browse, false);
  dbf::Table* t = area.table();
  const xb::Value* c = column_at(run.browse, current_column(run.browse));
  if (!t || !c) return {};
  const uint32_t keep = t->recno();
  SumTotals s;
  int stop = 0;
  // Visits only the records first and step accept, so the index range and column filters apply;
  // values that are not numbers add 0 and still count.
  for (bool more = first(run.browse, *t); more && !stop; more = step(run.browse, *t, 1)) {
    const xb::Value v = column_value(*c);
    s.add(v.deref().is_number() ? v.deref().n() : 0.0);
    // The display is redrawn and a key polled every 100 records; any key stops the scan.
    if (s.count % 100 == 0) {
      run.numeric ? show_sums(sw, s, run.pic) : show_count(sw, s);
      stop = poll_key();
    }
  }
  run.numeric ? show_sums(sw, s, run.pic) : show_count(sw, s);
  (void)t->go_to(keep);
  // Any stopping key beeps; Esc also skips the closing prompt, while other keys still show it and
  // wait.
  if (stop) H_BEEPKEY();
  if (stop == con::K_ESC) return {};
  kind::put(sw.num(W_BOTTOM) - 1, sw.num(W_ORIGINCOL) + 1, "Apasati orice pentru continuare", C_BRIGHT);
  con::console().inkey(con::Wait::forever());
  return {};
}

using xb::text::trim;

// Alt T on a column that is not numeric: the installation's own command
// for a column's contents, when it has one.
void column_contents() {
  // Runs X_CONT only when the catalog has a gcmd entry and the list holds an item with exactly
  // that code; its result is discarded. Otherwise it beeps.
  if (catalog_entry("gcmd") > 0) {
    for (const GcmdListItem& item : GCMD_LIST("X_CONT")) {
      if (item.code != "X_CONT") continue;
      std::string result;
      (void)GCMD_EXEC("X_CONT", "", result);
      return;
    }
  }
  H_BEEPKEY();
}

}  // namespace

void browse_sum(const Window& w, bool general) {
  const xb::Value* c = column_at(w, current_column(w));
  if (!c) return H_BEEPKEY(), void();
  SumRun run{w, false, sum_picture(text(*c, FC_PICTURE))};
  {
    AreaScope area(w, false);
    // The column is judged numeric from one evaluation in the browse's area; the scope closes at
    // the brace, so the area is restored before the window opens.
    run.numeric = area.table() && column_value(*c).deref().is_number();
  }
  if (general && !run.numeric) return column_contents();
  const con::Screen& scr = con::console().screen();
  const int bottom = w.num(W_BOTTOM), centre = (w.num(W_LEFT) + w.num(W_RIGHT)) / 2;
  // Nine rows by 63 columns inside the frame (the title is as wide), or
  // five by 41: the figures, a blank row and the closing prompt.
  const int rows = (run.numeric ? 9 : 5) + 2, cols = (run.numeric ? 63 : 41) + 2;
  // A numeric window of 11 rows ends just above the browse bottom, and a count window of 7 rows
  // ends at it; neither starts above row 4.
  const int top = std::max(bottom - (run.numeric ? 11 : 6), 4);
  // The sum window is centred on the browse (left edge at centre - 31 for a 65-wide frame), while
  // the count window is centred on the screen.
  const int left = run.numeric ? std::max(centre - 31, 2) : std::max((scr.cols() - cols) / 2, 0);
  std::string head = trim(text(*c, FC_HEADING));
  // The heading is right-aligned in 32 characters after "Suma "; a heading longer than 32 gets no
  // padding.
  const xb::Value title = run.numeric ? xb::Value("Suma " + std::string(32 - std::min<size_t>(32, head.size()), ' ') +
                                                  head + "   Nr.articole      Media ")
                                      : xb::Value();
  // The edges are clipped to the screen; the block gets the sum window as its first argument and
  // runs the scan on it.
  Window sw = H_NEWWINDOW("mO", top, left, std::min(top + rows - 1, scr.max_row()), std::min(left + cols - 1, scr.max_col()),
                          title, {}, {}, {}, native_block([sw_run = run](xb::Runtime&, std::span<xb::Value> a) {
                            return run_sum(Window::from(a.empty() ? xb::Value() : a[0]), sw_run);
                          }));
  sw.set(W_BOTTOMROW, xb::Value(""));  // its own prompt is inside; nothing waits on the bottom row
  H_POPUPWINDOW(sw);
}

void H_SUMCOL() {
  const Window a = H_ACTWINDOW();
  // For windows of kind 'f' or 'b', queues Ctrl T (letter 20) so that the browse's own key
  // handling starts the sum; any other window beeps.
  if (a && (a.kind() == 'f' || a.kind() == 'b')) return con::console().stuff(con::K_CTRL_LETTER + 20);
  H_BEEPKEY();
}

void H_CONTCOL() {
  const Window a = H_ACTWINDOW();
  if (a && (a.kind() == 'f' || a.kind() == 'b')) return con::console().stuff(con::K_ALT_T);
  H_BEEPKEY();
}

}  // namespace vd
