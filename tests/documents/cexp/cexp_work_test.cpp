// The posting run's work table of the station and the buffer's month
// title.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/documents/cexp/cexp_fixture.h"

namespace vd::reftest {
namespace {

// Every test starts with the buffer opened by open_cexp. TearDown closes the work table before the
// base teardown, so its files are released even when an ASSERT ends the test early.
class CexpWork : public CexpUiTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_cexp()); }
  void TearDown() override {
    cexp::work_close();
    CexpUiTest::TearDown();
  }
};

// The work table has the buffer's structure, is this station's alone and
// reads identical lines (but for the value) one after the other.
TEST_F(CexpWork, TheWorkTableCopiesTheBufferAndKeepsItsKeyOrder) {
  ASSERT_TRUE(H_USEALIAS("cexp", xb::Value(), "E"));
  const std::string base = cexp::work_file();
  // The work file sits in the data directory's tmp folder and is named EXPMAN followed by the
  // station id, so each station gets a file of its own.
  EXPECT_EQ(base, dir_ + "tmp/EXPMAN" + H_STATID());
  ASSERT_TRUE(cexp::work_open().ok());
  EXPECT_TRUE(std::filesystem::exists(base + ".DBF"));
  EXPECT_TRUE(std::filesystem::exists(base + ".NTX"));
  dbf::Table* work = areas().table(areas().area_of("cexp1"));
  ASSERT_NE(work, nullptr);
  EXPECT_TRUE(work->exclusive());
  EXPECT_EQ(work->fields(), areas().table(areas().area_of("cexp"))->fields());
  EXPECT_EQ(areas().current(), areas().area_of("cexp"));  // the caller's area stays selected

  struct Line {
    const char *jur, *ref, *db, *cr;
    double val;
  };
  const Line lines[] = {{"MV", "B", "4111", "707", 1}, {"MR", "A", "371", "401", 2}, {"MV", "A", "607", "371", 3},
                        {"MV", "B", "4111", "707", 4}, {"MV", "A", "4111", "707", 5}};
  for (const Line& l : lines) {
    ASSERT_TRUE(work->append_blank().ok());
    for (auto [f, v] : {std::pair<const char*, xb::Value>{"NRJUR", xb::Value(l.jur)}, {"REF", xb::Value(l.ref)},
                        {"CONTDB", xb::Value(l.db)}, {"CONTCR", xb::Value(l.cr)}, {"VAL", xb::Value::num(l.val)},
                        {"DATADOC", xb::Value(xb::Date::from_ymd(2026, 3, 5))}})
      ASSERT_TRUE(work->put(f, v).ok());
  }
  std::string order;
  for (dbf::Status s = work->go_top(); s.ok() && !work->eof(); s = work->skip(1)) {
    xb::Value v;
    (void)work->get("VAL", &v);
    order += std::to_string(static_cast<int>(v.n()));
  }
  // The expected order "25314" follows from the rows: MR (2) before MV; within MV A, CONTDB 4111
  // (5) before 607 (3); then MV B, where the twins 1 and 4 keep the order they were appended in.
  EXPECT_EQ(order, "25314");

  // Opened again, it starts empty; closed, its files are gone.
  ASSERT_TRUE(cexp::work_open().ok());
  work = areas().table(areas().area_of("cexp1"));
  ASSERT_NE(work, nullptr);
  // The count starts at 1, so a lastrec that fails to write it cannot pass as an empty table.
  uint32_t count = 1;
  ASSERT_TRUE(work->lastrec(&count).ok());
  EXPECT_EQ(count, 0u);
  cexp::work_close();
  // Area 0 means the alias is no longer open anywhere.
  EXPECT_EQ(areas().area_of("cexp1"), 0);
  EXPECT_FALSE(std::filesystem::exists(base + ".DBF"));
  EXPECT_FALSE(std::filesystem::exists(base + ".NTX"));
}

TEST_F(CexpWork, TheMonthTitleOfTheBuffer) {
  struct Case {
    const char *an, *luna, *title;
  };
  // A blank year or month, a month of 00 or 13, or a one-digit year all give an empty title; the
  // two-digit years shown map 26 to 2026 and 50 and 99 to 1950 and 1999.
  const Case cases[] = {{"26", "03", "martie 2026"}, {"99", "12", "decembrie 1999"}, {"50", "01", "ianuarie 1950"},
                        {"  ", "03", ""},            {"26", "  ", ""},               {"26", "13", ""},
                        {"2", "03", ""},             {"26", "00", ""}};
  for (const Case& c : cases) EXPECT_EQ(cexp_month_title(c.an, c.luna), c.title) << c.an << "." << c.luna;
}

}  // namespace
}  // namespace vd::reftest
