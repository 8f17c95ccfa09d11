// The number of a new receipt: each journal continues its own last
// number, a new journal starts at the year's first, and a number another
// receipt holds is left blank for the user to type.
#include "framework/data/journal_gate.h"
#include "receipts/tran/tran.h"
#include "tests/receipts/tran/tran_test_base.h"

namespace vd::trantest {
namespace {

vdinit::Record receipt(const char* journal, const char* number) {
  return {{"NRJUR", Value(journal)}, {"NRTRAN", Value(number)}, {"NB_UPD", Value::num(0)}};
}

TEST_F(TranTest, NumberingContinuesEachJournal) {
  // Beside the demo's receipts (MRF 260001-260003, MRI I00001, MRP
  // P00001-P00002):
  append_receipts({receipt("MRY", "MR0099"), receipt("MRZ", "MZ0099"), receipt("MRW", "MZ0100"),
                   receipt("MRD", "D00005"), receipt("MRD", "D00004")});
  struct Case {
    const char* journal;
    xb::Date date;
    const char* expected;
  } cases[] = {
      {"MRX", day(2025, 3, 10), "250001"},  // a journal's first receipt of 2025
      {"MRY", day(2026, 3, 10), "MR0100"},  // prefix and width kept
      {"MRF", day(2026, 3, 10), "260004"},
      {"MRI", day(2026, 3, 10), "I00002"},
      {"MRZ", day(2026, 3, 10), "      "},  // MZ0100 is another journal's
      {"MRX", day(2026, 3, 10), "      "},  // 260001 is MRF's
      {"MRD", day(2026, 3, 10), "D00006"},  // the last in number order
  };
  for (const Case& c : cases) EXPECT_EQ(tran_new_number(c.journal, c.date), c.expected) << c.journal;
}

TEST_F(TranTest, DeletedReceiptsNeitherHoldNorContinueANumber) {
  append_receipts({receipt("MRD", "D00005"), receipt("MRD", "D00009")});
  ASSERT_TRUE(stand_on("D00009"));
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(H_RECLOCK());
    ASSERT_TRUE(tran_table()->mark_deleted().ok());
    H_UNLOCK();
  }
  EXPECT_EQ(tran_new_number("MRD", day(2026, 3, 1)), "D00006");
  EXPECT_FALSE(tran_number_taken("D00009"));
  EXPECT_TRUE(tran_number_taken("D00005"));
}

TEST_F(TranTest, NextFreeNumberStepsOverOtherJournalsNumbers) {
  append_receipts({receipt("MRZ", "MZ0099"), receipt("MRW", "MZ0100"), receipt("MRW", "MZ0101")});
  EXPECT_EQ(tran_next_free_number("MRZ", day(2026, 3, 1)), "MZ0102");
  EXPECT_EQ(tran_next_free_number("MRF", day(2026, 3, 1)), "260004");
}

}  // namespace
}  // namespace vd::trantest
