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
#include "tests/vdremt/vatjur/vatjur_fixture.h"
#include "tools/vdinit/demo_vdremt_xls.h"
#include "userfiles/model/sal.h"
#include "vdremt/jurxls/jurxls.h"

namespace vdtest {

// A cell as openpyxl reads it: the value as text, the number format, bold.
struct ReadCell {
  std::string value, format;
  bool bold = false;
};

// What a spreadsheet reader finds in a workbook: cells by reference
// ("A10"), defined names ("_0" -> "'Jurnal'!$A$6"), print area, header.
struct ReadBook {
  bool ok = false;
  std::map<std::string, ReadCell> cells;
  std::map<std::string, std::string> names;
  std::string print_area, header;
};

inline bool openpyxl_present() {
  return std::system("/usr/bin/python3 -c 'import openpyxl' >/dev/null 2>&1") == 0;
}

inline ReadBook read_back(const std::string& path) {
  const std::string script = path + ".py", out = path + ".txt";
  {
    std::ofstream py(script);
    py << "import sys, datetime, openpyxl\n"
          "wb = openpyxl.load_workbook(sys.argv[1])\n"
          "ws = wb.worksheets[0]\n"
          "o = open(sys.argv[2], 'w')\n"
          "for row in ws.iter_rows():\n"
          "  for c in row:\n"
          "    if c.value is None: continue\n"
          "    v = c.value.strftime('%Y-%m-%d') if isinstance(c.value, datetime.datetime) else str(c.value)\n"
          "    o.write('C\\t%s\\t%s\\t%s\\t%d\\n' % (c.coordinate, v, c.number_format, 1 if c.font.b else 0))\n"
          "for d in wb.defined_names.definedName: o.write('N\\t%s\\t%s\\n' % (d.name, d.attr_text))\n"
          "o.write('P\\t%s\\n' % ws.print_area)\n"
          "o.write('H\\t%s|%s\\n' % (ws.oddHeader.left.text, ws.oddHeader.center.text))\n";
  }
  ReadBook book;
  const std::string cmd = "/usr/bin/python3 '" + script + "' '" + path + "' '" + out + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return book;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
    if (f[0] == "C" && f.size() == 5) book.cells[f[1]] = {f[2], f[3], f[4] == "1"};
    if (f[0] == "N" && f.size() == 3) book.names[f[1]] = f[2];
    if (f[0] == "P" && f.size() == 2) book.print_area = f[1];
    if (f[0] == "H" && f.size() == 2) book.header = f[1];
  }
  std::remove(script.c_str());
  std::remove(out.c_str());
  book.ok = true;
  return book;
}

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
  };

  static vdinit::Record row(const Sale& s) {
    const std::string p = "ST2";
    auto f = [&](const char* code) { return (p + code); };
    static std::deque<std::string> names;  // the field names outlive the record
    vdinit::Record r;
    auto put = [&](const char* code, Value v) {
      names.push_back(f(code));
      r.push_back({names.back().c_str(), std::move(v)});
    };
    put("00", txt("2024.03"));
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

  // The rows written to T2, which becomes the current x-file.
  void journal(const std::vector<Sale>& sales) {
    std::vector<vdinit::Record> rows;
    for (const Sale& s : sales) rows.push_back(row(s));
    add(vdinit::uf::layout_of(vdinit::uf::journal_kind("T2")), rows);
    using vd::reftest::rt;
    for (const char* v : {"X_FISIERE", "X_INDEX", "X_FIL"}) rt().make_public(v);
    Value kinds = rt().var("X_FISIERE")->is_array() ? *rt().var("X_FISIERE") : Value::array({});
    kinds.arr().push_back(Value::array({Value("T2"), Value("Jurnal de vanzari"), Value(""), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_TRUE(vd::H_USEALIAS("t2", Value(), "S"));
    ASSERT_GT(vd::sal::X_SETFIS(static_cast<int>(kinds.arr().size())), 0);
  }

  std::string target(const std::string& name) const { return dir_ + "EXPORT/" + name + ".xlsx"; }
  std::string sales_template() const { return dir_ + "LISTE/jurnVct.xlsx"; }

  // The messages the run collected, in order.
  static std::vector<std::string> messages() { return vd::batch_lines(); }
};

}  // namespace vdtest
