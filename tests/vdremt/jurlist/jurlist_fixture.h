// The layout listings' tests: the demo database with a small sales journal
// (T2) and its archive (T4) of November and October 2026, and layout rows
// of their own in P_ (layouts 3 and 4, which the demo leaves empty):
//
//   layout 3  group by operation code, "Document" over number and date,
//             the client, the base, VAT and total under "Valori", totalled
//   layout 4  the amounts per operation code only (a summary)
#pragma once

#include <filesystem>
#include <regex>
#include <set>

#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/session/batch.h"
#include "output/print/lst.h"
#include "tests/support/golden.h"
#include "tests/userfiles/record/record_fixture.h"
#include "tools/vdinit/demo_vdremt_decl.h"
#include "tools/vdinit/demo_vdremt_journals.h"
#include "vdremt/functions.h"
#include "vdremt/jurlist/jur_period.h"

namespace vdtest {

using xb::Value;

// One journal row: the period as "year.month", the day of the month, and base and VAT, whose sum
// becomes the total.
struct SaleRow {
  const char* period;
  const char* number;
  int day;
  const char* client;
  const char* op;
  double base, vat;
};

// Builds a journal record for prefix p, with field names made of "S", the prefix and a code, e.g.
// "ST2A2" for the number.
inline vdinit::Record sale(const SaleRow& r, const std::string& p) {
  // std::set nodes do not move, and inserting a name already there returns the existing node, so
  // each c_str() stays valid for the whole run.
  static std::set<std::string> names;  // the record keeps the field names' text
  auto name = [&](const char* code) { return names.insert("S" + p + code).first->c_str(); };
  int y = 0, m = 0;
  // "2026.11" gives y=2026 and m=11; if the period does not parse, both stay 0.
  std::sscanf(r.period, "%d.%d", &y, &m);
  return {{name("00"), Value(r.period)},
          {name("A2"), Value(r.number)},
          {name("A3"), Value(xb::Date::from_ymd(y, m, r.day))},
          {name("D2"), Value(r.client)},
          {name("D5"), Value("RO1234567")},
          {name("E"), Value(r.op)},
          {name("H1"), Value::num(r.base, 2)},
          {name("H2"), Value::num(r.vat, 2)},
          {name("H3"), Value::num(r.base + r.vat, 2)},
          {name("TJ"), Value("D")},
          {"NB_UPD", Value::num(0)}};
}

// One P_ layout row: the kind (S, C, D or N as used here), the layouts it belongs to as a string
// of digits, the width and decimals, whether it is totalled, its expression and up to three
// heading lines.
struct PRow {
  const char* code;
  const char* kind;
  const char* layouts;
  const char* width;
  const char* decimals;
  bool totalled;
  const char* expr;
  const char* h1;
  const char* h2;
  const char* h3;
};

// Rows are written for journal "JV" and marked in use (SP_C0 "D").
inline vdinit::Record p_row(const PRow& r, int order) {
  char ord[8];
  // The order is zero-padded to three digits, e.g. 960 gives "960" and 5 gives "005".
  std::snprintf(ord, sizeof ord, "%03d", order);
  const std::string l = r.layouts;
  // A layout digit present in the string gives "D": "34" marks SP_C3 and SP_C4 and leaves SP_C1
  // and SP_C2 empty.
  auto in = [&](char c) { return Value(l.find(c) != std::string::npos ? "D" : ""); };
  return {{"SP_03", Value(r.code)},    {"SP_04", Value(ord)},      {"SP_0201", Value("JV")}, {"SP_030", Value(r.kind)},
          {"SP_C0", Value("D")},       {"SP_C1", in('1')},         {"SP_C2", in('2')},        {"SP_C3", in('3')},
          {"SP_C4", in('4')},          {"SP_A1", Value(r.width)},  {"SP_A2", Value(r.decimals)},
          {"SP_A3", Value(r.totalled ? "D" : "")},                 {"SP_B1", Value(r.expr)}, {"SP_0331", Value(r.h1)},
          {"SP_0332", Value(r.h2)},    {"SP_0333", Value(r.h3)},   {"NB_UPD", Value::num(0)}};
}

// A fixed clock, so every run sees the same time.
inline std::chrono::system_clock::time_point listing_now() { return vd::test::local_time(2026, 12, 3, 9, 15, 0); }

class JurListTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    vd::register_vdremt_functions(rt().registry());
    // Installed before any listing runs; TearDown removes it.
    vd::set_clock(listing_now);
    for (const char* v : {"X_1", "X_OPER"}) rt().make_public(v);
    rt().assign("PERIOADA", Value("2026.11"));
    rt().assign("NUMEPERIOADA", Value("Noiembrie 2026"));
    rt().assign("X_OPER", Value(""));
    // clang-format off
    const PRow rows[] = {
        {"XOP",   "S", "3",  "5",  "",  false, "TxE",  "Operatie TVA", "", ""},
        {"XNR",   "C", "3",  "6",  "",  false, "TxA2", "Document", "------", "Numar"},
        {"XDATA", "D", "3",  "10", "",  false, "TxA3", "", "------", "Data"},
        {"XCLI",  "C", "3",  "16", "",  false, "TxD2", "Client", "", "nume"},
        {"XOP",   "C", "4",  "8",  "",  false, "TxE",  "Operatie", "TVA", ""},
        {"XBAZA", "N", "34", "10", "2", true,  "TxH1", "Valori", "------", "Baza"},
        {"XTVA",  "N", "34", "9",  "2", true,  "TxH2", "", "------", "TVA"},
        {"XTOT",  "N", "34", "10", "2", true,  "TxH3", "", "------", "Total"},
        {"XOP",   "S", "4",  "5",  "",  false, "TxE",  "Operatie TVA", "", ""},
        {"XOFF",  "N", "34", "10", "2", true,  "TxH3", "Nefolosit", "", ""},
    };
    // clang-format on
    std::vector<vdinit::Record> p;
    // Each row gets 10 more than the one before, so the rows are ordered 910 to 1000.
    int order = 900;
    for (const PRow& r : rows) p.push_back(p_row(r, order += 10));
    // Index 4 of the record is SP_C0, the in-use flag; clearing it takes XOFF out of every layout.
    p.back()[4].second = Value("");  // XOFF is not in use
    ASSERT_TRUE(vdinit::add_records(dir_, vdinit::uf::layout_of(vdinit::uf::p_kind()), p).ok());
    // clang-format off
    const SaleRow sales[] = {
        {"2026.11", "000101", 3,  "Alfa Comert SRL",  "1Ax", 100, 19},
        {"2026.11", "000102", 5,  "Beta Distributie", "1Ax", 200, 38},
        {"2026.11", "000103", 9,  "Gama Export SA",   "2Sb", 500, 0},
        {"2026.10", "000090", 28, "Alfa Comert SRL",  "1Ax", 50,  9.5},
    };
    // clang-format on
    for (const char* p_ : {"T2", "T4"}) {
      // T2 and its archive T4 get the same four rows, from both periods.
      std::vector<vdinit::Record> out;
      for (const SaleRow& s : sales) out.push_back(sale(s, p_));
      ASSERT_TRUE(vdinit::add_records(dir_, vdinit::uf::layout_of(vdinit::uf::journal_kind(p_)), out).ok());
    }
    // Earlier listings are removed, so listed() holds only what the test printed.
    vd::test::remove_listings(lists());
  }
  void TearDown() override {
    // Undoes the clock and the unattended mode that tests switch on.
    vd::set_clock(nullptr);
    vd::H_SETBAT(false);
    RecordTest::TearDown();
  }

  // The journal current as its file window has it.
  void open_journal(const char* prefix, const std::string& user) {
    // The new journal is appended to X_FISIERE, and its 1-based position (the array's new size) is
    // what X_SETFIS selects.
    xb::Value kinds = var("X_FISIERE");
    kinds.arr().push_back(Value::array({Value(prefix), Value(user), Value(""), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    // The alias is the lower-case prefix, e.g. "t2".
    ASSERT_TRUE(vd::H_USEALIAS(vd::nl::lower(prefix), Value(), "S"));
    ASSERT_GT(vd::sal::X_SETFIS(static_cast<int>(kinds.arr().size())), 0);
    // Each test starts at the journal's first record.
    ASSERT_TRUE(table()->go_top().ok());
  }

  std::string lists() { return vd::catalog_path(vd::catalog_entry("lst")); }
  std::string listed() {
    std::string out;
    // Joins the texts of every listing in the lists folder, in the order listings_in gives them.
    for (const auto& [name, text] : vd::test::listings_in(lists())) out += text;
    return out;
  }
  std::string golden(const std::string& name, const std::string& got) {
    return vd::test::golden_in("vdremt/jurlist", name, got);
  }
  // Runs a statement with the print dialog sent to the disk.
  void print(const std::string& call) {
    // Queues the answer for the print dialog before the statement, so the dialog reads it as soon
    // as it opens.
    keys("\"DISC\" Enter");
    run(call);
  }
  std::vector<std::string> messages() { return vd::batch_lines(); }

  // Temporary files are named in the "tmp" catalog folder.
  std::string temporary(const std::string& name) { return vd::catalog_path(vd::catalog_entry("tmp")) + name; }
};

}  // namespace vdtest
