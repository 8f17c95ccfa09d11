// The keyed extraction over January 2030: opening rows from earlier
// movements, the period's receipts and issues, closing rows with their
// average prices, cards without stock dropped, and the stops.
#include <algorithm>
#include <filesystem>

#include "framework/data/update.h"
#include "tests/cards/lotf/lotf_fixture.h"

namespace vd::lotftest {
namespace {

class KeyedExtractTest : public LotfTest {
 protected:
  // A001: 10 at 5.00 before the period, 10 at 7.00 in it, an issue of 5
  // and a transfer of 4.  B001: a lot after the period and an opening of
  // 0 pieces worth 0.05 (received at 10.05, issued at 10.00).
  void SetUp() override {
    build(1);
    add({{"000001", day(2029, 12, 15)}, {"000002", day(2030, 1, 10)}, {"000003", day(2030, 2, 5)}},
        {{"000001", "A001", "D1", 10, 5.00}, {"000002", "A001", "D1", 10, 7.00}, {"000003", "B001", "D1", 3, 2.00},
         {"000001", "B001", "D2", 1, 10.05}},
        {{"000010", day(2030, 1, 20)}, {"000011", day(2030, 1, 20), "V  ", "G"}, {"000009", day(2029, 12, 20)},
         {"000012", day(2030, 1, 21), "   "}},
        {{"000010", "A001", "D1", "000001", 5, 5.00}, {"000011", "A001", "D1", "000001", 4, 5.00},
         {"000009", "B001", "D2", "000001", 1, 10.00}, {"000012", "A001", "D1", "000002", 1, 7.00}});
  }

  bool extract(const std::string& flags, const std::string& gest = "") {
    lotf::Criteria c;
    c.start = day(2030, 1, 1);
    c.end = day(2030, 1, 31);
    c.gest = gest;
    c.flags = flags;
    return lotf::extract_keyed(c);
  }

  std::string log_text() { return test::slurp(lotf::extraction_log_path()); }
};

TEST_F(KeyedExtractTest, CardsByArticleCarryOpeningPeriodAndClosingRows) {
  start();
  open_cards();
  then({});
  ASSERT_TRUE(extract("NNN "));
  const std::vector<std::string> expected = {
      "B3+|A001|20291231|10.00|0.00|50.00|0.00|5.00|0.00|",
      "C1+|A001|20300110|10.00|0.00|70.00|0.00|7.00|0.00|N",
      "C1-|A001|20300120|0.00|5.00|0.00|25.00|5.00|0.00|N",
      "C1-|A001|20300120|0.00|4.00|0.00|20.00|5.00|0.00|D",
      "D2|A001|20300131|20.00|9.00|120.00|45.00|6.82|6.25|",
  };
  EXPECT_EQ(rows({"TIP", "CODMAT", "DATADOC", "CANTI", "CANTE", "VALI", "VALE", "PUSTOC", "PUMED", "TRSF"}),
            expected);
  // The empty card of the later lot goes silently; the one worth 0.05 is
  // logged with its balance.
  const std::string log = log_text();
  EXPECT_NE(log.find("Sters fisa fara stoc: Cod: B001"), std::string::npos) << log;
  EXPECT_NE(log.find("Sold: 0.05"), std::string::npos) << log;
  EXPECT_NE(log.find("Terminat extragere fise de magazie"), std::string::npos);
  dbf::Table* t = table("lotf");
  (void)t->go_top();
  EXPECT_EQ(text_of_key(t), std::string(48 - 4, ' ').insert(0, "A001") + "NNN " + "20291231B3+X");
}

TEST_F(KeyedExtractTest, KeysFollowTheFlagsAndTheSelectionMark) {
  start();
  open_cards();
  then({});
  ASSERT_TRUE(extract("NDNP", "D1"));
  dbf::Table* t = table("lotf");
  (void)t->set_order(1);
  (void)t->go_top();
  const std::string key = text_of_key(t);
  EXPECT_EQ(key.substr(0, 52), xb::text::padr("D1  A001           " + xb::str_number(5, 12, 2), 48) + "NDNP");
  EXPECT_EQ(key.substr(52), "20291231B3+ ") << "a location criterion clears the mark";
  // Cards by price: a price of 7.00 opens a card of its own.
  const std::vector<std::string> got = rows({"TIP", "PUSTOC", "PUMED"});
  EXPECT_EQ(got, (std::vector<std::string>{"B3+|5.00|0.00", "C1-|5.00|0.00", "C1-|5.00|0.00", "D2|5.00|5.00",
                                           "B3+|7.00|0.00", "C1+|7.00|0.00", "D2|7.00|7.00"}));
}

TEST_F(KeyedExtractTest, ToleranceDecidesWhetherAnEmptyCardStays) {
  params("DIF_NESEMN = 0.04");
  start();
  open_cards();
  then({});
  ASSERT_TRUE(extract("NNN "));
  const std::vector<std::string> got = rows({"TIP", "CODMAT", "CANTI", "VALI"});
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[5], "B3+|B001|0.00|0.05");
  EXPECT_EQ(got[6], "D2|B001|0.00|0.05");
}

TEST_F(KeyedExtractTest, AverageRuleMarksCardsAndRaisesTheLotsCounters) {
  params("CRIT_CMPL = .T.");
  start();
  open_cards();
  then({});
  ASSERT_TRUE(extract("NNN "));
  for (const std::string& r : rows({"TIP", "METSTOC"})) EXPECT_EQ(r.substr(r.find('|')), "|CMPL") << r;
  dbf::Table* lots = table("lotm");
  for ((void)lots->go_top(); !lots->eof(); (void)lots->skip(1)) {
    Value m, n;
    (void)lots->get("METSTOC", &m);
    (void)lots->get("NB_UPD", &n);
    EXPECT_EQ(m.str(), "CMPL");
    EXPECT_EQ(n.n(), 1);
  }
}

// By location: the later lot's card in D1 holds an empty opening row only
// and goes without a word; the card in D2 worth 0.05 is logged.
TEST_F(KeyedExtractTest, EmptyCardsGoTheWorthOnesAreLogged) {
  start();
  open_cards();
  then({});
  ASSERT_TRUE(extract("NDN "));
  const std::vector<std::string> got = rows({"TIP", "CODMAT", "GEST"});
  EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const std::string& r) { return r.find("B001") != std::string::npos; }),
            0);
  const std::string log = log_text();
  EXPECT_NE(log.find("Sters fisa fara stoc: Cod: B001            Cont: 371         Gest: D2   Grupa: G1     Sold: 0.05"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("Gest: D1"), std::string::npos) << log;
}

