// Two stations on one data directory change the lines of one invoice: this
// one holds a line form open while a second program (facr_station) adds,
// edits or deletes lines of the same invoice, or saves its header.  Each
// station's split keeps its own lines, a line changed or deleted by the
// other is not overwritten, and the files stay sound.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/issues/facr/facr_ops_test_base.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::facrtest {
namespace {

class FacrStationsTest : public FacrOpsTest {
 protected:
  void SetUp() override {
    ::setenv("STATION", "01", 1);
    ASSERT_NO_FATAL_FAILURE(FacrOpsTest::SetUp());
    other_ = std::make_unique<vdtest::ChildProcess>(FACR_STATION, std::vector<std::string>{},
                                                    std::vector<std::string>{"STATION=02"});
    ASSERT_EQ(ask("begin " + dir_), "OK");
  }
  // Whatever the two did, the lines' file and indexes agree and no
  // operation was left half done in the log.
  void TearDown() override {
    if (other_) other_->say("quit");
    other_.reset();
    std::unique_ptr<dbf::Table> t;
    bool opened = dbf::Table::open(dir_ + "FACR", {false, true}, &t).ok();
    for (const auto& ix : schema::facr().indexes) opened = opened && t->attach_index(dir_ + ix.file).ok();
    EXPECT_TRUE(opened);
    if (opened) {
      EXPECT_EQ(dbf::check(*t), std::vector<std::string>{});
    }
    if (t) (void)t->close();
    EXPECT_EQ(logged("", "<"), 0);
    FacrOpsTest::TearDown();
    ::unsetenv("STATION");
  }

  std::string ask(const std::string& command) {
    other_->say(command);
    return other_->read_line().value_or("ERR station died");
  }

  // Runs call with keys; the other station runs command while this one's
  // line form stands open.
  void while_form_open(const std::string& call, const std::vector<std::string>& keys, const std::string& command) {
    answer_.clear();
    type_in(call, keys, [this, command] { answer_ = ask(command); });
  }

  std::string marks(const std::string& nrfac) {
    std::string out;
    for (const StoredLine& l : stored_lines(nrfac)) out += (out.empty() ? "" : " ") + l.mark;
    return out;
  }

  std::unique_ptr<vdtest::ChildProcess> other_;
  std::string answer_;
};

// Both split 10 of A1 over the lots of 4 and 5 (the rest onto the last
// line) at the same time; each station's delete then takes its own split
// only.
TEST_F(FacrStationsTest, SplitsOfTwoStationsKeepTheirOwnLines) {
  ASSERT_TRUE(hold_document("F00001", "E", "vS"));
  while_form_open("FACR_ADD('')", {line_keys({"A1", "D1", "000001", 10})}, "add F00001 vS A1 D1 000001 10");
  EXPECT_EQ(answer_.rfind("OK", 0), 0u) << answer_;
  EXPECT_EQ(live_lines("F00001"), "A1/000001=4 A1/000004=6 A1/000001=4 A1/000004=6");
  EXPECT_EQ(marks("F00001"), "02000001 02000001 01000002 01000002");

  // This station deletes its split while the other deletes its own.
  ASSERT_TRUE(hold_document("F00001", "E", "vS"));
  ASSERT_TRUE(on_line("F00001", 3));
  while_form_open("FACR_DELETE()", {"\"D\""}, "delete F00001 0 vS");
  EXPECT_EQ(answer_, "OK");
  EXPECT_EQ(live_lines("F00001"), "");
  EXPECT_EQ(logged("S"), 4);  // two lines deleted by each station
}

TEST_F(FacrStationsTest, ALineChangedElsewhereWhileItsFormIsOpenIsNotOverwritten) {
  struct Case {
    const char* what;
    const char* call;
    const char* command;
    std::vector<std::string> keys;
    const char* message;
    const char* lines_after;
  };
  const Case cases[] = {
      {"edit of a line deleted there", "FACR_EDIT(.F.)", "delete F00002 0 v", {},
       "Modificari de alt utilizator. MODIFICARE ABANDONATA !",
       "A1/000004=6 A1/000004=1 A1/000001=2 A1/000004=3 C1/000005=1"},
      {"delete of a line edited there", "FACR_DELETE()", "edit F00002 0 A1 8", {"\"D\""},
       "Modificari de alt Utilizator. STERGERE ABANDONATA !",
       "A1/000004=8 A1/000004=1 A1/000001=2 A1/000004=3 C1/000005=1"},
      {"add under a header saved there", "FACR_ADD('')", "header F00002", {},
       "Modificari de alt Utilizator. ADAUGARE NEPERMISA !",
       "A1/000004=8 A1/000004=1 A1/000001=2 A1/000004=3 C1/000005=1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(hold_document("F00002", "E", "v"));
    ASSERT_TRUE(on_line("F00002", 0));
    // An add types a line, an edit a quantity, a delete answers.
    std::vector<std::string> keys = c.keys;
    if (keys.empty())
      keys = {line_keys(std::string(c.call) == "FACR_ADD('')" ? LineAnswer{"C1", "D1", "000005", 3}
                                                              : LineAnswer{"", "", "", 3})};
    while_form_open(c.call, keys, c.command);
    EXPECT_EQ(answer_.rfind("OK", 0), 0u) << c.what << ": " << answer_;
    EXPECT_TRUE(saw(c.message)) << c.what << "\n" << seen_;
    EXPECT_EQ(live_lines("F00002"), c.lines_after) << c.what;
  }
}

}  // namespace
}  // namespace vd::facrtest
