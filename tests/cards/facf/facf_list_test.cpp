// The partner-card listings over cards written as an extraction leaves
// them: the row list, the cards, the balance, the overdue balance and the
// penalties against their golden text; a broken card structure; the
// layout parameter; and the penalty days and overdue intervals by case.
#include "cards/facf/facf.h"
#include "cards/facf/facf_browse_internal.h"
#include "framework/data/journal_gate.h"
#include "platform/xbase/text.h"
#include "ui/browse/browse.h"
#include "cards/facf/facf_list.h"
#include "cards/facf/facf_list_listings.h"
#include "framework/data/netlib_util.h"
#include "framework/data/schema.h"
#include "framework/session/xparam.h"
#include "tests/cards/facf/facf_list_fixture.h"
#include "tests/support/repo_form.h"

#include <sstream>

namespace vd::facftest {
namespace {

const xb::Date kStart = day(2030, 1, 1), kEnd = day(2030, 1, 31);

// Three invoice cards of two clients: one from before the period partly
// collected, one invoiced and settled in the period, one not yet due.
std::vector<CardSpec> client_cards() {
  CardSpec a;
  a.partner = "0000001";
  a.name = "ALFA SRL";
  a.number = "000101";
  a.due = day(2029, 12, 25);
  a.open_lei = 1000;
  a.moves = {{"C1-", day(2030, 1, 10), 400, 0, 0, 0, "MIC  ", "300001", "CH 1"}};
  CardSpec b = a;
  b.number = "000120";
  b.due = day(2030, 1, 20);
  b.open_lei = 0;
  b.moves = {{"C1+", day(2030, 1, 5), 500, 0, 80, 0, "", "", "FA 120"},
             {"C1-", day(2030, 1, 25), 500, 0, 0, 0, "MIC  ", "300002", "CH 2"}};
  CardSpec c;
  c.partner = "0000002";
  c.name = "BETA SA";
  c.number = "000130";
  c.due = day(2030, 2, 14);
  c.moves = {{"C1+", day(2030, 1, 15), 300, 0, 0, 0, "", "", "FA 130"}};
  return {a, b, c};
}

class ListingTest : public FacfListTest {
 protected:
  Value c_none_;
  void SetUp() override {
    FacfListTest::SetUp();
    for (const CardSpec& c : client_cards()) add_card("facf", c, filter(kStart, kEnd, 'L'), kStart, kEnd);
    dbf::Table* funi = open_table("funi");
    ASSERT_NE(funi, nullptr);
    for (auto [lo, hi] : std::vector<std::pair<double, double>>{{0, 30}, {31, 60}, {61, 99999}})
      put_row(funi, {{"COD", Value("INT-NEINC")}, {"ARGI", Value::num(lo, 2)}, {"ARGS", Value::num(hi, 2)},
                     {"CFIX", Value::num(1, 2)}});
    ASSERT_TRUE(funi->unlock().ok());
    ASSERT_TRUE(open_table("facf") != nullptr);
  }
};

struct GoldenCase {
  const char* call;
  const char* golden;
  std::vector<std::string> form;  // keys before the print dialog
};

TEST_F(ListingTest, ListingsMatchTheirGoldenText) {
  const GoldenCase cases[] = {
      {"FACF_PRINT()", "facf_print.lst", {}},
      {"FACF_FISA()", "facf_fisa.lst", {}},
      {"FACF_FISA('T')", "facf_fisa_tva.lst", {}},
      {"FACF_BALANTA()", "facf_balanta.lst", {}},
      {"FACF_BALANTA('T')", "facf_balanta_tva.lst", {}},
      {"FACF_BALPLREST()", "facf_balplrest.lst", {}},
      {"FACF_PENAL()", "facf_penal.lst", {"Enter", "Enter"}},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string got = print(c.call, c.form);
    EXPECT_EQ(visible(got), visible(test::golden_in("cards/facf", c.golden, got)));
  }
}

// The balance's total and the overdue amounts: the card from December is
// 37 days past due at the period end (second interval), the January
// invoice is settled and the last one is not yet due.
TEST_F(ListingTest, BalanceAndOverdueTotals) {
  const std::string bal = print("FACF_BALANTA()");
  EXPECT_NE(bal.find("ALFA SRL"), std::string::npos);
  EXPECT_NE(bal.find(" TOTAL:"), std::string::npos);
  EXPECT_NE(bal.find("900.00"), std::string::npos) << visible(bal);  // 600 + 0 + 300
  const std::string rest = print("FACF_BALPLREST()");
  EXPECT_NE(rest.find("31-60"), std::string::npos) << visible(rest);
  EXPECT_NE(rest.find("din care restante:"), std::string::npos);
}

// A closing row that does not match the opening and the movement breaks
// the structure: the message, and the total line says so.
TEST_F(ListingTest, ABrokenCardIsAStructureError) {
  dbf::Table* t = open_table("facf");
  ASSERT_NE(t, nullptr);
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value k;
      ASSERT_TRUE(t->get("TIPINR", &k).ok());
      if (k.str() == "D2 ") {
        ASSERT_TRUE(t->lock_record().ok());
        ASSERT_TRUE(t->put("VALFAC", Value::num(1234, 2)).ok());
        break;
      }
    }
    ASSERT_TRUE(t->unlock().ok());
    ASSERT_TRUE(t->commit().ok());
  }
  const std::string bal = print("FACF_BALANTA()");
  EXPECT_TRUE(saw("Eroare structura fisier fise. Reluati extragerea !")) << tail();
  EXPECT_NE(bal.find("Eroare de structura fisier fise !"), std::string::npos) << visible(bal);
  EXPECT_EQ(bal.find(" TOTAL:"), std::string::npos);
}

