// The lot's buffer: a new lot takes what its receipt says, a stored lot
// is read back with its percentages, its article's data and the VAT rate
// of its stock type.
#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "tests/receipts/lotm/lotm_fixture.h"

namespace vd::lotmtest {
namespace {

// Each case fills the receipt buffer from the table and starts a fresh lot with LOTM_INIT. In
// every case shown, TIP is the layout's first letter. The article, notes, stock, price and update
// count start blank or zero.
TEST_F(LotTest, ANewLotTakesItsReceipt) {
  struct Case {
    const char* nr;
    const char* layout;
    const char* origin;
    double customs;
    const char* currency;
    double rate;
    const char* gest;
    const char* centre;
  };
  // The rate is receipt_buffer's TRAN_CURS, VAL / VALDOL: 000004 gives 1000 / 200 = 5, while the
  // others have VALDOL 0 and so a rate of 0. Receipt 000003 has no location, so GEST stays four
  // blanks.
  const Case cases[] = {
      {"000004", "I12", "I", 100, "EUR", 5, "D1  ", "C1         "},
      {"000001", "C2", "C", 0, "   ", 0, "D1  ", "           "},
      {"000003", "P12", "P", 0, "   ", 0, "    ", "C1         "},
      {"000001", "S1", "S", 0, "   ", 0, "D1  ", "           "},
  };
  for (const Case& c : cases) {
    receipt_buffer(c.nr, c.layout);
    LOTM_INIT();
    EXPECT_EQ(str("NRTRAN"), c.nr);
    EXPECT_EQ(str("TIP"), c.origin) << c.layout;
    EXPECT_EQ(num("INVAMA"), c.customs) << c.layout;
    EXPECT_EQ(str("MONEDA"), c.currency) << c.layout;
    EXPECT_NEAR(num("FCVLEI"), c.rate, 1e-9) << c.layout;
    EXPECT_EQ(str("GEST"), c.gest) << c.layout;
    EXPECT_EQ(str("CENTLOT"), c.centre) << c.layout;
    EXPECT_EQ(str("CODMAT"), std::string(15, ' '));
    EXPECT_EQ(str("OBS"), std::string(20, ' '));
    EXPECT_EQ(num("STOCI"), 0);
    EXPECT_EQ(num("PACH"), 0);
    EXPECT_EQ(num("NB_UPD"), 0);
  }
}

// Each origin typed through the build-up, written, and read back from the
// register (the receipt taken from its table).
TEST_F(LotTest, AWrittenLotIsReadBackWithItsPercentages) {
  struct Case {
    const char* nr;
    const char* layout;
    const char* article;
    void (*type)(lotm::Prices&);
    std::vector<std::pair<const char*, double>> expect;
  };
  const Case cases[] = {
      {"000004", "I", "I1",
       [](lotm::Prices& p) {
         p.pachdol = 20;
         lotm::recompute(p, lotm::Typed::kCurrencyPrice);
         p.vama_pct = 10, p.accr_pct = 5, p.taxe_pct = 2, p.adcvin_pct = 20;
         lotm::recompute(p, lotm::Typed::kDutyPct);
       },
       {{"FCVLEI", 5}, {"PACH", 100}, {"INVAMA", 100}, {"VAMA", 10}, {"ACCR", 5}, {"TAXE", 2}, {"PINI", 117.81},
        {"ADCVIN", 19.998302}, {"PADVIN", 23.56}, {"VACH", 300}}},
      {"000001", "C", "A1",
       [](lotm::Prices& p) {
         p.pach = 80, p.adcach_pct = 5, p.adcvin_pct = 25;
         lotm::recompute(p, lotm::Typed::kLeiPrice);
       },
       {{"FCVLEI", 0}, {"PACHDOL", 0}, {"ADCACH", 5}, {"PCHELT", 4}, {"PINI", 84}, {"ADCVIN", 25}, {"PADVIN", 21},
        {"PLIV", 105}, {"VCHELT", 12}}},
      {"000001", "P", "B1",
       [](lotm::Prices& p) {
         // PINR 50 is the 45 paid plus the 5 typed as PCHELT. Adding 10 % makes PINI and PLIV 55
         // and PADVIN 5. VACH 135 is 45 times the stock of 3.
         p.pach = 45, p.pchelt = 5, p.adcvin_pct = 10;
         lotm::recompute(p, lotm::Typed::kLeiPrice);
       },
       {{"PINR", 50}, {"PINI", 55}, {"PLIV", 55}, {"ADCVIN", 10}, {"PADVIN", 5}, {"VACH", 135}}},
      {"000001", "S", "I1",
       [](lotm::Prices& p) {
         p.pach = 40;
         lotm::recompute(p, lotm::Typed::kLeiPrice);
         // Typing the delivery price after the purchase price works the margin out backwards: 50
         // against 40 is PADVIN 10, which is ADCVIN 25 % of 40.
         p.pliv = 50;
         lotm::recompute(p, lotm::Typed::kDelivery);
       },
       {{"PINR", 40}, {"PINI", 50}, {"ADCVIN", 25}, {"PADVIN", 10}}},
  };
  for (const Case& c : cases) {
    receipt_buffer(c.nr, c.layout);
    LOTM_INIT();
    put("CODMAT", Value(padr_text(c.article, 15)));
    // A stock of 3 in and 1 out gives the STOCF of 2 checked after the read.
    put("STOCI", Value::num(3, 3));
    put("IESIRI", Value::num(1, 3));
    put("TVA", Value::num(21));  // the articles' own rate: their lots have no stock type
    lotm::Prices p = lotm::buffer_prices();
    c.type(p);
    lotm::set_buffer_prices(p);
    // The sale price is kept before the write so the read-back can be compared with it.
    const double sale = num("PVIN");
    ASSERT_TRUE(write_new_lot()) << c.layout;
    // Giving the buffer another receipt number means the read must take the lot's receipt from the
    // tables rather than from the buffer.
    rt().assign("TRAN_NRTRAN", Value("999999"));
    // The order-1 key is the receipt, then the article padded to 15, then the location as the
    // buffer holds it.
    ASSERT_TRUE(stand_on_lot(std::string(c.nr) + padr_text(c.article, 15) + str("GEST")));
    LOTM_READ();
    for (const auto& [name, value] : c.expect) EXPECT_NEAR(num(name), value, 1e-6) << c.layout << " " << name;
    EXPECT_NEAR(num("PVIN"), sale, 1e-9) << c.layout;
    EXPECT_NEAR(num("VTVA"), num("PVIN") - num("PLIV"), 1e-9) << c.layout;
    EXPECT_EQ(num("STOCF"), 2) << c.layout;
    EXPECT_EQ(str("VERR"), " ") << c.layout;
    EXPECT_EQ(str("UM"), "BUC") << c.layout;
    EXPECT_EQ(rt().var("LOTM_DATAINT")->deref().is_date(), true) << c.layout;
  }
}

// Retail goods (stock type "MA") take the VAT rate of the article's type at
// the receipt date; others the article's own rate.  A sale price that fits
// the delivery price neither way is marked.
TEST_F(LotTest, TheVatRateAndTheMarkFollowTheStoredLot) {
  struct Case {
    const char* stock_type;
    double pliv, pvin;
    double rate;
    const char* mark;
  };
  // The receipts' date falls in the AS type's 19 % period, so MA lots take 19 % and MF lots take
  // the article's own 21 %. 100 at 19 % is exactly 119 and is left unmarked; 121 under MA and 100
  // against 84.03 at 21 % are both marked.
  const Case cases[] = {
      {"MA", 100, 119, 19, " "},
      {"MF", 100, 121, 21, " "},
      {"MA", 100, 121, 19, "!"},
      {"MF", 84.03, 100, 21, "!"},
  };
  dbf::Table* t = table("lotm");
  for (const Case& c : cases) {
    // Each case rewrites the same seeded lot in place, locking the record, committing and
    // unlocking before the read.
    ASSERT_TRUE(stand_on_lot("000001L1"));
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      ASSERT_TRUE(t->lock_record().ok());
      ASSERT_TRUE(t->put("TIPGEST", Value(c.stock_type)).ok() && t->put("PLIV", Value::num(c.pliv, 4)).ok() &&
                  t->put("PVIN", Value::num(c.pvin, 4)).ok() && t->commit().ok() && t->unlock().ok());
    }
    LOTM_READ();
    EXPECT_EQ(num("TVA"), c.rate) << c.stock_type << " " << c.pvin;
    EXPECT_EQ(str("VERR"), c.mark) << c.stock_type << " " << c.pvin;
  }
}

// The seeded lot is moved to an article the catalogue does not hold, so its read finds no unit,
// rate or list price.
TEST_F(LotTest, ALotOfAMissingArticleReadsWithoutArticleData) {
  dbf::Table* t = table("lotm");
  ASSERT_TRUE(stand_on_lot("000001L1"));
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->lock_record().ok());
    ASSERT_TRUE(t->put("CODMAT", Value("XX")).ok() && t->put("PLIV", Value::num(10, 4)).ok() && t->commit().ok() &&
                t->unlock().ok());
  }
  // The seek uses the new article code, since the changed CODMAT is part of the order-1 key.
  ASSERT_TRUE(stand_on_lot("000001XX"));
  LOTM_READ();
  EXPECT_EQ(str("UM"), "   ");
  EXPECT_EQ(num("TVA"), 0);
  EXPECT_EQ(num("PNOM"), 0);
  // With no article data, the whole delivery price of 10 stands as the margin.
  EXPECT_EQ(num("PADVIN"), 10);
  EXPECT_EQ(num("ADCVIN"), 0);  // no initial price: no percentage
}

}  // namespace
}  // namespace vd::lotmtest
