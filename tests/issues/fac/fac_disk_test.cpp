// Invoices on a disk that fails: each sync of an invoice's save, then of
// its validation, fails in turn with EIO, and each write with ENOSPC (a
// full disk), the call returning as a failing disk's does.  Every run
// says so; what it leaves is the document as it was or as it was meant
// to be, with every table agreeing with its indexes, and never a number
// twice.
#include <map>

#include "tests/issues/fac/fac_test_base.h"
#include "tests/issues/fac/fac_valid_station_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/source_dir.h"

namespace vd::factest {
namespace {

// How often each number of a journal is stored.
std::map<std::string, int> numbers_of(const std::string& dir, const std::string& journal) {
  std::map<std::string, int> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + "FAC", {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value j, n;
    if (!t->get("NRJUR", &j).ok() || !t->get("NRFAC", &n).ok()) out["unreadable"]++;
    if (!t->deleted() && j.str() == journal) ++out[n.str()];
  }
  (void)t->close();  // read only: nothing to write
  return out;
}

void expect_sound(const std::string& dir) {
  for (const schema::TableLayout* l : {&schema::fac(), &schema::facr(), &schema::lotm()})
    EXPECT_TRUE(vdtest::table_problems(dir, *l).empty())
        << ::testing::PrintToString(vdtest::table_problems(dir, *l));
}

TEST_F(FacTest, AnInvoiceSavedOnAFailingDiskSaysSoAndLeavesTheJournalWhole) {
  const std::string copy = root_ + "/copy/";
  const auto before = numbers_of(dir_, "MVF  ");
  vdtest::each_failing_call(
      FAC_STATION, dir_, copy, "begin " + copy, {}, "add 1 MVF FACT",
      [&](const vdtest::FailedRun& r) {
        EXPECT_EQ(r.answer.rfind("ERR", 0), 0u) << "a failing disk reported as success: " << r.answer;
        EXPECT_GT(r.answer.size(), 4u) << "and nothing said";
        expect_sound(copy);
        const auto after = numbers_of(copy, "MVF  ");
        EXPECT_LE(after.size(), before.size() + 1);
        for (const auto& [nr, times] : after) EXPECT_EQ(times, 1) << nr;
      },
      [&](const vdtest::FailedRun& r) {
        EXPECT_EQ(r.answer.rfind("OK ", 0), 0u) << r.answer;
        EXPECT_EQ(numbers_of(copy, "MVF  ").size(), before.size() + 1);
      });
}

}  // namespace
}  // namespace vd::factest

namespace vd::facvalidstation {
namespace {

class FacValidDiskTest : public vdtest::ScratchRootTest {
 protected:
  FacValidDiskTest() : ScratchRootTest("/tmp/facvalid-disk-XXXXXX") {}
};

// The validation is one journaled update: under a failing disk it is told,
// and the invoice and its lot end both old (not validated, nothing
// issued) or both new.
TEST_F(FacValidDiskTest, AValidationOnAFailingDiskSaysSoAndLeavesTheInvoiceOldOrNew) {
  const std::string clean = root_ + "/clean/", copy = root_ + "/copy/";
  ASSERT_TRUE(build_database(clean, {{"ALIM001", 10}}, script("", "", ""), {{"000001", {{"ALIM001", 4}}}}));
  const auto old_or_new = [&] {
    const std::string state = state_of(copy, "000001");
    const double issued = issued_from(copy, "ALIM001");
    EXPECT_TRUE((state == "V  " && issued == 4) || (state == "   " && issued == 0)) << state << " " << issued;
    for (const schema::TableLayout* l : {&schema::fac(), &schema::facr(), &schema::lotm()})
      EXPECT_TRUE(vdtest::table_problems(copy, *l).empty())
          << ::testing::PrintToString(vdtest::table_problems(copy, *l));
  };
  vdtest::each_failing_call(
      FAC_VALID_STATION, clean, copy, "begin " + copy, {}, "validate 000001 V F",
      [&](const vdtest::FailedRun& r) {
        // A run the disk refused is no validation, whatever step it
        // stopped at.
        EXPECT_NE(r.answer.rfind("OK V", 0), 0u) << "a failing disk reported as validated: " << r.answer;
        vdtest::expect_told_or_rolled_back(r, FAC_VALID_STATION, "begin " + copy);
        old_or_new();
      },
      [&](const vdtest::FailedRun& r) {
        EXPECT_EQ(r.answer.rfind("OK V  ", 0), 0u) << r.answer;
        old_or_new();
      });
}

}  // namespace
}  // namespace vd::facvalidstation
