// The lot form on the virtual console: lots typed in per origin, the
// checks of article, location, packaging and cost centre, the field
// states by operation, and the article hook.
#include <gtest/gtest.h>

#include "framework/data/update.h"
#include "framework/data/journal_gate.h"
#include "ui/form/form.h"
#include "tests/receipts/lotm/lotm_fixture.h"
#include "tests/support/form_fields.h"

namespace vd::lotmtest {
namespace {

// Receipt 000001 with layout "C": the keys give article A1, quantity 10, purchase price 80 and
// markup 25, and Ctrl-W saves. Group, stock type and account 371 are not typed; they come from the
// article and the location's account table.
TEST_F(LotTest, ADomesticLotTypedInIsInTheBufferAndReadsBack) {
  receipt_buffer("000001", "C");
  LOTM_INIT();
  ASSERT_TRUE(form("A", "\"A1\" Enter Ctrl-Y \"10\" Enter Ctrl-Y \"80\" Enter Ctrl-Y \"25\" Enter Ctrl-W")) << seen_;
  EXPECT_EQ(str("CODMAT"), padr_text("A1", 15));
  EXPECT_EQ(str("GRUPA"), "ALIM  ");
  EXPECT_EQ(str("TIPGEST"), "MA");
  EXPECT_EQ(str("CONT"), padr_text("371", 11));
  EXPECT_EQ(num("STOCI"), 10);
  EXPECT_EQ(num("PINI"), 80);
  // A markup of 25 % on 80 is 20, so the delivery price is 80 + 20 = 100.
  EXPECT_EQ(num("PADVIN"), 20);
  EXPECT_EQ(num("PLIV"), 100);
  EXPECT_EQ(num("TVA"), 19);  // retail goods: the rate in force at the receipt date
  // VAT of 19 % on the delivery price of 100 adds 19, giving a sale price of 119.
  EXPECT_NEAR(num("PVIN"), 119, 1e-9);
  ASSERT_TRUE(write_new_lot());
  ASSERT_TRUE(stand_on_lot("000001A1"));
  LOTM_READ();
  // After the write and the read back, the typed markup percentage of 25 is still in ADCVIN.
  EXPECT_NEAR(num("ADCVIN"), 25, 1e-9);
  // Quantity times purchase price: 10 × 80 = 800.
  EXPECT_NEAR(num("VACH"), 800, 1e-9);
  EXPECT_EQ(str("VERR"), " ");
}

// Layout "I": the run of Enters steps over the customs fields and keeps their catalogue values.
// Ctrl-W is passed apart from the typed keys.
TEST_F(LotTest, AnImportLotBuildsItsPriceFromTheCurrencyPrice) {
  receipt_buffer("000004", "I");
  LOTM_INIT();
  // Currency price 20 at 5 lei; customs 100 %, duty 10 % and excise 0 %
  // from the catalogue, markup 20 %.
  ASSERT_TRUE(form("A", "\"I1\" Enter Ctrl-Y \"3\" Enter Ctrl-Y \"20\" Enter Enter Enter Enter Enter Enter Enter "
                        "Enter Enter Enter Ctrl-Y \"20\" Enter",
                   false, {"Ctrl-W"}))
      << seen_;
  EXPECT_NEAR(num("PACH"), 100, 1e-9) << seen_;
  EXPECT_NEAR(num("PINVAMA"), 100, 1e-9);
  EXPECT_NEAR(num("VAMA"), 10, 1e-9);
  EXPECT_NEAR(num("PVAMA"), 10, 1e-9);
  // 100 after customs, plus a duty of 10, plus an excise of 0, gives 110.
  EXPECT_NEAR(num("PINR"), 110, 1e-9);
  // A markup of 20 % on 110 adds 22, giving a delivery price of 132.
  EXPECT_NEAR(num("PLIV"), 132, 1e-9);
  // VAT of 19 % on 132 adds 25.08, giving a sale price of 157.08.
  EXPECT_NEAR(num("PVIN"), 157.08, 1e-9);
  // Each label must appear on some screen kept in seen_, not on one screen in particular.
  for (const char* row : {"Pret la receptie:", "VAMA: Pret in vama:", "Taxe vamale:", "Accize:", "TVA nededuct:",
                          "Pret de livrare (=importator)", "ADAUGARE LOT DE INTRARE/STOC"})
    EXPECT_NE(seen_.find(row), std::string::npos) << row << "\n" << seen_;
}

TEST_F(LotTest, TheSalePriceTypedGivesTheDeliveryPriceBack) {
  receipt_buffer("000001", "C");
  LOTM_INIT();
  // Delivery 100.00 at 19 % after a markup of 25 % on 80.00, then the sale
  // price typed: 142.80 -> delivery 120.00, markup 40.00 (50 %).
  ASSERT_TRUE(form("A", "\"A1\" Enter Ctrl-Y \"1\" Enter Ctrl-Y \"80\" Enter Ctrl-Y \"25\" Enter Enter Enter "
                        "Ctrl-Y \"142.80\" Enter Ctrl-W"))
      << seen_;
  // Worked backwards, 142.80 / 1.19 gives a delivery price of 120.
  EXPECT_NEAR(num("PLIV"), 120, 1e-9) << seen_;
  // The VAT is the sale price less the delivery price: 142.80 − 120 = 22.80.
  EXPECT_NEAR(num("VTVA"), 22.8, 1e-9);
  // The markup is 120 − 80 = 40, which is 40 / 80 = 50 % in ADCVIN.
  EXPECT_NEAR(num("PADVIN"), 40, 1e-9);
  EXPECT_NEAR(num("ADCVIN"), 50, 1e-9);
}

TEST_F(LotTest, TheFormRefusesWhatItCannotFind) {
  struct Case {
    const char* nr;
    const char* layout;
    std::string keys;
    const char* message;
  };
  // Each case types keys that end on one bad entry. The layouts "Cu" and "C2" and receipt 000003
  // bring in the unit, term and location fields that the plain case lacks.
  const Case cases[] = {
      {"000001", "C", "\"ZZ\" Enter", "Articol INEXISTENT !"},
      {"000001", "C", "\"L1\" Enter", "Lot EXISTENT !"},
      {"000001", "C", "\"B1\" Enter", "Gest:D1   grupa:BAUT   - Cont de stoc INEXISTENT !"},
      {"000001", "Cu", "\"A1\" Enter \"XX\" Enter", "Unitate de masura INEXISTENTA !"},
      {"000003", "C", "\"A1\" Enter \"Q9\" Enter", "Gestiune INEXISTENTA !"},
      {"000001", "C2", "\"A1\" Enter \"1\" Enter \"10\" Enter Enter Enter Enter Enter \"ZZZ\" Enter",
       "Termen INEXISTENT !"},
  };
  // The buffer and init are rebuilt per case, so no case starts from the state an earlier refusal
  // left.
  for (const Case& c : cases) {
    receipt_buffer(c.nr, c.layout);
    LOTM_INIT();
    // The form must return false, not save, once it has shown the message.
    EXPECT_FALSE(form("A", c.keys));
    EXPECT_NE(seen_.find(c.message), std::string::npos) << c.message << "\n" << seen_;
  }
}

TEST_F(LotTest, TheAccountCheckSetsStockTypeAndAccount) {
  struct Case {
    const char* nr;
    const char* layout;
    std::string keys;
    const char* gest;
    const char* type;
    const char* account;
  };
  // Both cases use article B1 of group BAUT. Only the receipt's location and the layout decide
  // which account row is taken.
  const Case cases[] = {
      // A receipt without a location: the location is typed after the article.
      {"000003", "C", "\"B1\" Enter \"M1\" Enter Ctrl-Y \"1\" Enter Ctrl-Y \"5\" Enter Ctrl-W", "M1  ", "MF", "3711"},
      // Services need no stock account.
      {"000001", "S", "\"B1\" Enter Ctrl-Y \"1\" Enter Ctrl-Y \"5\" Enter Ctrl-W", "D1  ", "  ", ""},
  };
  for (const Case& c : cases) {
    receipt_buffer(c.nr, c.layout);
    LOTM_INIT();
    // M1 gives type MF and account 3711. Services leave the type blank and the account as 11
    // spaces.
    EXPECT_TRUE(form("A", c.keys)) << c.layout << "\n" << seen_;
    EXPECT_EQ(str("GEST"), c.gest);
    EXPECT_EQ(str("GRUPA"), "BAUT  ");
    EXPECT_EQ(str("TIPGEST"), c.type);
    EXPECT_EQ(str("CONT"), padr_text(c.account, 11));
  }
}

TEST_F(LotTest, FieldStatesFollowOperationStateAndLayout) {
  // Local names for the three states compared below: must be typed, may be passed over, locked.
  constexpr int kMust = kNotValidated, kFree = kValidated, kShut = kLocked;
  struct Case {
    const char* what;
    const char* op;
    const char* nr;
    const char* layout;
    const char* stock_type;
    bool from_register;
    std::vector<std::pair<const char*, int>> states;
  };
  const Case cases[] = {
      {"add", "A", "000001", "Cu", "", false,
       {{"GEST", kShut}, {"CODMAT", kMust}, {"UMAMB", kFree}, {"STOCI", kMust}, {"PACH", kMust}, {"ADCVIN", kFree},
        {"PLIV", kFree}, {"PVIN", kFree}, {"DATAEXP", kShut}, {"OBS", kShut}}},
      {"edit, receipt not validated", "E", "000001", "Co", "MA", false,
       {{"GEST", kShut}, {"CODMAT", kShut}, {"UMAMB", kShut}, {"STOCI", kFree}, {"PACH", kFree}, {"PLIV", kFree},
        {"DATAEXP", kFree}, {"OBS", kFree}}},
      {"edit, receipt validated, retail goods", "E", "000002", "C", "MA", false,
       {{"STOCI", kShut}, {"PACH", kShut}, {"ADCVIN", kShut}, {"PADVIN", kShut}, {"PLIV", kShut}, {"PVIN", kShut},
        {"DATAEXP", kShut}}},
      {"edit, receipt validated, other goods", "E", "000002", "C", "MF", false,
       {{"STOCI", kShut}, {"PACH", kShut}, {"ADCVIN", kFree}, {"PLIV", kFree}, {"PVIN", kFree}}},
      {"edit from the registers: the layout is the lot's receipt type's", "E", "000002", "", "MF", true,
       {{"PACH", kShut}, {"PLIV", kFree}, {"UMAMB", kFree}, {"DATAEXP", kFree}, {"OBS", kFree}}},
      {"view", "V", "000001", "Cuo", "", false,
       {{"CODMAT", kShut}, {"STOCI", kShut}, {"PLIV", kShut}, {"UMAMB", kShut}, {"OBS", kShut}}},
  };
  for (const Case& c : cases) {
    // The scope is opened per case and ends with the iteration.
    xb::Runtime::PrivateScope inner(rt());
    receipt_buffer(c.nr, c.layout);
    LOTM_INIT();
    // The stock type is set before the form opens. In the validated cases it alone separates
    // locked prices (MA) from open ones (MF).
    put("TIPGEST", Value(c.stock_type));
    // A receipt number set here marks the register case, whose empty layout makes the form use the
    // lot's receipt type.
    if (c.from_register) rt().assign("TRAN_NRTRAN", Value("999999"));
    // Esc leaves at once, so the form returns false. The states read afterwards are the ones it
    // set up on entry.
    EXPECT_FALSE(form(c.op, "Esc", c.from_register));
    for (const auto& [field, state] : c.states) EXPECT_EQ(vdtest::field_status(field), state) << c.what << ": " << field;
  }
}

TEST_F(LotTest, TheArticleHookRunsWhenTheArticleChanges) {
  dbf::Table* g = table("gcmd");
  {
    // The hook record's command fills LOTM_OBS with "din " and the trimmed article code, padded to
    // 20.
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(g->append_blank().ok());
    ASSERT_TRUE(g->put("COD", Value("RLOTM ")).ok() && g->put("NUME", Value("Lot: articol")).ok() &&
                g->put("DESCH", Value(true)).ok() &&
                g->put("CMD", Value("LOTM_OBS := PADR(\"din \" + TRIM(LOTM_CODMAT), 20)\r\n")).ok() &&
                g->commit().ok() && g->unlock().ok());
  }
  // The form state is reset after the hook record is added, and again at the end, so other tests
  // start without it.
  reset_lotm_form_state();
  receipt_buffer("000001", "C");
  LOTM_INIT();
  EXPECT_FALSE(form("A", "\"A1\" Enter Esc"));
  // The hook ran when A1 was typed, even though Esc then left without saving.
  EXPECT_EQ(str("OBS"), padr_text("din A1", 20)) << seen_;
  reset_lotm_form_state();
}

TEST_F(LotTest, DeleteAsksAndViewWaits) {
  receipt_buffer("000001", "C");
  ASSERT_TRUE(stand_on_lot("000001L1"));
  LOTM_READ();
  // These values are put into the buffer before the forms. VERR set to "!" goes with the
  // sale-price warning checked for the view.
  put("PLIV", Value::num(100, 2));
  put("PVIN", Value::num(130, 2));
  put("VERR", Value("!"));
  // The queued D confirms the delete and the form returns true. An N at the next call declines and
  // returns false.
  EXPECT_TRUE(form("D", "", false, {"D"}));
  EXPECT_NE(seen_.find("STERGERE LOT DE INTRARE/STOC"), std::string::npos) << seen_;
  EXPECT_FALSE(form("D", "N"));
  // The view only waits for Enter and returns false.
  EXPECT_FALSE(form("V", "", false, {"Enter"}));
  EXPECT_NE(seen_.find("VIZUALIZARE LOT DE INTRARE/STOC"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Pret de vinzare !!!"), std::string::npos) << seen_;
}

}  // namespace
}  // namespace vd::lotmtest

namespace vd::lotmtest {
namespace {

// The record operations of the lines window call the buffer and the form
// by name.
TEST_F(LotTest, TheBufferAndFormAnswerByName) {
  receipt_buffer("000001", "C");
  rt().assign("X_OPER", Value("A"));
  // The name is evaluated in the runtime. If the result is not logical true, the failure prints
  // its type code.
  Value r = rt().eval("LOTM_INIT()");
  ASSERT_TRUE(r.is_logical() && r.logical()) << static_cast<int>(r.type());
  keys("\"A1\" Enter Ctrl-Y \"2\" Enter Ctrl-Y \"50\" Enter Ctrl-W");
  then({});
  // LOTM_GETS runs the queued keys and must return true, meaning the form was saved with Ctrl-W.
  ASSERT_TRUE(rt().eval("LOTM_GETS()").logical()) << seen_;
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    // The lotm area is selected before the blank append, so LOTM_WRITE, called by name, fills that
    // new record.
    ASSERT_TRUE(areas().select(areas().area_of("lotm")).ok() && table("lotm")->append_blank().ok());
    ASSERT_TRUE(rt().eval("LOTM_WRITE()").logical());
    ASSERT_TRUE(table("lotm")->commit().ok() && table("lotm")->unlock().ok());
  }
  ASSERT_TRUE(stand_on_lot("000001A1"));
  Value price, quantity;
  // The stored price of 50 and quantity of 2 are the typed ones.
  ASSERT_TRUE(table("lotm")->get("PACH", &price).ok() && table("lotm")->get("STOCI", &quantity).ok());
  EXPECT_NEAR(price.n(), 50, 1e-9);
  EXPECT_NEAR(quantity.n(), 2, 1e-9);
  // LOTM_READ by name refills the buffer from the lot, including account 371.
  ASSERT_TRUE(rt().eval("LOTM_READ()").logical());
  EXPECT_EQ(str("CODMAT"), padr_text("A1", 15));
  EXPECT_EQ(str("CONT"), padr_text("371", 11));
}

}  // namespace
}  // namespace vd::lotmtest

namespace vd::lotmtest {
namespace {

// With "p" the supplementary fields are typed in the form; without it they
// keep the value read.  Either way the write stores them.
TEST_F(LotTest, SupplementaryFieldsAreTypedAndWritten) {
  receipt_buffer("000001", "Cp");
  LOTM_INIT();
  // After the price, four Enters reach the supplementary field, where P-77 is typed. The final
  // Enter is passed apart.
  ASSERT_TRUE(form("A", "\"A1\" Enter Ctrl-Y \"1\" Enter Ctrl-Y \"5\" Enter Enter Enter Enter Enter \"P-77\"",
                   false, {"Enter"}))
      << seen_;
  EXPECT_NE(seen_.find("Codprel"), std::string::npos) << seen_;
  ASSERT_TRUE(write_new_lot());
  ASSERT_TRUE(stand_on_lot("000001A1"));
  Value v;
  ASSERT_TRUE(table("lotm")->get("CODPREL", &v).ok());
  EXPECT_EQ(v.str(), padr_text("P-77", 10));

  // The buffer is rebuilt with layout "C", without "p", but the read still takes CODPREL from the
  // record.
  receipt_buffer("000001", "C");
  LOTM_READ();
  EXPECT_EQ(str("CODPREL"), padr_text("P-77", 10));
  ASSERT_TRUE(form("E", "Ctrl-Y \"2\" Enter", false, {"Ctrl-W"})) << seen_;
  // Without "p", no screen of the edit shows the Codprel field.
  EXPECT_EQ(seen_.find("Codprel"), std::string::npos) << seen_;
  {
    // The buffer is written inside its save's journaled update, as every save does.
    Update update("MODIFICARE");
    ASSERT_TRUE(update.ok());
    ASSERT_TRUE(table("lotm")->lock_record().ok() && LOTM_WRITE() && table("lotm")->commit().ok());
    update.end();
    ASSERT_TRUE(table("lotm")->unlock().ok());
  }
  // v is reused and ends holding STOCI, so the edited quantity of 2 is checked first. CODPREL is
  // then read again to show the write kept it.
  ASSERT_TRUE(table("lotm")->get("CODPREL", &v).ok() && table("lotm")->get("STOCI", &v).ok());
  EXPECT_EQ(v.n(), 2);
  ASSERT_TRUE(table("lotm")->get("CODPREL", &v).ok());
  EXPECT_EQ(v.str(), padr_text("P-77", 10));
}

}  // namespace
}  // namespace vd::lotmtest
