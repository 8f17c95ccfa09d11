// A receipt typed from the receipts' entry to its stored lots, with every
// module the program has (no stand-ins), on the demo database seen
// through a 25 x 80 virtual console; and the lot registers over the demo's
// receipts.
#include <gtest/gtest.h>

#include "platform/xbase/text.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tests/support/demo_e2e.h"

namespace vd::receipte2e {
namespace {

using reftest::rt;
using xb::Value;

using vdtest::day;
using vdtest::number_of;
using vdtest::Row;
using vdtest::stored;
using vdtest::text_of;

class ReceiptE2E : public vdtest::DemoE2E {};

// Journal MRF, type NIRC: the header typed and saved, the lines window
// starts a line by itself, two lots with purchase price and markup, the
// free text saved with the header; then the files hold what was typed and
// the prices the lot form built.
TEST_F(ReceiptE2E, ADomesticReceiptIsTypedWithItsLotsAndReadBack) {
  run("OP_TRAN()", {"Enter",                                    // journal MRF
                    "Right Right Right Enter",                  // Adaugare
                    "Down Down Down Down Down Down Enter",       // type NIRC, the last
                    "Enter Enter Enter \"D1\" Enter",          // number, model, date, location
                    "Enter \"1001\" Enter",                     // supplier
                    "Enter \"FA 9\" Enter Enter Enter",          // its document, date, due date
                    "\"1Aa\" Enter \"119\" Enter \"19\" Enter",  // VAT code, total, VAT
                    // the expenses rows, cost centre and order: the last Enter saves
                    "Enter Enter Enter Enter Enter Enter Enter Enter Enter",
                    // lots: article, quantity, purchase price, expenses, markup %, the rest
                    "\"ALIM001\" Enter", "\"10\" Enter \"2.5\" Enter Enter Enter \"20\" Enter Enter Enter Enter",
                    "\"ALIM002\" Enter", "\"5\" Enter \"3.6\" Enter Enter Enter \"25\" Enter Enter Enter Enter",
                    "Esc",                                      // no third lot
                    "Shift-Tab", "\"Verificat. \"", "Ctrl-W",    // the free text
                    "Esc"});                                    // no validation now
  // The location's name follows the code typed.
  EXPECT_TRUE(saw("din 20/01/2030 Gestiunea: D1   Depozit centr")) << seen_;
  EXPECT_TRUE(saw("ADAUGARE LOT DE INTRARE/STOC")) << seen_;
  // Back in the lines window both lots show, the one just added last.
  EXPECT_TRUE(saw("D1   ALIM001               10.000         2.50")) << seen_;
  EXPECT_TRUE(saw("VALIDARE / ANULARE")) << seen_;

  const auto receipts = stored(dir_, schema::tran(), "MRF");
  ASSERT_EQ(receipts.size(), 4u);
  const auto& r = receipts.back();
  EXPECT_EQ(text_of(r, "NRTRAN"), "300004");
  EXPECT_EQ(text_of(r, "TIPDCM"), "NIRC ");
  EXPECT_EQ(r.at("DATAINT").date(), day(2030, 1, 20));
  EXPECT_EQ(text_of(r, "GEST"), "D1  ");
  EXPECT_EQ(text_of(r, "FURNIZOR"), "1001   ");
  EXPECT_EQ(text_of(r, "NRDOC").substr(0, 5), "FFA 9");
  EXPECT_EQ(text_of(r, "OPTVA"), "1Aa  ");
  EXPECT_EQ(number_of(r, "VAL"), 119);
  EXPECT_EQ(number_of(r, "TVA"), 19);
  EXPECT_EQ(text_of(r, "STARE"), "   ");
  EXPECT_EQ(text_of(r, "TXTLIBER").substr(0, 20), "Verificat. Marfa a f");

  struct Lot {
    const char* article;
    double quantity, pach, pini, pinr, pliv, pvin;
  };
  // Delivery = recording price plus the markup; sale = delivery plus 11% VAT.
  const Lot want[] = {{"ALIM001", 10, 2.5, 2.5, 2.5, 3.0, 3.33}, {"ALIM002", 5, 3.6, 3.6, 3.6, 4.5, 5.0}};
  const auto lots = stored(dir_, schema::lotm(), "300004");
  ASSERT_EQ(lots.size(), 2u);
  for (size_t i = 0; i < lots.size(); ++i) {
    SCOPED_TRACE(want[i].article);
    EXPECT_EQ(xb::text::trim(text_of(lots[i], "CODMAT")), want[i].article);
    EXPECT_EQ(text_of(lots[i], "GEST"), "D1  ");
    EXPECT_EQ(text_of(lots[i], "TIP"), "C");
    EXPECT_DOUBLE_EQ(number_of(lots[i], "STOCI"), want[i].quantity);
    EXPECT_DOUBLE_EQ(number_of(lots[i], "PACH"), want[i].pach);
    EXPECT_DOUBLE_EQ(number_of(lots[i], "PINI"), want[i].pini);
    EXPECT_DOUBLE_EQ(number_of(lots[i], "PINR"), want[i].pinr);
    EXPECT_DOUBLE_EQ(number_of(lots[i], "PLIV"), want[i].pliv);
    EXPECT_DOUBLE_EQ(number_of(lots[i], "PVIN"), want[i].pvin);
  }
}

// Journal MRI, type NIRI: 400 EUR at 5 lei with a customs document whose
// total is its duty and VAT; the lot's currency price times the rate is
// its purchase price, the duty's 10% goes into the recording price.
TEST_F(ReceiptE2E, AnImportReceiptsLotTakesItsCustomsDuty) {
  run("OP_TRAN()", {"Down", "Enter",                            // journal MRI
                    "Right Right Right Enter", "Down Down Down Down Down Down Enter",  // type NIRI
                    "Enter Enter Enter \"D1\" Enter", "Enter \"1002\" Enter", "Enter \"INV 7\" Enter Enter Enter",
                    "\"400\" Enter \"EUR\"", "Ctrl-Y \"5\" Enter Enter",  // currency value, currency, rate
                    // customs firm, document kind and number, date, due date
                    "\"1001\" Enter \"F\" \"DV 1\" Enter \"20012030\" Enter",
                    "\"500\" Enter \"100\" Enter Enter \"400\" Enter",  // total, duty, excise, VAT
                    "Enter Enter Enter Enter Enter Enter Enter",            // expenses: the last Enter saves
                    // article, quantity, currency price; customs value 100%, duty 10%; markup 20%
                    "\"ALIM006\" Enter", "\"200\" Enter \"2\" Enter Enter",
                    "Enter Enter \"10\" Enter Enter Enter Enter Enter Enter Enter", "\"20\" Enter Enter Enter Enter",
                    "Esc", "Esc", "Esc"});
  const auto receipts = stored(dir_, schema::tran(), "MRI");
  ASSERT_EQ(receipts.size(), 2u);
  const auto& r = receipts.back();
  EXPECT_EQ(text_of(r, "NRTRAN"), "I00002");
  EXPECT_EQ(text_of(r, "TIPDCM"), "NIRI ");
  EXPECT_EQ(number_of(r, "VALDOL"), 400);
  EXPECT_EQ(text_of(r, "MONEDA"), "EUR");
  EXPECT_EQ(number_of(r, "VAL"), 2000);
  EXPECT_EQ(text_of(r, "FURVAMA"), "1001   ");
  EXPECT_EQ(text_of(r, "NRVAMA").substr(0, 5), "FDV 1");
  EXPECT_EQ(r.at("DATAVAMA").date(), day(2030, 1, 20));
  EXPECT_EQ(number_of(r, "VALVAMA"), 500);
  EXPECT_EQ(number_of(r, "TXVAMA"), 100);
  EXPECT_EQ(number_of(r, "TVAVAMA"), 400);

  const auto lots = stored(dir_, schema::lotm(), "I00002");
  ASSERT_EQ(lots.size(), 1u);
  const auto& l = lots.front();
  EXPECT_EQ(xb::text::trim(text_of(l, "CODMAT")), "ALIM006");
  EXPECT_EQ(text_of(l, "TIP"), "I");
  EXPECT_DOUBLE_EQ(number_of(l, "STOCI"), 200);
  EXPECT_DOUBLE_EQ(number_of(l, "PACHDOL"), 2);
  EXPECT_DOUBLE_EQ(number_of(l, "PACH"), 10);
  EXPECT_DOUBLE_EQ(number_of(l, "PINVAMA"), 10);
  EXPECT_DOUBLE_EQ(number_of(l, "PINI"), 11);
  EXPECT_DOUBLE_EQ(number_of(l, "PINR"), 11);
  EXPECT_DOUBLE_EQ(number_of(l, "PLIV"), 13.2);
  EXPECT_DOUBLE_EQ(number_of(l, "PVIN"), 14.65);
}

// The receipt lots register lists the lots of the demo's validated
// receipts, not those of the one still open.
TEST_F(ReceiptE2E, TheReceiptLotsRegisterListsTheValidatedReceiptsLots) {
  run("OP_LOTM('I')", {});
  struct Row {
    const char* lot;  // journal, location, article, type, receipt
    bool listed;
  };
  const Row rows[] = {{"MRF   D1   ALIM001         NIRC  300001", true},
                      {"MRF   M1   BIRO002         NIRC  300002", true},
                      {"MRI   D1   ALIM006         NIRI  I00001", true},
                      {"MRP   M1   SERV001         SERV  P00002", true},
                      {"CURAT01", false}};
  for (const Row& r : rows) EXPECT_EQ(saw(r.lot), r.listed) << r.lot << "\n" << seen_;
}

}  // namespace
}  // namespace vd::receipte2e
