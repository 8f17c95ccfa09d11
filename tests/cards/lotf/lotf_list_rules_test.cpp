// The listings' own rules on small cards: the price-only corrections of
// journal "MVI  " in the movement listing without and with the month
// breakdown, the balance's tolerance, the refusals, the stock-column rule
// and the keyed inventory list of one location.
#include <filesystem>

#include "cards/lotf/lotf_list.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/journal_gate.h"
#include "tests/cards/lotf/lotf_fixture.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"

namespace vd::lotftest {
namespace {

std::chrono::system_clock::time_point fixed_now() { return test::local_time(2030, 1, 25, 10, 20, 30); }

class ListRulesTest : public LotfTest {
 protected:
  void TearDown() override {
    set_clock(nullptr);
    LotfTest::TearDown();
  }

  void begin() {
    start();
    set_clock(fixed_now);
    open_cards();
    then({});
  }

  std::vector<uint32_t> all_lots() {
    std::vector<uint32_t> out;
    dbf::Table* t = table("lotm");
    (void)t->set_order(1);
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) out.push_back(t->recno());
    return out;
  }

  // The listing's text with its control bytes dropped; "" when none was
  // printed.
  std::string listing(const std::function<bool()>& print, std::vector<std::string> dialog) {
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") std::filesystem::remove(e.path());
    dialog.push_back("\"DISC\" Enter");
    dialog.push_back("Enter");
    then(dialog);
    (void)areas().select(areas().area_of("lotf"));
    (void)table("lotf")->go_top();
    (void)print();
    vb_->set_idle_hook(nullptr);
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "LISTE"))
      if (e.path().extension() == ".LST") {
        std::string s = test::slurp(e.path().string()), out;
        for (char c : s)
          if (c != '\x1b' && c != '\x0f' && c != '\r') out += c;
        return out;
      }
    return "";
  }

  // A browse over lotf whose columns carry the filters given.
  void browse_with(const std::vector<std::pair<std::string, std::string>>& filters) {
    xb::Array cols;
    for (const auto& [heading, filter] : filters)
      cols.push_back(H_NEWFCOLUMN(Value(heading), constant_block(Value("")), Value(), Value(),
                                  constant_block(Value(true)), Value(filter)));
    Window w = H_NEWFILEWINDOW("", 6, 0, 23, 79, {}, {}, Value::array(std::move(cols)),
                               Value::array({Value("lotf"), Value::num(1), Value::num(1), Value::num(1)}));
    rt().make_public("X_WFILE");
    rt().assign("X_WFILE", w.value());
  }
};

// An "MVI  " line with no quantity and price -25.00 is a value issued of
// 25.00 that lowers the balance in the plain movements; the month
// breakdown values every row as quantity x price.
TEST_F(ListRulesTest, PriceCorrectionsCountOnlyWithoutTheMonthBreakdown) {
  build(0);
  add({{"000001", day(2030, 1, 5)}}, {{"000001", "A001", "D1", 10, 5.00}},
      {{"000020", day(2030, 1, 12), "V  ", "C", "MVI  ", "MVI  "}},
      {{"000020", "A001", "D1", "000001", 0, -25.00, "G1", "MVI  "}});
  begin();
  ASSERT_TRUE(lotf::extract_simple("G L", all_lots()));
  // The correction row sorts first among prices: it is a card of its own.
  const std::string plain = listing([] { return lotf::LOTF_PMS(1); }, {});
  EXPECT_NE(plain.find("0.000          0.000          0.000          0.00         25.00        -25.00 MVI      000020"),
            std::string::npos)
      << plain;
  const size_t total = plain.find(" TOTAL :");
  ASSERT_NE(total, std::string::npos) << plain;
  EXPECT_EQ(xb::text::trim(plain.substr(total + 8, plain.find('\n', total) - total - 8)), "50.00         25.00");
  const std::string monthly = listing([] { return lotf::LOTF_PMS(6); }, {"Enter Enter"});
  EXPECT_NE(monthly.find("0.000          0.000          0.000          0.00          0.00          0.00 MVI      000020"),
            std::string::npos)
      << monthly;
}

TEST_F(ListRulesTest, AnalyticBalanceLeavesOutCardsWithinTheTolerance) {
  build(0);
  params("DIF_NESEMNBA = 0.01");
  add({{"000001", day(2029, 12, 5)}, {"000002", day(2029, 12, 5)}},
      {{"000001", "A001", "D1", 0.002, 5.00}, {"000002", "B001", "D1", 0.004, 5.00}},
      {{"000010", day(2029, 12, 20)}},
      {{"000010", "A001", "D1", "000001", 0.001, 5.00}, {"000010", "A001", "D1", "000001", 0.001, 5.00},
       {"000010", "B001", "D1", "000002", 0.001, 5.00}, {"000010", "B001", "D1", "000002", 0.001, 5.00},
       {"000010", "B001", "D1", "000002", 0.001, 5.00}, {"000010", "B001", "D1", "000002", 0.001, 5.00}});
  begin();
  ASSERT_TRUE(lotf::extract_simple("G L", all_lots()));
  const std::string text = listing([] { return lotf::LOTF_PRBAL0(); }, {"Enter Enter"});
  EXPECT_EQ(text.find("A001"), std::string::npos) << "an opening of -0.01 is within 0.01\n" << text;
  EXPECT_NE(text.find("B001"), std::string::npos) << "an opening of -0.02 is not\n" << text;
}

