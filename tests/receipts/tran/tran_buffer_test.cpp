// The receipt's record buffer: what TRAN_READ derives from the record and
// the type, what TRAN_WRITE stores (the document fields joined again) and
// what it must leave to the payments, the revaluation and the validation.
#include "framework/data/journal_gate.h"
#include "framework/data/update.h"
#include "framework/data/submemo.h"
#include "receipts/tran/tran.h"
#include "tests/receipts/tran/tran_test_base.h"
#include "tests/support/refusing_gate.h"

namespace vd::trantest {
namespace {

TEST_F(TranTest, ReadSplitsTheDocumentsAndNamesWhatTheHeaderNames) {
  ASSERT_TRUE(stand_on("260001"));
  TRAN_READ();
  EXPECT_EQ(text("TRAN_FDOC"), "F");
  EXPECT_EQ(text("TRAN_NRDOC"), padr_text("FB 10231", 19));
  EXPECT_EQ(text("TRAN_FVAMA"), " ");
  EXPECT_EQ(text("TRAN_NRVAMA"), std::string(19, ' '));
  EXPECT_EQ(text("TRAN_FL"), "CHsJxN1");
  EXPECT_EQ(num("TRAN_CURS"), 0);
  EXPECT_EQ(text("PART_INITIALE").substr(0, 13), "BETA IMPEX SA");
  EXPECT_EQ(text("GEST_DENUM").substr(0, 15), "Depozit central");
  EXPECT_EQ(text("TRAN_TXTLIBER"), "Marfa receptionata cantitativ si calitativ.");
  ASSERT_TRUE(stand_on("I00001"));
  TRAN_READ();
  EXPECT_DOUBLE_EQ(num("TRAN_CURS"), 4.975);  // 1990.00 lei for 400.00 EUR
  EXPECT_EQ(text("TRAN_FL"), "IHs");
}

TEST_F(TranTest, WriteJoinsTheDocumentsAndLeavesTheOwnersFields) {
  ASSERT_TRUE(stand_on("260002"));
  TRAN_READ();
  set("TRAN_FDOC", Value("2"));
  set("TRAN_NRDOC", Value(padr_text("AB 77", 19)));
  set("TRAN_FCHEL", Value("3"));
  set("TRAN_NRCMD", Value(padr_text("CMD-1", 12)));
  set("TRAN_TXTLIBER", Value("Text nou"));
  for (const char* f : {"TRAN_PLA", "TRAN_PLADOL", "TRAN_PLAVAMA", "TRAN_PLACHEL", "TRAN_TVAP", "TRAN_VALREV",
                        "TRAN_VALREV2", "TRAN_ETMASA", "TRAN_ETVLIV"})
    set(f, Value::num(9, 2));
  set("TRAN_UPD_ID", Value("ALTA VALIDARE"));
  {
    // The buffer is written inside its save's journaled update, as every
    // save does: a write outside one would be refused.
    const vdtest::RefusingGate refusing;
    Update update("MODIFICARE");
    ASSERT_TRUE(update.ok());
    ASSERT_TRUE(H_RECLOCK());
    EXPECT_TRUE(TRAN_WRITE());
    ASSERT_TRUE(tran_table()->commit().ok());
    update.end();
    H_UNLOCK();
  }

  StoredReceipt r = stored_receipt(dir_, "260002");
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.text("NRDOC"), padr_text("2AB 77", 20));
  EXPECT_EQ(r.text("NRCHEL"), padr_text("3FB 10276", 20));  // the kind changed, the number kept
  EXPECT_EQ(r.text("NRCMD"), padr_text("CMD-1", 12));
  EXPECT_EQ(r.text("TXTLIBER"), "Text nou");
  for (const char* f : {"PLA", "PLADOL", "PLAVAMA", "PLACHEL", "TVAP", "VALREV", "VALREV2", "ETMASA", "ETVLIV"})
    EXPECT_EQ(r.number(f), 0) << f;
  EXPECT_EQ(r.text("UPD_ID"), std::string(60, ' '));
  EXPECT_DOUBLE_EQ(r.number("VAL"), 878.46);  // read and written back as it was

