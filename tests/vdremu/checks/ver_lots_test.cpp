// The stock lots and the issue lines against each other, each fault planted
// alone in an otherwise agreeing fixture.
#include "framework/data/journal.h"
#include "vdremu/checks/checks.h"
#include "tests/vdremu/checks/checks_fixture.h"
#include "vdremu/checks/ver_lots.h"

namespace vdtest {
namespace {

using V = std::vector<std::string>;

Value t(const char* s) { return Value(s); }
Value n(double v, int dec = 3) { return Value::num(v, dec); }

class LotsTest : public ChecksTest {
 public:
  void SetUp() override {
    ChecksTest::SetUp();
    for (const auto* l : {&vd::schema::tran(), &vd::schema::lotm(), &vd::schema::fac(), &vd::schema::facr()}) erase_all(*l);
    // Receipt 900001 in lei; its lot of ART1 issued 3 by a validated
    // invoice and 2 by one that is not validated.
    add(vd::schema::tran(), {{{"NRTRAN", t("900001")}, {"MONEDA", t("")}, {"STARE", t("V")}}});
    add(vd::schema::fac(), {{{"TIP", t("FACT")}, {"NRFAC", t("900001")}, {"NRJUR", t("MVF")}, {"STARE", t("V")}},
                            {{"TIP", t("FACT")}, {"NRFAC", t("900002")}, {"NRJUR", t("MVF")}, {"STARE", t("")}}});
  }

