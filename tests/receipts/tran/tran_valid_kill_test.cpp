// A station killed with SIGKILL in the middle of a validation leaves its
// journal behind; the next start's roll-back gives back both tables as
// they were before the validation began.
#include <signal.h>

#include "tests/receipts/tran/tran_valid_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::tranvalidtest {
namespace {

// The kill points: the type's scripts pause there and the station dies.
struct KillPoint {
  const char* name;
  std::string script;
  bool lots_priced;  // the lots were already rewritten on disk
};

std::vector<KillPoint> kill_points() {
  const std::string domestic = kDomestic;
  const std::string pause = "    # STATION_PAUSE()\r\n";
  std::string in_first_line = domestic;
  // At the end of the first line's section: XR_1 holds that line's value.
  in_first_line.insert(in_first_line.find("#SFIRSIT"), "    #DACA XR_1 > 0\r\n    " + pause);
  std::string at_start = domestic;
  at_start.insert(at_start.find("#RIND"), pause);
  return {{"before any line is priced", at_start, false},
          {"while the first line is priced", in_first_line, false},
          {"after every line, before the header", domestic + pause, true}};
}

TEST_F(TranValidTest, AStationKilledDuringAValidationIsRolledBackAtTheNextStart) {
  int n = 0;
  for (const KillPoint& k : kill_points()) {
    SCOPED_TRACE(k.name);
    const std::string code = "STOP" + std::to_string(++n);
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(), {type_record(code.c_str(), type_descr("C", k.script))}).ok());
    change_records_of("250001", {{"TIPDCM", Value(code)}});
    const std::vector<std::string> tran_before = dump(dir_, schema::tran());
    const std::vector<std::string> lots_before = dump(dir_, schema::lotm());

    vdtest::ChildProcess station(TRAN_VALID_STATION, {dir_, "250001"});
    ASSERT_TRUE(station.started());
    const std::optional<std::string> paused = station.read_line();
    ASSERT_TRUE(paused && paused->rfind("PAUSED ", 0) == 0) << paused.value_or("(nothing)");
    ASSERT_EQ(::kill(std::stoi(paused->substr(7)), SIGKILL), 0);
    const int status = station.finish();
    ASSERT_TRUE(WIFSIGNALED(status));

    if (k.lots_priced) {
      EXPECT_NE(dump(dir_, schema::lotm()), lots_before);
    }
    ASSERT_TRUE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));

    start();
    EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), std::optional<bool>(true));
    stop();
    EXPECT_EQ(dump(dir_, schema::tran()), tran_before);
    EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
    EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
  }
}

}  // namespace
}  // namespace vd::tranvalidtest
