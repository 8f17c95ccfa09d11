// A station killed with SIGKILL in the middle of a validation leaves its
// journal behind; the next start's roll-back gives back both tables as
// they were before the validation began.
#include <signal.h>

#include "tests/receipts/tran_valid_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::tranvalidtest {
namespace {

TEST_F(TranValidTest, AStationKilledDuringAValidationIsRolledBackAtTheNextStart) {
  // The type's scripts price the lots, then wait at their end.
  ASSERT_TRUE(vdinit::add_records(dir_, schema::tdoc(),
                                  {type_record("STOP ", type_descr("C", std::string(kDomestic) +
                                                                            "    # STATION_PAUSE()\r\n"))})
                  .ok());
  change_records_of("250001", {{"TIPDCM", Value("STOP ")}});
  const std::vector<std::string> tran_before = dump(dir_, schema::tran());
  const std::vector<std::string> lots_before = dump(dir_, schema::lotm());

  vdtest::ChildProcess station(TRAN_VALID_STATION, {dir_, "250001"});
  ASSERT_TRUE(station.started());
  const std::optional<std::string> paused = station.read_line();
  ASSERT_TRUE(paused && paused->rfind("PAUSED ", 0) == 0) << paused.value_or("(nothing)");
  ASSERT_EQ(::kill(std::stoi(paused->substr(7)), SIGKILL), 0);
  const int status = station.finish();
  ASSERT_TRUE(WIFSIGNALED(status));

  // The lots were priced on disk when the station died.
  EXPECT_NE(dump(dir_, schema::lotm()), lots_before);
  ASSERT_TRUE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));

  start();
  EXPECT_EQ(H_ROLLBACKTRANSACTION("JURMARFA"), std::optional<bool>(true));
  stop();
  EXPECT_EQ(dump(dir_, schema::tran()), tran_before);
  EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
}

}  // namespace
}  // namespace vd::tranvalidtest
