/*
 * Builds the layouts of the four tables around the goods catalogue: units (um), article groups
 * (grm) and the two article relations (furn, clie). Each layout is built once, on its accessor's
 * first call, into a function-local static and is handed out by reference. umgrm_tables gathers
 * pointers to those statics. furn and clie come from one builder and differ only in alias, file,
 * title and firm field name.
 */
#include "goods/catalog/umgrm_schema.h"

namespace vd::schema {

namespace {

using F = dbf::Field;

// Change counter, appended as the last field of every layout here: numeric, 3 wide, no decimals.
const F kNbUpd{"NB_UPD", 'N', 3, 0};

TableLayout make_um() {
  return {"um", "UM", "Unitati de masura",
          {{"COD", 'C', 3, 0}, {"CODN", 'C', 3, 0}, {"DENUM", 'C', 30, 0}, kNbUpd},
          {{"UM", "COD"}}, "COD"};
}

// The group code is 6 wide: the stock account functions key on it too.
TableLayout make_grm() {
  return {"grm", "GRM", "Grupe de articole",
          {{"COD", 'C', 6, 0}, {"DENUM", 'C', 30, 0}, {"UM", 'C', 3, 0}, {"CONTV", 'C', 11, 0},
           {"ADCG", 'N', 5, 1}, {"ADCD", 'N', 5, 1}, kNbUpd},
          {{"GRM", "COD"}}, "COD"};
}

// Widths are firm 7, group 6, article 15; their sum of 28 matches the padded keys built in
// rel_table.cpp. The indexes are named after the file plus a suffix, so "FURN" gives FURN
// (firm+GRUPA+MARFA), FURNG (GRUPA+MARFA) and FURNM (MARFA). The last argument repeats the first
// index's expression.
TableLayout make_relation(const char* alias, const char* file, const char* user, const char* firm) {
  const std::string f = firm;
  return {alias, file, user,
          {{firm, 'C', 7, 0}, {"GRUPA", 'C', 6, 0}, {"MARFA", 'C', 15, 0}, {"OBS1", 'C', 50, 0},
           {"OBS2", 'C', 50, 0}, kNbUpd},
          {{file, f + "+GRUPA+MARFA"}, {std::string(file) + "G", "GRUPA+MARFA"}, {std::string(file) + "M", "MARFA"}},
          f + "+GRUPA+MARFA"};
}

}  // namespace

const TableLayout& um() { static const TableLayout t = make_um(); return t; }
const TableLayout& grm() { static const TableLayout t = make_grm(); return t; }
const TableLayout& furn() {
  static const TableLayout t = make_relation("furn", "FURN", "Furnizori/articole", "FURN");
  return t;
}
const TableLayout& clie() {
  static const TableLayout t = make_relation("clie", "CLIE", "Clienti/articole", "CLIE");
  return t;
}

// The order is um, grm, furn, clie.
const std::vector<const TableLayout*>& umgrm_tables() {
  static const std::vector<const TableLayout*> all = {&um(), &grm(), &furn(), &clie()};
  return all;
}

}  // namespace vd::schema
