// The exchange-rate screens on the virtual console: the revaluation form
// (add, repeated, and edit with the plausibility test), the browse and its
// selective delete, and the picker started from a cash document.
#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "platform/console/keys.h"
#include "reference/rates/csch.h"
#include "tests/reference/console_db_fixture.h"
#include "tests/support/stored_records.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/kind_support.h"

namespace vd::reftest {
namespace {

using xb::Value;
using Rows = std::vector<std::vector<std::pair<const char*, Value>>>;

const codepage::Settings kPages{codepage::CodePage::CP852, codepage::CodePage::Utf8};

// Cash documents as far as the picker reads them.
const schema::TableLayout& cash() {
  static const schema::TableLayout t{"inc", "INC", "Incasari/plati",
                                     {{"NRDOC", 'C', 8, 0}, {"DATA", 'D', 8, 0}, {"MONEDA", 'C', 3, 0}},
                                     {{"INC", "NRDOC"}}, "NRDOC"};
  return t;
}

xb::Date day(int m, int d) { return xb::Date::from_ymd(2024, m, d); }

std::vector<std::pair<const char*, Value>> rate(const char* currency, xb::Date when, double op, double rev) {
  return {{"MONEDA", Value(currency)}, {"DATAC", Value(when)}, {"CURS", Value::num(op, 12, 6)},
          {"CURSREV", Value::num(rev, 12, 6)}, {"NB_UPD", Value::num(3)}};
}

std::vector<std::pair<const char*, Value>> currency(const char* code, const char* ord) {
  return {{"RUB", Value("Moneda      ")}, {"TERM", Value(code)}, {"LUNG", Value::num(3)},
          {"UPPER", Value(true)},       {"TIP", Value("M")},    {"ORD", Value(ord)}};
}

dbf::Status build_rates_db(const std::string& dir) {
  std::vector<const schema::TableLayout*> layouts = {&schema::comp(), &schema::apl(), &schema::lst(),
                                                     &schema::hlog(), &schema::stat(), &schema::dict(),
                                                     &schema::csch(), &cash(), &schema::gcmd()};
  dbf::Status s = build_layouts(dir, layouts);
  // The installation's RUND would start the browser: here it notes what it
  // was given.
  if (s.ok())
    s = append(dir, schema::gcmd(), {{{"COD", Value("RUND")}, {"NUME", Value("Lansare")}, {"DESCH", Value(true)},
                                      {"CMD", Value("X_OPENED := X_1")}}});
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
  if (s.ok()) s = append(dir, schema::dict(), {currency("EUR", "001"), currency("USD", "002")});
  if (s.ok())
    s = append(dir, schema::csch(), {rate("EUR", day(2, 1), 4.90, 4.95), rate("USD", day(2, 1), 4.50, 4.00),
                                     rate("EUR", day(3, 1), 4.97, 0), rate("USD", day(3, 1), 4.55, 4.60),
                                     rate("USD", day(3, 4), 4.56, 0), rate("EUR", day(3, 6), 4.98, 0)});
  if (s.ok()) s = append(dir, cash(), {{{"NRDOC", Value("C1")}, {"DATA", Value(day(3, 5))}, {"MONEDA", Value("USD")}}});
  return s;
}

class CschUiTest : public ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdcsch-XXXXXX", build_rates_db, kPages));
    H_MPRESENT(false);
    rt().make_public("DATACURENTA");
    rt().assign("DATACURENTA", Value(day(3, 8)));
    // Every save of the rates goes inside a journaled update: a write outside one is refused.
    gate::set_policy(gate::Policy::kRefuse);
  }
  void TearDown() override {
    gate::reset_policy();
    close_program();
  }


  Value eval(const std::string& text) { return rt().eval(text); }

  // The rates open (with the dictionary), standing on a currency's day.
  void stand_on(const char* currency, xb::Date when) {
    ASSERT_TRUE(H_USEALIAS("dict"));
    ASSERT_TRUE(H_USEALIAS("csch"));
    dbf::Table* t = areas().table();
    ASSERT_TRUE(t->set_order(1).ok());
    ASSERT_TRUE(t->seek(Value(csch_key(currency, when)), false).ok());
    ASSERT_TRUE(t->found()) << currency;
  }

  // Every row kept: "CUR yyyymmdd curs/cursrev/nb_upd/ord".
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + "CSCH", {false, true}, &t).ok());
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted()) continue;
      Value m, d, c, r, n, o;
      (void)t->get("MONEDA", &m), (void)t->get("DATAC", &d), (void)t->get("CURS", &c);
      (void)t->get("CURSREV", &r), (void)t->get("NB_UPD", &n), (void)t->get("ORD", &o);
      std::string ord = o.str().substr(0, o.str().find_last_not_of(' ') + 1);
      char buf[120];
      std::snprintf(buf, sizeof buf, "%s %s %.6f/%.6f/%d/%s", m.str().c_str(), d.date().dtos().c_str(), c.n(), r.n(),
                    static_cast<int>(n.n()), ord.c_str());
      out.push_back(buf);
    }
    (void)t->close();
    return out;
  }

  // Completed event-log entries of the rates with an operation letter.
  int logged(const std::string& op) { return vdtest::logged_events(dir_, "csch", op); }

  bool has_row(const std::string& row) {
    for (const std::string& r : rows())
      if (r == row) return true;
    return false;
  }
};

