// The orderly end: what it shows, logs and prints, and its exit codes.
#include <gtest/gtest.h>

#include "framework/session/hend.h"
#include "tests/framework/data/catalog_fixture.h"

namespace vd::test {
namespace {

TEST(HEndTest, BeforeTheStartItOnlyUnwinds) {
  // Before H_BEGIN, H_END only throws ProgramEnd carrying its level and message.
  reset_start_state();
  try {
    H_END(kEndConfig, "Lipsa fisier");
    // H_END must never return.
    FAIL() << "H_END returned";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.level, 1);
    EXPECT_EQ(e.message, "Lipsa fisier");
  }
}

class EndTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    build_database(data_.dir(), standard_records());
    // The caller's screen text on row 5 and the cursor at 7,12 are set before H_BEGIN, so the
    // tests can check that the end restores them.
    con::console().screen().put(5, 0, "ecranul programului apelant", 0x07);
    con::console().screen().set_cursor(7, 12);
    H_BEGIN(data_.dir());
    H_LOGSTATE(true);
  }

  // Runs H_END; the exit level it unwound with.
  int end(int level, const std::string& message = "", const std::vector<std::string>& lines = {}) {
    // Returns -1 only if H_END returns instead of throwing.
    try {
      H_END(level, message, lines);
    } catch (const ProgramEnd& e) {
      return e.level;
    }
    return -1;
  }

  // The operation letters and texts of the event log, in order.
  std::vector<std::string> log_rows() {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    // A missing or unreadable HLOG gives an empty list.
    if (!dbf::Table::open(data_.path("HLOG"), {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value op, text;
      EXPECT_TRUE(t->get("SD01", &op).ok());
      EXPECT_TRUE(t->get("SD03", &text).ok());
      std::string row = op.str() + "|" + text.str();
      // Trailing spaces of the fixed-width fields are trimmed; an all-blank row becomes empty,
      // because npos + 1 wraps to 0.
      out.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    }
    EXPECT_TRUE(t->close().ok());
    return out;
  }

  TempDir data_;
};

TEST_F(EndTest, NormalEndShowsNothingLogsNothingAndRestoresTheScreen) {
  EXPECT_EQ(end(kEndNormal), 0);
  EXPECT_EQ(rt().errorlevel, 0);
  EXPECT_TRUE(log_rows().empty());
  EXPECT_EQ(vb_->line_text(), "vDREMA V 8.E0.4 sfirsit : 12:00:00\n");
  EXPECT_EQ(screen_row(5), "ecranul programului apelant");
  EXPECT_EQ(vb_->cursor_row(), 7);
  // The cursor goes back to row 7, but to column 0.
  EXPECT_EQ(vb_->cursor_col(), 0);
  EXPECT_TRUE(vb_->ended());
  EXPECT_FALSE(H_VSOLSTARTED());  // a later end only unwinds
}

TEST_F(EndTest, FatalEndWaitsOnTheLastRowLogsAndPrints) {
  vb_->set_idle_hook([this](con::VirtualBackend& b) {
    EXPECT_EQ(last_row(), "                   EROARE: Indecsii fisierului X distrusi !...");
    b.push_key(' ');
  });
  // kEndConfig unwinds with level 1 and adds one log row marked "!".
  EXPECT_EQ(end(kEndConfig, "Indecsii fisierului X distrusi !"), 1);
  EXPECT_EQ(rt().errorlevel, 1);
  EXPECT_EQ(log_rows(), std::vector<std::string>{"!|Indecsii fisierului X distrusi !"});
  EXPECT_EQ(vb_->line_text(),
            "\nEROARE: Indecsii fisierului X distrusi !\n\nvDREMA V 8.E0.4 sfirsit : 12:00:00\n");
  EXPECT_FALSE(vb_->tones().empty());  // the error beep
}

TEST_F(EndTest, NormalEndWithAMessageShowsItWithoutTheErrorPrefix) {
  vb_->set_idle_hook([this](con::VirtualBackend& b) {
    EXPECT_NE(last_row().find(" Relansati programul..."), std::string::npos);
    EXPECT_EQ(last_row().find("EROARE"), std::string::npos);
    // 13 is the Enter key code.
    b.push_key(13);
  });
  EXPECT_EQ(end(kEndNormal, "Relansati programul"), 0);
  EXPECT_TRUE(log_rows().empty());
  EXPECT_EQ(vb_->line_text(), "\nRelansati programul\nvDREMA V 8.E0.4 sfirsit : 12:00:00\n");
}

TEST_F(EndTest, UnattendedEndShowsNothingButLogsAndPrints) {
  batch(true);  // a wait for a key would run the key script out
  EXPECT_EQ(end(kEndConfig, "Versiune incompatibila"), 1);
  EXPECT_EQ(log_rows(), std::vector<std::string>{"!|Versiune incompatibila"});
  EXPECT_NE(vb_->line_text().find("EROARE: Versiune incompatibila\n"), std::string::npos);
}

TEST_F(EndTest, LinesAreShownInABoxAndPrintedWithTheCallChain) {
  batch(true);
  // Of these four frames, the printed chain leaves out H_ERROR and the block frame (b)OP_TRAN and
  // lists OP_TRAN(40) and then MAIN(12), innermost first.
  xb::Runtime::FrameGuard outer(rt(), "MAIN", 12);
  xb::Runtime::FrameGuard op(rt(), "OP_TRAN", 40);
  xb::Runtime::FrameGuard block(rt(), "(b)OP_TRAN", 41);
  xb::Runtime::FrameGuard handler(rt(), "H_ERROR", 0);
  // kEndRuntime ends with level 3 and prints each given line before the chain.
  EXPECT_EQ(end(kEndRuntime, "Eroare", {"Eroare rulare comanda generala", "EROARE: Eroare", "Comanda X"}), 3);
  EXPECT_EQ(vb_->line_text(),
            "\nEroare rulare comanda generala\nEROARE: Eroare\nComanda X\n\n"
            "Apelat din OP_TRAN(40)  \nApelat din MAIN(12)  \n\n"
            "vDREMA V 8.E0.4 sfirsit : 12:00:00\n");
}

TEST_F(EndTest, ProgrammingErrorPrintsEveryCallingFunction) {
  batch(true);
  xb::Runtime::FrameGuard outer(rt(), "MAIN", 3);
  xb::Runtime::FrameGuard op(rt(), "GCMD_RUN", 77);
  // kEndSequence ends with level 2.
  EXPECT_EQ(end(kEndSequence, "secventa de apelare h_log()"), 2);
  EXPECT_EQ(last_end_lines(), (std::vector<std::string>{"", "EROARE: secventa de apelare h_log()",
                                                        "Apelat din GCMD_RUN(77)  ", "Apelat din MAIN(3)  ", "",
                                                        "vDREMA V 8.E0.4 sfirsit : 12:00:00"}));
}

TEST_F(EndTest, AnEndInsideTheEndDoesNotRecurse) {
  batch(true);
  int inner = -1;
  // The hook runs during the end and calls H_END itself; the inner call unwinds with level 2 and
  // is rethrown, yet the outer end still reports 1 and logs only one row.
  set_program_end([&inner] {
    try {
      H_END(kEndSequence, "din nou");
    } catch (const ProgramEnd& e) {
      inner = e.level;
      throw;
    }
  });
  EXPECT_EQ(end(kEndConfig, "prima"), 1);
  EXPECT_EQ(inner, 2);
  EXPECT_EQ(log_rows().size(), 1u);
  EXPECT_TRUE(vb_->ended());
}

TEST_F(EndTest, ScriptsEndThroughTheSameRoad) {
  batch(true);
  int level = -1;
  try {
    // H_END called from a script takes the same path, and its own frame is left out of the chain.
    rt().eval("H_END(2, \"din script\")");
  } catch (const ProgramEnd& e) {
    level = e.level;
  }
  EXPECT_EQ(level, 2);
  EXPECT_NE(vb_->line_text().find("EROARE: din script\n"), std::string::npos);
  EXPECT_EQ(vb_->line_text().find("Apelat din H_END"), std::string::npos);
}

// A run-time error inside a field's check whose careless catch stops the
// end on its way to main: the process does not spin on without its
// terminal, holding its locks; the check's next wait for a key ends it with
// the error's level.  In a child process, which the end leaves.
TEST_F(EndTest, AnEndCaughtOnItsWayOutEndsTheProcessAtTheNextKey) {
  batch(true);
  // The catch-all swallows whatever the evaluation error throws, including the end.
  auto careless_check = [] {
    try {
      (void)rt().eval("1 + \"a\"");
    } catch (...) {
      return false;
    }
    return true;
  };
  // Reaching _Exit(99) would mean the loop ran on; the test expects the first wait for a key to
  // end the process with kEndRuntime.
  EXPECT_EXIT(
      {
        for (int i = 0; i < 1000; ++i)
          if (!careless_check()) (void)con::console().inkey(con::Wait::forever());
        std::_Exit(99);
      },
      ::testing::ExitedWithCode(kEndRuntime), "");
}

}  // namespace
}  // namespace vd::test