  void lot(const char* nrtran, const char* codmat, double out, const char* currency = "", const char* method = "") {
    add(vd::schema::lotm(), {{{"NRTRAN", t(nrtran)}, {"CODMAT", t(codmat)}, {"GEST", t("G1")}, {"GRUPA", t("GR1")},
                              {"IESIRI", n(out)}, {"MONEDA", t(currency)}, {"METSTOC", t(method)}, {"PCONT", n(2.5, 4)}}});
  }
  void line(const char* nrfac, const char* nrtran, const char* codmat, double qty, double price = 2.5,
            const char* group = "GR1", const char* type = "FACT") {
    add(vd::schema::facr(), {{{"TIP", t(type)}, {"NRFAC", t(nrfac)}, {"CODMAT", t(codmat)}, {"GEST", t("G1")},
                              {"NRTRAN", t(nrtran)}, {"CANT", n(qty)}, {"PUCONT", n(price, 4)}, {"GRUPA", t(group)}}});
  }
};

// Each row: the fault planted beside an agreeing lot, and what the stock
// check reports.
TEST_F(LotsTest, StockCheckFindsEachFault) {
  struct Case {
    const char* what;
    std::function<void(LotsTest&)> plant;
    V lines;
  };
  const std::vector<Case> cases = {
      {"agreeing", [](LotsTest&) {}, {}},
      {"issued more than the lot says",
       [](LotsTest& f) { f.line("900001", "900001", "ART1", 1); },
       {"Lotul: 900001 G1   ART1            --> iesiri in lot:       3.000",
        "                                       suma iesiri  :       4.000"}},
      {"line of a missing document",
       [](LotsTest& f) { f.line("900009", "900001", "ART1", 1); },
       {"Lotul: 900001 G1   ART1            --> Factura:FACT 900009 lipseste"}},
      {"lot of a missing receipt",
       [](LotsTest& f) { f.lot("900002", "ART2", 0); },
       {"Lotul: 900002 G1   ART2            --> Lipseste receptia:900002"}},
      {"lot in another currency",
       [](LotsTest& f) { f.lot("900001", "ART3", 0, "EUR"); },
       {"Lotul: 900001 G1   ART3            --> nu are moneda receptiei:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // 3 issued by the validated invoice, 2 by the one not validated.
    lot("900001", "ART1", 3);
    line("900001", "900001", "ART1", 3);
    line("900002", "900001", "ART1", 2);
    c.plant(*this);
    EXPECT_EQ(report_of("VER_STOC"), c.lines);
    EXPECT_TRUE(last_result_.logical());
    EXPECT_EQ(run("ERR_NRRW()", {}).n(), static_cast<double>(c.lines.size() - (c.lines.size() == 2 ? 1 : 0)));
  }
}

TEST_F(LotsTest, IssueCheckFindsEachFault) {
  lot("900001", "ART1", 0);
  lot("900001", "ART4", 0, "", "CMPL");
  line("900001", "900001", "ART1", 1);                   // agrees
  line("900009", "900001", "ART1", 1);                   // no document
  line("900001", "900001", "ART1", 1, 2.6);              // another book price
  line("900001", "900001", "ART4", 1, 9.99, "GR2");      // an average-cost lot: only the group counts
  line("900001", "900003", "ART5", 1);                   // no lot
  EXPECT_EQ(report_of("VER_IES"),
            (V{"Lotul de iesire: FACT 900009 ART1            G1   900001 --> lipseste factura",
               "Lotul de iesire: FACT 900001 ART1            G1   900001 --> PU Cont=         2.6000",
               "Lotul de intrare:       900001 ART1            G1   --> PU Cont=         2.5000",
               "Lotul de iesire: FACT 900001 ART4            G1   900001 --> Grupa=GR2",
               "Lotul de intrare:       900001 ART4            G1   --> Grupa=GR1",
               "Lotul de iesire: FACT 900001 ART5            G1   900003 --> lipseste intrarea"}));
  EXPECT_EQ(run("ERR_NRRW()", {}).n(), 4);
}

// An invoice and a return share a number; each has a line whose lot is
// missing: the global check's two lines say which document each is.
TEST_F(LotsTest, AMissingLotNamesItsDocument) {
  add(vd::schema::fac(), {{{"TIP", t("RETUR")}, {"NRFAC", t("900001")}, {"NRJUR", t("MVF")}, {"STARE", t("V")}}});
  line("900001", "900003", "ART5", 1);
  line("900001", "900003", "ART5", -1, 2.5, "GR1", "RETUR");
  ASSERT_TRUE(run("VER_COER(.F.)", {}).logical()) << tail();
  V missing;
  for (const std::string& l : errors())
    if (l.find("lipseste intrarea") != std::string::npos) missing.push_back(l);
  EXPECT_EQ(missing, (V{"Lotul de iesire: FACT 900001 ART5            G1   900003 --> lipseste intrarea",
                        "Lotul de iesire: RETUR 900001 ART5            G1   900003 --> lipseste intrarea"}));
}

// A goods update of another station under way: the check waits, then
// gives up; unattended that is an error of the report.
TEST_F(LotsTest, PendingJournalEndsTheStockCheckAsAnError) {
  lot("900001", "ART1", 0);
  vd::vdremu::set_journal_wait(300);
  ASSERT_TRUE(vd::H_BEGTRANSACTION("JURMARFA").value_or(false));
  // Nobody at the keyboard: the wait runs out by itself.
  vb_->set_exhausted_handler([](con::VirtualBackend&) {});
  ASSERT_TRUE(vd::vdremu::X_SETMES());
  last_result_ = Value(vd::vdremu::VER_STOC(false));
  ASSERT_TRUE(vd::vdremu::X_SETMES());
  const V lines = errors();
  vd::H_ENDTRANSACTION();
  vd::vdremu::set_journal_wait(30000);
  EXPECT_FALSE(last_result_.logical());
  EXPECT_EQ(lines, (V{"Lotul: 900001 G1   ART1            --> tranzactie JURMARFA neterminata, lot neverificat !",
                      "           Verificare stocuri intrerupta !"}));
  EXPECT_EQ(run("ERR_NRRW()", {}).n(), 1);
}

// From the menu: the question, each error with a key, Esc stopping.
TEST_F(LotsTest, OnTheScreenEscStopsAtAnError) {
  lot("900002", "ART2", 0);
  lot("900003", "ART3", 0);
  EXPECT_FALSE(run("VER_STOC()", {"\"D\"", "Esc"}).logical());
  EXPECT_TRUE(saw("VERIFICARE STOCURI")) << tail();
  EXPECT_TRUE(saw("Lotul: 900002 G1   ART2            --> Lipseste receptia:900002")) << tail();
  EXPECT_FALSE(saw("Lipseste receptia:900003")) << tail();
  EXPECT_NE(screen().find("Verificare stocuri intrerupta !"), std::string::npos) << screen();
  EXPECT_TRUE(run("VER_STOC()", {"\"D\"", "Enter", "Enter", "Enter"}).logical());
  EXPECT_TRUE(saw("Lipseste receptia:900003")) << tail();
  EXPECT_TRUE(saw("Sfarsit verificare...")) << tail();
  EXPECT_FALSE(run("VER_STOC()", {"\"N\""}).logical());
}

}  // namespace
}  // namespace vdtest
