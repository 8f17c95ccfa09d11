// What the xBase operators do to values, apart from raising errors: the VM
// raises when these report a type mismatch, and the compiler folds
// constants with the very same functions so that folding cannot change a
// result.
//
// Decimals of numeric results (what "?" and STR() show with SET FIXED OFF):
//   + -        the larger of the operands' decimals
//   *          the sum of the operands' decimals
//   / ** ^     SET DECIMALS
//   %          0 for two integers, else SET DECIMALS
// A result's width is left to the display rules (width 0).
#pragma once

#include "platform/xbase/runtime.h"

namespace xb::ops {

// Arithmetic.  false: the operand types do not fit the operator.
bool add(const Value& a, const Value& b, Value& out);
bool sub(const Value& a, const Value& b, Value& out);
bool mul(const Value& a, const Value& b, Value& out);
bool neg(const Value& a, Value& out);
bool step(const Value& a, int delta, Value& out);  // ++ and -- (numbers, dates)

enum class Div { Ok, Type, Zero };
Div div(const Value& a, const Value& b, int decimals, Value& out);
// A division of integers that leaves no remainder, worked out when a text
// is compiled: an integer, as the xBase compilers make of 4/2 (at run time
// every quotient shows SET DECIMALS).  false for any other division.
bool exact_quotient(const Value& a, const Value& b, Value& out);
Div mod(const Value& a, const Value& b, int decimals, Value& out);
bool pow(const Value& a, const Value& b, int decimals, Value& out);

// Comparison for = < <= > >= and !=.  SET EXACT OFF: strings compare up to
// the right operand's length ("ABC" = "AB", "A" = ""); ON: trailing blanks
// do not count.  Returns -1, 0 or 1; kMismatch when the types differ or do
// not order.  NIL equals only NIL (asked with for_equality).
constexpr int kMismatch = 2;
int compare(const Value& a, const Value& b, bool exact, bool for_equality);

// a == b: exact string equality; arrays, hashes, blocks and objects by
// identity; NIL == NIL.  false in ok for a type mismatch.
bool exact_equal(const Value& a, const Value& b, bool& ok);

// a $ b: substring of a text, element of an array, key of a hash.
bool contains(const Value& a, const Value& b, bool& ok);

// The longest text "+" builds; longer gives EG_STROVERFLOW.
constexpr size_t kMaxString = size_t(256) << 20;

}  // namespace xb::ops
