// A lot added on a disk that fails: each sync of the add fails in turn
// with EIO, then each write with ENOSPC (a full disk), the call returning
// as a failing disk's does.  Every run says so; the lots end as they were
// or with the new lot, the table agreeing with its indexes, and a run the
// disk ended leaves its journal for the next start, which rolls it back.
#include <filesystem>

#include "receipts/lotm/lotm_schema.h"
#include "tests/receipts/lotm/lotm_ops_test_base.h"
#include "tests/support/failing_disk.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::lotmtest {
namespace {

namespace fs = std::filesystem;

class LotDiskTest : public LotOpsTest {
 protected:
  void TearDown() override {
    std::error_code ec;
    if (!copy_.empty()) fs::remove_all(copy_, ec);
    LotOpsTest::TearDown();
  }

  // The live lots of a database folder, "receipt/article=quantity" each.
  std::string lots_in(const std::string& dir) {
    const std::string own = dir_;
    dir_ = dir;
    const std::string out = live_lots();
    dir_ = own;
    return out;
  }

  std::string copy_;  // the folder the runs work on, gone with the test
};

TEST_F(LotDiskTest, ALotAddedOnAFailingDiskSaysSoAndLeavesTheLotsOldOrNew) {
  const std::string clean = dir_, copy = clean.substr(0, clean.size() - 1) + "-copy/";
  copy_ = copy;
  const std::string op = "addlot 000003 N1 2";
  const std::string before = lots_in(clean);
  // The add on a sound disk first: what "new" is.
  fs::remove_all(copy);
  fs::copy(clean, copy, fs::copy_options::recursive);
  {
    vdtest::CommandStation station(LOTM_STATION);
    ASSERT_EQ(station("begin " + copy), "OK");
    const std::string answer = station(op);
    ASSERT_EQ(answer.rfind("OK ", 0), 0u) << answer;
    ASSERT_EQ(answer.find("Eroare"), std::string::npos) << "a sound disk reported failing: " << answer;
  }
  const std::string after = lots_in(copy);
  ASSERT_EQ(after, before + " 000003/N1=2");
  const auto old_or_new = [&] {
    const std::string now = lots_in(copy);
    EXPECT_TRUE(now == before || now == after) << now;
    EXPECT_TRUE(vdtest::table_problems(copy, schema::lotm()).empty())
        << ::testing::PrintToString(vdtest::table_problems(copy, schema::lotm()));
  };
  vdtest::each_failing_call(
      LOTM_STATION, clean, copy, "begin " + copy, {}, op,
      [&](const vdtest::FailedRun& r) {
        // A refusal the run cannot go on from ends the program, naming the
        // file the disk refused; any other is told on the screen.
        const bool fatal = r.answer.rfind("ERR end ", 0) == 0;
        EXPECT_NE(r.answer.find(fatal ? copy : "Eroare de disc"), std::string::npos)
            << "a failing disk not told: " << r.answer;
        // The end names the disk's answer in the program's words, not as
        // a run-time error of the engine.
        if (fatal) {
          EXPECT_NE(r.answer.find("Eroare DOS "), std::string::npos) << r.answer;
          EXPECT_EQ(r.answer.find("EROARE"), std::string::npos) << r.answer;
        }
        if (fs::exists(copy + "JURMARFA.JUR")) {
          EXPECT_TRUE(fatal) << "a journal left by a run that went on: " << r.answer;
          vdtest::CommandStation next(LOTM_STATION);
          ASSERT_EQ(next("begin " + copy), "OK");
          EXPECT_EQ(next("recover").rfind("OK", 0), 0u);
          EXPECT_FALSE(fs::exists(copy + "JURMARFA.JUR")) << "the next start left the journal";
          EXPECT_EQ(lots_in(copy), before) << "the next start kept a half-made add";
        }
        old_or_new();
      },
      [&](const vdtest::FailedRun& r) {
        EXPECT_EQ(r.answer.rfind("OK ", 0), 0u) << r.answer;
        EXPECT_EQ(r.answer.find("Eroare"), std::string::npos) << r.answer;
        EXPECT_EQ(lots_in(copy), after);
      });
}

}  // namespace
}  // namespace vd::lotmtest
