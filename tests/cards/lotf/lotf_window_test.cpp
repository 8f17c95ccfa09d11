// The card windows on the virtual console: the simple layout's extraction
// through the grouping menu and the lot selection, the browse it fills,
// the view of a row and the question that empties the table on leaving;
// the keyed layout's dialog, its period title and columns.
#include "framework/data/catalog.h"
#include "tests/cards/lotf/lotf_fixture.h"

namespace vd::lotftest {
namespace {

class SimpleWindowTest : public LotfTest {
 protected:
  void SetUp() override {
    build(0);
    add({{"000001", day(2030, 1, 5)}, {"000002", day(2030, 1, 6), "   "}},
        {{"000001", "A001", "D1", 10, 10.50}, {"000002", "B001", "D2", 4, 2.25}},
        {{"000010", day(2030, 1, 20)}}, {{"000010", "A001", "D1", "000001", 3, 10.50}});
    start();
  }

  void run(std::vector<std::string> keys) {
    then(std::move(keys));
    EXPECT_TRUE(rt().eval("OP_LOTF0()").logical());
    vb_->set_idle_hook(nullptr);
  }

  size_t stored_rows() {
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + "LOTF", {false, true}, &t).ok());
    size_t n = 0;
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) n += t->deleted() ? 0 : 1;
    return n;
  }
};

constexpr const char* kReceiptRow = "D1   000001 A001            NIR   000001 30.01.05       10.000        10.50";
constexpr const char* kIssueRow = "D1   000001 A001            FAC   000010 30.01.20       -3.000        10.50";

TEST_F(SimpleWindowTest, ExtractionThroughTheMenusFillsTheBrowse) {
  // Extragere, the first grouping, Enter on the selection, leave keeping.
  run({"Right Enter", "Enter", "Enter", "Esc", "Enter"});
  EXPECT_NE(seen_.find("CRITERII DE GRUPARE"), std::string::npos);
  EXPECT_NE(seen_.find("Selectie loturi de intrare/stoc"), std::string::npos);
  EXPECT_EQ(seen_.find("000002"), std::string::npos) << "a lot of a receipt not validated is not offered";
  EXPECT_NE(seen_.find(kReceiptRow), std::string::npos) << seen_;
  EXPECT_NE(seen_.find(kIssueRow), std::string::npos);
  EXPECT_NE(seen_.find("Golire fise de magazie ?  D  <N>"), std::string::npos);
  EXPECT_EQ(stored_rows(), 2u);
}

TEST_F(SimpleWindowTest, EscInTheDialogsKeepsThePreviousCards) {
  run({"Right Enter", "Enter", "Enter", "Esc", "Enter"});
  ASSERT_EQ(stored_rows(), 2u);
  run({"Right Enter", "Esc", "Right Enter", "Enter", "Esc", "Esc", "Enter"});
  EXPECT_EQ(stored_rows(), 2u);
}

TEST_F(SimpleWindowTest, LeavingWithDEmptiesTheTable) {
  run({"Right Enter", "Enter", "Enter", "Esc", "D Enter"});
  EXPECT_EQ(stored_rows(), 0u);
}

TEST_F(SimpleWindowTest, ViewShowsTheRowAndPagesAlongTheBrowse) {
  run({"Right Enter", "Enter", "Enter", "Enter", "PgDn", "Esc", "Esc", "Enter"});
  for (const char* part : {"VIZUALIZARE MISCARE", "Numar receptie: 000001", "Cod articol: A001", "Articol A001",
                           "INTRAT:       10.000           10.50          105.00", "Numar: 000001",
                           "IESIT:         3.000                           31.50", "Numar: 000010",
                           "PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire"})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
}

TEST_F(SimpleWindowTest, FilterConfirmedWithEnterStaysAfterTheItemItRan) {
  // A filter on "T.doc", Enter: the highlighted " Vizualizare " runs on the
  // one row left; back in the window the filter still holds.
  run({"Right Enter", "Enter", "Enter", "Ctrl-Right Ctrl-Right Ctrl-Right F A C", "Enter", "Esc", "Esc", "Enter"});
  size_t asked = screens_.size();
  for (size_t i = 0; i < screens_.size(); ++i)
    if (screens_[i].find("Golire fise de magazie") != std::string::npos) {
      asked = i;
      break;
    }
  ASSERT_GE(asked, 2u) << seen_;
  EXPECT_NE(screens_[asked - 2].find("VIZUALIZARE MISCARE"), std::string::npos) << screens_[asked - 2];
  EXPECT_NE(screens_[asked - 2].find("Numar: 000010"), std::string::npos) << screens_[asked - 2];
  const std::string& back = screens_[asked - 1];
  EXPECT_NE(back.find(kIssueRow), std::string::npos) << back;
  EXPECT_EQ(back.find(kReceiptRow), std::string::npos) << back;
  EXPECT_NE(back.find("FAC  "), std::string::npos) << back;
  EXPECT_EQ(stored_rows(), 2u);
}

class KeyedWindowTest : public LotfTest {
 protected:
  void SetUp() override {
    build(1);
    add({{"000001", day(2029, 12, 15)}, {"000002", day(2030, 1, 10)}},
        {{"000001", "A001", "D1", 10, 5.00}, {"000002", "A001", "D2", 10, 7.00}},
        {{"000010", day(2030, 1, 20)}}, {{"000010", "A001", "D1", "000001", 5, 5.00}});
    start();
  }
};

