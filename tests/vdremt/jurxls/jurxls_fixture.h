// The spreadsheet journal's tests: the demo database with a few sales
// journal rows of March 2024, T2 the current x-file, an unattended run
// (its messages collected), and the workbooks read back by openpyxl.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "framework/commands/xsales.h"
#include "framework/session/batch.h"
#include "tests/vdremt/jurxls/xlsx_reader.h"
#include "tests/vdremt/vatjur/vatjur_fixture.h"
#include "tools/vdinit/demo_vdremt_xls.h"
#include "userfiles/model/sal.h"
#include "vdremt/jurxls/jurxls.h"

namespace vdtest {

class JurXlsTest : public VatJurTest {
 protected:
  void SetUp() override {
    VatJurTest::SetUp();
    if (!openpyxl_present()) GTEST_SKIP() << "python3-openpyxl is not installed";
    using vd::reftest::rt;
    rt().make_public("APELBAT");
    rt().make_public("NUMEPERIOADA");
    rt().assign("NUMEPERIOADA", Value("Martie 2024"));
    vd::H_SETBAT(true);
    // The company the headings name, as the program keeps it open.
    ASSERT_TRUE(vd::H_USEALIAS("comp", Value(), "S"));
    vd::X_WRITE_XS("XSOCOBJ", vd::BLD_XSOCOBJ());
  }

  void TearDown() override {
    vd::H_SETBAT(false);
    VatJurTest::TearDown();
  }

  struct Sale {
    const char* nr;
    const char* tr1 = "R1";
    const char* e11 = "G1";
    double base = 100, vat = 19;
    const char* m0 = "0";
    double paid = 0;
    const char* error = "";
    const char* tj = "D";
    const char* period = "2024.03";
  };

  static vdinit::Record row(const Sale& s, const std::string& prefix) {
    const std::string p = "S" + prefix;
    auto f = [&](const char* code) { return (p + code); };
    static std::deque<std::string> names;  // the field names outlive the record
    vdinit::Record r;
    auto put = [&](const char* code, Value v) {
      names.push_back(f(code));
      r.push_back({names.back().c_str(), std::move(v)});
    };
    put("00", txt(s.period));
    put("A2", txt(s.nr));
    put("A3", when(2024, 3, 15));
    put("B2", Value(std::string("FV ") + s.nr));
    put("B3", when(2024, 3, 15));
    put("D2", txt("Client Unu SRL"));
    put("D5", txt("RO1001"));
    put("E", txt("1Ax"));
    put("E11", txt(s.e11));
    put("TR1", txt(s.tr1));
    put("TJ", txt(s.tj));
    put("ZA", txt(s.error));
    put("M0", txt(s.m0));
    const bool document = std::atof(s.m0) < 2;
    put("H1", amt(document ? s.base : 0));
    put("H2", amt(document ? s.vat : 0));
    put("H3", amt(document ? s.base + s.vat : 0));
    put("P11", amt(document ? s.base : 0));
    put("P12", amt(document ? s.vat : 0));
    if (s.paid != 0) {
      put("M1", txt("F1"));
      put("M2", when(2024, 3, 20));
      put("M3", txt("OP 7"));
      put("M5", amt(s.paid));
    }
    return r;
  }

  // The rows written to the sales journal (or its archive T4), which
  // becomes the current x-file.
  void journal(const std::vector<Sale>& sales, const std::string& prefix = "T2") {
    std::vector<vdinit::Record> rows;
    for (const Sale& s : sales) rows.push_back(row(s, prefix));
    add(vdinit::uf::layout_of(vdinit::uf::journal_kind(prefix)), rows);
    using vd::reftest::rt;
    for (const char* v : {"X_FISIERE", "X_INDEX", "X_FIL"}) rt().make_public(v);
    Value kinds = rt().var("X_FISIERE")->is_array() ? *rt().var("X_FISIERE") : Value::array({});
    kinds.arr().push_back(Value::array({Value(prefix), Value("Jurnal de vanzari"), Value(""), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_TRUE(vd::H_USEALIAS(vd::nl::lower(prefix), Value(), "S"));
    ASSERT_GT(vd::sal::X_SETFIS(static_cast<int>(kinds.arr().size())), 0);
  }

  std::string target(const std::string& name) const { return dir_ + "EXPORT/" + name + ".xlsx"; }
  std::string sales_template() const { return dir_ + "LISTE/jurnVct.xlsx"; }

  // The messages the run collected, in order.
  static std::vector<std::string> messages() { return vd::batch_lines(); }
};

}  // namespace vdtest
