// The declaration 300 of the demo (E3's operation "01", the general command
// D300) run through the evaluator on journals written for the case: each
// journal row's amounts land on the primary row of its operation and
// column, the total rows add them up, rows the journals leave out stay
// out, and what cannot be placed is reported and kept under a blank code.
#include <filesystem>
#include <map>
#include <sstream>

#include "framework/data/netlib.h"
#include "framework/session/hend.h"
#include "platform/xbase/runtime.h"
#include "tests/support/userfile_db.h"
#include "tools/vdinit/demo_vdremt_decl.h"
#include "tools/vdinit/demo_vdremt_journals.h"
#include "userfiles/model/sal.h"
#include "vdremt/functions.h"

namespace vdtest {
namespace {

using xb::Value;

// A journal row: operation code and its digits, in the journal (TJ "D")
// or not, and the correspondence amounts.
struct JRow {
  const char* code;
  const char* digits;
  bool in_journal;
  std::map<std::string, double> amounts;  // "P11" ...
  const char* doc = "100";
};

constexpr const char* kPeriod = "2026.11";

struct E3Row {
  double count = 0, base = 0, tax = 0;
  std::string name, remark;
};

class Declaration : public UserfileDbTest {
 protected:
  void SetUp() override {
    UserfileDbTest::SetUp();
    vd::register_vdremt_functions(vd::reftest::rt().registry());
    vd::reftest::rt().settings().deleted = true;
    // The reports program's kinds in place of the goods program's.
    xb::Array kinds;
    for (const char* code : {"L_", "T1", "T2", "T3", "T4", "P_", "P1", "N_", "E3", "J_"}) {
      const int n = vd::catalog_entry(code);
      kinds.push_back(Value::array(xb::Array{Value(n ? code : ""), Value(n ? vd::catalog_user_name(n) : ""),
                                             Value(""), Value(), Value::num(0)}));
    }
    vd::reftest::rt().assign("X_FISIERE", Value::array(std::move(kinds)));
    // The declaration's command belongs to the reports program.
    vd::reftest::rt().make_public("H_APPLCODE");
    vd::reftest::rt().assign("H_APPLCODE", Value("t"));
    vd::reftest::rt().make_public("X_1");
    vd::reftest::rt().assign("X_1", Value::num(0));
    // The engine shows a journal's rows of the current period only.
    vd::reftest::rt().assign("PERIOADA", Value(kPeriod));
  }

  void journal(const char* prefix, const std::vector<JRow>& rows, const char* period = kPeriod) {
    const vdinit::uf::Kind k = vdinit::uf::journal_kind(prefix);
    const std::string s = std::string("S") + prefix;
    std::vector<std::string> names;  // the records below keep pointers into it
    names.reserve(rows.size() * 20);
    std::vector<vdinit::Record> records;
    for (const JRow& r : rows) {
      vdinit::Record rec;
      auto put = [&](const std::string& suffix, Value v) {
        names.push_back(s + suffix);
        rec.push_back({names.back().c_str(), std::move(v)});
      };
      put("00", Value(period));
      put("E", Value(r.code));
      put("E1", Value(r.digits));
      put("TJ", Value(r.in_journal ? "D" : " "));
      put("TR", Value(""));
      put("B1", Value("FF"));
      put("B2", Value(r.doc));
      put("A2", Value(r.doc));
      if (std::string(prefix) == "T1") put("A32", Value(r.doc));
      for (const auto& [field, amount] : r.amounts) put(field, Value::num(amount, 2));
      records.push_back(std::move(rec));
    }
    const std::string folder = std::filesystem::path(table_path(vdinit::uf::layout_of(k).alias)).parent_path().string() + "/";
    ASSERT_TRUE(vdinit::add_records(folder, vdinit::uf::layout_of(k), records).ok());
  }

  // Runs the declaration's operation without confirmation; the program
  // answers Esc whenever it waits (the message viewer).
  void run() {
    then({});
    ASSERT_GT(select_kind("E3"), 0);
    try {
      (void)call("OP_SAL", {Value("O"), Value("01"), Value(true)});
    } catch (const vd::ProgramEnd& e) {
      std::string lines;
      for (const std::string& l : e.lines) lines += l + "\n";
      FAIL() << "the program ended at level " << e.level << ": " << e.message << "\n" << lines;
    }
  }

