/*
 * Layouts of the three description tables: cmps for fields, cmpf for formulas, tfl for windows.
 * Each layout is built on first call and kept in a function-local static, so callers share one
 * instance. The helpers C, N, L and M make character, numeric, logical and memo fields, and each
 * layout ends with NB_UPD. userfile_definition_tables lists the three in that order.
 */
#include "userfiles/model/sal_schema.h"

#include <string>

namespace vd::schema {

namespace {

dbf::Field C(std::string name, uint16_t width) { return {name, 'C', width, 0}; }
dbf::Field N(std::string name, uint16_t width, uint8_t dec = 0) { return {name, 'N', width, dec}; }
dbf::Field L(std::string name) { return {name, 'L', 1, 0}; }
// Memo fields take a fixed width of 10.
dbf::Field M(std::string name) { return {name, 'M', 10, 0}; }

const dbf::Field kNbUpd{"NB_UPD", 'N', 3, 0};

TableLayout make_cmps() {
  TableLayout t{"cmps", "CMPS", "Campuri", {}, {}, "COMP"};
  // These are the columns read_field reads, COMP being the 6-character code that the index orders
  // on.
  t.fields = {C("COMP", 6),  C("DENUM", 30), C("TIP", 1),  N("LGE", 3),  N("LGZ", 2),   C("COND", 6),
              C("RUBR", 12), C("FISN", 4),   C("FVAL", 100), C("FINI", 100), C("FF", 20), C("TF", 50),
              C("FG", 20),   C("TG", 20),    C("LL", 15),  C("TL1", 50), C("TL2", 50),  C("TL3", 50),
              C("TL4", 50)};
  // Export condition fields E1..E9, then EA..EJ.
  for (char c : std::string("123456789ABCDEFGHIJ")) t.fields.push_back(C(std::string("E") + c + "COND", 6));
  // DESCH is read as the field's open flag.
  t.fields.push_back(L("DESCH"));
  t.fields.push_back(L("REZ"));
  t.fields.push_back(L("REZL"));
  t.fields.push_back(kNbUpd);
  t.indexes = {{"CMPS", "COMP"}};
  return t;
}

TableLayout make_cmpf() {
  // The key COMP+FEXP+TIPF keeps all formulas of one code together, which lets a seek on the code
  // followed by blank FEXP find its calculation formulas.
  TableLayout t{"cmpf", "CMPF", "Formule", {}, {}, "COMP+FEXP+TIPF"};
  t.fields = {C("COMP", 6), C("FEXP", 2), C("TIPF", 30), M("FCALC"), kNbUpd};
  t.indexes = {{"CMPF", "COMP+FEXP+TIPF"}};
  return t;
}

TableLayout make_tfl() {
  TableLayout t{"tfl", "TFL", "Ferestre", {}, {}, "FIS+ORD+NR"};
  t.fields = {C("FIS", 2), C("ORD", 1), C("TIP", 8), C("NR", 2), C("DENUM", 30), C("GRUT_DA", 5), C("GRUT_NU", 5),
              C("TIPF", 5), C("TIPL", 1)};
  for (int i = 1; i <= 6; ++i) t.fields.push_back(C("OPER" + std::to_string(i), 100));
  for (int i = 1; i <= 4; ++i) t.fields.push_back(C("EXPL" + std::to_string(i), 50));
  t.fields.push_back(C("FILC", 6));
  t.fields.push_back(C("FILV", 100));
  t.fields.push_back(C("FILT", 100));
  for (int i = 1; i <= 3; ++i) t.fields.push_back(C("GR" + std::to_string(i), 6));
  for (int i = 1; i <= 3; ++i) t.fields.push_back(C("FF" + std::to_string(i), 1));
  t.fields.push_back(N("NFLUT", 2));
  t.fields.push_back(N("NCOL", 3));
  t.fields.push_back(N("LAT", 4));
  t.fields.push_back(kNbUpd);
  t.indexes = {{"TFL", "FIS+ORD+NR"}};
  return t;
}

}  // namespace

// Function-local statics are built once, on first use, and C++ makes that first initialisation
// thread-safe.
const TableLayout& cmps() { static const TableLayout t = make_cmps(); return t; }
const TableLayout& cmpf() { static const TableLayout t = make_cmpf(); return t; }
const TableLayout& tfl() { static const TableLayout t = make_tfl(); return t; }

const std::vector<const TableLayout*>& userfile_definition_tables() {
  // The pointers refer to the statics above, so they stay valid for the whole run.
  static const std::vector<const TableLayout*> all = {&cmps(), &cmpf(), &tfl()};
  return all;
}

}  // namespace vd::schema
