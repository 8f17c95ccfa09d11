// A cash collection saved on a disk that fails: each sync of the save in
// turn fails with EIO, and each write with ENOSPC (a full disk), the call
// returning as the system's does.  Every run says so and ends as no
// success; what it leaves is the journal's old state or its new one, with
// table and indexes agreeing, and never the number twice.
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
  std::string root, dir;
  ASSERT_TRUE(vdtest::make_scratch("/tmp/inc-disk-XXXXXX", &root, &dir));
  struct Cleanup {
    std::string root;
    ~Cleanup() { vdtest::remove_scratch(root); }
  } cleanup{root};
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
    }
  }
}

}  // namespace
}  // namespace vd::incvalidtest