TEST_F(KeyedWindowTest, CurrentMonthExtractionShowsThePeriodAndTheFlagColumns) {
  // Extragere / Luna curenta; the flags typed: by location only, by price.
  then({"Right Enter", "Enter", "Enter Enter Enter N D N P Enter", "D Enter", "Esc", "Enter"});
  EXPECT_TRUE(rt().eval("OP_LOTF1()").logical());
  vb_->set_idle_hook(nullptr);
  for (const char* part : {"EXTRAGERE", "CRITERII DE SELECTARE:", "Fise pe articole/Pu/Lot [' ',P,L] :", "Corect ?",
                           "Fise de magazie: ianuarie 2030", "Gest", "Tr"})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
  ASSERT_GE(screens_.size(), 2u);
  const std::string& last = screens_[screens_.size() - 2];
  EXPECT_NE(last.find("Gest"), std::string::npos) << last;
  EXPECT_EQ(last.find("    Cont   "), std::string::npos) << "no account column when cards are not by account\n" << last;
  for (const char* row : {"D1   A001            STOCP           29.12.31       10.000         5.00",
                          "D1   A001            FAC   N  000010 30.01.20       -5.000         5.00",
                          "D1   A001            TSUME           30.01.31        5.000         5.00",
                          "D2   A001            NIR   N  000002 30.01.10       10.000         7.00"})
    EXPECT_NE(last.find(row), std::string::npos) << row << "\n" << last;
}

// The dialog refuses an unknown account, location or group and a flag
// other than D or N; Esc then leaves without extracting.
TEST_F(KeyedWindowTest, DialogRefusesWhatItCannotUse) {
  const struct {
    const char* keys;
    const char* message;
  } cases[] = {{"\"999\" Enter", "Cont inexistent !"},
               {"Enter \"ZZ\" Enter", "Gestiune inexistenta !"},
               {"Enter Enter \"ZZ\" Enter", "Grupa inexistenta !"},
               {"Enter Enter Enter X", "Tastati D sau N !"},
               {"Enter Enter Enter Enter Enter Enter X", "Tastati ' ', P, sau L !"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    then({"Right Enter", "Enter", c.keys, "Esc", "Esc", "Esc", "Esc", "Enter"});
    EXPECT_TRUE(rt().eval("OP_LOTF1()").logical());
    vb_->set_idle_hook(nullptr);
    EXPECT_NE(seen_.find(c.message), std::string::npos) << seen_;
    EXPECT_EQ(seen_.find("TSUME"), std::string::npos) << "nothing extracted";
  }
}

// The keyed view: the opening row's balance, an issue, the closing row's
// three lines, walked with PgDn.
TEST_F(KeyedWindowTest, ViewShowsEachKindOfRow) {
  then({"Right Enter", "Enter", "Enter Enter Enter N D N P Enter", "D Enter", "Enter", "PgDn", "PgDn", "Esc",
        "Esc", "Enter"});
  EXPECT_TRUE(rt().eval("OP_LOTF1()").logical());
  vb_->set_idle_hook(nullptr);
  for (const char* part : {"VIZUALIZARE MISCARE", "Statia de lucru:", "Cont : 371        --> Marfuri",
                           "SOLD:         10.000            5.00           50.00",
                           "IESIT:         5.000            5.00           25.00",
                           "INTRAT:       10.000                           50.00",
                           "IESIT:         5.000                           25.00",
                           "SOLD:          5.000            5.00           25.00"})
    EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
}

// F1 on the article level lists the three levels; the one chosen is typed.
TEST_F(KeyedWindowTest, ArticleLevelChosenFromItsList) {
  then({"Right Enter", "Enter", "Enter Enter Enter Enter Enter Enter F1", "Down Enter", "Enter", "Enter", "Esc",
        "Enter"});
  EXPECT_TRUE(rt().eval("OP_LOTF1()").logical());
  vb_->set_idle_hook(nullptr);
  EXPECT_NE(seen_.find(" L - Fise pe articole si lot"), std::string::npos) << seen_;
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::open(dir_ + "LOTF", {false, true}, &t).ok());
  ASSERT_TRUE(t->go_top().ok());
  ASSERT_FALSE(t->eof());
  EXPECT_EQ(text_of_key(t.get()).substr(48, 4), "DDDL");
}

// A new user on the demo company: the main menu's entry opens the keyed
// cards (the catalogue says so), the current month is extracted with the
// flags offered and the cards of the demo's lots show.
TEST_F(LotfTest, DemoCompanyCardsExtractedFromTheEntry) {
  build(-1);
  start();
  EXPECT_EQ(catalog_key(catalog_entry("lotf")).rfind("CHEIE", 0), 0u) << "the demo's cards are keyed";
  then({"Right Enter", "Enter", "Enter Enter Enter Enter Enter Enter Enter", "Enter", "Esc", "Enter"});
  EXPECT_TRUE(rt().eval("OP_LOTF1()").logical());
  vb_->set_idle_hook(nullptr);
  ASSERT_GE(screens_.size(), 2u);
  const std::string& last = screens_[screens_.size() - 2];
  EXPECT_NE(last.find("Fise de magazie: ianuarie 2030"), std::string::npos) << last;
  EXPECT_NE(last.find("ALIM001         STOCP"), std::string::npos) << last;
  EXPECT_NE(last.find("ALIM001         NIRC  N  300001 30.01.03      100.000"), std::string::npos) << last;
}

}  // namespace
}  // namespace vd::lotftest
