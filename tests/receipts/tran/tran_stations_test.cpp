// Several stations adding receipts to one journal at the same moment on
// one data directory: every receipt is stored, no number twice, and no
// blank or refused record is left behind.
#include <set>

#include "tests/receipts/tran/tran_test_base.h"
#include "tests/support/number_race.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tests/support/stored_records.h"

namespace vd::trantest {
namespace {

TEST_F(TranTest, StationsAddingToOneJournalNeverShareANumber) {
  constexpr int kStations = 3, kEach = 4;
  std::vector<std::unique_ptr<vdtest::ChildProcess>> stations;
  // Each station is told to end however the test ends: a pipe end another
  // station inherited would otherwise keep it waiting for input.
  struct QuitAll {
    std::vector<std::unique_ptr<vdtest::ChildProcess>>& all;
    ~QuitAll() {
      for (auto& s : all) s->say("quit");
    }
  } quit_all{stations};
  for (int i = 0; i < kStations; ++i) {
    stations.push_back(std::make_unique<vdtest::ChildProcess>(TRAN_STATION, std::vector<std::string>{},
                                                              std::vector<std::string>{"STATION=0" +
                                                                                       std::to_string(i + 2)}));
    ASSERT_TRUE(stations.back()->started());
    stations.back()->say("begin " + dir_);
  }
  for (auto& s : stations) ASSERT_EQ(s->read_line().value_or("died"), "OK");
  // All start adding before any answer is read.
  for (auto& s : stations) s->say("add " + std::to_string(kEach) + " MRF NIRC");
  std::set<std::string> answered;
  for (auto& s : stations) {
    const std::string answer = s->read_line().value_or("died");
    ASSERT_EQ(answer.substr(0, 2), "OK") << answer;
    std::istringstream in(answer.substr(2));
    for (std::string n; in >> n;) EXPECT_TRUE(answered.insert(n).second) << n << " answered twice";
  }
  EXPECT_EQ(answered.size(), static_cast<size_t>(kStations * kEach));

  std::set<std::string> numbers;
  size_t in_journal = 0;
  for (const StoredReceipt& r : stored_receipts(dir_, true)) {
    EXPECT_FALSE(r.deleted) << r.text("NRTRAN");
    EXPECT_NE(r.text("NRTRAN"), std::string(6, ' '));
    EXPECT_NE(r.text("NRJUR"), std::string(5, ' '));
    EXPECT_TRUE(numbers.insert(r.text("NRTRAN")).second) << r.text("NRTRAN") << " stored twice";
    if (r.text("NRJUR") == "MRF  ") ++in_journal;
  }
  EXPECT_EQ(in_journal, 3u + kStations * kEach);  // the demo's three and the new ones
  for (const std::string& n : answered) EXPECT_TRUE(numbers.count(n)) << n;
}

// Two, four and eight stations offered one number save at once: one keeps
// it, each other moves on to the journal's next free number; then they
// add at once.  Nothing is refused or offered blank, and every receipt
// is stored under the journal's next number.
TEST_F(TranTest, StationsOfferedOneNumberEachStoreTheirReceiptUnderTheJournalsNextNumber) {
  size_t expected = 3;  // the demo's receipts of the journal
  std::string next = "260004";
  for (int count : {2, 4, 8}) {
    SCOPED_TRACE(count);
    vdtest::Stations stations(TRAN_STATION, count, dir_);
    ASSERT_TRUE(stations.ready());
    const std::vector<std::string> answered = vdtest::race_in_sequence(stations, "MRF NIRC", 2, &next);
    expected += answered.size();
    std::set<std::string> numbers;
    size_t in_journal = 0;
    for (const StoredReceipt& r : stored_receipts(dir_, true)) {
      EXPECT_FALSE(r.deleted) << r.text("NRTRAN");
      EXPECT_TRUE(numbers.insert(r.text("NRTRAN")).second) << r.text("NRTRAN") << " stored twice";
      if (r.text("NRJUR") == "MRF  ") ++in_journal;
    }
    EXPECT_EQ(in_journal, expected);
    for (const std::string& n : answered) EXPECT_TRUE(numbers.count(n)) << n;
  }
}

// The supplier passed its field, then another station deleted it before
// the save: the save looks it up again under its lock and refuses the
// receipt with the field's message, appending nothing.
TEST_F(TranTest, ASupplierDeletedByAnotherStationBeforeTheSaveRefusesTheReceipt) {
  vdtest::ChildProcess station(TRAN_STATION);
  ASSERT_TRUE(station.started());
  station.say("begin " + dir_);
  ASSERT_EQ(station.read_line().value_or("died"), "OK");
  station.say("propose MRF NIRC");
  ASSERT_EQ(station.read_line().value_or("died").substr(0, 3), "OK ");
  vdtest::delete_as_another_station(dir_, schema::firm(), {{"COD", "1002"}});
  const size_t before = stored_receipts(dir_, true).size();
  station.say("save");
  const std::string answer = station.read_line().value_or("died");
  station.say("quit");
  EXPECT_EQ(answer.substr(0, 3), "ERR") << answer;
  EXPECT_NE(answer.find("Partener INEXISTENT !"), std::string::npos) << answer;
  EXPECT_EQ(stored_receipts(dir_, true).size(), before) << answer;
}

}  // namespace
}  // namespace vd::trantest
