// The update's run is one journaled update: a script that stops on an
// error leaves the database as it was and the program goes on; a station
// killed at any change of the disk, or a power cut at any sync, leaves after
// the next start's roll-back the commands, the version and the update's
// note all as before the update or all as after it, every index agreeing
// with its table.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "framework/commands/prgexec.h"
#include "framework/data/journal.h"
#include "framework/session/herror.h"
#include "tests/support/kill_station.h"
#include "tests/support/power_cut.h"
#include "tests/vdremu/update/update_fixture.h"

namespace vd::test {
namespace {

// Two commands appended and an existing one changed: every kind of change.
const char* const kScript =
    "H_USEALIAS(\"gcmd\")\r\n"
    "H_ADDREC(); FIELDPUT(FIELDPOS(\"COD\"), \"UUVERS\"); FIELDPUT(FIELDPOS(\"NUME\"), \"Versiunea\")\r\n"
    "H_ADDREC(); FIELDPUT(FIELDPOS(\"COD\"), \"UUALTA\"); FIELDPUT(FIELDPOS(\"NUME\"), \"Alta\")\r\n"
    "DBGOTOP(); H_RECLOCK(); FIELDPUT(FIELDPOS(\"NUME\"), \"Numar notita schimbat\")\r\n"
    "H_UNLOCK(); H_CLOSEALIAS(\"gcmd\")";

const std::vector<const schema::TableLayout*>& tables() {
  static const std::vector<const schema::TableLayout*> t{&schema::apl(), &schema::gcmd()};
  return t;
}

class UpdateCrash : public UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    write_db({});
    folder_ = put_package(package_text("V 8.E0.4", "V 8.E0.5", kScript));
  }
  void TearDown() override {
    std::error_code ec;
    for (const std::string& d : copies_) std::filesystem::remove_all(d, ec);
    UpdateTest::TearDown();
  }

  // A copy of the database built in SetUp, in a folder of its own.
  std::string fresh() {
    char tmpl[] = "/tmp/vdupd-crash-XXXXXX";
    const std::string to = std::string(::mkdtemp(tmpl)) + "/";
    copies_.push_back(to);
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (e.path().filename() != "pachete")
        std::filesystem::copy(e.path(), to + e.path().filename().string(), std::filesystem::copy_options::recursive);
    return to;
  }

  // The program stopped, whatever it left open (a run that ended keeps
  // its message window).
  void stop() {
    if (message_window().open) ENDMSG();
    (void)areas().close_all();  // a killed run's tables write nothing more
    reset_journal_state();
    reset_all();
  }

  // X_UPDATE in the program started on dir; false when the program ended.
  bool update(const std::string& dir) {
    const bool done = vdtest::until_its_end([&] {
      begin(dir);
      ::setenv("H_UPD_LINK", folder_.c_str(), 1);
      answers_ = {2, 1};
      return rt().eval("X_UPDATE()").logical();
    });
    stop();
    return done;
  }

  // The next start rolls back what a dead run left.
  void next_start(const std::string& dir) {
    if (vdtest::until_its_end([&] { return begin(dir), true; })) vdtest::roll_back_interrupted();
    else ADD_FAILURE() << "the start ended the program";
    stop();
  }

  // "before" or "after" when the version and the commands agree with one
  // of them, else what is seen.
  static std::string state_of(const std::string& dir) {
    const std::vector<std::string> commands = live(dir + "GCMD.DBF");
    const std::string version = live(dir + "APL.DBF").at(0);
    const bool old = version.find("V 8.E0.4") != std::string::npos;
    const bool added = std::count_if(commands.begin(), commands.end(),
                                     [](const std::string& r) { return r.find("UUVERS") != std::string::npos; });
    const bool changed = std::count_if(commands.begin(), commands.end(), [](const std::string& r) {
      return r.find("Numar notita schimbat") != std::string::npos;
    });
    const size_t notes = live(dir + "J_.DBF").size();
    if (old && !added && !changed && commands.size() == 1 && notes == 0) return "before";
    if (!old && added && changed && commands.size() == 3 && notes == 1) return "after";
    return version + " / " + ::testing::PrintToString(commands) + " / notes " + std::to_string(notes);
  }
  static std::vector<std::string> live(const std::string& file) {
    std::vector<std::string> out;
    for (const std::string& r : vd::test::table_bytes(file).records)
      if (!r.empty() && r[0] != '*') out.push_back(r);
    return out;
  }

  std::string folder_;
  std::vector<std::string> copies_;
};

TEST_F(UpdateCrash, AScriptStoppedByAnErrorLeavesTheDatabaseAsItWasAndTheProgramGoesOn) {
  const std::string failing = std::string(kScript) + "\r\nV1 := NEDEFINIT + 1";
  folder_ = put_package(package_text("V 8.E0.4", "V 8.E0.5", failing));
  const std::string dir = fresh();
  begin(dir);
  install_error_handler(rt());
  set_error_log_path(dir + "error.log");
  ::setenv("H_UPD_LINK", folder_.c_str(), 1);
  answers_ = {2, 1};
  try {
    EXPECT_TRUE(rt().eval("X_UPDATE()").logical());
  } catch (const ProgramEnd& e) {
    ADD_FAILURE() << "the program ended: " << e.message;
  }
  stop();
  set_error_log_path("");
  EXPECT_EQ(state_of(dir), "before");
  EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
  EXPECT_NE(all_messages().find("*** Update oprit de eroare:"), std::string::npos) << all_messages();
  EXPECT_NE(all_messages().find("NEDEFINIT"), std::string::npos) << all_messages();
  ASSERT_EQ(viewed_.size(), 1u);
  EXPECT_NE(viewed_[0].find("Modificarile scriptului au fost anulate"), std::string::npos) << viewed_[0];
  EXPECT_EQ(vdtest::index_problems(dir, tables()), std::vector<std::string>{});
}

// A station killed at each change of the disk of the run in turn (a child
// process that kills itself there), until a run ends alive.
TEST_F(UpdateCrash, AStationKilledAtAnyChangeLeavesTheVersionAndTheCommandsAsBeforeOrAsAfter) {
  int kills = 0;
  for (int k = 1;; ++k) {
    SCOPED_TRACE("killed at change " + std::to_string(k));
    const std::string dir = fresh();
    const bool killed = vdtest::killed_in_station_at(k, [&](const std::function<void()>& arm) {
      arm();
      (void)update(dir);
      return true;
    });
    if (!killed) {
      EXPECT_EQ(state_of(dir), "after");
      break;
    }
    ++kills;
    next_start(dir);
    EXPECT_FALSE(std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"));
    const std::string now = state_of(dir);
    EXPECT_TRUE(now == "before" || now == "after") << now;
    EXPECT_EQ(vdtest::index_problems(dir, tables()), std::vector<std::string>{});
    if (HasFailure()) return;  // the first death that goes wrong tells the story
    // Run again after a death before the end, the update applies once.
    if (now == "before") {
      EXPECT_TRUE(update(dir));
      EXPECT_EQ(state_of(dir), "after");
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(kills, 20) << "the run changes the disk at every step";
}

TEST_F(UpdateCrash, APowerCutAtAnySyncLeavesTheVersionAndTheCommandsAsBeforeOrAsAfter) {
  std::string dir;
  const int runs = vdtest::cut_at_every_sync({tables(), "JURNAL/JURMARFA.JUR",
                                              [&] { return dir = fresh(); },
                                              [&] { return update(dir); },
                                              [&] { next_start(dir); }});
  EXPECT_GT(runs, 3) << "the run syncs the disk";
}

}  // namespace
}  // namespace vd::test
