// Whole-file operations on the current user file: deleting under the
// running operation's filter, emptying and packing through an exclusive
// reopening, and copying records in from another kind.
#include "framework/data/journal_gate.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tests/support/refusing_gate.h"
#include "tests/userfiles/library/library_fixture.h"

namespace vdtest {
namespace {

using Lines = std::vector<std::string>;

// Three K7 records shared by the tests below: 0001 and 0003 are in group A, 0002 in group B, with
// names Unu, Doi, Trei and amounts 1, 2, 3.
class WholeFileTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // Returning on a fatal failure of the base set-up keeps the records from being added to a
    // database that never opened.
    if (HasFatalFailure()) return;
    add(k7_row("0001", " ", "A", "Unu", 1));
    add(k7_row("0002", " ", "B", "Doi", 2));
    add(k7_row("0003", " ", "A", "Trei", 3));
  }
};

// The first call runs under the operation's filter and marks only the A records, 0001 and 0003.
// Once that filter is dropped, the second call takes every record. The file is shared, so deletion
// only marks records and all three still show; the gate must have refused no write made outside an
// update.
TEST_F(WholeFileTest, DeletingFollowsTheOperationsFilterOrTakesEveryRecord) {
  const RefusingGate gate;
  filter("K7G", "'A'");
  EXPECT_TRUE(eval("FIS_STERGERE()").logical());
  EXPECT_EQ(rows({"K7A"}), (Lines{"*0001", "0002", "*0003"}));
  vd::sal::drop_operation_filter();
  EXPECT_TRUE(eval("FIS_STERGERE()").logical());
  EXPECT_EQ(rows({"K7A"}), (Lines{"*0001", "*0002", "*0003"})) << "shared: marked, not zapped";
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
}

TEST_F(WholeFileTest, WithoutAFilterASharedFileLosesOnlyTheRecordsItShows) {
  // The working period's filter of the opening hides the other periods'
  // records: they are not the operation's to delete.
  (void)vd::nl::areas().select(vd::sal::X_FIL());
  // Only 0002 is in group B, so it is the one record this filter shows and the only one expected
  // to be marked below.
  ASSERT_TRUE(table()->set_filter("SK7G = 'B'").ok());
  EXPECT_TRUE(eval("FIS_STERGERE()").logical());
  EXPECT_EQ(rows({"K7A"}), (Lines{"0001", "*0002", "0003"}));
}

TEST_F(WholeFileTest, PackAndZapReopenTheFileWithItsFilterAndOrder) {
  (void)vd::nl::areas().select(vd::sal::X_FIL());
  // Record 2 is marked deleted by the test itself, locked and unlocked around the mark, so the
  // packing has a record to remove.
  ASSERT_TRUE(table()->go_to(2).ok());
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(vd::H_RECLOCK());
    ASSERT_TRUE(table()->mark_deleted().ok());
    vd::H_UNLOCK();
  }
  // The filter and the order are set before the call so that the checks after it show they survive
  // the exclusive reopening and the reopening in shared mode.
  ASSERT_TRUE(table()->set_filter("SK7G = 'A'").ok());
  ASSERT_TRUE(table()->set_order(0).ok());
  EXPECT_TRUE(eval("FIS_REORG()").logical());
  // Packing drops record 2 and keeps 0001 and 0003, so 2 records are left.
  EXPECT_EQ(last_record(), 2u) << "the deleted record is gone";
  EXPECT_EQ(table()->filter_text(), "SK7G = 'A'");
  EXPECT_EQ(table()->order(), 0);
  EXPECT_FALSE(table()->exclusive()) << "back in the mode the operation had";
  // Zapping empties the file to 0 records while the filter text is still the one set before the
  // packing.
  EXPECT_TRUE(eval("FIS_ZSTERGERE()").logical());
  EXPECT_EQ(last_record(), 0u);
  EXPECT_EQ(table()->filter_text(), "SK7G = 'A'");
}

// K8 gets three records: 0002 shares a key with a K7 record, 0005 is new, and 0006 has K8G 0. K7
// is made current again so that the copies land in K7.
class CopyTest : public WholeFileTest {
 protected:
  void SetUp() override {
    WholeFileTest::SetUp();
    if (HasFatalFailure()) return;
    current("K8");
    add({{"K8A", V("0002")}, {"K8B", V("Doi nou")}, {"K8N", V::num(20)}, {"K8G", V::num(1)}});
    add({{"K8A", V("0005")}, {"K8B", V("Cinci")}, {"K8N", V::num(50)}, {"K8G", V::num(1)}});
    add({{"K8A", V("0006")}, {"K8B", V("Sase")}, {"K8N", V::num(60)}, {"K8G", V::num(0)}});
    current("K7");
  }
};

