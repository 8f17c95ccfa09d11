// The key, warning and error beeps.  The key and warning beeps also flash
// the bottom row in the warning colour, so that a station without sound
// still sees that something was refused.
#include <map>

#include "platform/console/console.h"
#include "ui/input/keys.h"
#include "ui/window/palette.h"

namespace vd {

namespace {

constexpr double kTick = 1.0 / 18.2;  // the PC clock tick that durations are counted in

// Instead of a sound: a pause that leaves waiting keys in the buffer, so
// that a refused key never costs the user the keys typed after it.
void pause() {
  con::Console& c = con::console();
  c.refresh();
  c.clock().sleep_ms(100);
}

void sound(bool silent, double hz, double ticks) {
  if (silent || !con::console().options().sound)
    pause();
  else
    con::console().tone(hz, ticks * kTick);
}

con::Attr main_colour(std::span<const con::Cell> row) {
  std::map<con::Attr, int> count;
  con::Attr best = row.empty() ? con::Attr{0x07} : row[0].attr;
  for (const con::Cell& c : row)
    if (++count[c.attr] > count[best]) best = c.attr;
  return best;
}

// The bottom row in the warning colour while the sound plays.
void flash_row(bool silent, double hz, double ticks) {
  con::Console& c = con::console();
  con::Screen& scr = c.screen();
  const int row = scr.max_row();
  const con::Rect r{row, 0, row, scr.max_col()};
  const std::string saved = scr.save(r);
  const con::Attr from = main_colour(scr.row(row));
  const con::Attr to = palette_attr(C_WARNING);
  for (int col = 0; col < scr.cols(); ++col) {
    con::Cell cell = scr.at(row, col);
    if (cell.attr == from) scr.put_cell(row, col, {cell.ch, to});
  }
  c.refresh();
  sound(silent, hz, ticks);
  scr.restore(r, saved);
}

}  // namespace

bool H_BEEPKEY(bool silent) {
  flash_row(silent, 150, 1);
  return silent;
}

bool H_BEEPWAR(bool silent) {
  flash_row(silent, 300, 5);
  return silent;
}

bool H_BEEPERR(bool silent) {
  if (silent || !con::console().options().sound) {
    pause();
  } else {
    con::console().tone(349, 3 * kTick);
    con::console().tone(300, 5 * kTick);
  }
  return silent;
}

}  // namespace vd
