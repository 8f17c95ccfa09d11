// The library's writers and the order of every update's locks (the journal
// first): a script that holds a record lock when it calls one gives the
// journal up by name when another station holds it, instead of waiting for
// good; and what the writers unlock inside an update - the file lock of
// the totals, the records of a copy, the record of EXT_SCR - stays locked
// until that update ends.  The other station is a program of its own.
#include "framework/data/catalog.h"
#include "framework/data/journal.h"
#include "framework/data/update.h"
#include "framework/session/prompts.h"
#include "tests/support/process.h"
#include "tests/support/refusing_gate.h"
#include "tests/support/source_dir.h"
#include "tests/userfiles/library/library_fixture.h"
#include "userfiles/model/sal_internal.h"

#ifdef RECORD_STATION

namespace vdtest {
namespace {

// The errors told and the buttons of the questions asked, while one
// stands; both shown on the screen as before.
class TellingPrompts {
 public:
  explicit TellingPrompts(std::vector<std::string>* told) : before_(vd::installed_prompts()) {
    vd::Prompts p = before_;
    p.message = [this, told](int level, const std::string& text, std::optional<double> wait) {
      if (level == 2) told->push_back(text);
      return before_.message(level, text, wait);
    };
    p.option_box = [this, told](const std::string& title, const std::vector<std::string>& lines,
                                const std::vector<std::string>& buttons, int def, const std::string& palette) {
      for (const std::string& b : buttons) told->push_back(b);
      return before_.option_box(title, lines, buttons, def, palette);
    };
    vd::install_prompts(p);
  }
  ~TellingPrompts() { vd::install_prompts(before_); }
  TellingPrompts(const TellingPrompts&) = delete;
  TellingPrompts& operator=(const TellingPrompts&) = delete;

 private:
  vd::Prompts before_;
};

class LockOrderLibraryTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    if (HasFatalFailure()) return;
    set_cmps("K7N", "LL", V("T"));
    add_list("K7", "01", "Totaluri", "K7G");
    add(k7_row("0001", " ", "A", "X", 10));
    add(k7_row("0002", " ", "B", "Y", 7));
    outside_row("ext5", "0002", "Doi", 2);
    outside_row("ext5", "0001", "Unu", 1);
    // Open shared, as a station among others has them: then the writers
    // lock what they write.
    ASSERT_TRUE(vd::H_USEALIAS("ext5", V(), "S"));
    ASSERT_TRUE(vd::H_USEALIAS("ext6", V(), "S"));
  }
  // "OK" when the other station can lock the whole file now (let go at once).
  std::string other_locks(const std::string& file) {
    const std::string got = other_("flock " + dir_ + file);
    other_("unlock");
    return got;
  }
  CommandStation other_{RECORD_STATION};
};

// Each writer through its registered name under the refusing gate: on its
// own it ends its update and lets the file go; inside an operation's
// update (the caller's) what it unlocked is held until that one ends.
TEST_F(LockOrderLibraryTest, WhatTheWritersUnlockInsideAnUpdateIsLetGoAtItsEnd) {
  struct Case {
    const char* call;
    const char* file;
  };
  // The totals close the file and open it again once their own update has
  // ended; inside the caller's, the closed file keeps its lock until that
  // one ends.
  const Case cases[] = {
      {"FIS_TOTAL(1)", "K7"},
      {"EXT_COPIERE('ext6', \"K7A = '0001'\", {{'COD', 'K7A'}, {'DEN', 'K7B'}})", "EXT6"},
      {"EXT_SCR('ext5', \"'0001'\", 'DEN', \"'Nou'\")", "EXT5"},
  };
  const RefusingGate gate;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_TRUE(eval(c.call).logical());
    EXPECT_EQ(other_locks(c.file), "OK");
    {
      vd::Update operation("OPERATIE", vd::sal::transaction_name().c_str());
      ASSERT_TRUE(operation.ok());
      EXPECT_TRUE(eval(c.call).logical());
      EXPECT_EQ(other_locks(c.file), "ERR cannot lock") << "held inside the operation's update";
    }
    EXPECT_EQ(other_locks(c.file), "OK");
  }
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
  EXPECT_EQ(outside_rows("ext5"), (std::vector<std::string>{"0002 Doi 2", "0001 Nou 1"}));
  EXPECT_EQ(outside_rows("ext6"), (std::vector<std::string>{"0001 X 0", "0001 X 0"}));
}

