// The goods program's own VAT journals (FAC_PRJUR, TRAN_PRJUR, printed)
// and the reports program's (JV_EXT, JC_EXT into T2 and T1) on the demo's
// month with its documents validated: every document is in both, with the
// same base and VAT in each rate's columns and the same exempt amounts.
#include <cmath>
#include <map>
#include <sstream>

#include "tests/receipts/tranp/tranp_fixture.h"
#include "tools/vdinit/demo_vdremt_journals.h"
#include "vdremt/functions.h"

namespace vdtest {
namespace {

using xb::Value;

// A document's amounts in a journal: standard base and VAT, reduced base
// and VAT, exempt.
struct Amounts {
  double base_s = 0, vat_s = 0, base_r = 0, vat_r = 0, exempt = 0;
};
using Journal = std::map<std::string, Amounts>;  // by document number

std::string shown(const Amounts& a) {
  std::ostringstream s;
  s << a.base_s << "/" << a.vat_s << " " << a.base_r << "/" << a.vat_r << " ex " << a.exempt;
  return s.str();
}

double cell(const std::string& line, size_t start, size_t width) {
  if (start >= line.size()) return 0;
  const std::string t = xb::text::trim(line.substr(start, width));
  return t.empty() ? 0 : std::stod(t);
}

// The printed journal's rows: the heading line of column numbers gives
// where each cell starts; key picks the document's number from column 2,
// and the rows of the same number are summed.
Journal printed(const std::string& text, const std::map<std::string, int>& columns,
                std::string (*key)(const std::string&)) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::map<std::string, size_t> at;  // column number -> where it starts
  for (const std::string& l : lines) {
    const size_t zero = l.find(" 0    1     2");
    if (zero == std::string::npos) continue;
    for (size_t i = zero; i < l.size();) {
      const size_t b = l.find_first_not_of(' ', i);
      if (b == std::string::npos) break;
      const size_t e = l.find(' ', b);
      at[l.substr(b, e - b)] = b;
      i = e == std::string::npos ? l.size() : e;
    }
    break;
  }
  Journal out;
  for (const std::string& l : lines) {
    if (at.empty() || l.size() < at["5"] || l.find(" TOTAL:") != std::string::npos || l.find(" 0    1     2") != std::string::npos)
      continue;
    const std::string nr = xb::text::trim(l.substr(at["0"], at["1"] - at["0"]));
    if (nr.empty() || !std::isdigit(static_cast<unsigned char>(nr[0]))) continue;
    Amounts a;
    double* fields[] = {&a.base_s, &a.vat_s, &a.base_r, &a.vat_r, &a.exempt};
    const char* names[] = {"bs", "vs", "br", "vr", "ex"};
    for (size_t i = 0; i < 5; ++i)
      for (const auto& [name, col] : columns)
        if (name.rfind(names[i], 0) == 0) *fields[i] += cell(l, at[std::to_string(col)], 15);
    Amounts& sum = out[key(xb::text::trim(l.substr(at["2"], at["3"] - at["2"])))];
    sum.base_s += a.base_s, sum.vat_s += a.vat_s, sum.base_r += a.base_r, sum.vat_r += a.vat_r;
    sum.exempt += a.exempt;
  }
  return out;
}

class JournalsAgree : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    using vd::reftest::rt;
    vd::register_vdremt_functions(rt().registry());
    // The demo's invoices validated for journal 1, as its validation does.
    for (const char* number : {"000001", "000002", "000003"})
      change(vd::schema::fac(), {{"TIP", Value("FACT")}, {"NRFAC", Value(number)}},
             {{"STARE", Value("V  ")}, {"CODL", Value("F1")}});
    for (const char* v : {"PERIOADA", "DATA_INC", "DATA_SF", "X_1"}) rt().make_public(v);
    rt().assign("PERIOADA", Value("2030.01"));
    rt().assign("DATA_INC", Value(day(2030, 1, 1)));
    rt().assign("DATA_SF", Value(day(2030, 1, 31)));
    rt().assign("X_1", Value::num(0.05, 2));
  }

  // The reports program's journal after its extraction: the goods
  // document's number (A2) and its split.
  Journal extracted(const char* prefix, const char* call, bool purchases) {
    EXPECT_TRUE(vd::H_USEALIAS({"t1", "t2"}));
    EXPECT_TRUE(run(call, {}).logical()) << tail();
    vd::H_CLOSEALIAS({"t1", "t2"});
    Journal out;
    const std::string p = std::string("S") + prefix;
    for (const Row& r : stored(dir_, vdinit::uf::layout_of(vdinit::uf::journal_kind(prefix)))) {
      Amounts& a = out[xb::text::trim(text_of(r, (p + "A2").c_str()))];
      a.base_s += number_of(r, (p + "I11").c_str()), a.vat_s += number_of(r, (p + "I12").c_str());
      a.base_r += number_of(r, (p + "I21").c_str()), a.vat_r += number_of(r, (p + "I22").c_str());
      for (const char* e : purchases ? std::vector<const char*>{"I3", "I4"} : std::vector<const char*>{"I31", "I32"})
        a.exempt += number_of(r, (p + e).c_str());
    }
    return out;
  }

  // Both journals hold the same documents with the same amounts.
  void expect_same(const Journal& goods, const Journal& reports) {
    EXPECT_FALSE(goods.empty());
    for (const auto& [doc, a] : goods) {
      SCOPED_TRACE(doc);
      ASSERT_TRUE(reports.count(doc)) << "not in the reports program's journal";
      EXPECT_EQ(shown(reports.at(doc)), shown(a));
    }
    for (const auto& [doc, a] : reports) EXPECT_TRUE(goods.count(doc)) << doc << " only in the reports program's journal";
  }
};

std::string as_is(const std::string& s) { return s; }
// "FFB 10231/300001": the receipt's number after the slash.
std::string receipt_of(const std::string& s) { return s.substr(s.rfind('/') + 1); }

TEST_F(JournalsAgree, TheSalesJournals) {
  const Journal goods = printed(print("FAC_PRJUR('1')", "JRNVINZ1"),
                                {{"ex6", 6}, {"ex7", 7}, {"bs", 8}, {"vs", 9}, {"br", 10}, {"vr", 11}}, as_is);
  expect_same(goods, extracted("T2", "JV_EXT()", false));
}

// Every receipt of the month, with the rows of its customs declaration
// (the import) and of its expenses invoice (the receipt whose lots carry
// the expenses) summed under the receipt's number.
TEST_F(JournalsAgree, ThePurchaseJournals) {
  const Journal goods = printed(print("TRAN_PRJUR('1')", "JRNCUMP1"),
                                {{"ex", 6}, {"bs", 7}, {"vs", 8}, {"br", 9}, {"vr", 10}}, receipt_of);
  const Journal reports = extracted("T1", "JC_EXT()", true);
  expect_same(goods, reports);
  EXPECT_GE(goods.size(), 4u) << "a receipt at each rate, the import and the expenses compared";
}

}  // namespace
}  // namespace vdtest
