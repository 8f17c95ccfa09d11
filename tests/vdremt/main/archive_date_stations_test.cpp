// A goods station running when the reports program closes the month on
// another station: its archive test (LPERARHIVA, which validations,
// cancellations and document forms ask) sees the closed month at once,
// without a restart; a program that keeps no archive date is not changed.
#include <sys/wait.h>

#include <fstream>

#include "documents/journals/month.h"
#include "tests/framework/program_fixture.h"
#include "tests/support/source_dir.h"
#include "tools/vdinit/demo_db.h"

namespace vd {
namespace {

class ArchiveDateStationsTest : public test::ProgramTest {
 protected:
  void TearDown() override {
    keep_archive_date_current(false);
    ProgramTest::TearDown();
  }

  // The reports program on station 07 initialises the next period: the
  // command below "Perioade", " Da " to it, to the check and to the
  // confirmation.
  int close_month_on_another_station() {
    const std::string keys = dir_ + "07.keys";
    std::ofstream(keys) << "Down Enter Wait 0.5 Left Enter Wait 1 Left Enter Wait 1 Left Enter Wait 3 Esc Wait 0.5 Enter";
    const std::string program = VDREMT_PROGRAM;
    pid_t pid = fork();
    if (pid == 0) {
      setenv("VDREM_KEYS", keys.c_str(), 1);
      setenv("STATION", "07", 1);
      setenv("BEEP", "OFF", 1);
      unsetenv("H_FIL0");
      if (!freopen((dir_ + "07.out").c_str(), "w", stdout) || !freopen((dir_ + "07.err").c_str(), "w", stderr))
        _exit(120);
      execl(program.c_str(), program.c_str(), dir_.c_str(), static_cast<char*>(nullptr));
      _exit(122);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  xb::Date goods_archive_date() {
    AliasGuard open({"stat"}, "S");
    dbf::Table* t = areas().table(areas().area_of("stat"));
    xb::Value v;
    if (!open.ok() || !t || !t->go_top().ok() || !t->get("ARHDATA", &v).ok() || !v.is_date()) return {};
    return v.date();
  }
};

TEST_F(ArchiveDateStationsTest, AMonthClosedElsewhereIsClosedHereAtOnce) {
  vdinit::Options o;
  o.force = true;
  ASSERT_TRUE(vdinit::build(dir_, o).ok());
  begin();
  ASSERT_TRUE(goods_archive_date().empty()) << "the demo starts with no archived month";
  rt().assign("DATAARHIVA", xb::Value(xb::Date{}));
  keep_archive_date_current(true);
  const xb::Date long_ago = xb::Date::from_ymd(2000, 1, 1);
  EXPECT_FALSE(LPERARHIVA(long_ago)) << "nothing archived yet";

  ASSERT_EQ(close_month_on_another_station(), 0) << dir_;
  const xb::Date archive = goods_archive_date();
  ASSERT_FALSE(archive.empty()) << "the other station closed the month";
  struct Case {
    bool kept;
    bool archived;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept ? "kept current" : "as the start left it");
    rt().assign("DATAARHIVA", xb::Value(xb::Date{}));
    keep_archive_date_current(c.kept);
    EXPECT_EQ(LPERARHIVA(archive), c.archived);
    EXPECT_FALSE(LPERARHIVA(xb::Date{archive.jd + 1})) << "the next month stays open";
  }
}

}  // namespace
}  // namespace vd