TEST_F(CopyTest, ByKeyNewKeysAreAddedAndFoundOnesOverwrittenOnlyInModeT) {
  // K8G is not copied: K7G is text, K8G a number.
  const RefusingGate gate;
  // The filter K8G = 1 picks 0002 and 0005. Without mode T the found key 0002 keeps Doi and 2, and
  // 0005 is appended with an empty K7G.
  EXPECT_TRUE(eval("FIS_ADAUGARE('K8', 'K8G = 1')").logical());
  EXPECT_EQ(rows({"K7A", "K7B", "K7N", "K7G"}), (Lines{"0001|Unu|1|A", "0002|Doi|2|B", "0003|Trei|3|A", "0005|Cinci|50|"}));
  // In mode T the found 0002 is overwritten with Doi nou and 20. 0005 is already present, so no
  // fifth record appears.
  EXPECT_TRUE(eval("FIS_ADAUGARE('K8', 'K8G = 1', 'T')").logical());
  EXPECT_EQ(rows({"K7A", "K7B", "K7N"}), (Lines{"0001|Unu|1", "0002|Doi nou|20", "0003|Trei|3", "0005|Cinci|50"}));
  EXPECT_FALSE(eval("FIS_ADAUGARE('K7', '')").logical()) << "not from itself";
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
  EXPECT_EQ(end_of("FIS_ADAUGARE('ZZ', '')"), "Referinta incorecta: \"ZZ\"");
}

TEST_F(CopyTest, UnderAConditionTheChosenRecordsAreReplaced) {
  // The two A records take the first two source records in turn, the
  // third source record is appended.
  const RefusingGate gate;
  // With an empty source filter all three K8 records are taken in turn. Record 1 (0001) becomes
  // 0002 Doi nou, record 3 (0003) becomes 0005 Cinci, and 0006 Sase is appended as record 4.
  EXPECT_TRUE(eval("FIS_ADAUGARE('K8', '', \"K7G = 'A'\")").logical());
  EXPECT_EQ(rows({"K7A", "K7B"}), (Lines{"0002|Doi nou", "0002|Doi", "0005|Cinci", "0006|Sase"}));
  // One source record for the four K7 records: the rest are deleted.
  EXPECT_TRUE(eval("FIS_ADAUGARE('K8', 'K8N = 60', '.T.')").logical());
  // The condition .T. chooses all four K7 records, but K8N = 60 leaves only 0006. Record 1 takes
  // it and records 2 to 4 are marked deleted.
  EXPECT_EQ(rows({"K7A"}), (Lines{"0006", "*0002", "*0005", "*0006"}));
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
}

}  // namespace
}  // namespace vdtest

#ifdef RECORD_STATION

namespace vdtest {
namespace {

// Another station locks K7 before the deletion starts. The idle callback runs while the program
// waits: it takes a snapshot of the records and then releases the lock.
TEST_F(WholeFileTest, DeletingWaitsWhileAnotherStationHoldsTheFile) {
  CommandStation other(RECORD_STATION);
  ASSERT_EQ(other("flock " + dir_ + "K7"), "OK");
  std::string released;
  std::vector<std::string> while_held;
  on_idle_ = [&] {
    // The guard makes only the first idle call take the snapshot and unlock; later idle calls do
    // nothing.
    if (!released.empty()) return;
    while_held = rows({"K7A"});
    released = other("unlock");
  };
  then_afresh({"Esc"});
  EXPECT_TRUE(eval("FIS_STERGERE()").logical());
  EXPECT_EQ(released, "OK");
  EXPECT_NE(seen_.find("Incerc sa blochez fisierul"), std::string::npos) << seen_;
  EXPECT_EQ(while_held, (std::vector<std::string>{"0001", "0002", "0003"})) << "nothing deleted while it waited";
  EXPECT_EQ(rows({"K7A"}), (std::vector<std::string>{"*0001", "*0002", "*0003"}));
}

}  // namespace
}  // namespace vdtest
#endif