  // Read back, the buffer is what was written.
  TRAN_READ();
  EXPECT_EQ(text("TRAN_FDOC"), "2");
  EXPECT_EQ(text("TRAN_NRDOC"), padr_text("AB 77", 19));
}

// The type's initialisation script.
void type_initialises_with(const std::string& type, const std::string& lines) {
  vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
  dbf::Table* t = reftest::areas().table(reftest::areas().area_of("tdoc"));
  ASSERT_NE(t, nullptr);
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
    Value cod, descr;
    (void)t->get("COD", &cod);
    if (cod.str() != type) continue;
    (void)t->get("DESCR", &descr);
    std::string memo = descr.str();
    (void)H_PUTSUBMEMO(memo, "INITIALIZARE", "#RIND\r\n" + lines);
    ASSERT_TRUE(t->lock_record().ok() && t->put("DESCR", Value(memo)).ok() && t->commit().ok());
    (void)t->unlock();
    return;
  }
  FAIL() << "no type " << type;
}

TEST_F(TranTest, NewReceiptTakesTheTypesSettings) {
  set("XR_LOPTVA", Value::array({Value("2Aa")}));
  struct Case {
    const char *journal, *type, *number, *sender, *layout, *free_text;
  } cases[] = {
      {"MRF", "NIRC ", "260004", "F", "CHsJxN1", "Marfa a fost receptionata cantitativ si calitativ."},
      {"MRP", "PROD ", "P00003", "G", "P", ""},  // the type of the family MR
      {"MRI", "NIRI ", "I00002", "F", "IHs", ""},
  };
  for (const Case& c : cases) {
    set("XR_LOPTVA", Value::array({Value("2Aa")}));  // the list in force as the receipt begins
    ASSERT_TRUE(tran_init_for(c.journal, c.type, "A")) << c.type;
    EXPECT_EQ(text("TRAN_NRTRAN"), c.number) << c.type;
    EXPECT_EQ(text("TRAN_NRJUR"), padr_text(c.journal, 5));
    EXPECT_EQ(text("TRAN_TIPFURN"), c.sender) << c.type;
    EXPECT_EQ(text("TRAN_FL"), c.layout) << c.type;
    EXPECT_EQ(text("TRAN_TXTLIBER"), c.free_text) << c.type;
    EXPECT_EQ(eval("TRAN_DATAINT").date(), day(2026, 3, 15));
    EXPECT_EQ(text("TRAN_STARE"), "   ");
    EXPECT_EQ(num("TRAN_NB_UPD"), 0);
    EXPECT_EQ(text("TRAN_OPTVA"), "2Aa  ");  // the first code the list allows
  }
  EXPECT_FALSE(tran_init_for("MRF", "NUEXI", "A"));

  // The type's initialisation runs; its list is kept as the type's own.
  ASSERT_NO_FATAL_FAILURE(type_initialises_with("NIRC ", "    # XR_LOPTVA := {'1Aa', '1As'}; TRAN_NRCMD := PADR('DIN TIP', 12)\r\n"));
  ASSERT_TRUE(tran_init_for("MRF", "NIRC ", "A"));
  EXPECT_EQ(text("TRAN_NRCMD"), padr_text("DIN TIP", 12));
  EXPECT_EQ(eval("LEN(XR_LOPTVA0)").n(), 2);
}

}  // namespace
}  // namespace vd::trantest

namespace vd::trantest {
namespace {

TEST_F(TranTest, InitAsksForTheTypeOfTheChosenJournal) {
  H_SETBAT(false);  // the pick is shown and keys choose
  set("X_JUR", Value("MRF  "));
  std::string error;
  ASSERT_TRUE(vb_->push_script("Esc", &error)) << error;
  EXPECT_FALSE(TRAN_INIT());  // leaving the pick abandons the add
  ASSERT_TRUE(vb_->push_script("Enter", &error)) << error;
  ASSERT_TRUE(TRAN_INIT());
  EXPECT_EQ(text("TRAN_NRJUR"), "MRF  ");
  // Only the journal's and its family's receipt types are offered.
  const std::string type = text("TRAN_TIPDCM");
  EXPECT_TRUE(type == "NIRC " || type == "NIR  " || type == "PROD " || type == "SERV ") << type;
}

}  // namespace
}  // namespace vd::trantest
