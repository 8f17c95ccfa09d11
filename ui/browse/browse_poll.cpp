// Long scans of a browse: the keyboard polled between records so that a
// key typed meanwhile stops the scan, and the "Asteptati !" notice on the
// bottom row while many records are skipped.
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui/browse/browse_internal.h"
#include "ui/form/kind_support.h"
#include "ui/window/palette.h"

namespace vd::browse {

namespace {

constexpr int kMouseWaiting = -1000;

struct ScanState {
  int depth = 0;
  bool poll = false;
  int key = 0;       // the key that stopped the scan
  int skipped = 0;   // records read that failed the filters
  bool shown = false;
  std::string saved;  // the bottom row under the notice
};

ScanState& state() {
  static ScanState s;
  return s;
}

con::Rect bottom_row() {
  const con::Screen& s = con::console().screen();
  return {s.max_row(), 0, s.max_row(), s.max_col()};
}

void show_notice() {
  ScanState& s = state();
  con::Screen& scr = con::console().screen();
  s.saved = scr.save(bottom_row());
  s.shown = true;
  scr.fill(bottom_row(), ' ', palette_attr(C_NORMAL));
  kind::put(scr.max_row(), 0, "Asteptati !", C_BRIGHT);
}

void poll(const Window& w) {
  ScanState& s = state();
  if (!s.poll || s.key) return;
  const int next = con::console().nextkey();
  if (next == 0) return;
  // Mouse events stop the scan but stay for the run loop's own reader,
  // which tells clicks from double clicks.
  if (next >= con::K_MOUSEMOVE && next <= con::K_MBUTTONUP) {
    s.key = kMouseWaiting;
    return;
  }
  const int key = con::console().inkey(con::Wait::none());
  if (key_interrupts(w, key)) s.key = key;
}

}  // namespace

ScanScope::ScanScope(const Window&, bool poll) {
  ScanState& s = state();
  outer_ = s.depth++ == 0;
  if (!outer_) return;
  s.poll = poll;
  s.skipped = 0;
}

ScanScope::~ScanScope() {
  ScanState& s = state();
  --s.depth;
  if (!outer_) return;
  if (s.shown) con::console().screen().restore(bottom_row(), s.saved);
  s.shown = false;
  s.poll = false;
}

void note_record(const Window& w, bool passed) {
  ScanState& s = state();
  if (s.depth == 0) return;
  poll(w);
  if (!passed && ++s.skipped == 10 && !s.shown) show_notice();
}

bool interrupted() { return state().key != 0; }

int take_pending_key() {
  const int key = state().key;
  state().key = 0;
  return key == kMouseWaiting ? 0 : key;
}

}  // namespace vd::browse
