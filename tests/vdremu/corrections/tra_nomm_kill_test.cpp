// A station killed in the middle of a recode (lots, issue lines and stock
// cards recoded, the relations not yet) leaves its journal behind; the
// roll-back gives back every table as it was, and a new run recodes the
// whole database.  The station is this test program run again with the
// data directory in VDCOR_STATION: it stops before the supplier relations,
// says "PAUSED <pid>" and waits to be killed (its disk stops it at the
// first write into the relations).
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

#include "tests/support/process.h"
#include "tests/support/station_pause.h"
#include "tests/support/wrap_env.h"
#include "tests/vdremu/corrections/corrections_fixture.h"

namespace vd::cortest {
namespace {

const std::vector<const schema::TableLayout*>& recoded_tables() {
  static const std::vector<const schema::TableLayout*> all = {&schema::nomm(), &schema::lotm(), &schema::facr(),
                                                              &schema::lotf0(), &schema::furn(), &schema::clie()};
  return all;
}

// The station's disk: the first write into the supplier relations' table
// stops the station there, before that write reaches the disk.
class PauseBeforeRelations : public vdtest::WatchEnv {
 public:
  using WatchEnv::WatchEnv;

 protected:
  void changed(Change what, const std::string& path) override {
    if (paused_ || what != Change::kWrite) return;
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.size() < 4 || !std::equal(name.begin(), name.begin() + 4, "FURN", [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == b;
        }))
      return;
    paused_ = true;
    vdtest::pause_for_kill({"nomm", "lotm", "facr", "lotf", "hlog"});
  }

 private:
  bool paused_ = false;
};

[[noreturn]] void station(const std::string& dir) {
  con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
  PauseBeforeRelations disk(dbf::Env::posix());
  dbf::WorkAreas areas(rt(), &disk);
  areas.install();
  reftest::start_program(dir);
  H_LOGSTATE(true);
  register_vdremu_functions(rt().registry());
  const bool done = vdremu::TRA_NOMM_RECODE("A1", "A2");
  std::cout << (done ? "DONE" : "REFUSED") << std::endl;
  std::_Exit(0);
}

// Runs before the tests when this program is the station.
const bool kStation = [] {
  if (const char* dir = std::getenv("VDCOR_STATION")) station(dir);
  return false;
}();

TEST_F(CorrectionsTest, AStationKilledHalfWayThroughARecodeIsRolledBackWhole) {
  std::vector<std::vector<std::string>> before;
  for (const auto* l : recoded_tables()) before.push_back(dump(dir_, *l));

  vdtest::ChildProcess child("/proc/self/exe", {}, {"VDCOR_STATION=" + dir_});
  ASSERT_TRUE(child.started());
  std::optional<std::string> paused = child.read_line();
  ASSERT_TRUE(paused && paused->rfind("PAUSED ", 0) == 0) << paused.value_or("(nothing)");
  ASSERT_EQ(::kill(std::stoi(paused->substr(7)), SIGKILL), 0);
  ASSERT_TRUE(WIFSIGNALED(child.finish()));
  // Half-way: the issue lines carry the new code, the relations the old.
  EXPECT_EQ(live(dir_, schema::facr(), {"CODMAT"}), std::vector<std::string>{"A2"});
  EXPECT_EQ(dump(dir_, schema::furn()), before[4]);
  ASSERT_TRUE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));

  EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), std::optional<bool>(true));
  for (size_t i = 0; i < recoded_tables().size(); ++i)
    EXPECT_EQ(dump(dir_, *recoded_tables()[i]), before[i]) << recoded_tables()[i]->file;
  EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));

  // Run again to its end: nothing of the old code is left.
  ASSERT_TRUE(vdremu::TRA_NOMM_RECODE("A1", "A2"));
  for (const auto* l : recoded_tables())
    for (const std::string& row : dump(dir_, *l))
      if (row[0] != '*') {
        EXPECT_EQ(row.find("|A1|"), std::string::npos) << l->file << row;
      }
}

}  // namespace
}  // namespace vd::cortest
