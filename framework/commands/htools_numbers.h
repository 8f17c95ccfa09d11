// Rounding, proportional distribution, number texts and amounts written in
// Romanian words.  Every function is also registered with the evaluator
// under its own name.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// --- Rounding (htools_numbers.cpp) -----------------------------------------
double DROUND(double n, int dec);  // to dec decimals, towards zero
double UROUND(double n, int dec);  // to dec decimals, away from zero
double TROUND(double n);           // to an integer; 0 < |n| < 1 gives +-1
double OROUND(double n);           // 0 when not positive, else at least 1
// a / b, 0 when b is 0; with dec, b and the result are rounded to dec.
double H_DIV(double a, double b, std::optional<int> dec = {});
// Shares weight * factor rounded to dec; with a total, the rounding
// difference goes to the share of largest magnitude (the first on ties).
std::vector<double> H_REPARTN(std::optional<double> total, const std::vector<double>& weights,
                              double factor, int dec);
// Right-aligned in width with leading zeros ("-0012"); asterisks on overflow.
std::string STR0(double n, int width = 15, int dec = 0);
// TRANSFORM with a Romanian decimal comma: "." and "," of the picture's
// template are exchanged before formatting and back in the result.
xb::Value H_TRANSFORM(xb::Runtime& rt, const xb::Value& value, std::string_view picture);

// --- Amounts in words (htools_words.cpp) -----------------------------------
// The integer part in words without blanks ("unamieunu"); "zero" for 0,
// "***" (or width asterisks) beyond 12 digits.  A number or a text of digits
// (up to an optional decimal point); any other text ends the program.
// Negative numbers are preceded by "minus".  With width >= 35 a group that
// would cross a line boundary moves to the next line behind "-" fill.
std::string H_NRLITERE(const xb::Value& number, int width = 0);
// "Un leu 00 bani", "Douazeci lei 50 bani", "Cinci EUR 25"; with a width the
// currency and the hundredths move to the next line when they do not fit and
// the whole is filled with "-" to a multiple of the width.
std::string H_MONLITERE(const xb::Value& amount, std::string_view currency = "lei", int width = 0);
std::string H_LEILITERE(const xb::Value& amount, int width = 0);

void register_number_helpers(xb::Registry& r);  // htools_numbers.cpp
void register_word_helpers(xb::Registry& r);    // htools_words.cpp

}  // namespace vd
