// Touch windows (kind "T"): screens for mouse or touch operation whose
// objects - buttons, labels, one-line edit fields and list grids - come
// from the rows of a descriptor table the user maintains.
//
// Descriptor table: every field is "S" + the alias in upper case + a suffix:
//   06 window code   A1 active ("D")   07 name   0701 caption
//   0702 type "Buton" / "Edit " / "Grid1" / "TextL"   0703 order
//   A2 locked, A3 framed ("D" or blank)   A4 colour index   A5 hot key code
//   A51 key label, A52 key explanation   B11..B14 box (top, left, bottom,
//   right) inside the window's contents   0711..0714 text lines
//   0721 edit picture   C1 access condition, C2 action, C3 validation
// The three expressions become blocks {|wthis, othis| ...}; an empty one
// is .T.
//
// Objects are script objects (classes HT_OBJECT, HT_BUTON, HT_LABEL,
// HT_GRID1, HT_EDIT).  Window slots: xItems the objects, xParams
// {lNoFrame, xCalc, lFuncKeys}, xState a hash with "PEDIT", "PGRID",
// "LASTCOMP", "CALC", "FUNCKEYS".
//
// Control codes.  A script drives an edit field with obj:sendkey(nKey),
// where -1 confirms the field and -2 reloads it from otext.  Those numbers
// are also the key codes of F2 and F3, so C++ never passes a key read from
// the keyboard as a number that could mean a command: keys travel as
// EditInput values whose kind says which they are, and only the script
// method turns -1 / -2 into commands.
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

inline constexpr int kTouchConfirm = -1;  // obj:sendkey() confirms the field
inline constexpr int kTouchReload = -2;   // obj:sendkey() reloads the buffer

// What an edit field receives: a key read from the keyboard or the mouse,
// or one of the two commands.
struct EditInput {
  enum Kind { Key, Confirm, Reload } kind = Key;
  int key = 0;
};

// The objects (array) of the active rows of window code `window`, in table
// order; an empty array when the table cannot be opened.
xb::Value HT_READTOUCHWDESCR(const std::string& alias, const std::string& window);

// A touch window over the objects; options {lNoFrame, xCalc, lFuncKeys}.
Window H_NEWTOUCHW(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                   const xb::Value& title, const xb::Value& palette, const xb::Value& objects,
                   const xb::Value& options = {});

// The first object of w (none: the active window) named name (trimmed) or,
// with an empty name, whose hot key is key; NIL when there is none.
xb::Value HT_GETOBJBYNAME(const std::string& name, int key, const Window& w = {});

// Checks a number typed as text.  A limit of none is not checked;
// no_zero / no_negative refuse zero / negative values.  error receives the
// message ("" when valid).
bool HT_VALSNR(const std::string& text, std::optional<int> int_digits, std::optional<int> decimals,
               bool no_zero, bool no_negative, std::string* error = nullptr);

// Sends input to an object (edit fields and grids; others ignore it).
void touch_sendkey(const xb::Value& object, EditInput input);

void register_touch_functions(xb::Registry& r);

}  // namespace vd
