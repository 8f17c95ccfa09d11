// COR_IES copies the lot's book price or group onto its issue lines and
// sums the documents' book totals again; COR_CODECH renumbers the
// equivalence codes.
#include <functional>

#include "framework/data/journal_gate.h"
#include "platform/dbf/env/fault_env.h"
#include "tests/vdremu/corrections/corrections_fixture.h"

namespace vd::cortest {
namespace {

// Lines that drifted from their lots: a price (two lines of one invoice),
// a group, a line of an averaged lot, and a line whose lot is missing.
Db drifted() {
  Db d = two_articles();
  d.nomm = {article("A1", "Surub vechi", "   70"), article("A2", "Surub nou", "   70")};
  d.lotm.push_back(lot("000003", "A2", "02", 4, "G2", "CMPL"));
  d.fac = {document("700001", 100), document("700002", 12)};
  d.facr = {line("700001", "A1", "01", "000001", 10, 2.0, "G1"), line("700001", "A2", "01", "000002", 5, 3, "G9"),
            line("700002", "A2", "02", "000003", 3, 4.5, "G2"), line("700002", "A1", "03", "000009", 1, 1, "G1")};
  return d;
}

// Every correction runs inside its journaled update: a write outside one
// is refused.
class CorIesTest : public CorrectionsTest {
 protected:
  void SetUp() override {
    SetUpWith(drifted());
    gate::set_policy(gate::Policy::kRefuse);
  }
  void TearDown() override {
    gate::reset_policy();
    CorrectionsTest::TearDown();
  }
};

TEST_F(CorIesTest, BookPricesComeFromTheLotsAndTheTotalsFollow) {
  then({"Enter"});  // the key the missing lot's message asks for
  EXPECT_TRUE(vdremu::COR_IES("PUCONT", false));
  EXPECT_EQ(live(dir_, schema::facr(), {"NRFAC", "PUCONT", "GRUPA"}),
            (std::vector<std::string>{"700001|2.50|G1", "700001|3.00|G9", "700002|4.50|G2", "700002|1.00|G1"}));
  // 10 x 2.50 + 5 x 3.00; the averaged lot's document keeps its total.
  EXPECT_EQ(live(dir_, schema::fac(), {"NRFAC", "VALINR"}), (std::vector<std::string>{"700001|40.00", "700002|12.00"}));
  // The screen: the missing lot (which waited for its key), then the
  // counts; the phase's progress on the last row.
  const std::string shown = screen();
  EXPECT_NE(shown.find("Loturi de iesire: 100.0"), std::string::npos) << shown;
  size_t from = 0;
  for (const char* said : {"Lotul de iesire: FACT 700002 A1              03   000009 --> lipseste intarea...",
                           "Loturi de iesire modificate: 1", "Facturi cu valoarea contabila recalculata: 1"}) {
    from = shown.find(said, from);
    ASSERT_NE(from, std::string::npos) << said << "\n" << shown;
  }
  EXPECT_EQ(idles_, 1);
}

// Esc on the missing lot's message (the last line) stops the run; the
// lines already repriced keep their documents' totals in step.  The
// message is the real report's, answered on the screen.
TEST_F(CorIesTest, EscOnAnErrorStopsWithTheTotalsInStep) {
  then({"Esc"});
  EXPECT_FALSE(vdremu::COR_IES("PUCONT", false));
  EXPECT_NE(seen_.find("Lotul de iesire: FACT 700002 A1              03   000009 --> lipseste intarea"),
            std::string::npos)
      << seen_;
  for (const char* said : {"Modificare intrerupta !", "Loturi de iesire modificate: 1"})
    EXPECT_NE(screen().find(said), std::string::npos) << said << "\n" << screen();
  EXPECT_EQ(live(dir_, schema::fac(), {"NRFAC", "VALINR"}), (std::vector<std::string>{"700001|40.00", "700002|12.00"}));
}

TEST_F(CorIesTest, GroupsComeFromTheLotsAndThePricesStay) {
  then({"Enter"});
  EXPECT_TRUE(vdremu::COR_IES("GRUPA", false));
  EXPECT_EQ(live(dir_, schema::facr(), {"NRFAC", "PUCONT", "GRUPA"}),
            (std::vector<std::string>{"700001|2.00|G1", "700001|3.00|G1", "700002|4.50|G2", "700002|1.00|G1"}));
  EXPECT_EQ(live(dir_, schema::fac(), {"NRFAC", "VALINR"}), (std::vector<std::string>{"700001|100.00", "700002|12.00"}));
}

// From the menu: the question first; "N" changes nothing, "D" runs inside
// its event-log entry.
TEST_F(CorIesTest, TheMenuRunAsksAndIsLogged) {
  const std::vector<std::string> before = dump(dir_, schema::facr());
  keys("\"N\"");
  EXPECT_FALSE(rt().eval("COR_IES(\"GRUPA\")").logical());
  EXPECT_EQ(dump(dir_, schema::facr()), before);
  EXPECT_EQ(log_phases("Corectie Grupa in loturi de iesire"), "");
  run("COR_IES(\"GRUPA\")", "\"D\"", {"Enter"});
  EXPECT_EQ(live(dir_, schema::facr(), {"GRUPA"}), (std::vector<std::string>{"G1", "G1", "G2", "G1"}));
  EXPECT_EQ(log_phases("Corectie Grupa in loturi de iesire"), "O>");
  EXPECT_NE((seen_ + screen()).find("CORECTIE GRUPA IN LOTURI DE IESIRE"), std::string::npos) << seen_;
}

// Run from the menu: the screen says how many lines and documents changed,
// and a second run finds nothing to do.
TEST_F(CorIesTest, TheRunSaysWhatItChanged) {
  struct Case {
    const char* call;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {"COR_IES(\"PUCONT\")", {"Loturi de iesire modificate: 1", "Facturi cu valoarea contabila recalculata: 1"}},
      {"COR_IES(\"PUCONT\")", {"Loturi de iesire modificate: 0", "Facturi cu valoarea contabila recalculata: 0"}},
      {"COR_IES(\"GRUPA\")", {"Loturi de iesire modificate: 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    run(c.call, "\"D\"", {"Enter"});
    for (const std::string& line : c.said) EXPECT_NE(seen_.find(line), std::string::npos) << seen_;
    EXPECT_NE(seen_.find("Sfarsit corectie..."), std::string::npos) << seen_;
  }
}

// A correction whose commit the disk refuses is rolled back whole: the
// lines, their documents' totals and the codes stay as they were, and the
// run says it did not complete.
TEST_F(CorIesTest, ARunTheDiskRefusesLeavesEverythingAsItWas) {
  struct Case {
    const char* what;
    const char* refused;  // the table file whose first sync fails
    std::function<bool()> run;
  };
  const Case cases[] = {
      {"book prices", "FAC.DBF", [] { return vdremu::COR_IES("PUCONT", false); }},
      {"equivalence codes", "NOMM.DBF", [] { return vdremu::COR_CODECH(false); }},
  };
  auto tables = [this] {
    std::vector<std::string> all;
    for (const schema::TableLayout* l : {&schema::facr(), &schema::fac(), &schema::nomm()})
      for (const std::string& row : dump(dir_, *l)) all.push_back(l->alias + row);
    return all;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = tables();
    dbf::FaultEnv disk(dbf::Env::posix());
    dbf::WorkAreas fault_areas(rt(), &disk);
    fault_areas.install();
    disk.fail_sync_of(c.refused, 1);
    then({"Enter", "Enter", "Enter"});  // the missing lot, the disk's refusal
    EXPECT_FALSE(c.run());
    EXPECT_EQ(tables(), before);
  }
}

TEST_F(CorIesTest, AnUnknownKindChangesNothing) {
  const std::vector<std::string> before = dump(dir_, schema::facr());
  EXPECT_FALSE(vdremu::COR_IES("PRET", false));
  EXPECT_EQ(dump(dir_, schema::facr()), before);
}

class CodechTest : public CorrectionsTest {
 protected:
  void SetUp() override {
    Db d = two_articles();
    d.nomm = {article("A1", "a", "   70"), article("A2", "b", "   30"), article("A3", "c", "   70"),
              article("A4", "d", ""), article("A5", "e", "    5")};
    SetUpWith(d);
    gate::set_policy(gate::Policy::kRefuse);  // the run is a journaled update
  }
  void TearDown() override {
    gate::reset_policy();
    CorrectionsTest::TearDown();
  }
};

TEST_F(CodechTest, EqualCodesGetOneNumberInTheirOrder) {
  EXPECT_TRUE(vdremu::COR_CODECH(false));
  EXPECT_EQ(live(dir_, schema::nomm(), {"COD", "COD_ECH"}),
            (std::vector<std::string>{"A1|3", "A2|2", "A3|3", "A4|", "A5|1"}));
  EXPECT_EQ(log_phases("Reordonare coduri echivalente"), "O>");
}

}  // namespace
}  // namespace vd::cortest
