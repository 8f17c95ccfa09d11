// The demo's update under a power cut at each of its syncs: the run adds a
// general command and a note, each with a text in its memo file.  After
// the next start's roll-back the global check finds nothing: an add rolled
// back leaves no memo pointer past the end of a memo file the cut left short.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/commands/prgexec.h"
#include "framework/data/schema.h"
#include "tests/support/power_cut.h"
#include "tests/vdremu/checks/checks_fixture.h"

namespace vdtest {
namespace {

class DemoUpdatePower : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    ::setenv("H_UPD_LINK", (dir_ + "UPDATE").c_str(), 1);
    // The demo as built, for every run to start from.
    stop();
    pristine_ = root_ + "pristine/";
    std::filesystem::copy(dir_, pristine_, std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    ::unsetenv("H_UPD_LINK");
    ChecksTest::TearDown();
  }

  void fresh() {
    std::filesystem::remove_all(dir_);
    std::filesystem::copy(pristine_, dir_, std::filesystem::copy_options::recursive);
  }

  // The program started on the database as the fixture starts it, as the
  // utility program of the demo's version.
  void start() {
    using vd::reftest::rt;
    start_on_console();
    rt().assign("DATACURENTA", Value(day(2030, 1, 20)));
    rt().assign("DATAMARFA", Value(day(2030, 1, 1)));
    // The start leaves the company unnamed: its warning is passed.
    give_steps(*vb_, {}, [] {}, nullptr);
    (void)rt().eval("X_MAPW('C', 'vPLAX', {'cont'}, 'd')");
    rt().assign("H_APPLIDNT", Value::array({Value("Quelb Soft"), Value("vDREMA"), Value("V 8.E0.4"),
                                            Value("1995-2025")}));
  }

  // The update through its dialogs (the alternative source, " DA ", then
  // the log's viewer), the program stopped after it; false when it ended.
  bool update() {
    seen_.clear();
    const bool done = until_its_end([&] {
      start();
      give_steps(*vb_, {"Right Enter", "Left Enter", "Esc", "Esc"}, [this] { seen_ += screen(); }, nullptr);
      return vd::reftest::rt().eval("X_UPDATE()").logical();
    });
    if (vb_) end_steps(*vb_);
    // A run that ended keeps its message window.
    if (vd::message_window().open) vd::ENDMSG();
    stop();
    return done;
  }

  // The update's additions with their texts: the general command and the
  // update's note.
  std::string added() {
    std::string out;
    for (const Row& r : stored(dir_, vd::schema::gcmd(), "UUVERS"))
      if (text_of(r, "CMD").find("X_VERDB") != std::string::npos) out += "command ";
    std::unique_ptr<dbf::Table> notes;
    if (!dbf::Table::open(dir_ + "J_", {false, true}, &notes).ok()) return out + "J_ does not open";
    for (dbf::Status s = notes->go_top(); s.ok() && !notes->eof(); s = notes->skip(1)) {
      Value text;
      if (!notes->deleted() && notes->get("SJ_O", &text).ok() &&
          text.str().find("Fisier jurnal upgrade") != std::string::npos)
        out += "note";
    }
    return out;
  }

  // The next start after a cut rolls back what the journal holds; then the
  // global check runs on the database to its end.
  std::vector<std::string> checked_after_the_roll_back() {
    start();
    roll_back_interrupted();
    vd::vdremu::reset_report_state();
    EXPECT_TRUE(run("VER_COER(.F.)", {}).logical()) << "the global check did not end: " << tail();
    std::vector<std::string> found = errors();
    stop();
    return found;
  }

  std::string pristine_;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kStride = 3;  // see AddCrashTest
#else
constexpr int kStride = 1;
#endif

TEST_F(DemoUpdatePower, APowerCutAtAnySyncLeavesADatabaseTheGlobalCheckFindsSound) {
  fresh();
  ASSERT_TRUE(update()) << "the update does not complete: " << tail();
  ASSERT_EQ(added(), "command note");
  using Loss = dbf::FaultEnv::Loss;
  for (Loss loss : {Loss::kAll, Loss::kNewerHalf}) {
    int k = 1, rolled_back = 0;
    for (bool cut = true; cut && !HasFailure(); k += kStride) {
      SCOPED_TRACE("power cut at sync " + std::to_string(k) + (loss == Loss::kAll ? "" : ", newer half lost"));
      fresh();
      {
        PowerCutDisk disk(k, loss);
        (void)update();
        cut = disk.cut();
        disk.cut_now();
        EXPECT_TRUE(disk.cut_status().ok()) << disk.cut_status().to_string();
      }
      EXPECT_EQ(checked_after_the_roll_back(), std::vector<std::string>{});
      EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
      const std::string now = added();
      EXPECT_TRUE(now.empty() || now == "command note") << now;
      rolled_back += now.empty();
    }
    if (HasFailure()) return;  // the first cut that goes wrong tells the story
    EXPECT_GT(k, 5) << "the update syncs the disk at every step";
    EXPECT_GT(rolled_back, 0) << "no cut came before the update's end";
  }
}

}  // namespace
}  // namespace vdtest
