// The receipts browse's tests: the demo database in a throw-away folder
// with a handful of receipts of its own (journals MRF and MRI of the
// family MR), the program started on it in this process and seen through
// a 25 x 80 virtual console that takes scripted keys.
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
#include "receipts/functions.h"
#include "receipts/tran/tran_schema.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/screen_session.h"
#include "tests/support/screen_test.h"
#include "tests/support/stored_records.h"
#include "platform/xbase/text.h"
#include "tools/vdinit/demo_db.h"

namespace vd::trantest {

using xb::Value;
using reftest::areas;
using reftest::rt;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// A receipt as the cases name it.
struct Receipt {
  const char *nrjur, *nrtran, *tipdcm;
  xb::Date dataint;
  const char *tipfurn, *furnizor, *nrdoc;
  double val, pla;
  const char *codl, *stare;
  const char* furvama = "";
  double valvama = 0, plavama = 0;
};

// MRF holds 250001-250003 (250003 the newest number), MRI 250004 (the
// latest date).  Supplier 1001 is a firm with a fiscal code, 9999 no firm
// at all, P0001 a person.
inline const std::vector<Receipt>& receipts() {
  static const std::vector<Receipt> r = {
      {"MRF", "250002", "NIR", day(2025, 3, 2), "F", "1001", "FAB-12", 119, 19, "F", "V", "1002", 50, 0},
      {"MRF", "250001", "NIR", day(2025, 3, 1), "F", "1002", "FFX-7", 238, 0, "F", "V"},
      {"MRI", "250004", "NIR", day(2025, 3, 9), "F", "9999", "IMP-1", 500, 0, "", ""},
      {"MRF", "250003", "NIR", day(2025, 3, 5), "P", "P0001", "BON-3", 10, 0, "F", ""},
  };
  return r;
}

// A table of the user files that keeps the transport state of a receipt.
inline const schema::TableLayout& transport_layout() {
  static const schema::TableLayout t{"f5", "F5", "Documente de transport",
                                     {{"TIPDCM", 'C', 5, 0}, {"NRTRAN", 'C', 6, 0}, {"SF5B22", 'C', 4, 0},
                                      {"SF5B23", 'C', 4, 0}},
                                     {{"F5", "TIPDCM+NRTRAN"}}, "TIPDCM"};
  return t;
}

class TranBrowseTest : public vdtest::ScreenTest {
 protected:
  void SetUp() override { build_database(); }

  void build_database() {
    ASSERT_TRUE(make_folder("/tmp/tranbrowse-XXXXXX"));
    ASSERT_TRUE(build_demo(day(2025, 3, 1)).ok());
    // A family of its own with one last-level journal and no receipts, and
    // a journal of the accounting product alone.
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tjur(),
                                    {{{"NRJUR", Value("MRX")}, {"DENUM", Value("Receptii diverse")}, {"APLIC", Value("MC")}},
                                     {{"NRJUR", Value("MRX1")}, {"DENUM", Value("Receptii de test")}, {"APLIC", Value("MC")}},
                                     {{"NRJUR", Value("MRZ")}, {"DENUM", Value("Receptii contabile")}, {"APLIC", Value("C")}}})
                    .ok());
    catalogue(schema::tran());
    ASSERT_NO_FATAL_FAILURE(write_receipts(schema::tran()));
  }

  // The receipts table (any layout with tran's fields) and its records.
  void write_receipts(const schema::TableLayout& layout) {
    ASSERT_TRUE(schema::create_table(layout, dir_).ok());
    std::vector<vdinit::Record> rows;
    for (const Receipt& r : receipts())
      rows.push_back({{"NRJUR", Value(r.nrjur)}, {"NRTRAN", Value(r.nrtran)}, {"TIPDCM", Value(r.tipdcm)},
                      {"MODEL", Value("A")}, {"DATAINT", Value(r.dataint)}, {"TIPFURN", Value(r.tipfurn)},
                      {"FURNIZOR", Value(r.furnizor)}, {"NRDOC", Value(r.nrdoc)}, {"DATADOC", Value(r.dataint)},
                      {"VAL", Value::num(r.val, 2)}, {"PLA", Value::num(r.pla, 2)}, {"CODL", Value(r.codl)},
                      {"STARE", Value(r.stare)}, {"FURVAMA", Value(r.furvama)},
                      {"VALVAMA", Value::num(r.valvama, 2)}, {"PLAVAMA", Value::num(r.plavama, 2)}});
    ASSERT_TRUE(vdinit::add_records(dir_, layout, rows).ok());
  }

  void catalogue(const schema::TableLayout& l) { ASSERT_TRUE(vdinit::add_catalogue_entry(dir_, l).ok()); }

  void add_f5(const std::vector<vdinit::Record>& rows) {
    ASSERT_TRUE(schema::create_table(transport_layout(), dir_).ok());
    catalogue(transport_layout());
    ASSERT_TRUE(vdinit::add_records(dir_, transport_layout(), rows).ok());
  }

  // A general command whose script is text.
  void add_command(const char* code, const char* script) { vdtest::add_general_command(dir_, code, code, script); }

  void start() {
    start_on_console();
    register_documents_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
  }

  // Runs OP_TRAN with the keys of each wait.
  void run(std::vector<std::string> steps) { run_afresh(std::move(steps), "OP_TRAN()"); }
};

}  // namespace vd::trantest
