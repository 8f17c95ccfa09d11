// The cash register browse's tests: the demo database in a throw-away
// folder with a handful of cash documents of its own (the lei cash desk
// MIC, the lei bank MIBRO left empty, a euro bank MIBEU of the family
// MIB), the program started on it in this process and seen through a
// 25 x 80 virtual console that takes scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "documents/journals/tjur.h"
#include "framework/data/journal.h"
#include "goods/catalog/functions.h"
#include "issues/functions.h"
#include "payments/functions.h"
#include "payments/inc/inc_schema.h"
#include "receipts/functions.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/screen_session.h"
#include "tests/support/screen_test.h"
#include "tools/vdinit/demo_db.h"

namespace vd::incbrowsetest {

using xb::Value;
using reftest::areas;
using reftest::rt;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// A cash document as the cases name it.
struct Doc {
  const char *nrjur, *nrfila;
  xb::Date data;
  const char *tipip, *tipdoc, *nrdoc, *nrfac, *tippart, *partener;
  double sumaval;
  const char* moneda;
  double suma, tvaip;
  const char *stare, *obs1, *contcr, *centdoc, *nrcmd;
};

// MIC: the opening balance, sheet 250001 (closed) with a collection and a
// payment, sheet 250002 (open) with one collection, CH-3 the last record.
// MIBEU: its euro opening balance and one payment.
inline const std::vector<Doc>& docs() {
  static const std::vector<Doc> d = {
      {"MIC", "250000", day(2025, 3, 1), "S", "SOLD", "--------------------", "", "", "", 0, "", 500, 0, "", "", "",
       "", ""},
      {"MIC", "250001", day(2025, 3, 3), "I", "CHIT", "CH-1", "000102", "F", "1001", 0, "", 119, 19, "V",
       "Factura 000102", "4111", "C01", "CMD-7"},
      {"MIC", "250001", day(2025, 3, 4), "P", "DISP", "DP-2", "", "P", "P0001", 0, "", 30, 0, "", "Avans", "542",
       "", ""},
      {"MIC", "250001", day(2025, 3, 4), "S", "SOLD", "--------------------", "", "", "", 0, "", 589, 0, "", "", "",
       "", ""},
      {"MIC", "250002", day(2025, 3, 6), "I", "CHIT", "CH-3", "", "F", "1002", 0, "", 50, 0, "F", "Incasare", "",
       "", ""},
      {"MIBEU", "250000", day(2025, 3, 1), "S", "SOLD", "--------------------", "", "", "", 1000, "EUR", 4850, 0, "",
       "", "", "", ""},
      {"MIBEU", "250001", day(2025, 3, 5), "P", "OP", "OP-9", "", "F", "1002", 200, "EUR", 990, 0, "V", "Plata",
       "401", "", ""},
  };
  return d;
}

class IncBrowseTest : public vdtest::ScreenTest {
 protected:
  void SetUp() override { build_database(); }

  void build_database() {
    ASSERT_TRUE(make_folder("/tmp/incbrowse-XXXXXX"));
    ASSERT_TRUE(build_demo(day(2025, 3, 1)).ok());
    // A euro bank in the family MIB, and a cash desk of the accounting
    // product alone.
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tjur(),
                                    {{{"NRJUR", Value("MIBEU")}, {"DENUM", Value("Banca in euro")}, {"APLIC", Value("MC")}},
                                     {{"NRJUR", Value("MICX")}, {"DENUM", Value("Casa contabila")}, {"APLIC", Value("C")}}})
                    .ok());
    ASSERT_TRUE(vdinit::add_catalogue_entry(dir_, schema::inc()).ok());
    ASSERT_NO_FATAL_FAILURE(write_docs(schema::inc()));
  }

  // The cash documents table (any layout with inc's fields) and its records.
  void write_docs(const schema::TableLayout& layout) {
    ASSERT_TRUE(schema::create_table(layout, dir_).ok());
    std::vector<vdinit::Record> rows;
    for (const Doc& d : docs())
      rows.push_back({{"NRJUR", Value(tjur_key(d.nrjur))}, {"NRFILA", Value(d.nrfila)}, {"DATA", Value(d.data)},
                      {"TIPIP", Value(d.tipip)}, {"TIPDOC", Value(d.tipdoc)}, {"MODEL", Value("A")},
                      {"NRDOC", Value(d.nrdoc)}, {"DATADOC", Value(d.data)}, {"NRFAC", Value(d.nrfac)},
                      {"TIPPART", Value(d.tippart)}, {"PARTENER", Value(d.partener)},
                      {"SUMAVAL", Value::num(d.sumaval, 2)}, {"MONEDA", Value(d.moneda)},
                      {"SUMA", Value::num(d.suma, 2)}, {"TVAIP", Value::num(d.tvaip, 2)}, {"STARE", Value(d.stare)},
                      {"OBS1FAC", Value(d.obs1)}, {"OBS2FAC", Value(std::string(d.obs1) + " (2)")},
                      {"OBSPART", Value(std::string("Partener ") + d.partener)}, {"CONTCR", Value(d.contcr)},
                      {"CENTDOC", Value(d.centdoc)}, {"NRCMD", Value(d.nrcmd)}, {"NB_UPD", Value::num(0)}});
    ASSERT_TRUE(vdinit::add_records(dir_, layout, rows).ok());
  }

  void start() {
    start_on_console();
    register_documents_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
    register_issues_functions(rt().registry());
    register_payments_functions(rt().registry());
    // The chart of accounts, attached from the accounting product's
    // database as the program attaches it at start (the warning about the
    // unnamed company passed).
    then({});
    EXPECT_TRUE(rt().eval("X_MAPW('C', 'vPLAX', {'cont'}, 'd')").logical());
  }

  // Runs an expression (OP_INC by default) with the keys of each wait.
  void run(std::vector<std::string> steps, const char* call = "OP_INC()") { run_afresh(std::move(steps), call); }
};

}  // namespace vd::incbrowsetest