// The penalties' calculation date must lie in the period; Esc on the
// parameters prints nothing.
TEST_F(ListingTest, PenaltyParametersKeepToThePeriod) {
  clear_listings();
  const Value r = run("FACF_PENAL()", {"Enter", "\"15022030\" Enter", "Esc", "Esc"});
  EXPECT_FALSE(r.is_logical() && r.logical());
  EXPECT_TRUE(saw("Interval admis: 01/01/2030 - 31/01/2030 !")) << tail();
  const std::string folder = std::filesystem::path(listing_path("X")).parent_path().string();
  for (const auto& e : std::filesystem::directory_iterator(folder)) EXPECT_NE(e.path().extension(), ".LST");
}

// "Liste utilizator" of both sides: the user report forms of their table,
// printed under the side's own list code and title.
TEST_F(ListingTest, UserReportFormsOfBothSides) {
  run("FACF_REPO()", {});
  EXPECT_FALSE(saw("nu este disponibila")) << tail() << "the demo has no form of theirs: nothing offered";
  for (const char* side : {"FACF", "FURF"}) ASSERT_TRUE(test::save_record_form(side, "Fise pe inregistrari"));
  const struct {
    const char *call, *alias, *code, *title;
  } sides[] = {{"FACF_REPO()", "facf", "FACFU", "Listare fise clienti (utilizator)"},
               {"FURF_REPO()", "furf", "FURFU", "Listare fise furnizor (utilizator)"}};
  for (const auto& c : sides) {
    SCOPED_TRACE(c.call);
    ASSERT_NE(open_table(c.alias), nullptr);
    ASSERT_TRUE(nl::areas().select(nl::areas().area_of(c.alias)).ok());
    std::filesystem::remove(listing_path(c.code));
    run(c.call, {"Enter", "\"DISC\" Enter"});
    EXPECT_TRUE(saw(c.title)) << tail();
    EXPECT_NE(test::slurp(listing_path(c.code)).find("Fise pe inregistrari"), std::string::npos) << tail();
  }
}

// Overdue and penalties need the invoice as last level.
TEST_F(ListingTest, OverdueAndPenaltiesNeedInvoiceCards) {
  dbf::Table* t = open_table("facf");
  ASSERT_NE(t, nullptr);
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      ASSERT_TRUE(t->lock_record().ok());
      ASSERT_TRUE(t->put("GRUPARE", Value("A E  ")).ok());
    }
    ASSERT_TRUE(t->unlock().ok());
    ASSERT_TRUE(t->commit().ok());
  }
  for (const char* call : {"FACF_BALPLREST()", "FACF_PENAL()"}) {
    SCOPED_TRACE(call);
    const Value r = run(call, {});
    EXPECT_FALSE(r.is_logical() && r.logical());
    EXPECT_TRUE(saw("Ultimul criteriu de grupare trebuie sa fie: pe facturi !")) << tail();
  }
}

