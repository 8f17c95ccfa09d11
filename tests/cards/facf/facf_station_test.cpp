// The partner cards among other stations, each a process of its own: the
// card table belongs to the browse that opened it, the documents are read
// whatever another station holds locked.
#include "tests/cards/facf/facf_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::facftest {
namespace {

std::string ask(vdtest::ChildProcess& st, const std::string& command) {
  st.say(command);
  return st.read_line().value_or("ERR no answer");
}

// While another station browses the client cards, a second browse is not
// opened: it tries, then gives up quietly; once the first leaves, it opens.
TEST_F(FacfTest, TheCardsOpenForOneBrowseAtATime) {
  vdtest::ChildProcess st(FACF_STATION);
  ASSERT_TRUE(st.started());
  ASSERT_EQ(ask(st, "begin " + dir_), "OK");
  ASSERT_EQ(ask(st, "cards"), "OK");
  run({}, "OP_FACF()");
  EXPECT_TRUE(seen("Incerc sa deschid")) << last();
  EXPECT_FALSE(seen("Fise clienti ["));
  ASSERT_EQ(ask(st, "release"), "OK");
  // The Escs the session typed during the first browse's waits were kept
  // for what came after its question; they are not this run's keys.
  con::console().drop_typeahead();
  run({}, "OP_FACF()");
  EXPECT_TRUE(seen("Fise clienti [")) << last();
  st.say("quit");
}

// The extraction reads invoices and cash documents shared and unlocked: an
// invoice another station holds locked and a cash table it holds whole are
// still taken.
TEST_F(FacfTest, TheExtractionReadsWhatAnotherStationHoldsLocked) {
  documents({{"MVF", "000001", day(2025, 3, 3), "F", "1001", 100}},
            {{"MIC", "250001", day(2025, 3, 5), "I", "000001", 40, 40}});
  vdtest::ChildProcess st(FACF_STATION);
  ASSERT_TRUE(st.started());
  ASSERT_EQ(ask(st, "begin " + dir_), "OK");
  ASSERT_EQ(ask(st, "lock"), "OK");
  ASSERT_EQ(extract(facf::Side::kClient, march("D")), facf::ExtractResult::kDone);
  EXPECT_EQ(rows(facf::Side::kClient), (std::vector<std::string>{
      "B3+|F-1001|20250228|SOLDP|0.00/0.00|0.00/0.00|0.00/0.00|RS",
      "C1+|F-1001|20250303|FACT|100.00/0.00|0.00/0.00|0.00/0.00|RS",
      "C1-|F-1001|20250305|INCN|0.00/40.00|0.00/0.00|0.00/0.00|RS",
      "D2 |F-1001|20250331|TSUME|100.00/40.00|0.00/0.00|0.00/0.00|RS"}));
  st.say("quit");
}

}  // namespace
}  // namespace vd::facftest
