// Receipts on a disk that fails: each sync of a receipt's save, then of
// its validation, fails in turn with EIO, and each write with ENOSPC (a
// full disk), the call returning as a failing disk's does.  Every run
// says so; what it leaves is the receipt and its lots as they were or as
// they were meant to be, every table agreeing with its indexes, and never
// a number twice.
#include <map>

#include "receipts/lotm/lotm_schema.h"
#include "tests/receipts/tran/tran_test_base.h"
#include "tests/receipts/tran/tran_valid_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/source_dir.h"

namespace vd::trantest {
namespace {

std::map<std::string, int> numbers_in(const std::string& dir) {
  std::map<std::string, int> out;
  for (const StoredReceipt& r : stored_receipts(dir)) ++out[r.text("NRTRAN")];
  return out;
}

TEST_F(TranTest, AReceiptSavedOnAFailingDiskSaysSoAndLeavesTheJournalWhole) {
  const std::string copy = root_ + "/copy/";
  const size_t before = numbers_in(dir_).size();
  vdtest::each_failing_call(
      TRAN_STATION, dir_, copy, "begin " + copy, {}, "add 1 MRF NIRC",
      [&](const vdtest::FailedRun& r) {
        EXPECT_EQ(r.answer.rfind("ERR", 0), 0u) << "a failing disk reported as success: " << r.answer;
        EXPECT_GT(r.answer.size(), 4u) << "and nothing said";
        for (const schema::TableLayout* l : {&schema::tran(), &schema::lotm()})
          EXPECT_TRUE(vdtest::table_problems(copy, *l).empty())
              << ::testing::PrintToString(vdtest::table_problems(copy, *l));
        const auto after = numbers_in(copy);
        EXPECT_LE(after.size(), before + 1);
        for (const auto& [nr, times] : after) EXPECT_EQ(times, 1) << nr;
      },
      [&](const vdtest::FailedRun& r) {
        EXPECT_EQ(r.answer.rfind("OK ", 0), 0u) << r.answer;
        EXPECT_EQ(numbers_in(copy).size(), before + 1);
      });
}

}  // namespace
}  // namespace vd::trantest

namespace vd::tranvalidtest {
namespace {

// The validation is one journaled update: under a failing disk it is told,
// and the receipt and its lots end both as they were or both validated; a
// run the disk ended leaves its journal, rolled back at the next start.
// The stamp of the update that validated, its time in it, differs from
// one run to the next.
std::vector<std::string> receipts_of(const std::string& dir) { return dump(dir, schema::tran(), {"UPD_ID"}); }

TEST_F(TranValidTest, AValidationOnAFailingDiskSaysSoAndLeavesTheReceiptOldOrNew) {
  const std::string clean = dir_, copy = root_ + "/copy/";
  const std::vector<std::string> tran_before = receipts_of(clean);
  const std::vector<std::string> lots_before = dump(clean, schema::lotm());
  std::vector<std::string> tran_after, lots_after;
  const auto old_or_new = [&] {
    const std::vector<std::string> t = receipts_of(copy), l = dump(copy, schema::lotm());
    EXPECT_TRUE((t == tran_before && l == lots_before) || (t == tran_after && l == lots_after))
        << "the receipt and its lots half validated";
    for (const schema::TableLayout* layout : {&schema::tran(), &schema::lotm()})
      EXPECT_TRUE(vdtest::table_problems(copy, *layout).empty())
          << ::testing::PrintToString(vdtest::table_problems(copy, *layout));
  };
  // The run on a sound disk first: what "new" is.
  {
    std::filesystem::remove_all(copy);
    std::filesystem::copy(clean, copy, std::filesystem::copy_options::recursive);
    vdtest::CommandStation station(TRAN_VALID_STATION);
    const std::string answer = station("validate " + copy + " 250001");
    ASSERT_EQ(answer.rfind("OK", 0), 0u) << answer;
  }
  tran_after = receipts_of(copy);
  lots_after = dump(copy, schema::lotm());
  ASSERT_NE(tran_after, tran_before);
  vdtest::each_failing_call(
      TRAN_VALID_STATION, clean, copy, "disk sync 0 0", {}, "validate " + copy + " 250001",
      [&](const vdtest::FailedRun& r) {
        const bool fatal = r.answer.rfind("ERR end ", 0) == 0;
        EXPECT_NE(r.answer.find(fatal ? "Eroare DOS" : "Eroare de disc"), std::string::npos)
            << "a failing disk not told: " << r.answer;
        // A run the disk refused is no validation, whatever step it
        // stopped at.
        EXPECT_NE(r.answer.rfind("OK", 0), 0u) << "a failing disk reported as validated: " << r.answer;
        if (std::filesystem::exists(copy + "JURNAL/JURMARFA.JUR")) {
          EXPECT_TRUE(fatal) << "a journal left by a run that went on: " << r.answer;
          dir_ = copy;
          start();
          EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), std::optional<bool>(true));
          stop();
          dir_ = clean;
        }
        old_or_new();
      },
      [&](const vdtest::FailedRun& r) {
        EXPECT_EQ(r.answer.rfind("OK", 0), 0u) << r.answer;
        old_or_new();
      });
}

}  // namespace
}  // namespace vd::tranvalidtest
