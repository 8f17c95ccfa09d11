// The monthly weighted average cost: a table of cards of one month
// (receipts and issues interleaved, a transfer, a return, a lot emptied
// and refilled, a card not priced by the average, a missing lot) against
// the prices and totals it must leave in the cards, the issue lines and
// the documents; the refusals in their order; a stop that rolls the whole
// month back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "cards/functions.h"
#include "cards/lotf/lotf.h"
#include "cards/lotf/lotf_cmp.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "tests/cards/lotf/lotf_cmp_fixture.h"
#include "tests/reference/console_db_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vd::cmptest {
namespace {

using reftest::areas;
using reftest::rt;

const std::vector<Doc>& kDocs = month_docs();
const std::vector<Card>& kCards = month_cards();

class CmplTest : public reftest::ConsoleDbTest {
 protected:
  void open(const std::vector<Card>& cards, const std::vector<Loose>& loose = loose_lines(),
            const std::vector<Doc>& docs = kDocs) {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdcmpl-XXXXXX", [&](const std::string& dir) {
      dbf::Status s = build_database(dir);
      return s.ok() ? add_cards(dir, cards, docs, loose, {"L00009"}) : s;
    }));
    register_cards_functions(rt().registry());
    ASSERT_TRUE(H_USEALIAS(AliasList{"lotf"}, Value(), "E"));
    ASSERT_TRUE(H_USEALIAS(AliasList{"tran", "lotm"}));
    ASSERT_TRUE(areas().select(areas().area_of("lotf")).ok());
    lotf::load_card_state();  // as the window does on opening
  }
  void TearDown() override { close_program(); }

  // Runs the average answering the confirmation with keys.
  bool run(std::vector<std::string> keys = {"Left Enter"}, size_t block = 4096) {
    seen_.clear();
    idles_ = 0;
    then(std::move(keys), 200);
    CmplOptions o;
    o.block = block;
    const bool ok = LOTF_CMPL(o);
    vb_->set_idle_hook(nullptr);
    return ok;
  }

  Value field(const schema::TableLayout& l, const std::string& number, const std::string& article,
              const char* name) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + l.file, {false, true}, &t).ok()) return {};
    Value out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof() && out.is_nil(); s = t->skip(1)) {
      Value nr, art;
      (void)t->get("NRFAC", &nr);
      if (!article.empty()) (void)t->get("CODMAT", &art);
      if (nr.str() == number && (article.empty() || xb::text::rtrim(art.str()) == article)) (void)t->get(name, &out);
    }
    (void)t->close();
    return out;
  }
  double line(const std::string& doc, const std::string& article, const char* name = "PUCONT") {
    const Value v = field(schema::facr(), doc, article, name);
    return v.is_number() ? v.n() : -999;
  }
  double doc(const std::string& number, const char* name = "VALINR") {
    const Value v = field(schema::fac(), number, "", name);
    return v.is_number() ? v.n() : -999;
  }

  void check_month(size_t block);

  // The card's rows in key order: kind, book price and value issued.
  std::vector<std::string> card(const std::string& article) {
    dbf::Table* t = areas().table(areas().area_of("lotf"));
    std::vector<std::string> out;
    const int order = t->order();
    (void)t->set_order(1);
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value art, tip, pu, vale;
      (void)t->get("CODMAT", &art), (void)t->get("TIP", &tip), (void)t->get("PUSTOC", &pu), (void)t->get("VALE", &vale);
      if (xb::text::rtrim(art.str()) == article)
        out.push_back(tip.str() + " " + xb::str_number(pu.n(), 8, 4) + " " + xb::str_number(vale.n(), 8, 2));
    }
    (void)t->set_order(order);
    (void)t->go_top();
    return out;
  }
};

struct LineCase {
  const char* doc;
  const char* article;
  double price;  // PUCONT after the run
  int counter;   // NB_UPD after the run
};

struct DocCase {
  const char* number;
  double book;  // VALINR after the run
  double sales;  // VALINC (also VALLIV and VALVIN) after the run
  int counter;
};

// Whether the records are written in one block or one at a time, the
// month comes out the same.
TEST_F(CmplTest, PricesTheMonthsIssuesAtTheirCardsAverage) {
  for (size_t block : {size_t{4096}, size_t{1}}) {
    SCOPED_TRACE(block);
    open(kCards);
    ASSERT_NO_FATAL_FAILURE(check_month(block));
    close_program();
  }
}

