// The journals extracted from fixture receipts and invoices of March 2024
// (rates 19% and 9%), against their golden rows.
#include "framework/data/journal_gate.h"
#include "tests/vdremt/vatjur/vatjur_fixture.h"

namespace vdtest {
namespace {

// The purchase journal fields compared, in the order rows() prints them.
const std::vector<std::string> kPurchase = {"A21", "A2", "B2", "D1", "E", "H1", "H2", "H3", "I1", "I2", "I11",
                                            "I12", "I21", "I22", "I3", "I4", "J1", "J2", "J3", "K0"};

// Seven of the nine receipts produce rows. 000106 is not validated and 000108 falls in April, so
// neither appears. 000101 gives two rows: its supplier invoice and its separate expenses invoice.
TEST_F(VatJurTest, PurchaseRowsBySupplierCustomsAndExpenses) {
  // Lots at both rates, with a separate expenses invoice; a lot's expenses
  // price is not added when the expenses have their own invoice.
  vdinit::Record r1 = receipt({.nr = "000101", .val = 228, .vat = 28});
  // The expenses-invoice fields produce row A21=C for 000101: CH 7 from supplier 1001, at
  // 100/19/119, with code 1Ix.
  for (auto f : std::vector<std::pair<const char*, Value>>{{"FURCHEL", txt("1001")}, {"NRCHEL", txt("CH 7")},
                                                           {"DATACHEL", when(2024, 3, 6)}, {"VALCHEL", amt(119)},
                                                           {"TVACHEL", amt(19)}})
    r1.push_back(f);
  // In a currency through a customs firm: customs prices differ (K0).
  vdinit::Record r5 = receipt({.nr = "000105", .day = 10, .code = "2AEx", .val = 500, .currency = "EUR",
                               .type = "NIRI "});
  // The customs fields produce the A21=V row: B2 joins the customs and supplier documents, H3 is
  // 510 (the 500 value plus the customs value of 10), and the customs VAT is 96.90, so H1 is 510 -
  // 96.90 = 413.10.
  for (auto f : std::vector<std::pair<const char*, Value>>{{"FURVAMA", txt("1001")}, {"NRVAMA", txt("DV 12")},
                                                           {"DATAVAMA", when(2024, 3, 9)}, {"VALVAMA", amt(10)},
                                                           {"TVAVAMA", amt(96.9)}})
    r5.push_back(f);
  add(vd::schema::tran(),
      {r1,
       receipt({.nr = "000102", .day = 6, .val = 119, .vat = 19}),                   // no lots, standard
       receipt({.nr = "000103", .day = 7, .val = 109, .vat = 9}),                    // no lots, reduced
       receipt({.nr = "000104", .day = 8, .val = 119.01, .vat = 19, .codl = "1-"}),  // base back within X_1
       r5,
       receipt({.nr = "000106", .day = 11, .val = 50, .vat = 8, .state = ""}),       // not validated
       receipt({.nr = "000107", .day = 12, .code = "1AIz", .val = 238, .vat = 38}),  // VAT on collection
       receipt({.nr = "000108", .day = 33, .val = 119, .vat = 19}),                  // April
       receipt({.nr = "000109", .day = 14, .code = "1Ns", .val = 80, .vat = 0})});
  // 000101's two lots give 10×10 and 20×5, so 100 at each rate. This is I11=100/I12=19 at the
  // standard rate and I21=100/I22=9 at the reduced rate, 200/28 in all.
  add(vd::schema::lotm(), {lot("000101", "BAUT003", 10, 10, {{"PCHELT", 1}}), lot("000101", "ALIM001", 20, 5),
                           lot("000105", "BAUT003", 10, 50, {{"PINVAMA", 48}, {"PVAMA", 2}, {"PACCR", 1}})});
  open_journals();
  ASSERT_TRUE(run("JC_EXT()", {}).logical()) << tail();
  // 000104's value of 119.01 keeps its base of 100.01. 000109's code 1Ns puts its 80 in I3 with no
  // VAT.
  const std::vector<std::string> want = {
      "A21=F A2=000101 B2=FF 1 D1=1002 E=1Ax H1=200.00 H2=28.00 H3=228.00 I1=19.00 I2=9.00 I11=100.00 I12=19.00 "
      "I21=100.00 I22=9.00 I3=0.00 I4=0.00 J1=200.00 J2=28.00 J3=228.00 K0=",
      "A21=C A2=000101 B2=CH 7 D1=1001 E=1Ix H1=100.00 H2=19.00 H3=119.00 I1=19.00 I2=9.00 I11=100.00 I12=19.00 "
      "I21=0.00 I22=0.00 I3=0.00 I4=0.00 J1=100.00 J2=19.00 J3=119.00 K0=",
      "A21=F A2=000102 B2=FF 1 D1=1002 E=1Ax H1=100.00 H2=19.00 H3=119.00 I1=19.00 I2=9.00 I11=100.00 I12=19.00 "
      "I21=0.00 I22=0.00 I3=0.00 I4=0.00 J1=100.00 J2=19.00 J3=119.00 K0=",
      "A21=F A2=000103 B2=FF 1 D1=1002 E=1Ax H1=100.00 H2=9.00 H3=109.00 I1=19.00 I2=9.00 I11=0.00 I12=0.00 "
      "I21=100.00 I22=9.00 I3=0.00 I4=0.00 J1=100.00 J2=9.00 J3=109.00 K0=",
      "A21=F A2=000104 B2=FF 1 D1=1002 E=1Ax H1=100.01 H2=19.00 H3=119.01 I1=19.00 I2=9.00 I11=100.01 I12=19.00 "
      "I21=0.00 I22=0.00 I3=0.00 I4=0.00 J1=100.01 J2=19.00 J3=119.01 K0=",
      "A21=V A2=000105 B2=DV 12/FF 1 D1=1001 E=2AEx H1=413.10 H2=96.90 H3=510.00 I1=19.00 I2=9.00 I11=510.00 "
      "I12=96.90 I21=0.00 I22=0.00 I3=0.00 I4=0.00 J1=510.00 J2=96.90 J3=606.90 K0=D",
      "A21=F A2=000107 B2=FF 1 D1=1002 E=1AIz H1=200.00 H2=38.00 H3=238.00 I1=19.00 I2=9.00 I11=200.00 "
      "I12=38.00 I21=0.00 I22=0.00 I3=0.00 I4=0.00 J1=200.00 J2=38.00 J3=238.00 K0=",
      "A21=F A2=000109 B2=FF 1 D1=1002 E=1Ns H1=80.00 H2=0.00 H3=80.00 I1=19.00 I2=9.00 I11=0.00 I12=0.00 "
      "I21=0.00 I22=0.00 I3=80.00 I4=0.00 J1=80.00 J2=0.00 J3=80.00 K0=",
  };
  // One expected line for each surviving journal row; any extra, missing or reordered row fails
  // the comparison.
  EXPECT_EQ(rows("T1", kPurchase), want);
  // Every row carries the period, its rates and the partner's name.
  for (const std::string& line : rows("T1", {"00", "00AS", "00AR", "T0X", "ZZZZ", "M0"}))
    EXPECT_EQ(line, "00=2024.03 00AS=19.00 00AR=9.00 T0X=D ZZZZ=2 M0=0000");
  // Supplier 1002's name is taken from the partner file into D2.
  EXPECT_EQ(rows("T1", {"D2"})[0], "D2=BETA IMPEX SA");
}

TEST_F(VatJurTest, SalesRowsWithAndWithoutLines) {
  add_sales();
  open_journals();
  ASSERT_TRUE(run("JV_EXT()", {}).logical()) << tail();
  // 000201 is split 100/19 at the standard rate and 200/18 at the reduced rate, 300/37/337 in all.
  // 000203 (2Sb) puts its whole 500 in I31.
  const std::vector<std::string> want = {
      "A2=000201 B21=ALF D1=1001 E=1Ax H1=300.00 H2=37.00 I11=100.00 I12=19.00 I21=200.00 I22=18.00 I31=0.00 "
      "I32=0.00 I4=0.00 J1=300.00 J2=37.00 J3=337.00",
      "A2=000202 B21=ALF D1=1001 E=1Ax H1=100.00 H2=19.00 I11=100.00 I12=19.00 I21=0.00 I22=0.00 I31=0.00 "
      "I32=0.00 I4=0.00 J1=100.00 J2=19.00 J3=119.00",
      "A2=000203 B21=ALF D1=1001 E=2Sb H1=500.00 H2=0.00 I11=0.00 I12=0.00 I21=0.00 I22=0.00 I31=500.00 "
      "I32=0.00 I4=0.00 J1=500.00 J2=0.00 J3=500.00",
      "A2=000204 B21=ALF D1=1001 E=1Az H1=100.00 H2=9.00 I11=0.00 I12=0.00 I21=100.00 I22=9.00 I31=0.00 "
      "I32=0.00 I4=0.00 J1=100.00 J2=9.00 J3=109.00",
  };
  EXPECT_EQ(rows("T2", {"A2", "B21", "D1", "E", "H1", "H2", "I11", "I12", "I21", "I22", "I31", "I32", "I4", "J1",
                        "J2", "J3"}),
            want);
}

// The current journals are extracted again by their operation: under a
// gate that refuses changes of shared tables outside updates, both
// extractions go through.
TEST_F(VatJurTest, TheRefusingGateLetsBothExtractionsThrough) {
  add(vd::schema::tran(), {receipt({.nr = "000102", .day = 6, .val = 119, .vat = 19})});
  add_sales();
  open_journals();
  // The destructor restores the gate policy even when an ASSERT leaves the test early.
  struct Allow {
    ~Allow() { vd::gate::reset_policy(); }
  } allow;
  // From here on, changes to shared tables outside updates are refused.
  vd::gate::set_policy(vd::gate::Policy::kRefuse);
  struct Case {
    const char *call, *journal;
    std::vector<std::string> documents;
  };
  const Case cases[] = {{"JC_EXT()", "T1", {"A2=000102"}},
                        {"JV_EXT()", "T2", {"A2=000201", "A2=000202", "A2=000203", "A2=000204"}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(run(c.call, {}).logical()) << c.call << tail();
    EXPECT_EQ(rows(c.journal, {"A2"}), c.documents) << c.call;
  }
  // No change slipped past the gate; both extractions wrote only through it.
  EXPECT_TRUE(vd::gate::unjournaled_changes().empty());
}

TEST_F(VatJurTest, ExtractionWithoutItsTablesIsRefused) {
  // Neither journal open: nothing can be written.
  EXPECT_FALSE(run("JC_EXT()", {}).logical());
  EXPECT_FALSE(run("JV_EXT()", {}).logical());
}

}  // namespace
}  // namespace vdtest
