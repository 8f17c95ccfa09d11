#include "reference/partners/d394t_schema.h"

namespace vd::schema {

namespace {

dbf::Field C(const char* name, uint16_t width) { return {name, 'C', width, 0}; }
dbf::Field D(const char* name) { return {name, 'D', 8, 0}; }

const dbf::Field kNbUpd{"NB_UPD", 'N', 3, 0};

// A correspondence key is four characters wide on both sides, so that the
// key an operation row names lines up with the pattern of its rows.  The
// SP1C* (sales) and SP1D* (purchases) codes name the VAT journal columns
// that receive an operation code's amounts.
TableLayout make_p1() {
  TableLayout t{"p1", "P1", "Corespondente TVA", {}, {{"P1", "SP1020+SP102A+SP102B"}}, "SP1020+SP102A+SP102B"};
  t.fields = {C("SP1020", 2),  C("SP102A", 5),  C("SP102B", 5),  C("SP1CT", 4),   C("SP1DT", 4),
              C("SP1EA1", 4),  C("SP1EA2", 1),  C("SP1EA21", 2), C("SP1EA22", 2), C("SP1EA6", 2),
              C("SP1FA1", 4),  C("SP1FA2", 1),  C("SP1FA21", 2), C("SP1FA22", 2), C("SP1FA6", 2),
              C("SP1EB1", 1),  C("SP1EB3", 4),  C("SP1EB4", 1),  C("SP1EB5", 1),  C("SP1FB1", 1),
              C("SP1FB3", 4),  C("SP1FB4", 1),  C("SP1FB5", 1),  C("SP1H2", 1),   C("SP1H21", 1),
              C("SP1H6", 2),   C("SP1H61", 30), C("SP1H62", 10), C("SP1H63", 3),  C("SP1O", 40),
              C("SP1C1", 6),   C("SP1C2", 6),   C("SP1C31", 6),  C("SP1C32", 6),  C("SP1C4", 6),
              C("SP1C8", 6),   C("SP1D1", 6),   C("SP1D2", 6),   C("SP1D3", 6),   C("SP1D4", 6),
              C("SP1D8", 6),   kNbUpd};
  return t;
}

TableLayout make_x2() {
  TableLayout t{"x2", "X2", "Numerotare documente", {}, {}, "SX2B1+STR(YEAR(SX2A1),4)"};
  t.fields = {D("SX2A1"),       D("SX2A2"),       C("SX2B1", 4),   C("SX2C0", 2),  C("SX2D0", 3),
              C("SX2D1", 12),   C("SX2D2", 12),   C("SX2E1", 6),   C("SX2E2", 6),  C("SX2EPI", 2),
              C("SX2F1", 60),   C("SX2F2", 60),   C("SX2O", 50),   kNbUpd};
  t.indexes = {{"X2", "SX2B1+STR(YEAR(SX2A1),4)"},
               {"X2S", "SX2B1+SX2D0+DTOS(SX2A1)"},
               {"X2R", "SX2B1+SX2D0+SX2D1"},
               {"X2F", "SX2B1+SX2E1"}};
  return t;
}

}  // namespace

const TableLayout& p1() { static const TableLayout t = make_p1(); return t; }
const TableLayout& x2() { static const TableLayout t = make_x2(); return t; }

const std::vector<const TableLayout*>& d394t_tables() {
  static const std::vector<const TableLayout*> all = {&p1(), &x2()};
  return all;
}

}  // namespace vd::schema