// On one date a receipt comes before an issue of its card.
TEST_F(KeyedExtractTest, OnOneDateTheReceiptComesFirst) {
  std::vector<vdinit::Record> doc = {{{"NRFAC", Value("000013")}, {"TIP", Value("FAC  ")}, {"NRJUR", Value("FV1  ")},
                                      {"STARE", Value("V  ")}, {"DATAFAC", Value(day(2030, 1, 10))},
                                      {"TIPBENEF", Value("C")}}};
  ASSERT_TRUE(vdinit::add_records(dir_, schema::fac(), doc).ok());
  std::vector<vdinit::Record> line = {{{"TIP", Value("FAC  ")}, {"NRFAC", Value("000013")}, {"CODMAT", Value("A001")},
                                       {"GEST", Value("D1")}, {"NRTRAN", Value("000002")}, {"GRUPA", Value("G1")},
                                       {"CANT", Value::num(2, 3)}, {"PUCONT", Value::num(7, 4)}}};
  ASSERT_TRUE(vdinit::add_records(dir_, schema::facr(), line).ok());
  start();
  open_cards();
  then({});
  ASSERT_TRUE(extract("NNN "));
  const std::vector<std::string> got = rows({"TIP", "DATADOC", "NRDOC"});
  const auto at = [&](const std::string& r) { return std::find(got.begin(), got.end(), r) - got.begin(); };
  EXPECT_LT(at("C1+|20300110|000002"), at("C1-|20300110|000013"));
  EXPECT_LT(at("C1-|20300110|000013"), static_cast<long>(got.size()));
}

// Esc waiting stops the extraction and empties the table; a log file that
// cannot be replaced stops it before anything changes.
TEST_F(KeyedExtractTest, StopsEmptyTheTableUnlessNothingStarted) {
  start();
  open_cards();
  then({});
  ASSERT_TRUE(extract("NNN "));
  const size_t before = rows({"TIP"}).size();
  vb_->push_script("Esc");
  EXPECT_FALSE(extract("NNN "));
  EXPECT_TRUE(rows({"TIP"}).empty());
  ASSERT_TRUE(extract("NNN "));
  std::filesystem::remove(lotf::extraction_log_path());
  std::filesystem::create_directories(lotf::extraction_log_path() + "/held");
  bool kept = false;
  lotf::Criteria c;
  c.start = day(2030, 1, 1);
  c.end = day(2030, 1, 31);
  c.flags = "NNN ";
  EXPECT_FALSE(lotf::extract_keyed(c, &kept));
  EXPECT_TRUE(kept);
  EXPECT_EQ(rows({"TIP"}).size(), before);
  std::filesystem::remove_all(lotf::extraction_log_path());
}

