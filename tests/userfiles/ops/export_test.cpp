// The export run: an export file filled per field from a source kind
// through the export formulas of its fields, CIMP(n) and its errors.
#include "framework/data/journal_gate.h"
#include "tests/support/refusing_gate.h"
#include "tests/userfiles/ops/ops_fixture.h"

namespace vdtest {
namespace {

using xb::Value;
using Rows = std::vector<std::string>;

// The source kind X5 has four records: P1, P3 and P4 are in group "A" and P2 in "B". Only P1 has a
// date, and P4's text is empty.
KindDef source() {
  KindDef k{"X5", "Sursa export", "Sursa", {}, {}};
  k.fields = {{"X5A1", 'C', 6, 0, "Cod", "M"},
              {"X5B1", 'C', 6, 0, "Grupa", "M"},
              {"X5C1", 'C', 10, 0, "Text", "M"},
              {"X5N1", 'N', 8, 2, "Suma", "M"},
              {"X5D1", 'D', 8, 0, "Data", "M"}};
  k.windows = {WindowDef{}};
  auto row = [](const char* a, const char* b, const char* c, double n) {
    return Row{{"X5A1", Value(a)}, {"X5B1", Value(b)}, {"X5C1", Value(c)}, {"X5N1", Value::num(n, 8, 2)}};
  };
  k.records = {row("P1", "A", "unu", 10), row("P2", "B", "doi", 20), row("P3", "A", "trei", 0.5),
               row("P4", "A", "", 5)};
  k.records[0].push_back({"X5D1", Value(xb::Date::from_ymd(2026, 3, 1))});
  return k;
}

// Each column is filled by a "~" formula. CIMP(1) and CIMP(2) give the braced parts of the field's
// export formula, and CODCIMP gives the field's code. E7D1 gives CIMP(0), the field's own value
// (e.g. "unu"), for codes ending in C1, and "-" for any other code.
KindDef export_file() {
  KindDef k{"E7", "Export test", "Export", {}, {}};
  k.fields = {{"E7A1", 'C', 6, 0, "Coloana 1", "X", {{"~", "CIMP(1)"}}},
              {"E7B1", 'C', 6, 0, "Coloana 2", "X", {{"~", "CIMP(2)"}}},
              {"E7C1", 'C', 6, 0, "Camp", "X", {{"~", "CODCIMP"}}},
              {"E7D1", 'C', 10, 0, "Propriu", "X", {{"~", "IIF(RIGHT(CODCIMP, 2) = 'C1', CIMP(0), '-')"}}}};
  k.windows = {WindowDef{}};
  return k;
}

class Export : public OpsTest<source> {
 protected:
  void SetUp() override {
    OpsTest::SetUp();
    if (HasFatalFailure()) return;
    // X5N1 by the group: two lists for "A", nothing for "B"; X5C1 for any record.
    set_cmps("X5N1", "E7COND", "X5B1");
    // A ';' separates two lists, and each list yields its own row, with its braces giving CIMP(1)
    // and CIMP(2).
    add_cmpf("X5N1", "E7", "A", "{X5A1}{'L1'};{X5A1}{'L2'}");
    add_cmpf("X5C1", "E7", "~", "{X5A1}{'C'}");
    add_tfl({{"FIS", Value("X5")}, {"ORD", Value("7")}, {"TIP", Value("EXPORT  ")}, {"NR", Value("07")},
             {"DENUM", Value("Export X5")}, {"TIPL", Value("C")}});
    define(export_file());
    // The file window's opening of an export file creates them.
    for (const char* name : {"CODEXPORT", "FISSURSA", "CODCIMP", "DENUMIRECIMP"}) rt().make_public(name);
  }
  // The current kind's table is selected and file-locked for the run, with two Enters queued for
  // its prompts. The selection is made again after the run, before unlocking.
  void run_export(const std::string& call) {
    vd::AliasGuard tfl({"tfl"}, "SR");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    ASSERT_TRUE(vd::H_FILLOCK());
    then_afresh({"Enter", "Enter"});
    run(call);
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    vd::H_UNLOCK();
  }
  Rows exported() { return rows({"E7A1", "E7B1", "E7C1", "E7D1"}); }
  // Rewrites the formula text of a cmpf row found by its key.
  void set_cmpf(const std::string& key, const std::string& text) {
    // The rewrite is made outside journaling, like the fixture's own seeding. The key joins the
    // code padded to six, the export file and the condition value, e.g. "X5N1  E7A".
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    {
      vd::AliasGuard cmpf({"cmpf"}, "S");
      dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of("cmpf"));
      ASSERT_TRUE(t->set_order(1).ok());
      ASSERT_TRUE(t->seek(Value(key), false).ok());
      ASSERT_FALSE(t->eof()) << key;
      ASSERT_TRUE(vd::H_RECLOCK());
      ASSERT_TRUE(t->put("FCALC", Value(text)).ok());
      ASSERT_TRUE(t->commit().ok());
      vd::H_UNLOCK();
    }
    // The descriptors are forgotten so that the next run reads the new formula text.
    vd::sal::forget_descriptors();
  }
};

TEST_F(Export, EachFieldGivesARowAndBothListsGiveTwo) {
  // The condition keeps P1, P3 and P4, and rows follow field code order, X5C1 before X5N1.
  run_export("OPEXPORTSEL('E7', 'X5B1 = \"A\"')");
  EXPECT_EQ(exported(), (Rows{"P1|C|X5C1|unu", "P1|L1|X5N1|-", "P1|L2|X5N1|-", "P3|C|X5C1|trei", "P3|L1|X5N1|-",
                              "P3|L2|X5N1|-", "P4|L1|X5N1|-", "P4|L2|X5N1|-"}))
      << "fields in code order; P4's empty text skips its own row";
  EXPECT_EQ(var("CODCIMP").str(), "") << "the run's variables are reset";
  EXPECT_EQ(var("FISSURSA").str(), "  ");
  // A key instead of a condition: the records of that key in the current order.
  run_export("OPEXPORTSEL('E7', 'P3')");
  EXPECT_EQ(exported(), (Rows{"P3|C|X5C1|trei", "P3|L1|X5N1|-", "P3|L2|X5N1|-"})) << "emptied first";
}

KindDef per_record() {
  KindDef k{"E8", "Export pe articol", "Rind", {}, {}};
  k.fields = {{"E8A1", 'C', 6, 0, "Cod", "X", {{"~", "X5A1"}}},
              {"E8N1", 'N', 10, 2, "Dublu", "X", {{"~", "X5N1 * 2"}}}};
  k.windows = {WindowDef{}};
  return k;
}

// TIPL "A" makes one row per source record, and FILT keeps group A: 10 * 2 = 20.00, 0.5 * 2 =
// 1.00, 5 * 2 = 10.00.
TEST_F(Export, PerRecordTheSourcesCurrentRecordIsReadByItsCodes) {
  add_tfl({{"FIS", Value("X5")}, {"ORD", Value("7")}, {"TIP", Value("EXPORT  ")}, {"NR", Value("08")},
           {"DENUM", Value("Pe articol")}, {"TIPL", Value("A")}, {"FILT", Value("X5B1 = 'A'")}});
  define(per_record());
  {
    // The export file is derived: emptied and filled again outside updates.
    const RefusingGate gate;
    run_export("OPEXPORT('E8')");
    EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{});
    // The export file is written outside updates, so the gate records a reason for e8 and refuses
    // nothing.
    EXPECT_NE(vd::gate::unjournaled_reason("e8"), nullptr);
  }
  EXPECT_EQ(rows({"E8A1", "E8N1"}), (Rows{"P1|20.00", "P3|1.00", "P4|10.00"})) << "the definition's filter holds";
  // Inside an operation of the export file its filter holds for the rows made.
  OperationDef o{"E8"};
  o.filc = "E8A1", o.filv = "'P3'";
  add_operation(o);
  // The private X_OPER and X_NROPER name operation 01 of E8, whose filter E8A1 = 'P3' then leaves
  // a single row.
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_OPER", Value("O"));
  rt().make_private("X_NROPER", Value("01"));
  run_export("OPEXPORT('E8')");
  EXPECT_EQ(rows({"E8A1", "E8N1"}), (Rows{"P3|1.00"}));
}