void CmplTest::check_month(size_t block) {
  ASSERT_TRUE(run({"Left Enter"}, block));
  EXPECT_NE(seen_.find("Lotul de iesire: A00006 ART05           D1   L00009 --> lipseste intrarea"),
            std::string::npos)
      << seen_;
  const LineCase lines[] = {
      {"A00001", "ART01", 6.00, 1},   // issued before the month's receipt
      {"A00002", "ART01", 6.00, 1},   // after it
      {"A00008", "ART01", 6.00, 1},   // a return
      {"A00001", "ART03", 5.5385, 1}, // the lot emptied ...
      {"A00006", "ART03", 5.5385, 1}, // ... and the refilled one
      {"A00003", "ART02", 6.25, 1},   // the transfer out left out of the average
      {"A00004", "ART02", 5.00, 0},   // the transfer keeps its price
      {"A00002", "ART04", 3.10, 0},   // a card not priced by the average
      {"A00006", "ART05", 2.50, 1},   // its lot missing: priced all the same
      {"A00005", "ART01", 5.00, 0},   // not validated
      {"A00007", "ART01", 5.00, 0},   // another month
  };
  for (const LineCase& c : lines) {
    SCOPED_TRACE(std::string(c.doc) + "/" + c.article);
    EXPECT_DOUBLE_EQ(line(c.doc, c.article), c.price);
    EXPECT_EQ(line(c.doc, c.article, "NB_UPD"), c.counter);
  }
  EXPECT_DOUBLE_EQ(line("A00003", "ART02", "PULIV"), 6.25);
  EXPECT_DOUBLE_EQ(line("A00003", "ART02", "PUVIN"), 6.25);
  EXPECT_DOUBLE_EQ(line("A00001", "ART01", "PULIV"), 5.00);

  const DocCase docs[] = {
      {"A00001", 57.69, 45.00, 1},  // 5 x 6.00 + 5 x 5.5385
      {"A00002", 30.20, 34.20, 1},  // 4 x 6.00 + 2 x 3.10
      {"A00003", 31.25, 31.25, 1},  // journal MVI: the sales totals too
      {"A00004", 20.00, 20.00, 0},
      {"A00005", 5.00, 5.00, 0},
      {"A00006", 19.12, 21.50, 1},  // 3 x 5.5385 + 1 x 2.50
      {"A00008", -12.00, -14.00, 1},
      {"A00007", 5.00, 5.00, 0},
  };
  for (const DocCase& c : docs) {
    SCOPED_TRACE(c.number);
    EXPECT_DOUBLE_EQ(doc(c.number), c.book);
    for (const char* f : {"VALINC", "VALLIV", "VALVIN"}) EXPECT_DOUBLE_EQ(doc(c.number, f), c.sales) << f;
    EXPECT_EQ(doc(c.number, "NB_UPD"), c.counter);
  }

  EXPECT_EQ(card("ART01"), (std::vector<std::string>{"B3+   5.0000     0.00", "C1-   6.0000    30.00",
                                                     "C1+   7.0000     0.00", "C1-   6.0000    24.00",
                                                     "C1-   6.0000   -12.00", "D2    6.0000    42.00"}));
  EXPECT_EQ(card("ART02"), (std::vector<std::string>{"B3+   5.0000     0.00", "C1+   7.0000     0.00",
                                                     "C1-   6.2500    31.25", "C1-   5.0000    20.00",
                                                     "D2    6.2500    51.25"}));
  EXPECT_EQ(card("ART03").back(), "D2    5.5385    44.31");
  EXPECT_EQ(card("ART04"), (std::vector<std::string>{"B3+   3.0000     0.00", "C1-   3.1000     6.20",
                                                     "D2    2.9750     6.20"}));

  // A second run finds every price in place: nothing is written again.
  ASSERT_TRUE(run({"Left Enter"}, block));
  EXPECT_EQ(line("A00001", "ART01", "NB_UPD"), 1);
  EXPECT_EQ(doc("A00001", "NB_UPD"), 1);
  EXPECT_DOUBLE_EQ(doc("A00001"), 57.69);
}

struct Refusal {
  const char* name;
  std::function<void(dbf::Table& lotf)> setup;
  std::vector<std::string> keys;
  const char* shown;
};

