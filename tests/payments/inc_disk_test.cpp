// A cash collection saved on a disk that fails: each sync of the save in
// turn fails with EIO, and each write with ENOSPC (a full disk), the call
// returning as the system's does.  Every run says so and ends as no
// success; what it leaves is the journal's old state or its new one, with
// table and indexes agreeing, and never the number twice; a collection
// left stored by a failed save is told as one to check.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "payments/inc/inc_schema.h"
#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/source_dir.h"

namespace vd::incvalidtest {
namespace {

// How often each number of the type is stored, and what check() finds in
// the table with its indexes.
struct Stored {
  std::map<std::string, int> numbers;
  std::vector<std::string> problems;
};

Stored stored(const std::string& dir, const std::string& type) {
  Stored out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + "USER/INC", {false, true}, &t).ok()) return out;
  for (const auto& i : schema::inc().indexes) {
    dbf::Status s = t->attach_index(dir + "USER/" + i.file);
    if (!s.ok()) out.problems.push_back(s.to_string());
  }
  (void)t->set_order(0);
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value tip, nr;
    if (!t->get("TIPDOC", &tip).ok() || !t->get("NRDOC", &nr).ok()) out.problems.push_back("unreadable record");
    if (!t->deleted() && tip.str() == type) ++out.numbers[xb::text::trim(nr.str())];
  }
  for (const std::string& p : dbf::check(*t)) out.problems.push_back(p);
  if (!t->close().ok()) out.problems.push_back("close");
  return out;
}

TEST(IncDiskTest, ASaveOnAFailingDiskSaysSoAndLeavesTheJournalWhole) {
  vdtest::Scratch scratch("/tmp/inc-disk-XXXXXX");
  ASSERT_TRUE(scratch.ok());
  const std::string &root = scratch.root, &dir = scratch.dir;
  (void)dbf::WorkAreas::of(rt());
  const std::string clean = root + "/clean/";
  ASSERT_TRUE(build_inc_database(clean));
  ASSERT_TRUE(vdinit::add_records(clean, schema::tdoc(), {type_record("CNRI ", type_descr("I+"))}).ok());
  struct Fault {
    const char* kind;
    int error;
  } faults[] = {{"sync", EIO}, {"write", ENOSPC}};
  for (const Fault& f : faults) {
    for (int n = 1;; n += vdtest::kFailingCallStride) {
      SCOPED_TRACE(std::string(f.kind) + " " + std::to_string(n));
      const vdtest::FailedRun r = vdtest::run_on_failing_disk(INC_STATION, clean, dir, "begin " + dir, {},
                                                              "add 1 MIC 260002 CNRI", f.kind, n, f.error);
      if (!r.reached) {
        EXPECT_EQ(r.answer.rfind("OK ", 0), 0u) << r.answer;
        ASSERT_GT(n, 1) << "the save never reached the disk";
        break;
      }
      EXPECT_EQ(r.answer.rfind("ERR", 0), 0u) << "a failed " << f.kind << " reported as success: " << r.answer;
      EXPECT_GT(r.answer.size(), 4u) << "and nothing said";
      const Stored s = stored(dir, "CNRI ");
      EXPECT_TRUE(s.problems.empty()) << ::testing::PrintToString(s.problems);
      EXPECT_LE(s.numbers.size(), 1u);
      for (const auto& [nr, times] : s.numbers) EXPECT_EQ(times, 1) << nr;
      // A save that failed while the collection stands is told as one the
      // clerk must check before typing it again (a run the disk ended is
      // rolled back by the next start instead).
      if (!s.numbers.empty() && r.answer.rfind("ERR end ", 0) != 0) {
        EXPECT_NE(r.answer.find("Eroare de disc la salvare: "), std::string::npos) << r.answer;
        EXPECT_NE(r.answer.find(" ! Verificati documentul."), std::string::npos) << r.answer;
      }
    }
  }
}

}  // namespace
}  // namespace vd::incvalidtest

namespace vd::incvalidtest {
namespace {

// The cash validation is one journaled update: under a failing disk it is
// told, and the collection and the invoice it pays end both old (not
// validated, the invoice's VAT on collection not due) or both new; a run
// the disk ended is rolled back by the next start.
TEST(IncValidDiskTest, AValidationOnAFailingDiskSaysSoAndLeavesTheCashAndTheInvoiceOldOrNew) {
  vdtest::Scratch scratch("/tmp/incvalid-disk-XXXXXX");
  ASSERT_TRUE(scratch.ok());
  const std::string &root = scratch.root, &dir = scratch.dir;
  (void)dbf::WorkAreas::of(rt());
  const std::string clean = root + "/clean/";
  ASSERT_TRUE(build_inc_database(clean));
  const auto state = [&](const std::string& d) {
    const Value tvaip = incvalidtest::stored(d + "USER/INC", "NRDOC", "C2A", "TVAIP");
    const Value paid = incvalidtest::stored(d + "FAC", "NRFAC", "000002", "VALPLA");
    const Value state = incvalidtest::stored(d + "USER/INC", "NRDOC", "C2A", "STARE");
    return (state.is_string() ? state.str() : "?") + "|" + std::to_string(num(tvaip)) + "|" + std::to_string(num(paid));
  };
  const std::string before = state(clean);
  // The run on a sound disk first: what "new" is.
  std::filesystem::copy(clean, dir,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  {
    vdtest::CommandStation station(INC_VALID_STATION);
    ASSERT_EQ(station("begin " + dir), "OK");
    ASSERT_EQ(station("validate C2A").rfind("OK V", 0), 0u);
  }
  const std::string after = state(dir);
  ASSERT_NE(after, before);
  const auto old_or_new = [&] {
    const std::string now = state(dir);
    EXPECT_TRUE(now == before || now == after) << "half validated: " << now;
    EXPECT_TRUE(vdtest::table_problems(dir, schema::fac()).empty())
        << ::testing::PrintToString(vdtest::table_problems(dir, schema::fac()));
    const Stored cash = stored(dir, "CINC ");
    EXPECT_TRUE(cash.problems.empty()) << ::testing::PrintToString(cash.problems);
  };
  vdtest::each_failing_call(
      INC_VALID_STATION, clean, dir, "begin " + dir, {}, "validate C2A",
      [&](const vdtest::FailedRun& r) {
        // The station answers the state the document was left in: a run
        // the disk refused is no validation, whatever step it stopped at.
        EXPECT_NE(r.answer.rfind("OK V", 0), 0u) << "a failing disk reported as validated: " << r.answer;
        vdtest::expect_told_or_rolled_back(r, INC_VALID_STATION, "begin " + dir);
        old_or_new();
      },
      [&](const vdtest::FailedRun& r) {
        EXPECT_EQ(r.answer.rfind("OK V", 0), 0u) << r.answer;
        old_or_new();
      });
}

}  // namespace
}  // namespace vd::incvalidtest
