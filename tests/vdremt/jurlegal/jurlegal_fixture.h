// The legal journal's tests: the demo database with a small set of sales
// journal columns (a split column, an exempt one, the payment columns'
// mark), the sales journal T2 holding the fixture's rows of March 2024 and
// current as the program's x-file, listings written to disk through the
// wide paper, shortened when a test wants several pages.
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/commands/htools_dates.h"
#include "framework/data/journal_gate.h"
#include "framework/data/schema.h"
#include "output/print/lst.h"
#include "tests/support/golden.h"
#include "tests/userfiles/record/record_fixture.h"
#include "tools/vdinit/demo_db.h"
#include "tools/vdinit/demo_vdremt_decl.h"
#include "tools/vdinit/demo_vdremt_journals.h"
#include "vdremt/functions.h"

namespace vdtest {

using xb::Value;

// A sales journal row; a payment-only line has m0 "2" and repeats the
// document's number.
struct JournalLine {
  const char* number;
  int day = 1;
  const char* op = "1Ax";
  double base = 0, vat = 0, exempt = 0, exempt_no_deduction = 0;
  const char* group = "VZ1";
  const char* tr1 = "01";
  const char* m0 = "";
  const char* m1 = "";
  int m2 = 0;
  const char* m3 = "";
  double m5 = 0;
  const char* in_journal = "D";
  const char* partner = "Client Alfa SRL";
  const char* period = "2024.03";
};

class LegalJournalTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    vd::register_vdremt_functions(rt().registry());
    rt().assign("PERIOADA", Value("2024.03"));
    rt().assign("NUMEPERIOADA", Value("Martie 2024"));
    vd::set_clock([] { return vd::test::local_time(2024, 4, 2, 9, 30, 0); });
    erase_all(vdinit::uf::layout_of(vdinit::uf::p_kind()));
    ASSERT_TRUE(vdinit::add_records(dir_, vdinit::uf::layout_of(vdinit::uf::p_kind()), columns()).ok());
    erase_all(vdinit::uf::layout_of(vdinit::uf::journal_kind("T2")));
    page_length(72);
  }

  void TearDown() override {
    vd::set_clock(nullptr);
    RecordTest::TearDown();
  }

  // L1 split (base 10, tax 8), LS exempt, ZA: the payment columns.
  static std::vector<vdinit::Record> columns() {
    auto column = [](const char* ord, const char* code, const char* split, double base, double tax,
                     const char* h1, const char* h2, const char* h8) {
      return vdinit::Record{{"SP_03", Value(code)},         {"SP_04", Value(ord)},          {"SP_020", Value("JV")},
                            {"SP_A1", Value("D")},          {"SP_A2", Value(split)},        {"SP_A21", Value::num(base)},
                            {"SP_A22", Value::num(tax)},    {"SP_0331", Value(h1)},         {"SP_0332", Value(h2)},
                            {"SP_0338", Value(h8)},         {"NB_UPD", Value::num(0)}};
    };
    return {column("010", "L1", "D", 10, 8, "Livrari taxabile", "cota standard", "Baza|TVA"),
            column("020", "LS", " ", 10, 0, "Scutite cu", "drept de deducere", "Valoare"),
            column("030", "ZA", " ", 0, 0, "", "", ""),
            // A purchase column and a column not printed stay out.
            vdinit::Record{{"SP_03", Value("A1")}, {"SP_04", Value("005")}, {"SP_020", Value("JC")},
                           {"SP_A1", Value("D")}, {"NB_UPD", Value::num(0)}},
            vdinit::Record{{"SP_03", Value("LN")}, {"SP_04", Value("015")}, {"SP_020", Value("JV")},
                           {"SP_A1", Value("N")}, {"NB_UPD", Value::num(0)}}};
  }

  // A journal row under the prefix of a journal ("T2", "T4").
  static vdinit::Record row(const JournalLine& l, const std::string& prefix) {
    const Value march = Value(xb::Date::from_ymd(2024, 3, l.day));
    const double total = l.base + l.vat + l.exempt + l.exempt_no_deduction;
    const std::vector<std::pair<std::string, Value>> fields = {
        {"", Value("F")},
        {"00", Value(l.period)},
        {"A2", Value(l.number)},
        {"A3", march},
        {"B2", Value(std::string("ALF ") + l.number)},
        {"B3", march},
        {"D2", Value(l.partner)},
        {"D5", Value("RO1234567")},
        {"E", Value(l.op)},
        {"E11", Value(l.group)},
        {"TR1", Value(l.tr1)},
        {"H1", Value::num(l.base + l.exempt + l.exempt_no_deduction, 2)},
        {"H2", Value::num(l.vat, 2)},
        {"H3", Value::num(total, 2)},
        {"P11", Value::num(l.base, 2)},
        {"P12", Value::num(l.vat, 2)},
        {"I31", Value::num(l.exempt, 2)},
        {"I32", Value::num(l.exempt_no_deduction, 2)},
        {"M0", Value(l.m0)},
        {"M1", Value(l.m1)},
        {"M2", l.m2 ? Value(xb::Date::from_ymd(2024, 3, l.m2)) : Value(xb::Date{})},
        {"M3", Value(l.m3)},
        {"M5", Value::num(l.m5, 2)},
        {"TJ", Value(l.in_journal)}};
    // The records name their fields by pointer: the names live as long as
    // the test program.
    static std::set<std::string> names;
    vdinit::Record r;
    for (const auto& [code, v] : fields) r.push_back({names.insert("S" + prefix + code).first->c_str(), v});
    r.push_back({"NB_UPD", Value::num(0)});
    return r;
  }

  void add_lines(const std::vector<JournalLine>& lines, const std::string& prefix = "T2") {
    std::vector<vdinit::Record> rows;
    for (const JournalLine& l : lines) rows.push_back(row(l, prefix));
    ASSERT_TRUE(vdinit::add_records(dir_, vdinit::uf::layout_of(vdinit::uf::journal_kind(prefix)), rows).ok());
  }

  // The journal current as the program's x-file, its table open.
  void open_journal(const std::string& prefix = "T2") {
    ASSERT_TRUE(vd::H_USEALIAS(xb::text::lower_ascii(prefix), Value(), "S"));
    Value kinds = var("X_FISIERE");
    kinds.arr().push_back(Value::array({Value(prefix), Value("Jurnal de vanzari"), Value(""), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_GT(vd::sal::X_SETFIS(static_cast<int>(kinds.arr().size())), 0);
  }

  dbf::Table* journal() { return vd::nl::areas().table(vd::nl::areas().area_of("t2")); }

  // The wide paper's lines per page.
  void page_length(int lines) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + vd::schema::paps().file, {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value code;
      ASSERT_TRUE(t->get("CODE", &code).ok());
      if (xb::text::trim(code.str()) == "CONT136") {
        ASSERT_TRUE(t->put("LEN", Value::num(lines)).ok());
      }
    }
    ASSERT_TRUE(t->close().ok());
  }

  // The listing a call writes to disk ("" none), the dialog answered.
  std::string listing(const std::string& call, bool* result = nullptr,
                      std::vector<std::string> keys = {"\"DISC\" Enter", "Enter"}) {
    const std::string folder = std::filesystem::path(vd::listing_path("JTVAV")).parent_path().string();
    vd::test::remove_listings(folder);
    then_afresh(std::move(keys));
    const Value r = rt().eval(call);
    if (result) *result = r.deref().is_logical() && r.deref().logical();
    const auto files = vd::test::listings_in(folder);
    return files.empty() ? std::string() : files.begin()->second;
  }

  void expect_golden(const std::string& name, const std::string& text) {
    EXPECT_EQ(text, vd::test::golden_in("vdremt/jurlegal", name, text)) << vd::test::visible(text);
  }

  void erase_all(const vd::schema::TableLayout& l) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + l.file, {true, false}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) ASSERT_TRUE(t->mark_deleted().ok());
    ASSERT_TRUE(t->close().ok());
  }
};

}  // namespace vdtest