// The station holds a record of its file from a script and calls a library
// writer while another station holds the journal: the writer gives the
// journal up after the usual wait, naming it, with no " Reluare " to
// answer; once the journal is free the same call, the lock still held,
// writes.
TEST_F(LockOrderLibraryTest, AScriptHoldingARecordGivesTheJournalUpByName) {
  const std::string journal = vd::sal::transaction_name();
  ASSERT_NE(vd::H_EXISTTRANSACTION(journal), std::nullopt);  // the semaphore made
  const std::string semaphore = vd::catalog_path(vd::catalog_entry("jrn")) + journal;
  std::vector<std::string> told;
  const TellingPrompts prompts(&told);
  const RefusingGate gate;
  for (const char* call : {"EXT_SCR('ext5', \"'0001'\", 'DEN', \"'Scris'\")", "FIS_TOTAL(1)"}) {
    SCOPED_TRACE(call);
    ASSERT_TRUE(vd::nl::areas().select(vd::sal::X_FIL()).ok());
    ASSERT_TRUE(table()->go_to(1).ok());
    ASSERT_TRUE(eval("RLOCK()").logical());
    ASSERT_EQ(other_("own " + semaphore), "OK");
    then_afresh({});
    told.clear();
    EXPECT_FALSE(eval(call).logical());
    EXPECT_EQ(told, std::vector<std::string>{"Tranzactie " + journal + " ocupata de alt utilizator ! OPERATIE ABANDONATA"});
    ASSERT_EQ(other_("unlock"), "OK");
    EXPECT_TRUE(eval(call).logical());
    ASSERT_TRUE(vd::nl::areas().select(vd::sal::X_FIL()).ok());
    eval("DBUNLOCK()");
  }
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{});
  EXPECT_EQ(outside_rows("ext5"), (std::vector<std::string>{"0002 Doi 2", "0001 Scris 1"}));
  EXPECT_EQ(rows({"K7", "K7G", "K7N"}), (std::vector<std::string>{"|A|10", "|B|7", "T|A|10", "T|B|7"}));
}

// Two stations meet: this one holds a record of its file from a script and
// writes it with SAL_WRITE, the other holds the journal and asks for that
// record.  This one gives the journal up by name; once its script lets the
// record go, the other takes it.  Both answer; then the write succeeds.
TEST_F(LockOrderLibraryTest, AStationHoldingARecordAndOneInTheJournalWaitingForItBothEnd) {
  const std::string journal = vd::sal::transaction_name();
  ASSERT_NE(vd::H_EXISTTRANSACTION(journal), std::nullopt);  // the semaphore made
  const std::string semaphore = vd::catalog_path(vd::catalog_entry("jrn")) + journal;
  std::vector<std::string> told;
  const TellingPrompts prompts(&told);
  const RefusingGate gate;
  ASSERT_TRUE(vd::nl::areas().select(vd::sal::X_FIL()).ok());
  ASSERT_TRUE(table()->go_to(1).ok());
  ASSERT_TRUE(eval("SAL_READ()").logical());
  ASSERT_TRUE(eval("RLOCK()").logical());
  ChildProcess inside(RECORD_STATION);
  inside.say("journal-then-lock " + semaphore + " " + dir_ + "K7 1");
  ASSERT_EQ(inside.read_line().value_or("died"), "WAITING");
  then_afresh({});
  EXPECT_FALSE(eval("SAL_WRITE()").logical());
  EXPECT_EQ(told, std::vector<std::string>{"Tranzactie " + journal + " ocupata de alt utilizator ! MODIFICARE ABANDONATA"});
  eval("DBUNLOCK()");
  EXPECT_EQ(inside.read_line().value_or("died"), "OK") << "the record taken once this station let it go";
  inside.say("quit");
  inside.close_input();
  inside.finish();
  ASSERT_TRUE(eval("RLOCK()").logical());
  EXPECT_TRUE(eval("SAL_WRITE()").logical());
  eval("DBUNLOCK()");
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vdtest

#endif
