// The selective recalculations over the stock lots: the prices by each
// choice with the log file they leave, and the groups and stock accounts;
// retail lots keep their prices, rewritten lots get their counters raised,
// and both run under the journal.
#include "receipts/lotm/lotm_transf.h"
#include "tests/receipts/lotm/lotm_transf_fixture.h"

namespace vd::lotmtest {
namespace {

// Adds to the transfer fixture a way to run one lot operation under scripted keys, and readers
// that take lot fields straight from the files, so each check sees what was written to disk.
class LotRecalcTest : public LotmTransfTest {
 protected:
  // Opens the five tables the operations read and selects lotm so the call works on the lot table.
  // It queues the keys, then expects the call to return logical true. It removes the idle hook
  // afterwards so no scripted key reaches any later wait.
  void run(const char* call, std::vector<std::string> keys) {
    ASSERT_TRUE(open({"lotm", "nomm", "tran", "gest", "cnts"}));
    ASSERT_TRUE(areas().select(areas().area_of("lotm")).ok());
    then(std::move(keys));
    EXPECT_TRUE(rt().eval(call).logical());
    vb_->set_idle_hook(nullptr);
  }
  // Gives -1 when the field is not numeric, which includes the case where no live lot has this key
  // (lot_field then returns NIL).
  double price(const char* nrtran, const char* codmat, const char* gest, const char* field) {
    Value v = lot_field(nrtran, codmat, gest, field);
    return v.is_number() ? v.n() : -1;
  }
  std::string text(const char* nrtran, const char* codmat, const char* gest, const char* field) {
    Value v = lot_field(nrtran, codmat, gest, field);
    return v.is_string() ? v.str() : "<none>";
  }
  // The station "/1" writes its log under "1": its letters and digits only.
  std::string log_text() { return slurp(dir_ + "TMP/LOTFEX1.TXT"); }
};

// The %s is filled with the company name that X_SOCDATA("NAME") returns; every other line is fixed
// text.
const char* kHeader =
    "Recalculare selectiva pret vanzare\r\n"
    "Societatea:      %s\r\n"
    "Baza de date:    data\r\n"
    "Statia de lucru: /1\r\n";

// The keys pick an algorithm in the first menu. The fields after them hold B001/D1's expected
// prices and the log lines only that choice writes. The lines all cases share are appended by the
// test itself.
struct PriceCase {
  const char* name;
  std::vector<std::string> keys;
  const char* algorithm;
  double b001_pliv, b001_pvin;
  const char* lines;
};

// Worked numbers, all at 19 % VAT on B001/D1 (PLIV 100, PINI 90). Choice 2: 100 × 1.19 = 119.00.
// Choice 3: 100 / 1.19 = 84.03. Choice 1: the catalogue's 5.00 and 5.95 (5 × 1.19). An "Adaos
// c.negativ" line follows whenever the new PLIV drops below PuIni 90. That is why choice 2 has
// none.
TEST_F(LotRecalcTest, PricesByEachChoiceWithTheirLog) {
  const std::string rule = std::string(120, '-') + "\r\n";
  const PriceCase cases[] = {
      {"1: the catalogue's prices, else the VAT rate",
       {"Enter"},
       "pe baza preturilor in lei din Nomenclator",
       5.00,
       5.95,
       "    000002/B001           /D1   PuLiv:           100.00 -->            5.00\r\n"
       "*   000002/B001           /D1   Adaos c.negativ: PuIni:            90.00 PuLiv:            5.00\r\n"},
      {"2: sale price from the delivery price",
       {"Right Enter"},
       "pe baza pretului de livrare si a cotei TVA din Nomenclator",
       100.00,
       119.00,
       "    000002/B001           /D1   PuVan:           100.00 -->          119.00\r\n"},
      {"3: delivery price from the sale price",
       {"Right Right Enter"},
       "pe baza pretului de vanzare si a cotei TVA din Nomenclator",
       84.03,
       100.00,
       "    000002/B001           /D1   PuLiv:           100.00 -->           84.03\r\n"
       "*   000002/B001           /D1   Adaos c.negativ: PuIni:            90.00 PuLiv:           84.03\r\n"},
  };
  // Every case, the first included, rebuilds the database from scratch, because the run before it
  // rewrote prices and counters. Removing root_ also deletes the data folder and the log file
  // under it.
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.name);
    stop();
    std::filesystem::remove_all(root_);
    build_transfer_database();
    start();
    // Re-enabled after each restart, as SetUp does, so the run writes its event log entry.
    H_LOGSTATE(true);
    run("LOTM_MODPVIN()", c.keys);
    EXPECT_EQ(price("000002", "B001", "D1", "PLIV"), c.b001_pliv);
    EXPECT_EQ(price("000002", "B001", "D1", "PVIN"), c.b001_pvin);
    // Every lot starts with counter 7, so 8 means the lot was rewritten exactly once.
    EXPECT_EQ(price("000002", "B001", "D1", "NB_UPD"), 8);
    // Retail lots and consistent lots are left alone.
    EXPECT_EQ(price("000002", "B001", "M1", "PVIN"), 100);
    EXPECT_EQ(price("000002", "B001", "M1", "NB_UPD"), 7);
    EXPECT_EQ(price("000002", "C001", "D1", "NB_UPD"), 7);
    EXPECT_EQ(price("000001", "A001", "D1", "NB_UPD"), 7);
    char header[512];
    std::snprintf(header, sizeof header, kHeader, rt().eval("X_SOCDATA(\"NAME\")").str().c_str());
    // The log is built as: header, algorithm line, rule, the case's lines, then the lines common
    // to every case. C001/D1 is reported because PuIni 120 is above PuLiv 100, even though it is
    // not rewritten. X999 is reported as missing from the catalogue.
    EXPECT_EQ(log_text(), std::string(header) + "Algoritm: " + c.algorithm + "\r\n" + rule + c.lines +
                              "*   000002/C001           /D1   Adaos c.negativ: PuIni:           120.00 PuLiv:          "
                              "100.00\r\n"
                              "*** X999            -nedefinit in Nomenclator articole !\r\n"
                              "\r\nTerminat Recalculare selectiva pret vanzare\r\n");
    EXPECT_NE(seen_.find("Recalculare selectiva pret vanzare"), std::string::npos);
    // A completed run leaves no journal file behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
    EXPECT_EQ(log_entries(), std::vector<std::string>{"lotm/O/>/Recalculare selectiva preturi"});
  }
}