TEST_F(CmplTest, RefusesCardsThatDoNotSuitAndLeavesEverythingAsItWas) {
  auto first_key = [](dbf::Table& t, size_t at, const std::string& text) {
    Value k;
    ASSERT_TRUE(t.set_order(1).ok() && t.go_top().ok() && t.get("CHEIE", &k).ok());
    std::string key = k.str();
    key.replace(at, text.size(), text);
    ASSERT_TRUE(t.put("CHEIE", Value(key)).ok() && t.commit().ok());
  };
  const Refusal cases[] = {
      {"an empty table", [](dbf::Table& t) { ASSERT_TRUE(t.zap().ok()); }, {}, "Fisa este vida !"},
      {"cards by price",
       [](dbf::Table& t) {
         ASSERT_TRUE(t.set_order(0).ok());
         for (dbf::Status s = t.go_top(); s.ok() && !t.eof(); s = t.skip(1)) {
           Value k;
           ASSERT_TRUE(t.get("CHEIE", &k).ok());
           ASSERT_TRUE(t.put("CHEIE", Value(k.str().replace(51, 1, "P"))).ok());
         }
         ASSERT_TRUE(t.commit().ok());
       },
       {},
       "Pentru calcul C.M.P. lunar executati Extragere cu urmatoarele"},
      {"a period inside the archive",
       [](dbf::Table&) {
         if (!rt().var("DATAARHIVA")) rt().make_public("DATAARHIVA");
         rt().assign("DATAARHIVA", Value(april(1)));
       },
       {}, "Data inceput perioada <= data arhiva. C.M.P. lunar nu poate fi calculat !"},
      {"cards extracted with a selection", [&](dbf::Table& t) { first_key(t, 63, " "); }, {},
       "Pentru calcul C.M.P. lunar extrageti fisa fara crirerii de selectie !"},
      {"a period of two months",
       [](dbf::Table& t) {
         ASSERT_TRUE(t.set_order(1).ok() && t.go_bottom().ok());
         ASSERT_TRUE(t.put("DATADOC", Value(xb::Date::from_ymd(2026, 5, 31))).ok() && t.commit().ok());
       },
       {}, "Perioada nu este o luna !"},
      {"the confirmation answered Nu", [](dbf::Table&) {}, {"Enter"}, "-pentru loturile de iesire din luna: "},
      {"Esc during the run", [](dbf::Table&) {}, {"Left Enter Esc"}, "ESC apasat => Abandon"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    if (rt().var("DATAARHIVA")) rt().assign("DATAARHIVA", Value(xb::Date{}));
    open(kCards);
    dbf::Table* lotf = areas().table(areas().area_of("lotf"));
    {
      vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
      ASSERT_NO_FATAL_FAILURE(c.setup(*lotf));
    }
    lotf::load_card_state();
    EXPECT_FALSE(run(c.keys));
    EXPECT_NE(seen_.find(c.shown), std::string::npos) << seen_;
    EXPECT_DOUBLE_EQ(line("A00001", "ART01"), 5.00);
    EXPECT_EQ(line("A00001", "ART01", "NB_UPD"), 0);
    EXPECT_DOUBLE_EQ(doc("A00001"), 45.00);
    if (std::string(c.name) != "an empty table") {
      EXPECT_EQ(card("ART01")[1], "C1-   5.0000    25.00");
    }
    close_program();
  }
}

// A line of the month whose card is not in the table stops the run, and
// what the run had already priced goes back: the month stays whole.
TEST_F(CmplTest, AMissingClosingRowRollsTheWholeMonthBack) {
  std::vector<Doc> docs = kDocs;
  docs.push_back({"A00009", april(28)});
  std::vector<Loose> loose = loose_lines();
  loose.push_back({Card{"ART09", true, 1.00, {}}, {'I', 28, 1, 1.00, "L00001", "A00009"}});
  open(kCards, loose, docs);
  EXPECT_FALSE(run({"Left Enter"}, 1));  // every line written before the stop
  EXPECT_NE(seen_.find("TSUME: D1  -ALIM  -ART09 absent din fisa !"), std::string::npos) << seen_;
  EXPECT_DOUBLE_EQ(line("A00001", "ART01"), 5.00);
  EXPECT_EQ(line("A00006", "ART03", "NB_UPD"), 0);
  EXPECT_DOUBLE_EQ(doc("A00008"), -14.00);
  EXPECT_EQ(card("ART01").back(), "D2    6.2308    39.00");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
}

// A price the fields cannot hold stops the run where it is written, and
// the month goes back whole.
TEST_F(CmplTest, AValueTooWideForItsFieldStopsTheRunAndGoesBack) {
  std::vector<Card> cards = kCards;
  cards[0].average = 9000000000.00;
  cards[0].moves.push_back({'I', 28, 1000, 5.00, "L00001", "A00006"});
  open(cards);
  EXPECT_FALSE(run());
  EXPECT_NE(seen_.find("Scriere nereusita in fisierul: lotf !"), std::string::npos) << seen_;
  EXPECT_DOUBLE_EQ(line("A00001", "ART01"), 5.00);
  EXPECT_EQ(card("ART02").back(), "D2    6.8182    45.00");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"));
}

// Another station holding a line of the documents: the run cannot lock
// their table and changes nothing, and the locks it had taken go again.
TEST_F(CmplTest, ALineHeldByAnotherStationStopsTheRunBeforeAnyChange) {
  open(kCards);
  {
    vdtest::CommandStation other(LOTF_CMP_STATION);
    ASSERT_EQ(other("join " + dir_), "OK");
    ASSERT_EQ(other("lock facr"), "OK");
    EXPECT_FALSE(run());
    EXPECT_NE(seen_.find("Incerc sa blochez fisierul " + dir_ + "FACR.DBF"), std::string::npos) << seen_;
    EXPECT_DOUBLE_EQ(line("A00001", "ART01"), 5.00);
  }
  ASSERT_TRUE(run());
  EXPECT_DOUBLE_EQ(line("A00001", "ART01"), 6.00);
}

// Reached by its name from the window's menu and from scripts.
TEST_F(CmplTest, IsCalledByName) {
  open(kCards);
  then({"Left Enter"});
  EXPECT_TRUE(rt().eval("LOTF_CMPL()").logical());
  vb_->set_idle_hook(nullptr);
  EXPECT_DOUBLE_EQ(line("A00001", "ART01"), 6.00);
}

}  // namespace
}  // namespace vd::cmptest
