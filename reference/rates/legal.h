// Legal constants and interval functions.  Amounts fixed by law are kept as
// named constants in `cf` (order 1 COD) instead of being written into
// formulas; stepped scales are functions whose rows live in `funi` (order
// 1 COD + STR(ARGI, 15, 2)), read in ascending order of the lower bound,
// the first matching row deciding:
//
//   KIND  NAME (CF_NUME)                                     VALUE
//   "C"   Constanta                                          VALOARE
//   "D"   Cod pe baza de dictionar                           VALCOD, a term of the rubric named COD
//   "O"   Cod                                                VALCOD
//   "F"   Functie cu cota fixa pe intervale zecimale         CFIX where ARGI <= X < ARGS
//   "I"   Functie cu cota fixa pe intervale intregi          CFIX where ARGI <= X <= ARGS (bounds rounded)
//   "P"   Functie cu cota progresiva                         CFIX + (X - ARGI) * CPRO / 100 where ARGI <= X <= ARGS
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/data/schema.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace schema {
const TableLayout& cf();
const TableLayout& funi();
}  // namespace schema

// The name of a kind; "" for any other letter.
std::string CF_NUME(std::string_view kind);

// The value of a constant or function for an argument, rounded to dec
// decimals when given.  Failures give 0 and a message: into *err when err
// is given, else shown as an error.  Messages name the field CALC_FLD set.
xb::Value COFCT(const xb::Value& code, const xb::Value& arg, std::optional<int> dec = std::nullopt,
                std::string* err = nullptr);

// The term a "D" constant names (NIL for other kinds); *name gets the
// term's name.
xb::Value CODICT(const xb::Value& code, std::string* name = nullptr, std::string* err = nullptr);

// The gross amount whose progressive function subtracted from it leaves
// `net`: *diff = gross - net.  false with a message (both 0) when none.
bool FUNI_INVCALC(const xb::Value& code, const xb::Value& net, double* diff, double* gross,
                  std::string* err);

// Sets (when given; trimmed) and returns the field being calculated.
std::string CALC_FLD(std::optional<std::string> name = std::nullopt);

// Part of the common lookups: the table open, order 1.  The name returned
// is an empty text.
bool VF_CF(const xb::Value& code, int* nb_upd = nullptr);
bool VF_FUNI(const xb::Value& key, int* nb_upd = nullptr);

// The picture of a numeric field of a catalogued table, from its structure:
// nines for the integer digits, a point and the decimals; integers only for
// kind "I".  Structures are cached per table; cf_funi_pict_reset() empties
// the cache.  A missing field ends the program.
std::string CF_FUNI_PICT(int entry, std::string_view field, std::string_view kind = "");
void cf_funi_pict_reset();

// The listing of constants and functions from the browse (X_WFILE): the
// print dialog, then one block per constant.  true when printed.
bool CF_PRINT();

void register_legal_functions(xb::Registry& r);

}  // namespace vd