  std::map<std::string, E3Row> rows(const std::string& period = kPeriod) {
    std::map<std::string, E3Row> out;
    vd::AliasGuard open({"e3"}, "SR");
    dbf::Table* t = vd::nl::areas().table(vd::catalog_entry("e3"));
    for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
      if (t->deleted()) continue;
      Value code, count, base, tax, name, remark, of;
      (void)t->get("SE300", &of);
      if (!of.is_string() || vd::nl::rtrim(of.str()) != period) continue;
      (void)t->get("SE305", &code), (void)t->get("SE3VA", &count), (void)t->get("SE3VB", &base);
      (void)t->get("SE3VT", &tax), (void)t->get("SE3W1", &name), (void)t->get("SE3Z1", &remark);
      out[vd::nl::rtrim(code.str())] = {count.n(), base.n(), tax.n(), vd::nl::rtrim(name.str()),
                                        vd::nl::rtrim(remark.str())};
    }
    return out;
  }
};

TEST_F(Declaration, JournalAmountsLandOnTheirRowsAndTheTotalsAddThemUp) {
  journal("T2", {{"1Ax", "1", true, {{"P11", 1000}, {"P12", 210}}, "F1"},
                 {"1Ax", "1", true, {{"P21", 500}, {"P22", 55}}, "F2"},
                 {"1Ax", "1", true, {{"P11", 200}, {"P12", 42}}, "F3"},
                 {"1Ax", "1", false, {{"P11", 999}, {"P12", 99}}, "F4"}});
  journal("T1", {{"1Ax", "1", true, {{"P11", 2000}, {"P12", 420}}, "R1"},
                 {"2Ax", "2", true, {{"P11", 300}, {"P12", 63}}, "R2"}});
  run();
  const std::map<std::string, E3Row> e3 = rows();
  struct Want {
    const char* code;
    double count, base, tax;
  };
  // clang-format off
  const Want wanted[] = {
      {"09", 2, 1200, 252}, {"10", 1, 500, 55}, {"17", 3, 1700, 307},
      {"22", 1, 2000, 420}, {"20", 1, 300, 63}, {"27", 2, 2300, 483},
      {"01", 0, 0, 0},      {"13", 0, 0, 0},    {"26N", 0, 0, 0},
      // balances: deducted 483 less collected 307 to recover, nothing to pay
      {"33", 0, 0, 176},    {"34", 0, 0, 0},
  };
  // clang-format on
  for (const Want& w : wanted) {
    const auto it = e3.find(w.code);
    ASSERT_NE(it, e3.end()) << w.code;
    EXPECT_EQ(it->second.count, w.count) << w.code;
    EXPECT_NEAR(it->second.base, w.base, 0.001) << w.code;
    EXPECT_NEAR(it->second.tax, w.tax, 0.001) << w.code;
  }
  EXPECT_EQ(e3.at("09").name, "Livrari de bunuri si prestari de servicii taxabile cu cota standard");
  EXPECT_EQ(e3.at("27").name, "Total taxa dedusa (rd. 20 la 26)");
  // One row per primary and total row of N_, nothing else.
  EXPECT_EQ(e3.size(), vdinit::uf::n_records().size());
}

// Reverse charge: the journals' reverse-charge amounts land on rows 13
// (sales) and 25 (purchases); the buyer's self-assessed VAT is deducted on
// row 25 and collected on row 13, so it leaves the balance as it was.  The
// balance rows give the difference of the collected and deducted totals on
// the side it falls.
TEST_F(Declaration, ReverseChargeRowsAndTheBalanceRows) {
  struct Case {
    const char* name;
    std::vector<JRow> sales, purchases;
    double collected, deducted, to_recover, to_pay;
  };
  // Each case declares a period of its own.
  const Case cases[] = {
      {"more collected than deducted",
       {{"1Ax", "1", true, {{"P11", 1000}, {"P12", 210}}, "F1"}},
       {{"1Ax", "1", true, {{"P21", 100}, {"P22", 11}}, "R1"}},
       210, 11, 0, 199},
      {"more deducted than collected",
       {{"1Ax", "1", true, {{"P21", 100}, {"P22", 11}}, "F1"}},
       {{"1Ax", "1", true, {{"P11", 1000}, {"P12", 210}}, "R1"}},
       11, 210, 199, 0},
      {"reverse charge on both sides",
       {{"1Ax#", "1", true, {{"R31", 500}}, "F1"}, {"1Ax", "1", true, {{"P11", 200}, {"P12", 42}}, "F2"}},
       {{"1Ax#", "1", true, {{"R31", 300}, {"R32", 63}}, "R1"}},
       105, 63, 0, 42},
  };
  const char* periods[] = {"2026.08", "2026.09", "2026.10"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    journal("T2", c.sales, periods[i]);
    journal("T1", c.purchases, periods[i]);
    vd::reftest::rt().assign("PERIOADA", Value(periods[i]));
    run();
    const std::map<std::string, E3Row> e3 = rows(periods[i]);
    EXPECT_NEAR(e3.at("17").tax, c.collected, 0.001);
    EXPECT_NEAR(e3.at("27").tax, c.deducted, 0.001);
    EXPECT_NEAR(e3.at("33").tax, c.to_recover, 0.001);
    EXPECT_NEAR(e3.at("34").tax, c.to_pay, 0.001);
    EXPECT_EQ(e3.at("34").name, "Taxa de plata (rd. 17 - rd. 27)");
    if (std::string(c.name) == "reverse charge on both sides") {
      EXPECT_NEAR(e3.at("13").base, 500, 0.001);
      EXPECT_NEAR(e3.at("13").tax, 63, 0.001);
      EXPECT_NEAR(e3.at("25").base, 300, 0.001);
      EXPECT_NEAR(e3.at("25").tax, 63, 0.001);
    }
  }
}

TEST_F(Declaration, WhatCannotBePlacedIsReportedAndKeptUnderABlankCode) {
  journal("T2", {{"1Ax", "5", true, {{"P11", 100}, {"P12", 21}}, "F7"},
                 {"9Zz", "9", true, {{"P11", 50}, {"P12", 10}}, "F8"}});
  run();
  const std::map<std::string, E3Row> e3 = rows();
  ASSERT_TRUE(e3.count(""));
  EXPECT_NEAR(e3.at("").base, 100, 0.001);
  EXPECT_NEAR(e3.at("").tax, 21, 0.001);
  EXPECT_EQ(e3.at("").remark, "Fara rand in decont: /5/L1");
  EXPECT_NEAR(e3.at("17").base, 0, 0.001);
  EXPECT_NE(seen_.find("descriere negasita in coresp.decont"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("OpTVA nedescris in corespondente TVA"), std::string::npos) << seen_;
}

TEST_F(Declaration, ARunReplacesTheRowsOfTheRunBefore) {
  journal("T2", {{"1Ax", "1", true, {{"P11", 1000}, {"P12", 210}}, "F1"}});
  run();
  run();
  const std::map<std::string, E3Row> e3 = rows();
  EXPECT_NEAR(e3.at("09").base, 1000, 0.001);
  EXPECT_NEAR(e3.at("17").tax, 210, 0.001);
}

// The sales journal's window on a screen of 120 columns: a row's base, VAT
// and total stand beside its number, partner and operation.
TEST_F(Declaration, TheSalesJournalWindowShowsItsAmountsOn120Columns) {
  auto wide = std::make_unique<con::VirtualBackend>(25, 120);
  vb_ = wide.get();
  con::set_console(std::make_unique<con::Console>(std::move(wide)));
  journal("T2", {{"1Ax", "1", true, {{"H1", 1000}, {"H2", 210}, {"H3", 1210}}, "F1"}});
  then({"Esc"});
  ASSERT_GT(select_kind("T2"), 0);
  (void)call("OP_SAL", {Value(""), Value("")});
  std::string window;
  for (std::istringstream in(seen_); std::getline(in, window);)
    if (window.find("1Ax") != std::string::npos) break;  // the row
  for (const char* part : {"1000.00", "210.00", "1210.00"})
    EXPECT_NE(window.find(part), std::string::npos) << part << "\n" << seen_;
  for (const char* heading : {"Partener", "OpTVA", "Baza", "TVA", "Total"})
    EXPECT_NE(seen_.find(heading), std::string::npos) << heading << "\n" << seen_;
}

}  // namespace
}  // namespace vdtest
