// Numbers and dates as text, the way STR(), DTOC(), CTOD() and the "?"
// command show them.  The evaluator, the runtime library and the table
// engine all format through here so that they agree to the byte.
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace xb {

// Rounds half away from zero on the decimal value people see, so that
// round_decimal(2.675, 2) is 2.68 although the double is 2.67499999...
double round_decimal(double v, int dec);

// STR(v, width, dec): right-aligned in width, rounded to dec decimals;
// a number that does not fit fills the width with asterisks.  Places past
// the 15 significant digits a double carries show its exact value.
std::string str_number(double v, int width, int dec);
// The same written over the width bytes at out, for the common case (the
// fast rounding applies, width >= 1, 0..15 decimals); false, nothing
// written, otherwise: then str_number() gives the text.
bool write_number(double v, int width, int dec, char* out);

// The width and decimals a numeric shows with, as "?" and STR(n) use them:
//  - decimals: its own; with SET FIXED ON, SET DECIMALS;
//  - places before the point (sign included): a numeric with its own width
//    (a field, STR-shaped value) keeps them; any other (literals,
//    arithmetic results) has 10, or 20 when the value is above 9999999999
//    or below -999999999 (a literal of ten or more digits carries its own
//    width from the compiler: digits + 1);
//  - width = those places, plus the point and the decimals when there are
//    decimals.  So 1.50 shows as 13 places "         1.50", 10/4 under
//    SET DECIMALS 2 as "         2.50", and an N(8,2) field as 8.
// A number that does not fit shows asterisks, as STR() with a width does.
void display_shape(const Number& n, const Settings& s, int& width, int& dec);

// The "?" form of any value: text as is, numbers with their width, .T./.F.,
// dates per SET DATE, NIL, and the type name of arrays, blocks and objects.
std::string display(const Value& v, const Settings& s);

// DTOC / CTOD under the SET DATE format and SET EPOCH.
std::string dtoc(Date d, const Settings& s);
Date ctod(std::string_view text, const Settings& s);

}  // namespace xb
