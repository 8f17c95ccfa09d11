// Two, four and eight stations adding cash documents the program numbers
// to one journal at once, on the cash desk and on the bank, collections
// and payments: each is offered the same number, one keeps it and each
// other moves on to the journal's next free number; none is refused or
// offered blank, every number stored is the journal's next, and none is
// stored twice.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/number_race.h"
#include "tests/support/process.h"
#include "tests/support/stored_records.h"

namespace vd::incvalidtest {
namespace {

// The numbers stored for a type, each with how often.
std::map<std::string, int> stored_numbers(const std::string& dir, const std::string& type) {
  std::map<std::string, int> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + "USER/INC", {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value tip, nr;
    (void)t->get("TIPDOC", &tip);
    (void)t->get("NRDOC", &nr);
    if (!t->deleted() && tip.str() == type) ++out[xb::text::trim(nr.str())];
  }
  (void)t->close();
  return out;
}

TEST(IncStationsTest, StationsOfferedOneNumberEachStoreTheirDocumentUnderTheJournalsNextNumber) {
  vdtest::Scratch scratch("/tmp/inc-stations-XXXXXX");
  ASSERT_TRUE(scratch.ok());
  const std::string& dir = scratch.dir;
  (void)dbf::WorkAreas::of(rt());
  ASSERT_TRUE(build_inc_database(dir));
  ASSERT_TRUE(vdinit::add_records(dir, schema::tdoc(),
                                  {type_record("CNRI ", type_descr("I+")), type_record("CNRP ", type_descr("+")),
                                   type_record("BNRI ", type_descr("I+")), type_record("BNRP ", type_descr("+"))})
                  .ok());
  struct Family {
    const char* name;
    const char* args;  // journal, open sheet, type
    const char* type;
  } families[] = {
      {"cash-desk collections", "MIC 260002 CNRI", "CNRI "},
      {"cash-desk payments", "MIC 260002 CNRP", "CNRP "},
      {"bank collections", "MIBEU 260001 BNRI", "BNRI "},
      {"bank payments", "MIBEU 260001 BNRP", "BNRP "},
  };
  for (const Family& f : families) {
    // The types have no documents yet: the year's first number of today.
    std::string next = xb::text::trim(rt().eval("SUBSTR(DTOS(DATE()), 3, 2)").str()) + "0001";
    for (int count : {2, 4, 8}) {
      SCOPED_TRACE(std::string(f.name) + " " + std::to_string(count));
      vdtest::Stations stations(INC_STATION, count, dir);
      ASSERT_TRUE(stations.ready());
      const std::vector<std::string> answered = vdtest::race_in_sequence(stations, f.args, 1, &next);
      const std::map<std::string, int> stored = stored_numbers(dir, f.type);
      for (const auto& [nr, times] : stored) EXPECT_EQ(times, 1) << nr << " stored " << times << " times";
      for (const std::string& n : answered) EXPECT_TRUE(stored.count(n)) << n;
    }
  }
}

// The payer passed its field, then another station deleted it before the
// save: the save looks it up again under its lock and refuses the
// collection with the field's message, appending nothing.
TEST(IncStationsTest, APayerDeletedByAnotherStationBeforeTheSaveRefusesTheDocument) {
  vdtest::Scratch scratch("/tmp/inc-gone-XXXXXX");
  ASSERT_TRUE(scratch.ok());
  const std::string& dir = scratch.dir;
  (void)dbf::WorkAreas::of(rt());
  ASSERT_TRUE(build_inc_database(dir));
  ASSERT_TRUE(vdinit::add_records(dir, schema::tdoc(), {type_record("CNRI ", type_descr("I+"))}).ok());
  const auto records = [&] { return vdtest::dump(dir + "USER/", schema::inc()).size(); };
  vdtest::ChildProcess station(INC_STATION);
  ASSERT_TRUE(station.started());
  station.say("begin " + dir);
  ASSERT_EQ(station.read_line().value_or("died"), "OK");
  station.say("propose MIC 260002 CNRI F-1001");
  ASSERT_EQ(station.read_line().value_or("died").substr(0, 3), "OK ");
  vdtest::delete_as_another_station(dir, schema::firm(), {{"COD", "1001"}});
  const size_t before = records();
  station.say("save");
  const std::string answer = station.read_line().value_or("died");
  station.say("quit");
  EXPECT_EQ(answer.substr(0, 3), "ERR") << answer;
  EXPECT_NE(answer.find("Platitor INEXISTENT !"), std::string::npos) << answer;
  EXPECT_EQ(records(), before) << answer;
}

}  // namespace
}  // namespace vd::incvalidtest
