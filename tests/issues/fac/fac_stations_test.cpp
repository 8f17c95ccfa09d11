// Stations adding invoices to one journal at the same moment on one data
// directory, numbered by the numbering command or by a range: two, four
// and eight stations offered the same numbers each store their document,
// one under the numbers offered and the others under the journal's next
// free ones; no number is offered blank, none is stored twice or out of
// the journal's sequence, and no add is refused.
#include <set>

#include "tests/issues/fac/fac_test_base.h"
#include "framework/data/docnum.h"
#include "tests/support/number_race.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tests/support/stored_records.h"

namespace vd::factest {
namespace {

TEST_F(FacTest, StationsOfferedOneNumberEachStoreTheirInvoiceUnderTheJournalsNextNumbers) {
  // Script numbering, then the demo's range of the series ALF: each goes
  // on from the journal's last number.
  std::string next = "000004";
  for (const char* parameter : {"NIL", ".T."}) {
    ASSERT_TRUE(set_numbering(dir_, parameter));
    for (int count : {2, 4, 8}) {
      SCOPED_TRACE(std::string(parameter) + " " + std::to_string(count));
      const size_t before = stored_count(true);
      vdtest::Stations stations(FAC_STATION, count, dir_);
      ASSERT_TRUE(stations.ready());
      const std::vector<std::string> answered = vdtest::race_in_sequence(stations, "MVF FACT", 2, &next);
      // Nothing appended by a refused add: exactly the documents answered.
      EXPECT_EQ(stored_count(true), before + answered.size());

      std::set<std::string> numbers, nrrs;
      std::unique_ptr<dbf::Table> t;
      ASSERT_TRUE(dbf::Table::open(dir_ + "FAC", {false, true}, &t).ok());
      for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
        Value j, n, r;
        (void)t->get("NRJUR", &j);
        (void)t->get("NRFAC", &n);
        (void)t->get("NRRS", &r);
        EXPECT_FALSE(t->deleted()) << n.str();
        if (j.str() != "MVF  ") continue;
        EXPECT_TRUE(numbers.insert(n.str()).second) << n.str() << " stored twice";
        EXPECT_EQ(r.str().substr(0, 3), "ALF") << n.str();
        EXPECT_TRUE(nrrs.insert(r.str()).second) << r.str() << " stored twice";
      }
      (void)t->close();
      for (const std::string& n : answered) EXPECT_TRUE(numbers.count(n)) << n;
    }
  }
}

// The client passed its field, then another station deleted it before the
// save: the save looks it up again under its lock and refuses the invoice
// with the field's message, appending nothing.
TEST_F(FacTest, AClientDeletedByAnotherStationBeforeTheSaveRefusesTheInvoice) {
  vdtest::ChildProcess station(FAC_STATION);
  ASSERT_TRUE(station.started());
  station.say("begin " + dir_);
  ASSERT_EQ(station.read_line().value_or("died"), "OK");
  station.say("propose MVF FACT");
  ASSERT_EQ(station.read_line().value_or("died").substr(0, 3), "OK ");
  vdtest::delete_as_another_station(dir_, schema::firm(), {{"COD", "1001"}});
  const size_t before = stored_count(true);
  station.say("save");
  const std::string answer = station.read_line().value_or("died");
  station.say("quit");
  EXPECT_EQ(answer.substr(0, 3), "ERR") << answer;
  EXPECT_NE(answer.find("Client INEXISTENT !"), std::string::npos) << answer;
  EXPECT_EQ(stored_count(true), before) << answer;
}

}  // namespace
}  // namespace vd::factest
