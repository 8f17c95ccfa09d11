/*
 * Builds the layout of each of the seven reference tables once and hands out references to it.
 * Each make_ function returns a TableLayout made of a lower-case name, an upper-case name, a
 * title, the fields as name, type letter, width and decimals, the orders as tag and key field, and
 * a last field name that is the first order's key. Each accessor keeps its layout in a
 * function-local static built on the first call, so every later call returns the same object.
 * reference_tables holds the addresses of those statics in catalogue order.
 */
#include "reference/pattern/ref_schema.h"

namespace vd::schema {

namespace {

using F = dbf::Field;

// The shared last field of every layout: numeric, 3 wide, no decimals.
const F kNbUpd{"NB_UPD", 'N', 3, 0};

TableLayout make_gest() {
  return {"gest", "GEST", "Gestiuni", {{"COD", 'C', 4, 0}, {"DENUM", 'C', 30, 0}, {"DESCR", 'C', 100, 0}, kNbUpd},
          {{"GEST", "COD"}}, "COD"};
}

TableLayout make_sect() {
  return {"sect", "SECT", "Sectii",
          {{"COD", 'C', 4, 0}, {"DENUM", 'C', 30, 0}, {"CIF", 'C', 15, 0}, {"DESCR", 'C', 100, 0}, kNbUpd},
          {{"SECT", "COD"}}, "COD"};
}

TableLayout make_jud() {
  return {"jud", "JUD", "Judete",
          {{"COD", 'C', 2, 0}, {"DENUM", 'C', 15, 0}, {"RES", 'C', 20, 0}, {"CODN_S", 'N', 2, 0}, kNbUpd},
          {{"JUD", "COD"}, {"JUDD", "DENUM"}}, "COD"};
}

TableLayout make_tari() {
  return {"tari", "TARI", "Tari",
          {{"COD", 'C', 3, 0}, {"DENUM", 'C', 20, 0}, {"PREFIX", 'C', 5, 0}, {"DECORA", 'N', 3, 0},
           {"OBS", 'M', 10, 0}, {"CODEU", 'C', 2, 0}, kNbUpd},
          {{"TARI", "COD"}, {"TARID", "DENUM"}}, "COD"};
}

// Localities are keyed on the name itself. DENUM is 20 wide, the same as LOCALITATE in the person
// and firm layouts. TARA is 3 wide and JUD 2 wide, the widths of a country's and a county's COD,
// so a code copied between these tables fits.
TableLayout make_loc() {
  return {"loc", "LOC", "Localitati",
          {{"DENUM", 'C', 20, 0}, {"TARA", 'C', 3, 0}, {"JUD", 'C', 2, 0}, {"CODPOSTAL", 'C', 7, 0},
           {"PREFIX", 'C', 5, 0}, {"DECORA", 'N', 3, 0}, {"OBS", 'M', 10, 0}, kNbUpd},
          {{"LOC", "DENUM"}, {"LOCT", "TARA"}}, "DENUM"};
}

// CODFIRMA is 7 wide, the width of a firm's COD; orders 3 and 4 sort persons by firm and by
// locality.
TableLayout make_per() {
  return {"per", "PER", "Persoane",
          {{"MARCA", 'C', 5, 0}, {"NUME", 'C', 30, 0}, {"LOCALITATE", 'C', 20, 0}, {"CODPOSTAL", 'C', 7, 0},
           {"ADR1", 'C', 40, 0}, {"ADR2", 'C', 40, 0}, {"TEL", 'C', 10, 0}, {"CODFIRMA", 'C', 7, 0},
           {"FUNCTIA", 'C', 15, 0}, {"TELF1", 'C', 15, 0}, {"TELF2", 'C', 15, 0}, {"TELF3", 'C', 15, 0},
           {"EMAIL", 'C', 40, 0}, {"OBS", 'M', 10, 0}, kNbUpd},
          {{"PER", "MARCA"}, {"PERN", "NUME"}, {"PERF", "CODFIRMA"}, {"PERL", "LOCALITATE"}}, "MARCA"};
}

TableLayout make_firm() {
  TableLayout t{"firm", "FIRM", "Firme",
                {{"COD", 'C', 7, 0}, {"INITIALE", 'C', 30, 0}, {"TIP", 'C', 10, 0}, {"DENUM", 'C', 50, 0},
                 {"COD1", 'C', 15, 0}, {"COD2", 'C', 15, 0}, {"CONTDB", 'C', 11, 0}, {"CONTCR", 'C', 11, 0},
                 {"LOCALITATE", 'C', 20, 0}, {"CODPOSTAL", 'C', 7, 0}, {"ADRS1", 'C', 40, 0},
                 {"ADRS2", 'C', 40, 0}, {"ADRP1", 'C', 40, 0}, {"ADRP2", 'C', 40, 0}, {"TEL1", 'C', 15, 0},
                 {"TEL2", 'C', 15, 0}, {"FAX", 'C', 15, 0}, {"TELEX", 'C', 40, 0}, {"WEB", 'C', 40, 0},
                 {"BANCA", 'C', 35, 0}, {"CONT", 'C', 29, 0}, {"CTVA", 'C', 29, 0}, {"MONEDA", 'C', 3, 0},
                 {"BANCA2", 'C', 35, 0}, {"CONT2", 'C', 29, 0}, {"MONEDA2", 'C', 3, 0}, {"OBS", 'M', 10, 0},
                 kNbUpd},
                {{"FIRM", "COD"}, {"FIRMI", "INITIALE"}, {"FIRML", "LOCALITATE"}, {"FIRMC", "COD1"}},
                "COD"};
  return t;
}

}  // namespace

// Each layout is built on the first call only and stays for the whole run, which lets
// reference_tables keep pointers to them.
const TableLayout& gest() { static const TableLayout t = make_gest(); return t; }
const TableLayout& sect() { static const TableLayout t = make_sect(); return t; }
const TableLayout& jud() { static const TableLayout t = make_jud(); return t; }
const TableLayout& tari() { static const TableLayout t = make_tari(); return t; }
const TableLayout& loc() { static const TableLayout t = make_loc(); return t; }
const TableLayout& per() { static const TableLayout t = make_per(); return t; }
const TableLayout& firm() { static const TableLayout t = make_firm(); return t; }

const std::vector<const TableLayout*>& reference_tables() {
  static const std::vector<const TableLayout*> all = {&gest(), &sect(), &jud(), &tari(), &loc(), &per(), &firm()};
  return all;
}

}  // namespace vd::schema
