// The receipts' tests and their second-station program: the demo database
// (working month March 2026) with a firm under VAT on collection, and the
// payments table inc and the transport user file f5 catalogued in USER/;
// the program started on it with the receipts' functions, tran and the
// tables it names open.
#pragma once

#include <string>
#include <vector>

#include "documents/functions.h"
#include "goods/catalog/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "receipts/functions.h"
#include "receipts/tran/tran_schema.h"
#include "tests/reference/refpattern_fixture.h"
#include "tools/vdinit/demo_db.h"

namespace vd::trantest {

using reftest::areas;
using reftest::padr_text;
using reftest::rt;
using xb::Value;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// Payments: order 3 is document number + document kind.
inline const schema::TableLayout& inc() {
  static const schema::TableLayout t{"inc", "INC", "Incasari si plati",
                                     {{"NRFAC", 'C', 6, 0}, {"TIPFACT", 'C', 1, 0}, {"SUMA", 'N', 15, 2},
                                      {"NB_UPD", 'N', 3, 0}},
                                     {{"INC1", "NRFAC"}, {"INC2", "TIPFACT"}, {"INC3", "NRFAC+TIPFACT"}},
                                     "NRFAC"};
  return t;
}
// Road-transport declarations, keyed by document type + receipt number.
inline const schema::TableLayout& f5() {
  static const schema::TableLayout t{"f5", "F5", "Transport",
                                     {{"CHEIE", 'C', 11, 0}, {"SF5B22", 'C', 2, 0}, {"SF5B23", 'C', 2, 0}},
                                     {{"F51", "CHEIE"}}, "CHEIE"};
  return t;
}

inline dbf::Status build_receipts_db(const std::string& dir) {
  (void)dbf::WorkAreas::of(rt());
  vdinit::Options o;
  o.force = true;
  o.working_month = day(2026, 3, 1);
  dbf::Status s = vdinit::build(dir, o);
  if (s.ok())
    s = vdinit::add_records(dir, schema::firm(), {{{"COD", Value("1003")}, {"INITIALE", Value("GAMA TVA INC")},
                                                   {"TIP", Value("F&")}, {"LOCALITATE", Value("Bucuresti")}}});
  std::filesystem::create_directories(dir + "USER");
  if (s.ok()) s = schema::create_table(inc(), dir + "USER/");
  if (s.ok()) s = schema::create_table(f5(), dir + "USER/");
  return s;
}

inline void catalogue_user_tables() {
  H_NEWALIAS("inc", "USER", "INC", std::string("Incasari si plati"), std::vector<std::string>{"INC1", "INC2", "INC3"},
             std::string("NRFAC"));
  H_NEWALIAS("f5", "USER", "F5", std::string("Transport"), std::vector<std::string>{"F51"}, std::string("CHEIE"));
}

// The program on dir (a console must be set); logging is on.
inline void start_receipts(const std::string& dir) {
  reftest::start_program(dir);
  register_documents_functions(rt().registry());
  register_taxes_functions(rt().registry());
  register_stocklib_functions(rt().registry());
  register_catalog_functions(rt().registry());
  register_receipts_functions(rt().registry());
  rt().make_public("DATACURENTA");
  rt().assign("DATACURENTA", Value(day(2026, 3, 15)));
  catalogue_user_tables();
  H_LOGSTATE(true);
}

inline bool open_receipts() {
  return H_USEALIAS(AliasList{"tdoc", "tjur", "firm", "per", "gest", "dict", "lotm", "tran"}, Value(), "S");
}

inline dbf::Table* tran_table() { return areas().table(areas().area_of("tran")); }

// Stands on a receipt (order 1) with tran selected.
inline bool stand_on(const std::string& number) {
  dbf::Table* t = tran_table();
  return t && areas().select(areas().area_of("tran")).ok() && t->set_order(1).ok() &&
         t->seek(Value(padr_text(number, 6)), false).ok() && t->found();
}

}  // namespace vd::trantest
