// The saves of the receipt header: an edit refused over another
// station's change, an add that never stores a number twice and leaves
// nothing behind when refused, and the delete's refusals.
#include "receipts/tran/tran.h"
#include "tests/receipts/tran/tran_test_base.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::trantest {
namespace {

// Builds one tran row for journal MRF, type "NIRC ", model A, on a fixed day. It takes the given
// number and state (three blanks by default) and a counter NB_UPD of 0, so each row stands as a
// fresh, unvalidated receipt.
vdinit::Record receipt(const char* number, const char* state = "   ") {
  return {{"NRJUR", Value("MRF")}, {"NRTRAN", Value(number)}, {"TIPDCM", Value("NIRC ")}, {"MODEL", Value("A")},
          {"DATAINT", Value(day(2026, 3, 2))}, {"STARE", Value(state)}, {"NB_UPD", Value::num(0)}};
}

// Each case reads 260003 with a chosen counter, edits NRCMD, then saves. The save must raise the
// stored counter by one, from 4 to 5 or from 999 round to 0, and must refuse when the record moved
// on after the read.
TEST_F(TranTest, EditIsSavedOnlyOverTheRecordAsRead) {
  struct Case {
    const char* what;
    int stored_counter;  // the counter before the read
    bool changed_elsewhere;
    bool deleted_elsewhere;
    bool saved;
    double counter_after;
  } cases[] = {
      {"unchanged", 4, false, false, true, 5},
      {"counter wraps", 999, false, false, true, 0},
      {"changed by another station", 4, true, false, false, 5},
      {"deleted by another station", 4, false, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Blanks NRCMD again, so an earlier case's saved edit cannot pass for this case's.
    poke("260003", "NRCMD", Value(padr_text("", 12)));
    poke("260003", "NB_UPD", Value::num(c.stored_counter));
    ASSERT_TRUE(stand_on("260003"));
    TRAN_READ();
    set("TRAN_NRCMD", Value(padr_text("CMD-9", 12)));
    set("X_OPER", Value("E"));
    // Raises the stored counter from 4 to 5 after the read, so the buffer's 4 no longer matches
    // and the refused save leaves 5 in place.
    if (c.changed_elsewhere) poke("260003", "NB_UPD", Value::num(c.stored_counter + 1));
    // With remove set, poke marks the record deleted and ignores the field name and value.
    if (c.deleted_elsewhere) poke("260003", "", Value(), true);
    // Marks the messages seen so far, so messages() below holds only what this save reported.
    forget_messages();
    EXPECT_EQ(TRAN_RECOP(), c.saved);
    StoredReceipt r = stored_receipt(dir_, "260003");
    // A deleted record is skipped by stored_receipt, which then returns an empty StoredReceipt
    // whose number() gives -1.
    EXPECT_EQ(r.number("NB_UPD"), c.counter_after);
    if (c.saved) {
      EXPECT_EQ(r.text("NRCMD"), padr_text("CMD-9", 12));
      EXPECT_EQ(last_log_entry(), std::make_pair(std::string("tran      "), std::string(">")));
    } else {
      EXPECT_NE(messages().find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos);
      // In the deleted case nothing is found, so the untouched NRCMD is checked only on the
      // changed-elsewhere case.
      if (r.found) {
        EXPECT_EQ(r.text("NRCMD"), std::string(12, ' '));
      }
    }
    // Ends the test after the deletion, since any later case could no longer stand on 260003.
    if (c.deleted_elsewhere) return;
  }
}

// A saved add must keep the table's order and stand it on the new receipt. It must also turn the
// operation into an edit and store the header with counter 0. The expected TRAN_ADDRIND differs by
// gest as the cases list it.
TEST_F(TranTest, AddStoresTheHeaderAndPointsTheLinesWindowAtIt) {
  struct Case {
    const char* gest;
    bool start_line;
  } cases[] = {{"D1  ", true}, {"X001", false}, {"XY  ", true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(tran_init_for("MRF", "NIRC ", "A"));
    const std::string number = text("TRAN_NRTRAN");
    set("TRAN_GEST", Value(c.gest));
    set("TRAN_FURNIZOR", Value("1002   "));
    set("X_OPER", Value("A"));
    // Sets order 2 before the save, so the check after it shows the save restored whatever order
    // it found.
    ASSERT_TRUE(tran_table()->set_order(2).ok());  // the browse's order
    ASSERT_TRUE(TRAN_RECOP()) << c.gest;
    EXPECT_EQ(tran_table()->order(), 2);
    Value at;
    (void)tran_table()->get("NRTRAN", &at);
    EXPECT_EQ(at.str(), number);  // the browse stands on the new receipt
    EXPECT_EQ(text("X_OPER"), "E");
    EXPECT_EQ(eval("TRAN_ADDRIND").logical(), c.start_line) << c.gest;
    EXPECT_EQ(text("TRAN_NRTRAN"), number);
    EXPECT_TRUE(eval("X_LOTREFRESH").logical());
    StoredReceipt r = stored_receipt(dir_, number);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.text("GEST"), c.gest);
    EXPECT_EQ(r.text("FURNIZOR"), "1002   ");
    EXPECT_EQ(r.number("NB_UPD"), 0);
    EXPECT_EQ(last_log_entry(), std::make_pair(std::string("tran      "), std::string(">")));
  }
}

// A refused add must append nothing, not even a record it deletes afterwards. That is why the
// count includes deleted records.
TEST_F(TranTest, AddOfATakenNumberLeavesNothingBehind) {
  const size_t before = stored_receipts(dir_, true).size();
  ASSERT_TRUE(tran_init_for("MRF", "NIRC ", "A"));
  set("TRAN_NRTRAN", Value("260001"));  // typed over the proposed number
  set("X_OPER", Value("A"));
  forget_messages();
  EXPECT_FALSE(TRAN_RECOP());
  EXPECT_NE(messages().find("Receptie 260001 EXISTENTA !"), std::string::npos) << messages();
  EXPECT_EQ(text("X_OPER"), "A");
  EXPECT_EQ(stored_receipts(dir_, true).size(), before);

  set("TRAN_NRTRAN", Value("      "));
  forget_messages();
  EXPECT_FALSE(TRAN_RECOP());
  EXPECT_NE(messages().find("Nr.receptie vid !"), std::string::npos);
  EXPECT_EQ(stored_receipts(dir_, true).size(), before);
}

// The number offered at init, 260004, is stored by another station before the save. The save must
// then take 260005 and say so, leaving one live record for each number.
TEST_F(TranTest, AddWhoseProposedNumberWasTakenMeanwhileTakesTheNextFree) {
  ASSERT_TRUE(tran_init_for("MRF", "NIRC ", "A"));
  ASSERT_EQ(text("TRAN_NRTRAN"), "260004");
  append_receipts({receipt("260004")});  // another station was quicker
  set("X_OPER", Value("A"));
  forget_messages();
  ASSERT_TRUE(TRAN_RECOP());
  EXPECT_EQ(text("TRAN_NRTRAN"), "260005");
  EXPECT_NE(messages().find("260004"), std::string::npos);
  std::map<std::string, int> seen;
  for (const StoredReceipt& r : stored_receipts(dir_, true)) {
    EXPECT_FALSE(r.deleted);
    EXPECT_NE(r.text("NRTRAN"), std::string(6, ' '));
    ++seen[r.text("NRTRAN")];
  }
  EXPECT_EQ(seen["260004"], 1);
  EXPECT_EQ(seen["260005"], 1);
}

// While another station holds the event log, both an add and an edit are refused without writing.
// Once the log is released, the same edit is saved.
TEST_F(TranTest, NothingIsWrittenWhileTheEventLogIsHeldElsewhere) {
  vdtest::CommandStation other(TRAN_STATION);
  ASSERT_EQ(other("begin " + dir_), "OK");
  ASSERT_EQ(other("holdlog"), "OK");  // another station's update in progress
  const size_t before = stored_receipts(dir_, true).size();

  ASSERT_TRUE(tran_init_for("MRF", "NIRC ", "A"));
  set("X_OPER", Value("A"));
  EXPECT_FALSE(TRAN_RECOP());
  EXPECT_EQ(text("X_OPER"), "A");
  EXPECT_EQ(stored_receipts(dir_, true).size(), before);

  ASSERT_TRUE(stand_on("260003"));
  TRAN_READ();
  set("TRAN_NRCMD", Value(padr_text("CMD-9", 12)));
  set("X_OPER", Value("E"));
  EXPECT_FALSE(TRAN_RECOP());
  // The refused edit left the buffer's counter at 0, so the retry below still matches the stored
  // record and is accepted.
  EXPECT_EQ(num("TRAN_NB_UPD"), 0);  // the buffer still matches the record
  EXPECT_EQ(stored_receipt(dir_, "260003").text("NRCMD"), std::string(12, ' '));

  ASSERT_EQ(other("releaselog"), "OK");
  EXPECT_TRUE(TRAN_RECOP());
  EXPECT_EQ(stored_receipt(dir_, "260003").text("NRCMD"), padr_text("CMD-9", 12));
}

// Each case reads a receipt and tries to delete it. D00001 is referenced by an f5 key and D00002
// by a payment of kind "V". D00005 has only a payment of kind "X" and is deleted. D00003's counter
// changes after the read.
TEST_F(TranTest, DeleteIsRefusedWhileAnythingHoldsTheReceipt) {
  append_receipts({receipt("D00001"), receipt("D00002"), receipt("D00003"), receipt("D00004"), receipt("D00005")});
  append_shared(f5(), "USER/", {{{"CHEIE", Value("NIRC D00001")}}});
  append_shared(inc(), "USER/", {{{"NRFAC", Value("D00002")}, {"TIPFACT", Value("V")}, {"SUMA", Value::num(10, 2)}},
                                 {{"NRFAC", Value("D00005")}, {"TIPFACT", Value("X")}}});
  struct Case {
    const char* number;
    bool changed_after_read;
    const char* message;  // "" deleted
  } cases[] = {
      {"260001", false, "Receptie validata ! STERGERE INTERZISA !"},
      {"260003", false, "Documentul are rinduri. STERGERE ABANDONATA !"},
      {"D00001", false, "Documentul are document de transport atasat! Stergere interzisa"},
      {"D00002", false, "Receptie existenta in Incasari. STERGERE ABANDONATA !"},
      {"D00003", true, "Modificari de alt Utilizator. STERGERE ABANDONATA !"},
      {"D00004", false, ""},
      {"D00005", false, ""},  // a payment of another kind of document
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ASSERT_TRUE(stand_on(c.number));
    TRAN_READ();
    if (c.changed_after_read) poke(c.number, "NB_UPD", Value::num(1));
    set("X_OPER", Value("D"));
    forget_messages();
    const bool deleted = TRAN_RECOP();
    // An empty expected message means the delete must succeed.
    EXPECT_EQ(deleted, std::string(c.message).empty());
    // After a delete the receipt is absent among live records; after a refusal it is still there.
    EXPECT_EQ(stored_receipt(dir_, c.number).found, !deleted);
    if (!deleted) {
      EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
    }
  }
}

}  // namespace
}  // namespace vd::trantest