TEST_F(KeyedExtractTest, MissingReceiptStopsWithAnEmptyTable) {
  std::vector<vdinit::Record> orphan = {{{"NRTRAN", Value("000099")}, {"CODMAT", Value("A001")},
                                         {"GEST", Value("D1")}, {"STOCI", Value::num(1, 3)}}};
  ASSERT_TRUE(vdinit::add_records(dir_, schema::lotm(), orphan).ok());
  start();
  open_cards();
  then({});
  EXPECT_FALSE(extract("NNN "));
  EXPECT_TRUE(rows({"TIP"}).empty());
  EXPECT_NE(log_text().find("Receptie:000099 absenta !"), std::string::npos);
}

TEST_F(KeyedExtractTest, MissingIssueDocumentStopsWithAnEmptyTable) {
  add({}, {}, {}, {{"000077", "A001", "D1", "000001", 1, 5.00}});
  start();
  open_cards();
  then({});
  EXPECT_FALSE(extract("NNN "));
  EXPECT_TRUE(rows({"TIP"}).empty());
  EXPECT_NE(log_text().find("Doc.iesire:FAC  000077 absent !"), std::string::npos) << log_text();
}

// Under a gate that refuses every change of a shared table made outside
// an update: the cards, rebuilt by each run, carry their mark and pass;
// the lots take their method inside the extraction's own update, which
// ends (no journal stays behind).
class GatedKeyedExtractTest : public KeyedExtractTest {
 protected:
  // "METSTOC|NB_UPD" of each lot, in the table's order.
  std::vector<std::string> lot_methods() {
    std::vector<std::string> out;
    dbf::Table* lots = table("lotm");
    (void)lots->set_order(0);
    for ((void)lots->go_top(); !lots->eof(); (void)lots->skip(1)) {
      Value m, n;
      (void)lots->get("METSTOC", &m);
      (void)lots->get("NB_UPD", &n);
      out.push_back(xb::text::trim(m.str()) + "|" + std::to_string(static_cast<int>(n.n())));
    }
    return out;
  }

  bool journal_left() {
    return std::filesystem::exists(catalog_path(catalog_entry("jrn")) + std::string(kLinesJournal) + ".JUR");
  }
};

TEST_F(GatedKeyedExtractTest, TheLotsTakeTheirMethodInsideTheExtractionsUpdate) {
  params("CRIT_CMPL = .T.");
  start();
  open_cards();
  then({});
  const RefusingGate refusing;
  ASSERT_TRUE(extract("NNN "));
  EXPECT_EQ(rows({"TIP", "CODMAT", "METSTOC"}).front(), "B3+|A001|CMPL");
  EXPECT_EQ(lot_methods(), std::vector<std::string>(4, "CMPL|1"));
  EXPECT_TRUE(gate::unjournaled_changes().empty());
  EXPECT_FALSE(journal_left());
  // Again: the lots already carry the method and are left alone.
  ASSERT_TRUE(extract("NNN "));
  EXPECT_EQ(lot_methods(), std::vector<std::string>(4, "CMPL|1"));
}

// A lot pass that stops halfway (a lot whose receipt is missing, after
// lots already marked) takes the lots' marks back with its update.
TEST_F(GatedKeyedExtractTest, AStoppedLotPassLeavesTheLotsAsTheyWere) {
  std::vector<vdinit::Record> orphan = {{{"NRTRAN", Value("000099")}, {"CODMAT", Value("A001")},
                                         {"GEST", Value("D1")}, {"STOCI", Value::num(1, 3)}}};
  ASSERT_TRUE(vdinit::add_records(dir_, schema::lotm(), orphan).ok());
  params("CRIT_CMPL = .T.");
  start();
  open_cards();
  then({});
  const RefusingGate refusing;
  EXPECT_FALSE(extract("NNN "));
  EXPECT_NE(log_text().find("Receptie:000099 absenta !"), std::string::npos);
  EXPECT_EQ(lot_methods(), std::vector<std::string>(5, "|0"));
  EXPECT_TRUE(rows({"TIP"}).empty());
  EXPECT_TRUE(gate::unjournaled_changes().empty());
  EXPECT_FALSE(journal_left());
}

}  // namespace
}  // namespace vd::lotftest
