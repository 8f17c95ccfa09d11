// The simple extraction: a receipt row per lot and an issue row per line
// of a validated or missing document, grouped by the code chosen.
#include "framework/data/hlog.h"
#include "tests/cards/lotf/lotf_fixture.h"

namespace vd::lotftest {
namespace {

class SimpleExtractTest : public LotfTest {
 protected:
  // Lot 000001/A001/D1 has an issue of a validated document, one of a
  // document not validated and one of a missing document; 000002/B001/D2
  // has no issue; 000009 has no receipt.
  void SetUp() override {
    build(0);
    add({{"000001", day(2030, 1, 5)}, {"000002", day(2030, 1, 6)}},
        {{"000001", "A001", "D1", 10, 10.50, "371", "G1"},
         {"000002", "B001", "D2", 4, 2.25, "371", "G1"},
         {"000009", "A001", "D1", 1, 10.50, "372", "G1"}},
        {{"000010", day(2030, 1, 20)}, {"000011", day(2030, 1, 21), "   "}},
        {{"000010", "A001", "D1", "000001", 3, 10.50}, {"000011", "A001", "D1", "000001", 2, 10.50},
         {"000012", "A001", "D1", "000001", 1, 10.50}});
  }

  std::vector<uint32_t> all_lots() {
    std::vector<uint32_t> out;
    dbf::Table* t = table("lotm");
    (void)t->set_order(1);
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) out.push_back(t->recno());
    return out;
  }
};

// The cards are rebuilt by each run: under a gate that refuses changes of
// shared tables outside updates they pass, and nothing else is written.
TEST_F(SimpleExtractTest, TheRefusingGateLetsTheRebuiltCardsThrough) {
  start();
  open_cards();
  then({});
  const RefusingGate refusing;
  ASSERT_TRUE(lotf::extract_simple("G L", all_lots()));
  EXPECT_EQ(rows({"NRTRAN"}).size(), 5u);
  EXPECT_TRUE(gate::unjournaled_changes().empty());
}

struct GroupingCase {
  const char* code;
  std::vector<std::string> rows;  // GEST|GRUPA|NRTRAN|CODMAT|NRJUR|CODDOC|NRDOC|DATADOC|CANTI|CANTE|PUSTOC
};

TEST_F(SimpleExtractTest, RowsFollowTheGroupingCode) {
  // Rows of one card sort by date: an issue of a missing document (no
  // date) first.
  const GroupingCase cases[] = {
      {"G L",
       {"D1||000001|A001|???|???|???||0.00|1.00|10.50", "D1||000001|A001|MR1|NIR|000001|20300105|10.00|0.00|10.50",
        "D1||000001|A001|FV1|FAC|000010|20300120|0.00|3.00|10.50", "D1||000009|A001|???|???|???||1.00|0.00|10.50",
        "D2||000002|B001|MR1|NIR|000002|20300106|4.00|0.00|2.25"}},
      {" C ",
       {"|371||A001|???|???|???||0.00|1.00|10.50", "|371||A001|MR1|NIR|000001|20300105|10.00|0.00|10.50",
        "|371||A001|FV1|FAC|000010|20300120|0.00|3.00|10.50", "|371||B001|MR1|NIR|000002|20300106|4.00|0.00|2.25",
        "|372||A001|???|???|???||1.00|0.00|10.50"}},
      {"GG ",
       {"D1|G1||A001|???|???|???||0.00|1.00|10.50", "D1|G1||A001|???|???|???||1.00|0.00|10.50",
        "D1|G1||A001|MR1|NIR|000001|20300105|10.00|0.00|10.50", "D1|G1||A001|FV1|FAC|000010|20300120|0.00|3.00|10.50",
        "D2|G1||B001|MR1|NIR|000002|20300106|4.00|0.00|2.25"}},
  };
  start();
  open_cards();
  then({});
  for (const GroupingCase& c : cases) {
    ASSERT_TRUE(lotf::extract_simple(c.code, all_lots())) << c.code;
    std::vector<std::string> got = rows({"GEST", "GRUPA", "NRTRAN", "CODMAT", "NRJUR", "CODDOC", "NRDOC", "DATADOC",
                                         "CANTI", "CANTE", "PUSTOC"});
    for (std::string& r : got)  // blank dates read as blanks
      for (size_t p; (p = r.find("|        |")) != std::string::npos;) r.replace(p, 10, "||");
    EXPECT_EQ(got, c.rows) << "grouping '" << c.code << "'";
  }
}

// The run's event-log entry is written when it starts and completed when
// it ends, without the log held between.
TEST_F(SimpleExtractTest, TheEventLogEntryIsCompleted) {
  start();
  H_LOGSTATE(true);
  rt().make_public("X_OPER");
  rt().assign("X_OPER", Value("O"));  // the extraction's operation letter
  open_cards();
  then({});
  ASSERT_TRUE(lotf::extract_simple("G L", all_lots()));
  H_LOGCLOSE();
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + schema::hlog().file, {false, true}, &t).ok());
  std::vector<std::string> entries;
  for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
    Value phase, what;
    (void)t->get("SD02", &phase);
    (void)t->get("SD03", &what);
    if (what.is_string() && what.str().find("Extragere fise de magazie") != std::string::npos)
      entries.push_back(phase.str());
  }
  EXPECT_EQ(entries, std::vector<std::string>{">"});
}

TEST_F(SimpleExtractTest, EscapeEmptiesTheTable) {
  start();
  open_cards();
  then({});
  ASSERT_TRUE(lotf::extract_simple("G L", all_lots()));
  ASSERT_FALSE(rows({"CODMAT"}).empty());
  vb_->push_script("Esc");
  EXPECT_FALSE(lotf::extract_simple("G L", all_lots()));
  EXPECT_TRUE(rows({"CODMAT"}).empty());
}

}  // namespace
}  // namespace vd::lotftest
