// The issue documents browse's tests: the demo database in a throw-away
// folder with a handful of documents of its own (journals MVF, MVR and
// MVI), the program started on it in this process and seen through a
// 25 x 80 virtual console that takes scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "goods/catalog/functions.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "receipts/functions.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/screen_session.h"
#include "tests/support/screen_test.h"
#include "tests/support/stored_records.h"
#include "tools/vdinit/demo_db.h"

namespace vd::facbrowsetest {

using xb::Value;
using reftest::areas;
using reftest::rt;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// A document as the cases name it.
struct Doc {
  const char *nrjur, *tip, *nrfac;
  xb::Date datafac, dscad;
  const char *tipbenef, *codbenef;
  double valinc, valrev, valpla, dolinc, dolpla, valicm, tvai;
  const char *optva, *codl, *stare, *nrcmd, *centdoc, *nrsec, *nrrs;
};

// 000101 is the latest by date.  Client 1001 is a firm with a fiscal code
// (Bucuresti), 1002 a firm of Cluj-Napoca, 9999 no firm at all, P0001 a
// person.
inline const std::vector<Doc>& docs() {
  static const std::vector<Doc> d = {
      {"MVF", "FACT", "000102", day(2025, 3, 2), day(2025, 3, 10), "F", "1001", 119, 1, 20, 24, 4, 19, 4, "Iz", "F",
       "V", "CMD-7", "C01", "", "ABC000000000012"},
      {"MVF", "FACT", "000103", day(2025, 3, 3), xb::Date(), "P", "P0001", 50, 0, 0, 0, 0, 8, 0, "I", "F", "", "",
       "", "", ""},
      {"MVR", "RET", "000104", day(2025, 3, 4), day(2025, 3, 4), "F", "9999", -10, 0, -10, 0, 0, -2, 0, "I", "F", "V",
       "CMD-8", "C02", "000102", ""},
      {"MVI", "AVIZ", "000105", day(2025, 3, 5), xb::Date(), "F", "1002", 200, 0, 0, 0, 0, 0, 0, "", "", "X", "",
       "", "", ""},
  };
  return d;
}

// The user file that keeps the transport state of a document.
inline const schema::TableLayout& transport_layout() {
  static const schema::TableLayout t{"c5", "C5", "Documente de transport",
                                     {{"TIP", 'C', 5, 0}, {"NRFAC", 'C', 6, 0}, {"SC5B22", 'C', 4, 0},
                                      {"SC5B23", 'C', 4, 0}},
                                     {{"C5", "TIP+NRFAC"}}, "TIP"};
  return t;
}

class FacBrowseTest : public vdtest::ScreenTest {
 protected:
  void SetUp() override { build_database(); }

  void build_database() {
    ASSERT_TRUE(make_folder("/tmp/facbrowse-XXXXXX"));
    ASSERT_TRUE(build_demo(day(2025, 3, 1)).ok());
    ASSERT_NO_FATAL_FAILURE(write_documents(schema::fac()));
    ASSERT_TRUE(schema::create_table(transport_layout(), dir_).ok());
    ASSERT_TRUE(vdinit::add_catalogue_entry(dir_, transport_layout()).ok());
    ASSERT_TRUE(vdinit::add_records(dir_, transport_layout(),
                                    {{{"TIP", Value("FACT")}, {"NRFAC", Value("000102")}, {"SC5B22", Value("F1")},
                                      {"SC5B23", Value("OK")}}})
                    .ok());
  }

  // The documents table (any layout with fac's fields) and its records.
  void write_documents(const schema::TableLayout& layout) {
    ASSERT_TRUE(schema::create_table(layout, dir_).ok());
    std::vector<vdinit::Record> rows;
    for (const Doc& d : docs())
      rows.push_back({{"NRJUR", Value(d.nrjur)}, {"TIP", Value(d.tip)}, {"NRFAC", Value(d.nrfac)}, {"MODEL", Value("A")},
                      {"DATAFAC", Value(d.datafac)}, {"DSCAD", Value(d.dscad)}, {"TIPBENEF", Value(d.tipbenef)},
                      {"CODBENEF", Value(d.codbenef)}, {"VALINC", Value::num(d.valinc, 2)},
                      {"VALREV", Value::num(d.valrev, 2)}, {"VALPLA", Value::num(d.valpla, 2)},
                      {"DOLINC", Value::num(d.dolinc, 2)}, {"DOLPLA", Value::num(d.dolpla, 2)},
                      {"VALICM", Value::num(d.valicm, 2)}, {"TVAI", Value::num(d.tvai, 2)}, {"OPTVA", Value(d.optva)},
                      {"CODL", Value(d.codl)}, {"STARE", Value(d.stare)}, {"NRCMD", Value(d.nrcmd)},
                      {"CENTDOC", Value(d.centdoc)}, {"NRSEC", Value(d.nrsec)}, {"NRRS", Value(d.nrrs)},
                      {"MONEDA", Value(d.dolinc != 0 ? "EUR" : "")}});
    ASSERT_TRUE(vdinit::add_records(dir_, layout, rows).ok());
  }

  // A general command whose script is text.
  void add_command(const char* code, const char* name, const char* script) {
    vdtest::add_general_command(dir_, code, name, script);
  }

  void start() {
    start_on_console();
    register_documents_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
    register_issues_functions(rt().registry());
  }

  // Runs OP_FAC with the keys of each wait.
  void run(std::vector<std::string> steps, const char* call = "OP_FAC()") { run_afresh(std::move(steps), call); }

};

}  // namespace vd::facbrowsetest
