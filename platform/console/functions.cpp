// Script functions of the console; the list is in functions.h.
#include "platform/console/functions.h"

#include <algorithm>
#include <cmath>

#include "platform/console/console.h"
#include "platform/xbase/format.h"

namespace con {

namespace {

using xb::Args;
using xb::Value;

Value number(double n) { return Value::num(n); }

int coord(const Args& a, size_t i, int def) {
  long long v = a.integer(i, def);
  return static_cast<int>(std::clamp<long long>(v, -100000, 100000));
}

// Arguments 1-4 as a rectangle, the whole screen where they are missing.
Rect rect_of(const Args& a) {
  Screen& s = console().screen();
  return {coord(a, 1, 0), coord(a, 2, 0), coord(a, 3, s.max_row()), coord(a, 4, s.max_col())};
}

// An optional colour argument: a colour pair, else the current colour.
Attr colour_arg(const Args& a, size_t i) {
  if (!a.has(i)) return console().color();
  return parse_color(a.str(i));
}

// --- Keys ------------------------------------------------------------------------

Value fn_inkey(Args& a) {
  unsigned mask = static_cast<unsigned>(a.integer(2, INKEY_ALL)) & INKEY_ALL;
  Wait w = Wait::none();
  if (a.has(1)) {
    double s = a.num(1);
    w = s == 0 ? Wait::forever() : std::isfinite(s) ? Wait::seconds(s) : Wait::none();
  }
  return number(console().inkey(w, mask ? mask : INKEY_ALL));
}

Value fn_lastkey(Args&) { return number(console().lastkey()); }

Value fn_nextkey(Args& a) {
  unsigned mask = static_cast<unsigned>(a.integer(1, INKEY_ALL)) & INKEY_ALL;
  return number(console().nextkey(mask ? mask : INKEY_ALL));
}

// Stuffs a text, a key code or an array of both.
void put_keys(Args& a, const Value& v) {
  Console& c = console();
  if (v.is_string()) {
    for (unsigned char b : v.str()) c.stuff(b);
  } else if (v.is_number()) {
    if (std::isfinite(v.n())) c.stuff(static_cast<int>(v.n()));
  } else if (v.is_array()) {
    for (const Value& item : v.arr())
      if (item.deref().is_string() || item.deref().is_number()) put_keys(a, item.deref());
  } else if (!v.is_nil()) {
    a.fail();
  }
}

Value fn_keyboard(Args& a) {
  console().clear_typeahead();
  put_keys(a, a[1]);
  return {};
}

Value fn_keyput(Args& a) {
  put_keys(a, a[1]);
  return {};
}

// --- Cursor and output -------------------------------------------------------------

Value fn_setcursor(Args& a) {
  Screen& s = console().screen();
  int old = static_cast<int>(s.cursor_shape());
  if (a.has(1)) {
    long long n = a.integer(1);
    if (n >= 0 && n <= 4) s.set_cursor_shape(static_cast<CursorShape>(n));
  }
  return number(old);
}

Value fn_row(Args&) { return number(console().screen().cursor_row()); }
Value fn_col(Args&) { return number(console().screen().cursor_col()); }
Value fn_maxrow(Args&) { return number(console().screen().max_row()); }
Value fn_maxcol(Args&) { return number(console().screen().max_col()); }

Value fn_setpos(Args& a) {
  console().screen().set_cursor(coord(a, 1, 0), coord(a, 2, 0));
  return {};
}

Value fn_dispout(Args& a) {
  Attr colour = colour_arg(a, 2);
  console().write(xb::display(a[1], a.rt().settings()), colour);
  return {};
}

Value fn_setcolor(Args& a) {
  std::string old = console().colors().to_string();
  if (a.has(1)) console().set_colors(a.str(1));
  return Value(old);
}

Value fn_colorselect(Args& a) {
  long long n = a.integer(1, kStandard);
  if (n >= 0 && n < kColorSlots) console().select_color(static_cast<ColorSlot>(n));
  return {};
}

Value fn_savescreen(Args& a) { return Value(console().screen().save(rect_of(a))); }

Value fn_restscreen(Args& a) {
  console().screen().restore(rect_of(a), a.str(5));
  console().maybe_refresh();
  return {};
}

std::string frame_arg(const Args& a) {
  if (!a.has(5)) return std::string(box_frame(Box::Single));
  if (a[5].is_string()) return a.str(5);
  switch (a.integer(5)) {
    case 2: return std::string(box_frame(Box::Double));
    case 3: return std::string(box_frame(Box::SingleDouble));
    case 4: return std::string(box_frame(Box::DoubleSingle));
    default: return std::string(box_frame(Box::Single));
  }
}

Value fn_dispbox(Args& a) {
  Rect r{coord(a, 1, 0), coord(a, 2, 0), coord(a, 3, 0), coord(a, 4, 0)};
  Screen& s = console().screen();
  s.box(r, frame_arg(a), colour_arg(a, 6));
  s.set_cursor(r.top + 1, r.left + 1);
  console().maybe_refresh();
  return {};
}

Value fn_scroll(Args& a) {
  console().screen().scroll(rect_of(a), coord(a, 5, 0), coord(a, 6, 0), console().color(kStandard));
  console().maybe_refresh();
  return {};
}

Value fn_dispbegin(Args&) {
  console().dispbegin();
  return {};
}

Value fn_dispend(Args&) {
  console().dispend();
  return {};
}

Value fn_dispcount(Args&) { return number(console().dispcount()); }

Value fn_tone(Args& a) {
  console().tone(a.num(1, 0), a.num(2, 0) / 18.2);
  return {};
}

// --- Mouse -----------------------------------------------------------------------

Value fn_mrow(Args&) { return number(console().mouse().row); }
Value fn_mcol(Args&) { return number(console().mouse().col); }
Value fn_mpresent(Args&) { return Value(console().mouse_present()); }
Value fn_mleftdown(Args&) { return Value(console().mouse().left); }
Value fn_mrightdown(Args&) { return Value(console().mouse().right); }
Value fn_iscolor(Args&) { return Value(true); }

const xb::FunctionEntry kFunctions[] = {
    {"INKEY", fn_inkey},         {"LASTKEY", fn_lastkey},       {"NEXTKEY", fn_nextkey},
    {"KEYBOARD", fn_keyboard},   {"__KEYBOARD", fn_keyboard},   {"HB_KEYPUT", fn_keyput},
    {"SETCURSOR", fn_setcursor}, {"ROW", fn_row},               {"COL", fn_col},
    {"MAXROW", fn_maxrow},       {"MAXCOL", fn_maxcol},         {"SETPOS", fn_setpos},
    {"DEVPOS", fn_setpos},       {"DISPOUT", fn_dispout},       {"SETCOLOR", fn_setcolor},
    {"COLORSELECT", fn_colorselect}, {"SAVESCREEN", fn_savescreen}, {"RESTSCREEN", fn_restscreen},
    {"DISPBOX", fn_dispbox},     {"SCROLL", fn_scroll},         {"DISPBEGIN", fn_dispbegin},
    {"DISPEND", fn_dispend},     {"DISPCOUNT", fn_dispcount},   {"TONE", fn_tone},
    {"MROW", fn_mrow},           {"MCOL", fn_mcol},             {"MPRESENT", fn_mpresent},
    {"MLEFTDOWN", fn_mleftdown}, {"MRIGHTDOWN", fn_mrightdown}, {"ISCOLOR", fn_iscolor},
};

}  // namespace

XB_REGISTRATION void register_console_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace con