// The form repeats after each save (no question); the second form keeps
// the first one's date; a rate of 100 and more fits.
TEST_F(CschUiTest, RevaluationRatesAreAddedUntilEsc) {
  stand_on("EUR", day(3, 1));
  keys("Enter \"eur\" \"4.99\" Enter Enter \"usd\" \"123.456789\" Enter");
  then({"Esc"});
  EXPECT_TRUE(eval("CSCH_ADDREV()").logical());
  EXPECT_NE(seen_.find("CURS DE SCHIMB REEVALUARE"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Se inscrie cursul de schimb din ziua bancara respectiva"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("Salvati"), std::string::npos) << seen_;
  EXPECT_TRUE(has_row("EUR 20240308 0.000000/4.990000/0/001")) << seen_;
  EXPECT_TRUE(has_row("USD 20240308 0.000000/123.456789/0/002"));
}

TEST_F(CschUiTest, AnExistingCurrencyAndDateIsRefusedInTheForm) {
  rt().assign("DATACURENTA", Value(day(3, 1)));
  stand_on("EUR", day(3, 1));
  keys("Enter \"EUR\"");
  then({"Esc", "Esc", "Esc"});
  EXPECT_TRUE(eval("CSCH_ADDREV()").logical());
  EXPECT_NE(seen_.find("Curs de schimb EXISTENT !"), std::string::npos) << seen_;
  EXPECT_EQ(rows().size(), 6u);
}

// A change of 10 % or more against the previous revaluation rate needs
// a second Enter; the edit leaves the row it read (not the previous
// rate's row the check looked at) with its counter raised.
TEST_F(CschUiTest, RevaluationEditNeedsASecondEnterForAnImplausibleRate) {
  stand_on("USD", day(3, 1));
  keys("Ctrl-Y \"4.45\" Enter");
  then({"Enter"});
  EXPECT_TRUE(eval("CSCH_EDITREV()").logical());
  EXPECT_NE(seen_.find("Curs actual difera semnificativ de cursul precedent"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("MODIFICARE CURS DE SCHIMB REEVALUARE"), std::string::npos) << seen_;
  EXPECT_TRUE(has_row("USD 20240301 4.550000/4.450000/4/002"));
  EXPECT_TRUE(has_row("USD 20240201 4.500000/4.000000/3/"));
}

TEST_F(CschUiTest, APlausibleRateIsSavedAtOnce) {
  stand_on("USD", day(3, 1));
  keys("Ctrl-Y \"4.2\" Enter");
  then({});
  EXPECT_TRUE(eval("CSCH_EDITREV()").logical());
  EXPECT_EQ(idles_, 0) << seen_;
  EXPECT_TRUE(has_row("USD 20240301 4.550000/4.200000/4/002"));
}

// The delete form shows both rates of the row; "D" deletes it.
TEST_F(CschUiTest, TheDeleteFormShowsBothRates) {
  stand_on("USD", day(3, 1));
  then({"\"D\" Enter"});
  EXPECT_TRUE(eval("CSCH_DELETE()").logical());
  EXPECT_NE(seen_.find("STERGERE CURS DE SCHIMB"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("1 USD   =     4.550000 LEI /     4.600000 LEI"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Stergeti ? [D/N] :"), std::string::npos) << seen_;
  EXPECT_EQ(rows().size(), 5u);
  EXPECT_FALSE(has_row("USD 20240301 4.550000/4.600000/3/"));
}

// The browse opens on the latest rate with the bar on its second item
// (no banks: every item has a leading blank, no "Vizualizare").
TEST_F(CschUiTest, TheBrowseOpensOnTheLatestRate) {
  uint32_t current = 0;
  vb_->set_idle_hook([&](con::VirtualBackend& vb) {
    seen_ += screen();
    if (const Value* w = rt().var("X_WFILE"); w && !current) current = browse_recno(Window::from(w->deref()));
    if (++idles_ < 5) vb.push_script("Esc");
  });
  EXPECT_TRUE(eval("OP_CSCH(\"\")").logical());
  EXPECT_EQ(current, 6u);
  EXPECT_NE(seen_.find("Cursuri de schimb"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find(" Modificare "), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("2024.03.06"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("2024.03.04"), std::string::npos) << seen_;  // the earlier rows above it
  EXPECT_EQ(seen_.find("Vizualizare"), std::string::npos) << seen_;
}

// With a bank in the parameters the bar begins with "Vizualizare " (and
// the items lose their leading blank); its entry opens the bank's page
// through the general command RUND.
TEST_F(CschUiTest, TheBanksPagesOpenFromTheBrowse) {
  {
    gate::Unjournaled seeding("the test lays out its parameters before the browse runs");
    ASSERT_TRUE(H_USEALIAS("stat"));
    dbf::Table* st = areas().table();
    ASSERT_TRUE(st->append_blank().ok());
    std::string memo;
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, "[CURS_SCHIMB]\nBANCA1 = {\"Banca Alfa\", \"alfa.ro\"}\n"));
    ASSERT_TRUE(st->put("DESCR", Value(memo)).ok());
    ASSERT_TRUE(st->commit().ok());
    H_CLOSEALIAS("stat");
  }
  unsetenv("H_EXEHTM");
  rt().make_public("X_OPENED");
  keys("Left Enter Enter");
  then({"Esc", "Esc"});
  EXPECT_TRUE(eval("OP_CSCH(\"\")").logical());
  EXPECT_NE(seen_.find("Vizualizare \xB3" "Modificare \xB3" "Adaugare "), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Banca Alfa"), std::string::npos) << seen_;
  const Value opened = rt().var("X_OPENED")->deref();
  ASSERT_TRUE(opened.is_array()) << seen_;
  ASSERT_EQ(opened.arr().size(), 2u);
  EXPECT_EQ(opened.arr()[0].str(), "iexplore");
  EXPECT_EQ(opened.arr()[1].str(), "alfa.ro");
}

// "Stergere" > "selectiva" asks first; "N" deletes nothing.
TEST_F(CschUiTest, TheSelectiveDeleteAsksFirst) {
  keys("Right Enter Down Enter");
  then({"\"N\" Enter", "Esc", "Esc"});
  EXPECT_TRUE(eval("OP_CSCH(\"\")").logical());
  EXPECT_NE(seen_.find("Stergeti cursurile selectate ? [D,N] :"), std::string::npos) << seen_;
  EXPECT_EQ(rows().size(), 6u);
}

// Only the rows the browse's filters pass are deleted, under one log entry.
TEST_F(CschUiTest, TheSelectiveDeleteRemovesTheFilteredRowsOnly) {
  stand_on("EUR", day(3, 1));
  xb::Runtime::PrivateScope scope(rt());
  Value cols = Value::array({H_NEWFCOLUMN(Value("Mon"), rt().eval("{|| MONEDA}"), {}, {},
                                          rt().eval("{|x, f| H_FEQNE(x, f)}"), Value("USD"))});
  Window w = H_NEWFILEWINDOW("", 6, 0, 20, 40, {}, {}, cols,
                             Value::array({Value("csch"), Value::num(1), Value::num(1), Value::num(1)}));
  rt().make_private("X_WFILE", w.value());
  EXPECT_TRUE(eval("CSCH_SELDEL()").logical());
  std::vector<std::string> left = rows();
  ASSERT_EQ(left.size(), 3u);
  for (const std::string& r : left) EXPECT_EQ(r.rfind("EUR", 0), 0u) << r;
  EXPECT_EQ(logged("S"), 1);  // a delete is logged as "S"
}

// Alt A in a picker that hands a currency back: the rate added is the row
// the list then stands on, and Enter hands its currency to the field.  The
// key finds its list by name: a key held by the window and holding it
// would keep both alive after the picker closes (the leak checker sees it).
TEST_F(CschUiTest, ARateAddedInThePickerIsTheOneHandedBack) {
  keys("Alt-A");
  then({"Enter \"usd\" \"4.61\" Enter", "Esc", "Enter", "Enter"});
  EXPECT_TRUE(eval("HLP_CSCH(2, 0, 20, .T.)").logical()) << seen_;
  EXPECT_TRUE(has_row("USD 20240308 4.610000/0.000000/0/002")) << seen_;
  std::string typed;
  for (int k; (k = static_cast<int>(eval("INKEY()").n())) != 0;) typed += static_cast<char>(k);
  EXPECT_EQ(typed, "\x19USD\r") << seen_;
}

// F5 in a cash document's browse: the picker shows the document's
// currency only, standing on its latest rate on or before the document's
// date.
TEST_F(CschUiTest, ThePickerFromACashDocumentShowsItsCurrency) {
  ASSERT_TRUE(H_USEALIAS("inc"));
  Value cols = Value::array({H_NEWFCOLUMN(Value("Document"), rt().eval("{|| NRDOC}"))});
  Window w = H_NEWFILEWINDOW("", 2, 0, 20, 40, {}, {}, cols,
                             Value::array({Value("inc"), Value::num(1), Value::num(1), Value::num(1)}));
  kind::set_func_key_action(w, -4, "F5         - Cursuri de schimb", rt().eval("{|| OP_CSCH(\"H\", \"r\")}"));
  keys("F5");
  std::string picker;
  uint32_t current = 0;
  vb_->set_idle_hook([&](con::VirtualBackend& vb) {
    if (picker.empty()) picker = screen();
    if (const Value* p = rt().var("X_WFILE"); p && !current) current = browse_recno(Window::from(p->deref()));
    if (++idles_ < 5) vb.push_script("Esc");
  });
  (void)H_POPUPWINDOW(w);
  EXPECT_EQ(current, 5u);
  EXPECT_NE(picker.find("2024.03.04"), std::string::npos) << picker;
  EXPECT_NE(picker.find("USD"), std::string::npos) << picker;
  EXPECT_EQ(picker.find("EUR"), std::string::npos) << picker;
}

}  // namespace
}  // namespace vd::reftest