TEST_F(ListRulesTest, InventoryOfCardsByLotIsRefused) {
  build(0);
  add({{"000001", day(2030, 1, 5)}}, {{"000001", "A001", "D1", 10, 5.00}}, {}, {});
  begin();
  ASSERT_TRUE(lotf::extract_simple("G L", all_lots()));
  EXPECT_EQ(listing([] { return lotf::LOTF_PRINV0(); }, {"Enter"}), "");
  EXPECT_NE(seen_.find("Executati Extragere cu pret (fara Nr.rec) !"), std::string::npos) << seen_;
  ASSERT_TRUE(lotf::extract_simple("G  ", all_lots()));
  EXPECT_NE(listing([] { return lotf::LOTF_PRINV0(); }, {"Enter"}).find("Articol A001"), std::string::npos);
}

// The synthetic balance of the simple layout needs the group in the table
// and in the key of order 1; the keyed one needs cards by account.
TEST_F(ListRulesTest, SyntheticBalancesRefuseCardsWithoutTheirGrouping) {
  build(2);
  add({{"000001", day(2030, 1, 5)}}, {{"000001", "A001", "D1", 10, 5.00}}, {}, {});
  begin();
  ASSERT_TRUE(lotf::extract_simple("G  ", all_lots()));
  EXPECT_EQ(listing([] { return lotf::LOTF_PRSIN(); }, {"Enter Enter"}), "");
  EXPECT_NE(seen_.find("Cimp sau index GRUPA nedefinit"), std::string::npos) << seen_;
}

TEST_F(ListRulesTest, KeyedSyntheticBalanceNeedsCardsByAccount) {
  build(1);
  add({{"000001", day(2030, 1, 5)}}, {{"000001", "A001", "D1", 10, 5.00}}, {}, {});
  begin();
  lotf::Criteria c;
  c.start = day(2030, 1, 1);
  c.end = day(2030, 1, 31);
  c.flags = "NDN ";
  ASSERT_TRUE(lotf::extract_keyed(c));
  EXPECT_EQ(listing([] { return lotf::LOTF_PRSBAL(); }, {}), "");
  EXPECT_NE(seen_.find("Pentru listare Balanta sintetica executati Extragere cu urmatoarele"), std::string::npos)
      << seen_;
  EXPECT_NE(seen_.find("Fise pe conturi [D,N]             : D"), std::string::npos) << seen_;
  c.flags = "DDN ";
  ASSERT_TRUE(lotf::extract_keyed(c));
  EXPECT_NE(listing([] { return lotf::LOTF_PRSBAL(); }, {}).find("371"), std::string::npos);
}

// A filter from "T.doc" on names itself in the card heading, and the
// running stock and balance, meaningless over some rows only, go blank.
TEST_F(ListRulesTest, CardListingUnderASelectionNamesItAndHidesTheRunningColumns) {
  build(0);
  add({{"000001", day(2030, 1, 5)}}, {{"000001", "A001", "D1", 10, 5.00}}, {{"000010", day(2030, 1, 20)}},
      {{"000010", "A001", "D1", "000001", 4, 5.00}});
  begin();
  ASSERT_TRUE(lotf::extract_simple("G L", all_lots()));
  const std::string whole = listing([] { return lotf::LOTF_PRINT(1); }, {});
  EXPECT_NE(whole.find("FAC     000010   20/01/30           0.000          4.000          6.000          0.00         20.00"
                       "         30.00"),
            std::string::npos)
      << whole;
  browse_with({{"Gest", ""}, {"Nr.rec", ""}, {"  Cod articol  ", ""}, {"T.doc", "FAC"}, {"Nr.doc", ">000005"}});
  const std::string chosen = listing([] { return lotf::LOTF_PRINT(1); }, {});
  EXPECT_NE(chosen.find("FISA DE MAGAZIE (Selectie dupa: T.doc=FAC si Nr.doc>000005)"), std::string::npos) << chosen;
  EXPECT_NE(chosen.find("FAC     000010   20/01/30           0.000          4.000                         0.00         20.00\n"),
            std::string::npos)
      << chosen;
}

