// Two stations on one data directory: while this one has an article's form
// open, a second program (nomm_station) changes the same data; this one's
// save is then refused with the operation's text and nothing of it is
// kept.  An equivalence group founded by the other station counts as a
// change of each article it takes in.
#include <gtest/gtest.h>

#include "tests/goods/catalog/nomm_test_base.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::nommtest {
namespace {

class TwoStationsTest : public NommTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(NommTest::SetUp());
    other_ = std::make_unique<vdtest::CommandStation>(NOMM_STATION);
    ASSERT_EQ((*other_)("begin " + dir_), "OK");
  }

  void TearDown() override {
    other_.reset();
    NommTest::TearDown();
  }

  // This station runs call on code with `first`; at its first wait the
  // other station runs `command` and this one goes on with `rest`.  Later
  // waits are kept and answered with Esc.
  void race(const std::string& code, const std::string& call, const std::string& first, const std::string& command,
            const std::string& rest) {
    seen_.clear();
    other_answer_.clear();
    if (!code.empty()) {
      ASSERT_TRUE(stand_on_article(code)) << code;
    }
    keys(first);
    vb_->set_idle_hook([this, command, rest](con::VirtualBackend& vb) {
      if (other_answer_.empty()) {
        other_answer_ = (*other_)(command);
        vb.push_script(rest);
        return;
      }
      seen_ += screen();
      if (++idles_ < 10) vb.push_key(27);
    });
    EXPECT_TRUE(eval(call).logical());
  }

  // Live (not deleted) articles of a code, read from the files.
  int live(const std::string& code) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "NOMM", {false, true}, &t).ok()) return -1;
    int n = 0;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value k;
      (void)t->get("COD", &k);
      if (k.str() == padr_text(code, 15) && !t->deleted()) ++n;
    }
    (void)t->close();
    return n;
  }

  std::unique_ptr<vdtest::CommandStation> other_;
  std::string other_answer_;
};

const char* kRename = "edit A1 Enter Ctrl-Y \"Statia doi\" Ctrl-W Enter";

TEST_F(TwoStationsTest, EachOperationIsRefusedOverTheOtherStationsChange) {
  struct Row {
    const char* what;
    const char* code;
    const char* call;
    const char* first;
    const char* command;
    const char* rest;
    const char* message;
  };
  const Row rows[] = {
      {"edit", "A1", "NOMM_EDIT()", "Enter Ctrl-Y \"Statia unu\"", kRename, "Ctrl-W Enter",
       "Modificari de alt utilizator. MODIFICARE ABANDONATA !"},
      {"delete", "A1", "NOMM_DELETE()", "", kRename, "\"D\"",
       "Modificari de alt Utilizator. STERGERE ABANDONATA !"},
      {"add", "", "NOMM_ADD(\"r\")", "\"N5\" Enter Enter \"Statia unu\" Enter Enter Enter \"BUC\" Enter",
       "add \"N5\" Enter Enter \"Statia doi\" Enter Enter Enter \"BUC\" Enter Ctrl-W Enter", "Ctrl-W Enter",
       "Modificari de alt utilizator. ADAUGARE ABANDONATA !"},
  };
  for (const Row& r : rows) {
    race(r.code, r.call, r.first, r.command, r.rest);
    EXPECT_EQ(other_answer_.rfind("OK", 0), 0u) << r.what << ": " << other_answer_;
    EXPECT_NE(seen_.find(r.message), std::string::npos) << r.what << "\n" << seen_;
  }
  EXPECT_EQ(text_of("A1", "DENUM"), padr_text("Statia doi", 30));
  EXPECT_FALSE(deleted("A1"));
  EXPECT_EQ(live("N5"), 1);
  EXPECT_EQ(text_of("N5", "DENUM"), padr_text("Statia doi", 30));
  // The log holds the other station's saves only.
  EXPECT_EQ(logged("E"), 2);
  EXPECT_EQ(logged("A"), 1);
  EXPECT_EQ(logged("S"), 0);
}

// The other station makes B1 equivalent to A1 while A1's form is open
// here: A1's key is part of that save, so A1's own save is refused and
// the group stays whole.
TEST_F(TwoStationsTest, AGroupFoundedByTheOtherStationIsNotUndone) {
  race("A1", "NOMM_EDIT()", "Enter Ctrl-Y \"Statia unu\"", "edit B1 Ctrl-Y \"A1\" Enter Ctrl-W Enter",
       "Ctrl-W Enter");
  EXPECT_EQ(other_answer_, "OK 2");
  EXPECT_NE(seen_.find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos) << seen_;
  EXPECT_EQ(key_of("A1"), "    4");
  EXPECT_EQ(key_of("B1"), "    4");
  EXPECT_EQ(text_of("A1", "DENUM"), padr_text("Apa minerala 2L", 30));
}

// Here A1 names B1 while the other station puts B1 into group "    2":
// the save here would found a second group over B1's new one.
TEST_F(TwoStationsTest, AnEquivalentChangedMeanwhileRefusesTheSave) {
  race("A1", "NOMM_EDIT()", "Ctrl-Y \"B1\" Enter", "edit B1 Ctrl-Y \"H1\" Enter Ctrl-W Enter", "Ctrl-W Enter");
  EXPECT_EQ(other_answer_, "OK 2");
  EXPECT_NE(seen_.find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos) << seen_;
  EXPECT_EQ(key_of("A1"), "     ");
  EXPECT_EQ(key_of("B1"), "    2");
  EXPECT_EQ(key_of("H1"), "    2");
}

}  // namespace
}  // namespace vd::nommtest