// Without a condition P2 is reached. Its text row is made, then group B has no formula for X5N1,
// so the run stops there and names the field and the value.
TEST_F(Export, AMissingFormulaForTheConditionValueAbandonsTheRun) {
  run_export("OPEXPORT('E7')");
  EXPECT_EQ(exported(), (Rows{"P1|C|X5C1|unu", "P1|L1|X5N1|-", "P1|L2|X5N1|-", "P2|C|X5C1|doi"}))
      << "the rows made before stay";
  EXPECT_NE(seen_.find("Formula de export absent. Cimp: X5N1, valoare conditie: B !"), std::string::npos) << seen_;
}

// A list left empty before the ';' yields no row, so ";{X5A1}{'S2'}" gives only S2. An empty text
// gives no X5N1 rows at all.
TEST_F(Export, TheListsUsedFollowWhatTheyHold) {
  struct Case {
    const char* packed;
    Rows rows;
  } cases[] = {
      {"{X5A1}{'L1'};{X5A1}{'L2'}", {"P1|C|X5C1|unu", "P1|L1|X5N1|-", "P1|L2|X5N1|-"}},
      {";{X5A1}{'S2'}", {"P1|C|X5C1|unu", "P1|S2|X5N1|-"}},
      {"{X5A1}{'L1'}", {"P1|C|X5C1|unu", "P1|L1|X5N1|-"}},
      {"", {"P1|C|X5C1|unu"}},
  };
  for (const Case& c : cases) {
    set_cmpf("X5N1  E7A", c.packed);
    run_export("OPEXPORTSEL('E7', 'P1')");
    EXPECT_EQ(exported(), c.rows) << c.packed;
  }
}

// E7B1's formula is replaced by each case. A text argument is refused outright. Parts 5 and 16 lie
// beyond the two parts of X5C1's formula, so no row is exported.
TEST_F(Export, CimpErrors) {
  struct Case {
    const char* formula;
    const char* message;
  } cases[] = {
      {"CIMP('x')", "Eroare: Cimp() - argument incorect !"},
      {"CIMP(5)", "Eroare: X5C1 Cimp(5) - nu are expresie asociata !"},
      {"CIMP(16)", "Eroare: X5C1 Cimp(16) - nu are expresie asociata !"},
  };
  for (const Case& c : cases) {
    set_cmpf("E7B1    ~", c.formula);
    run_export("OPEXPORT('E7')");
    EXPECT_NE(seen_.find(c.message), std::string::npos) << c.formula << "\n" << seen_;
    EXPECT_EQ(exported(), Rows{}) << c.formula;
  }
  // Outside an export run CIMP ends the program, which the fixture is told to expect.
  expect_end_ = true;
  run("CIMP(1)");
  EXPECT_EQ(ended_, "Cimp() nu este apelat in cadrul operatiei de export de tip coloana !");
}

}  // namespace
}  // namespace vdtest
