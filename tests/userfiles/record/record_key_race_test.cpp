// Two stations adding a trip sheet under one number for one vehicle, both
// past the number's field before either saves, are told to save at the
// same moment: the field's rule (the vehicle's sheets numbered apart) is
// judged again under the table lock, so one sheet is stored and the other
// station is sent back to the number with the field's own message.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/dbf/table.h"
#include "platform/xbase/text.h"
#include "tests/support/process.h"
#include "tests/support/scratch_db.h"
#include "tests/support/source_dir.h"
#include "tests/support/userfile_start.h"

namespace vdtest {
namespace {

#ifdef SHEET_STATION
class RecordKeyRace : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(copy_scratch(userfile_master(), "/tmp/vdsheet-XXXXXX", &root_, &dir_)); }
  void TearDown() override { remove_scratch(root_); }

  // The live sheets of the vehicle under the number.
  int sheets(const std::string& plate, const std::string& number) const {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "N6", {false, true}, &t).ok()) return -1;
    int n = 0;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value car, nr;
      if (!t->deleted() && t->get("SN6A0", &car).ok() && t->get("SN6A1", &nr).ok() &&
          xb::text::trim(car.str()) == plate && xb::text::trim(nr.str()) == number)
        ++n;
    }
    (void)t->close();
    return n;
  }

  std::string root_, dir_;
};

TEST_F(RecordKeyRace, OneOfTwoStationsSavingOneKeyAtOnceIsSentBackToTheField) {
  ChildProcess first(SHEET_STATION, {}, {"STATION=11"}), second(SHEET_STATION, {}, {"STATION=12"});
  ASSERT_TRUE(first.started() && second.started());
  for (ChildProcess* s : {&first, &second}) s->say("begin " + dir_);
  for (ChildProcess* s : {&first, &second}) ASSERT_EQ(s->read_line().value_or("died"), "OK");
  for (ChildProcess* s : {&first, &second}) s->say("sheet B-303-ALF FP000099");
  // Both forms read, the number free for each: both wait on "Salvati ?".
  for (ChildProcess* s : {&first, &second}) ASSERT_EQ(s->read_line().value_or("died"), "READY");
  for (ChildProcess* s : {&first, &second}) s->say("go");
  std::multiset<std::string> answers;
  for (ChildProcess* s : {&first, &second}) {
    const std::string a = s->read_line().value_or("died");
    answers.insert(a.rfind("REFUSED", 0) == 0 && a.find("Nr.foaie EXISTENT !") != std::string::npos
                       ? "REFUSED Nr.foaie EXISTENT !"
                       : a);
  }
  for (ChildProcess* s : {&first, &second}) s->say("quit");
  EXPECT_EQ(answers, (std::multiset<std::string>{"REFUSED Nr.foaie EXISTENT !", "SAVED"}));
  EXPECT_EQ(sheets("B-303-ALF", "FP000099"), 1);
}
#endif

}  // namespace
}  // namespace vdtest