// Over a browse whose date column is filtered, a listing still lists whole
// cards (the invoice-number filter, which picks cards, stays on), and the
// date filter is back afterwards.
TEST_F(ListingTest, ADateFilterOfTheBrowseIsSetAsideForTheListing) {
  facf::Criteria stored;
  ASSERT_TRUE(facf::stored_criteria(facf::Side::kClient, &stored));
  const Value cols = facf::screen_columns(facf::Side::kClient, 2, stored);
  const Window w = H_NEWFILEWINDOW("", 2, 0, 20, 79, Value("Fise clienti"), Value(), cols,
                                   Value::array({Value("facf"), Value::num(1), Value::num(1), Value::num(1)}));
  auto filter_of = [&](const std::string& heading) -> Value& {
    for (Value& c : w.slot(W_ITEMS).deref().arr())
      if (xb::text::trim(c.arr()[FC_HEADING - 1].str()) == heading) return c.arr()[FC_FTEXT - 1];
    ADD_FAILURE() << heading;
    return c_none_;
  };
  filter_of("Data fac.") = Value("2030.01.1");
  filter_of("Nr.fac") = Value("000120");
  vd::reftest::rt().make_public("X_WFILE");
  vd::reftest::rt().assign("X_WFILE", w.value());
  const std::string got = print("FACF_PRINT()");
  vd::reftest::rt().assign("X_WFILE", Value());
  EXPECT_NE(got.find("SOLDP 000120-"), std::string::npos) << visible(got);
  EXPECT_NE(got.find("INC   000120-"), std::string::npos);
  EXPECT_EQ(got.find("000101"), std::string::npos);
  EXPECT_EQ(filter_of("Data fac.").str(), "2030.01.1");
  EXPECT_EQ(filter_of("Nr.fac").str(), "000120");
}

// Penalty days of one row: from the later of the row (or the day before
// the period for opening and invoice rows) and the due date, to the later
// of the next row (or the calculation date) and the due date.
TEST(PenaltyDays, ByCase) {
  facfl::Criteria c;
  c.start = day(2030, 1, 1);
  c.end = day(2030, 1, 31);
  struct Case {
    const char* name;
    const char* kind;
    xb::Date row, next, due, when;
    bool has_next;
    long days;
  } cases[] = {
      {"opening due before the period", "B3+", day(2029, 12, 31), day(2030, 1, 10), day(2029, 12, 25), kEnd, true, 10},
      {"collection to calculation date", "C1-", day(2030, 1, 10), {}, day(2029, 12, 25), kEnd, false, 21},
      {"invoice collected before due", "C1+", day(2030, 1, 5), day(2030, 1, 15), day(2030, 1, 20), kEnd, true, 0},
      {"invoice collected after due", "C1+", day(2030, 1, 5), day(2030, 1, 25), day(2030, 1, 20), kEnd, true, 5},
      {"not yet due", "C1+", day(2030, 1, 15), {}, day(2030, 2, 14), kEnd, false, 0},
      {"calculation date caps the next row", "C1-", day(2030, 1, 10), day(2030, 1, 28), day(2030, 1, 1),
       day(2030, 1, 20), true, 10},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    facfl::Row r, n;
    r.kind = k.kind;
    r.date = k.row;
    n.kind = "C1-";
    n.date = k.next;
    EXPECT_EQ(facfl::penalty_days(r, k.has_next ? &n : nullptr, k.due, c, k.when), k.days);
  }
}

}  // namespace
}  // namespace vd::facftest