// A card whose rows all come before the start month shows its heading and
// its T/M line with the stock and balance reached.
TEST_F(ListRulesTest, MonthlyMovementsShowCardsWithNothingInThePrintedMonths) {
  build(0);
  add({{"000001", day(2029, 12, 5)}}, {{"000001", "A001", "D1", 10, 5.00}}, {}, {});
  begin();
  ASSERT_TRUE(lotf::extract_simple("G L", all_lots()));
  const std::string text = listing([] { return lotf::LOTF_PMS(6); }, {"Enter Enter"});
  EXPECT_NE(text.find("Gestiunea: D1     Articolul:  A001"), std::string::npos) << text;
  EXPECT_EQ(text.find("Luna:"), std::string::npos) << text;
  const size_t tm = text.find("T/M:");
  ASSERT_NE(tm, std::string::npos) << text;
  EXPECT_EQ(xb::text::trim(text.substr(tm + 4, text.find('\n', tm) - tm - 4)),
            "0.000          0.000         10.000          0.00          0.00         50.00");
}

// The monthly movements need every card's article.
TEST_F(ListRulesTest, MonthlyMovementsStopAtAnArticleMissingFromTheCatalogue) {
  build(0);
  add({{"000001", day(2030, 1, 5)}}, {{"000001", "X999", "D1", 10, 5.00}}, {}, {});
  begin();
  ASSERT_TRUE(lotf::extract_simple("G L", all_lots()));
  EXPECT_EQ(listing([] { return lotf::LOTF_PMS(6); }, {"Enter Enter"}), "");
  EXPECT_NE(seen_.find("Reindexati Nomenclatorul !"), std::string::npos) << seen_;
  EXPECT_NE(listing([] { return lotf::LOTF_PMS(1); }, {}).find("X999            - ???"), std::string::npos);
}

struct StockCase {
  const char* flags;
  const char* filter;
  bool stocks;
};

TEST_F(ListRulesTest, StockColumnsFollowTheTransferFilter) {
  build(1);
  begin();
  const StockCase cases[] = {{"NDN ", "", true},  {"NDN ", "D", false}, {"NDN ", "N", false},
                             {"NNN ", "", true},  {"NNN ", "N", true},  {"NNN ", "D", false}};
  for (const StockCase& c : cases) {
    lotf::card_state().flags = c.flags;
    browse_with({{"Tr", c.filter}});
    EXPECT_EQ(lotf::LIST_STOC(), c.stocks) << c.flags << " '" << c.filter << "'";
  }
}

class KeyedRulesTest : public ListRulesTest {
 protected:
  void SetUp() override {
    build(1);
    add({{"000001", day(2030, 1, 5)}},
        {{"000001", "A001", "D1", 10, 5.00, "371"}, {"000001", "A001", "D2", 4, 5.00, "371"},
         {"000001", "B001", "D2", 3, 2.00, "372"}},
        {}, {});
    begin();
    lotf::Criteria c;
    c.start = day(2030, 1, 1);
    c.end = day(2030, 1, 31);
    c.flags = "DDN ";
    ASSERT_TRUE(lotf::extract_keyed(c));
  }
};

// Cards by account and location: order 1 begins with the account, so the
// location typed in the browse filters the rows rather than bounding a
// seek.
TEST_F(KeyedRulesTest, InventoryOfOneLocationWhateverTheKeyBeginsWith) {
  browse_with({{"Gest", "D2"}});
  const std::string text = listing([] { return lotf::LOTF_PRINV1(); }, {"Enter"});
  EXPECT_EQ(text.find("GESTIUNEA: D1"), std::string::npos) << text;
  EXPECT_NE(text.find("CONT: 371"), std::string::npos) << text;
  EXPECT_NE(text.find("CONT: 372"), std::string::npos) << text;
  EXPECT_NE(text.find("4.000"), std::string::npos) << text;
  EXPECT_NE(text.find("3.000"), std::string::npos) << text;
  EXPECT_EQ(text.find("10.000"), std::string::npos) << text;
}

TEST_F(KeyedRulesTest, InventoryDateOutsideThePeriodIsAskedAgain) {
  const std::string text = listing([] { return lotf::LOTF_PRINV1(); }, {"\"010230\" Enter", "Esc"});
  EXPECT_EQ(text, "");
  EXPECT_NE(seen_.find("Data indicata este in afara intervalului extras (2030/01/01 - 2030/01/31)"),
            std::string::npos)
      << seen_;
}

TEST_F(KeyedRulesTest, BalancesStopAtACardWithoutItsOpeningRow) {
  dbf::Table* t = table("lotf");
  (void)t->set_order(1);
  (void)t->go_top();
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->mark_deleted().ok());
  }
  EXPECT_EQ(listing([] { return lotf::LOTF_PRBAL1(false); }, {}), "");
  EXPECT_NE(seen_.find("Eroare de coerenta in Fise de magazie ! Executati Extragere"), std::string::npos) << seen_;
}

}  // namespace
}  // namespace vd::lotftest
