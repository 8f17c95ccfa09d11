// Numbering ranges: the records of the user file X2 ("Numerotare
// documente") say, for a journal and a period of validity, which series,
// special-regime numbers and invoice numbers a document may take.  The
// functions work on the table open under the alias x2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"

namespace vd {

// Positions x2 on the first range of the journal (padded to 4) for the
// date whose series begins with the series given: first among the ranges
// that began in the date's year, then among those of earlier years still
// valid on it (the latest year first).  flags is reset and collects "s" (a
// range of the series) and "d" (one valid on the date).
bool X2_1SRINT(std::string& flags, std::string_view journal, xb::Date date, std::string_view series);
// As X2_1SRINT; the range must also admit the special-regime number (not
// asked of "FA" and "FB" ranges, flag "r") and the invoice number.  The
// document type is the caller's; the range's own kind decides.
bool X2_2SRINT(std::string& flags, std::string_view journal, xb::Date date, std::string_view type,
               std::string_view series, std::string_view nrrs, std::string_view nrfac);
// The current range's test: its series begins with the series given
// ("s"), then its validity covers the date ("d").
bool VAL_1X2(std::string& flags, std::string_view series, xb::Date date);

// The highest special-regime and invoice numbers of the current range.  A
// following range that starts below the current one is an error of the
// file: it is reported and the range admits no number ("").
std::string X2_MAXNRRS();
std::string X2_MAXNRDOC();

// The message for numbers outside every range, by the flags collected.
std::string X2_MESERR_NRDOC(std::string_view flags, xb::Date date, std::string_view series);
// The number less one: its counter decremented, width kept ("F0100" ->
// "F0099"; zeros wrap to nines).
std::string X_DECRNRDOC(std::string_view number);

// The range picker over x2.  document: an array of DATADOC, NRJUR, TIPD,
// INTRS, NRRS, NRFAC in that order (as many as known; an element may also
// be a {name, value} pair).  ret: NIL types nothing, false the series,
// true the series and Enter.
bool HLP_NRRS(const xb::Value& document, const xb::Value& ret);

namespace x2 {

inline constexpr const char* kIncoherent = "incoerenta in fisierul Numerotare dcumente";

// The table open under x2 (nullptr when it is not open).
dbf::Table* table();

// The current range with its highest numbers.
struct Range {
  std::string kind, series, rs_first, rs_last, nr_first, nr_last;
};
Range current();

// Whether n lies between first and last (numbers compared as such).
bool admits(std::string_view first, std::string_view last, std::string_view n);
// Whether the range's numbers leave the special-regime number out.
bool without_nrrs(const Range& r);

// A range as typed, about to be saved (self: its record, 0 for a new one).
struct Typed {
  std::string journal, series, rs_first, nr_first;
  uint32_t self = 0;
};
// The incoherence message when the typed range would start below the
// range before it or above the one after it (orders 3 and 4), so that a
// range's highest number could no longer be found; "" when it may be saved.
std::string save_refusal(const Typed& typed);

}  // namespace x2

void register_x2_functions(xb::Registry& r);

}  // namespace vd