namespace vd::facftest {
namespace {

// Currency cards (screen 3) in both layouts, and a supplier's cards: the
// layout parameter decides the columns, the supplier side its words.
class CurrencyListingTest : public FacfListTest {
 protected:
  void SetUp() override {
    FacfListTest::SetUp();
    CardSpec c;
    c.levels = "EABF";
    c.partner = "0000003";
    c.name = "GAMMA GMBH";
    c.currency = "EUR";
    c.number = "000140";
    c.due = day(2030, 1, 30);
    c.moves = {{"C1+", day(2030, 1, 12), 4950, 1000, 0, 0, "", "", "FA 140"},
               {"C1-", day(2030, 1, 28), 2500, 500, 0, 0, "MIBRE", "300001", "OP 7"}};
    add_card("facf", c, filter(kStart, kEnd, 'V'), kStart, kEnd);
    CardSpec s;
    s.levels = "A  F";
    s.partner = "0000009";
    s.name = "FURNIZOR SRL";
    s.account = "401";
    s.number = "000055";
    s.invoice_kind = "F";
    s.journal = "MR   ";
    s.due = day(2030, 1, 5);
    s.open_lei = 700;
    s.moves = {{"C1-", day(2030, 1, 15), 200, 0, 0, 0, "MIC  ", "300001", "CH 9"}};
    std::string f = filter(kStart, kEnd, 'L');
    f.resize(57);
    add_card("furf", s, f, kStart, kEnd);
  }

};

TEST_F(CurrencyListingTest, CurrencyCardsAndSupplierListingsMatchTheirGoldenText) {
  const struct {
    const char* call;
    const char* golden;
    const char* wide;  // the section whose layout is made wide first, or ""
    std::vector<std::string> form;
  } cases[] = {
      {"FACF_FISA()", "facf_fisa_valuta.lst", "", {}},
      {"FACF_BALANTA()", "facf_balanta_valuta.lst", "", {}},
      {"FURF_PRINT()", "furf_print.lst", "", {}},
      {"FURF_FISA()", "furf_fisa.lst", "", {}},
      {"FURF_BALANTA()", "furf_balanta.lst", "", {}},
      {"FURF_BALPLREST()", "furf_balplrest.lst", "", {}},
      {"FURF_PENAL()", "furf_penal.lst", "", {"Enter", "Enter"}},
      {"FACF_PRINT()", "facf_print_valuta_lat.lst", "FISE_CLIENTI", {}},
      {"FACF_FISA()", "facf_fisa_valuta_lat.lst", "FISE_CLIENTI", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    if (*c.wide) parameters("[" + std::string(c.wide) + "]\r\nLATIME_A4 = \"NU\"\r\n");
    const std::string got = print(c.call, c.form);
    EXPECT_EQ(visible(got), visible(test::golden_in("cards/facf", c.golden, got)));
  }
}

}  // namespace
}  // namespace vd::facftest

namespace vd::facftest {
namespace {

// The overdue balance of one invoice card by case: where its closing
// balance lands among the ageing intervals (0-30, 31-60, 61- days past
// due at the period end), partial payments and currency cards included.
TEST_F(FacfListTest, OverdueIntervalsByCase) {
  struct Case {
    const char* number;
    xb::Date due;
    double opening, invoiced, collected;
    const char* currency;
    int interval;  // -1 none
    double overdue;
  } cases[] = {
      {"000001", kEnd, 100, 0, 0, "", -1, 0},                       // due on the last day: not yet late
      {"000002", day(2030, 2, 10), 0, 200, 0, "", -1, 0},           // due after the period
      {"000003", day(2030, 1, 30), 300, 0, 0, "", 0, 300},          // one day late
      {"000004", day(2029, 12, 17), 1000, 0, 400, "", 1, 600},      // 45 days, partly paid
      {"000005", day(2029, 10, 23), 0, 0, 0, "", -1, 0},            // late but settled before the period
      {"000006", day(2029, 10, 23), 500, 0, 0, "EUR", 2, 500},      // 100 days, a currency card in lei
      {"000007", xb::Date{}, 700, 0, 0, "", -1, 0},                 // no due date
  };
  for (const Case& c : cases) {
    CardSpec s;
    s.levels = "F";
    s.partner = "0000001";
    s.name = "ALFA SRL";
    s.number = c.number;
    s.currency = c.currency;
    s.due = c.due;
    s.open_lei = c.opening;
    if (c.invoiced) s.moves.push_back({"C1+", day(2030, 1, 5), c.invoiced, 0, 0, 0, "", "", "FA"});
    if (c.collected) s.moves.push_back({"C1-", day(2030, 1, 20), c.collected, 0, 0, 0, "MIC  ", "300001", "CH"});
    add_card("facf", s, filter(kStart, kEnd, ' '), kStart, kEnd);
  }
  dbf::Table* funi = open_table("funi");
  ASSERT_NE(funi, nullptr);
  for (auto [lo, hi] : std::vector<std::pair<double, double>>{{0, 30}, {31, 60}, {61, 99999}})
    put_row(funi, {{"COD", Value("INT-NEINC")}, {"ARGI", Value::num(lo, 2)}, {"ARGS", Value::num(hi, 2)},
                   {"CFIX", Value::num(1, 2)}});
  ASSERT_TRUE(funi->unlock().ok());
  const std::string text = print("FACF_BALPLREST()");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const size_t at = text.find(std::string(" ") + c.number + "-");
    ASSERT_NE(at, std::string::npos) << visible(text);
    std::istringstream line(text.substr(at, text.find('\r', at) - at));
    std::vector<std::string> words;
    for (std::string w; line >> w;) words.push_back(w);
    ASSERT_GE(words.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const double v = std::stod(words[words.size() - 3 + static_cast<size_t>(i)]);
      EXPECT_DOUBLE_EQ(v, i == c.interval ? c.overdue : 0) << "interval " << i;
    }
  }
}

}  // namespace
}  // namespace vd::facftest
