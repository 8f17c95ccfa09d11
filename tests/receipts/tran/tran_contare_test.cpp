// The posting of receipts: the type's posting sections over the validated
// receipts of the period into the run's work table, the others listed.
#include "tests/receipts/tran/tran_valid_fixture.h"
#include "tests/support/posting_table.h"

namespace vd::tranvalidtest {
namespace {

using vdtest::open_work_table;

std::vector<std::string> lines_of(dbf::Table* t) {
  std::vector<std::string> out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value doc, ref, db, val;
    (void)t->get("NRDOC", &doc);
    (void)t->get("REF", &ref);
    (void)t->get("CONTDB", &db);
    (void)t->get("VAL", &val);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", val.is_number() ? val.n() : 0);
    out.push_back(xb::text::trim(doc.str()) + " " + xb::text::trim(ref.str()) + " " + xb::text::trim(db.str()) +
                  " " + buf);
  }
  return out;
}

TEST_F(TranValidTest, ValidatedReceiptsArePostedAndTheOthersListed) {
  start();
  // No posting hook command is defined: each accounting line goes as it is.
  (void)validate("250001", "V  ");
  dbf::Table* work = open_work_table(dir_);
  ASSERT_NE(work, nullptr);
  H_SETBAT(false);
  H_SETBAT(true);
  // Reached as the posting run reaches it: through its registered name.
  Value from(day(2025, 3, 1));
  EXPECT_TRUE(rt().call("TRAN_CONTARE", std::span<Value>(&from, 1)).logical());
  const std::vector<std::string> listed = batch_lines();
  // 250003 is validated but was never computed: its lot's purchase value is 5.00.
  EXPECT_EQ(lines_of(work), (std::vector<std::string>{"250001 Receptie 371 329.62", "250001 TV09 371 250.00",
                                                      "250001 TV19 371 48.00", "250003 Receptie 371 1.00",
                                                      "250003 TV19 371 5.00"}));
  EXPECT_TRUE(shown(listed, "*   Receptie/intrare:MRF  /250002 nu este validata"));
  EXPECT_TRUE(shown(listed, "*   Documente de intrare nevalidate/anulate:  4"));
}

// The run starts at its first day: the receipts before it are neither
// posted nor listed.
TEST_F(TranValidTest, ReceiptsBeforeTheFirstDayAreLeftOut) {
  start();
  (void)validate("250001", "V  ");
  dbf::Table* work = open_work_table(dir_);
  ASSERT_NE(work, nullptr);
  H_SETBAT(false);
  H_SETBAT(true);
  EXPECT_TRUE(TRAN_CONTARE(day(2025, 3, 11)));
  EXPECT_TRUE(lines_of(work).empty());
  EXPECT_TRUE(batch_lines().empty()) << testing::PrintToString(batch_lines());
}

// Esc typed during the run stops it before the next receipt.
TEST_F(TranValidTest, EscStopsThePosting) {
  start();
  dbf::Table* work = open_work_table(dir_);
  ASSERT_NE(work, nullptr);
  H_SETBAT(false);
  H_SETBAT(true);
  keys("Esc");
  EXPECT_FALSE(TRAN_CONTARE(day(2025, 3, 1)));
  EXPECT_TRUE(shown(batch_lines(), "ESC apasat => Abandon")) << testing::PrintToString(batch_lines());
  EXPECT_TRUE(lines_of(work).empty());
}

}  // namespace
}  // namespace vd::tranvalidtest
