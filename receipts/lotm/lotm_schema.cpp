/*
 * Builds the lotm table layout the first time lotm() is called and then returns that same static
 * instance each time. The layout holds 30 fields, the four index tags and the key expression
 * NRTRAN+CODMAT+GEST, which matches the first tag. Code elsewhere reads field widths from the open
 * table instead of repeating them.
 */
#include "receipts/lotm/lotm_schema.h"

namespace vd::schema {

namespace {

// Unit prices carry four decimals so that a build-up of small costs does
// not lose its pennies; quantities three.
TableLayout make_lotm() {
  // The tags are listed in the order numbers that code selects with set_order(n): LOTM is 1, LOTMG
  // 2, LOTMC 3 and LOTMT 4. Moving an entry in this list changes which index every such call uses.
  // STOCI and IESIRI share one width and scale, so their difference keeps three decimals.
  return {"lotm",
          "LOTM",
          "Loturi de intrare/stoc",
          {{"NRTRAN", 'C', 6, 0},    {"CODMAT", 'C', 15, 0},   {"GEST", 'C', 4, 0},      {"GRUPA", 'C', 6, 0},
           {"CONT", 'C', 11, 0},     {"TIPGEST", 'C', 2, 0},   {"TIP", 'C', 1, 0},       {"METSTOC", 'C', 4, 0},
           {"MONEDA", 'C', 3, 0},    {"STOCI", 'N', 14, 3},    {"IESIRI", 'N', 14, 3},   {"UMAMB", 'C', 3, 0},
           {"FCTCV", 'N', 10, 3},    {"PACHDOL", 'N', 15, 4},  {"PACH", 'N', 15, 4},     {"PINVAMA", 'N', 15, 4},
           {"PVAMA", 'N', 15, 4},    {"PACCR", 'N', 15, 4},    {"PTAXE", 'N', 15, 4},    {"PCHELT", 'N', 15, 4},
           {"PINI", 'N', 15, 4},     {"PINR", 'N', 15, 4},     {"PLIV", 'N', 15, 4},     {"PVIN", 'N', 15, 4},
           {"PCONT", 'N', 15, 4},    {"CIST", 'N', 15, 2},     {"DATAEXP", 'D', 8, 0},   {"OBS", 'C', 20, 0},
           {"CENTLOT", 'C', 11, 0},  {"NB_UPD", 'N', 3, 0}},
          {{"LOTM", "NRTRAN+CODMAT+GEST"}, {"LOTMG", "GEST+CODMAT"}, {"LOTMC", "CODMAT"}, {"LOTMT", "NRTRAN"}},
          "NRTRAN+CODMAT+GEST"};
}

}  // namespace

// A function-local static is built once, on first use, and C++ makes that first initialisation
// thread-safe.
const TableLayout& lotm() { static const TableLayout t = make_lotm(); return t; }

}  // namespace vd::schema