// Esc at the first menu ends the operation: B001/D1 keeps its price, no log file exists at this
// path, and no event is logged.
TEST_F(LotRecalcTest, AbandonChangesNothingAndWritesNoLog) {
  run("LOTM_MODPVIN()", {"Esc"});
  EXPECT_EQ(price("000002", "B001", "D1", "PVIN"), 100);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "TMP/LOTFEX0_1.TXT"));
  EXPECT_TRUE(log_entries().empty());
}

// Only the lots shown are recalculated (here through the table's filter).
TEST_F(LotRecalcTest, OnlyTheLotsShown) {
  // The table is opened and filtered to location M1 before run opens the rest. B001/D1 is
  // therefore not among the lots shown and stays at 100, while X999/M1 is still reported.
  ASSERT_TRUE(open({"lotm"}));
  ASSERT_TRUE(table("lotm")->set_filter("GEST = \"M1\"").ok());
  run("LOTM_MODPVIN()", {"Right Enter"});
  EXPECT_EQ(price("000002", "B001", "D1", "PVIN"), 100);
  EXPECT_EQ(log_text().find("000002/B001"), std::string::npos);
  EXPECT_NE(log_text().find("*** X999"), std::string::npos);
}

TEST_F(LotRecalcTest, GroupsAndAccountsFromTheCatalogueAndTheStockAccounts) {
  // The prompt starts on no (see GroupsAndAccountsStartOnNo), so Home moves to the first choice
  // before Enter confirms it.
  run("LOTM_CONT()", {"Home Enter"});
  struct Row {
    const char *nrtran, *codmat, *gest, *grupa, *tipgest, *cont;
    double counter;
  };
  const Row rows[] = {
      {"000002", "C001", "D1", "G2    ", "MF", "371        ", 8},  // group from the catalogue
      {"000001", "A001", "D1", "G1    ", "MF", "371        ", 8},  // type and account filled in
      {"000002", "X999", "M1", "???   ", "??", "???        ", 8},  // not in the catalogue
      {"000002", "A001", "Z1", "G1    ", "??", "???        ", 8},  // no stock account there
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.codmat) + "/" + r.gest);
    EXPECT_EQ(text(r.nrtran, r.codmat, r.gest, "GRUPA"), r.grupa);
    EXPECT_EQ(text(r.nrtran, r.codmat, r.gest, "TIPGEST"), r.tipgest);
    EXPECT_EQ(text(r.nrtran, r.codmat, r.gest, "CONT"), r.cont);
    EXPECT_EQ(price(r.nrtran, r.codmat, r.gest, "NB_UPD"), r.counter);
  }
  EXPECT_NE(seen_.find("Articolul:X999            inexistent !"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Gestiunea:Z1   grupa:G1     fara cont de stoc !"), std::string::npos) << seen_;
  EXPECT_EQ(log_entries(), std::vector<std::string>{"lotm/O/>/Modificare selectiva grupe si conturi de stoc"});
}

// Enter alone accepts the initial no: C001 keeps its seeded group "OLD" and no event is logged.
TEST_F(LotRecalcTest, GroupsAndAccountsStartOnNo) {
  run("LOTM_CONT()", {"Enter"});
  EXPECT_EQ(text("000002", "C001", "D1", "GRUPA"), "OLD   ");
  EXPECT_TRUE(log_entries().empty());
}

}  // namespace
}  // namespace vd::lotmtest
