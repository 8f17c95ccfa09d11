// The issue lookups: existence by type or journal and number, a client's
// uncollected invoices summed for formulas and listed, and the pick lists
// of documents and of invoices with VAT on collection, on the demo
// database with documents of its own, seen through a virtual console.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "issues/fac/fac_lookup.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "platform/console/keys.h"
#include "reference/pattern/ref_schema.h"
#include "reference/rates/legal.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/screen_session.h"
#include "tools/vdinit/demo_db.h"

namespace vd::faclktest {
namespace {

using reftest::areas;
using reftest::rt;
using vdinit::Record;
using xb::Value;

xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }
Value n(double v) { return Value::num(v, 2); }

struct Doc {
  const char *jrn, *tip, *nr, *state, *client, *codl;
  xb::Date date, due;
  double valinc, valrev, valpla, inccurs;
  const char* currency = "";
  const char* optva = "";
};

// Client F-1001's documents, oldest first: 000001 late (70 left, 10 being
// collected), 000002 collected, 000003 a proforma not yet due (205 left,
// with VAT on collection), 000004 not validated, an MVI notice, 000006
// without "F" in its list code, 000007 another client's, 000008-000010
// collected, 000011 a currency invoice (25 left, due 25 March).
const std::vector<Doc>& docs() {
  static const std::vector<Doc> d = {
      {"MVF  ", "FACT ", "000001", "V  ", "1001", "F", day(2025, 1, 10), day(2025, 2, 9), 100, 0, 30, 10, "", "Iz"},
      {"MVF  ", "FACT ", "000002", "V  ", "1001", "F", day(2025, 2, 5), {}, 50, 0, 50, 0},
      {"MVF  ", "FACT ", "000003", "P  ", "1001", "F", day(2025, 2, 20), day(2025, 4, 30), 200, 5, 0, 0},
      {"MVF  ", "FACT ", "000004", "   ", "1001", "F", day(2025, 3, 1), {}, 40, 0, 0, 0},
      {"MVI  ", "AVIZ ", "000005", "V  ", "1001", "F", day(2025, 3, 2), {}, 40, 0, 0, 0},
      {"MVF  ", "FACT ", "000006", "V  ", "1001", "", day(2025, 3, 5), {}, 80, 0, 0, 0},
      {"MVF  ", "FACT ", "000007", "V  ", "1002", "F", day(2025, 3, 6), {}, 60, 0, 0, 0},
      {"MVF  ", "FACT ", "000008", "V  ", "1001", "F", day(2025, 3, 10), {}, 20, 0, 20, 0},
      {"MVF  ", "FACT ", "000009", "V  ", "1001", "F", day(2025, 3, 12), {}, 10, 0, 10, 0},
      {"MVF  ", "FACT ", "000010", "V  ", "1001", "F", day(2025, 3, 15), {}, 30, 0, 30, 0},
      {"MVF  ", "FACT ", "000011", "V  ", "1001", "F", day(2025, 3, 20), day(2025, 3, 25), 25, 0, 0, 0, "EUR"},
  };
  return d;
}

class FacLookupTest : public ::testing::Test, protected vdtest::ScreenSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(make_folder("/tmp/faclk-XXXXXX"));
    ASSERT_TRUE(build_demo(day(2025, 3, 1)).ok());
    for (const schema::TableLayout* l : {&schema::fac(), &schema::facr(), &schema::cf()})
      ASSERT_TRUE(schema::create_table(*l, dir_).ok()) << l->alias;
    std::vector<Record> rows;
    for (const Doc& d : docs())
      rows.push_back({{"NRJUR", Value(d.jrn)},      {"TIP", Value(d.tip)},          {"NRFAC", Value(d.nr)},
                      {"STARE", Value(d.state)},    {"TIPBENEF", Value("F")},       {"CODBENEF", Value(d.client)},
                      {"CODL", Value(d.codl)},      {"DATAFAC", Value(d.date)},     {"DSCAD", Value(d.due)},
                      {"VALINC", n(d.valinc)},      {"VALREV", n(d.valrev)},        {"VALPLA", n(d.valpla)},
                      {"INCCURS", n(d.inccurs)},    {"MONEDA", Value(d.currency)},  {"OPTVA", Value(d.optva)},
                      {"DOLINC", n(*d.currency ? 5 : 0)}, {"VALICM", n(*d.optva ? 30 : 0)}, {"TVAI", n(*d.optva ? 10 : 0)}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::fac(), rows).ok());
    ASSERT_TRUE(vdinit::add_records(dir_, schema::cf(), {{{"COD", Value("NRFAC_INC_F2")}, {"TIP", Value("C")}}}).ok());
    start_on_console(100);
    register_issues_functions(rt().registry());
    rt().make_public("DATACURENTA");
    rt().assign("DATACURENTA", Value(day(2025, 3, 31)));
    for (const char* a : {"fac", "cf"}) ASSERT_TRUE(H_USEALIAS(a, Value(), "S"));
  }

  void TearDown() override {
    stop();
    remove_folder();
  }

  dbf::Table* table(const char* alias) {
    const int area = areas().area_of(alias);
    return area ? areas().table(area) : nullptr;
  }

  void set_limit(double v) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* cf = table("cf");
    ASSERT_TRUE(cf && cf->go_top().ok() && cf->lock_record().ok());
    ASSERT_TRUE(cf->put("VALOARE", Value::num(v, 4)).ok() && cf->commit().ok());
    (void)cf->unlock();
  }

  // Each wait keeps the screen and gives the next key (Esc once they run
  // out); the screens of an earlier run are forgotten.
  void then(std::vector<std::string> keys) { then_afresh(std::move(keys), 20); }
  std::string first_screen() const { return screens_.empty() ? "" : screens_.front(); }

  // The keys a choice left in the keyboard buffer, as codes and texts.
  std::string typed() {
    std::string out;
    for (int k; (k = static_cast<int>(rt().eval("INKEY()").n())) != 0;)
      out += k == con::K_CTRL_Y ? "^Y" : k == con::K_ENTER ? "<Enter>" : std::string(1, static_cast<char>(k));
    return out;
  }
};

bool has_row(const std::string& screen, const std::string& nr) { return screen.find(nr) != std::string::npos; }

// Found by type and number (order 1) or journal and number (order 5): the
// record found becomes current, a miss leaves the record where it was
// unless soft seek is on; the order and the selected area stay.
TEST_F(FacLookupTest, ExistenceKeepsOrderAndArea) {
  struct Case {
    const char* expr;
    bool found;
    uint32_t recno;
    bool soft = false;
  } cases[] = {
      {"VF_FAC('FACT 000003')", true, 3},   {"VF_FAC('AVIZ 000005')", true, 5},
      {"VF_FAC('FACT 000099')", false, 4},  {"VF_FAC('MVF  000003')", false, 4},
      {"VF_FAC5('MVF  000003')", true, 3},  {"VF_FAC5('MVI  000005')", true, 5},
      {"VF_FAC5('MVF  000005')", false, 4}, {"VF_FAC5('FACT 000003')", false, 4},
      {"VF_FAC('AVIZ 000004')", false, 5, true},
  };
  dbf::Table* t = table("fac");
  ASSERT_TRUE(areas().select(areas().area_of("cf")).ok());
  const int area = areas().current();
  for (const Case& c : cases) {
    ASSERT_TRUE(t->set_order(2).ok() && t->go_to(4).ok());
    rt().settings().softseek = c.soft;
    EXPECT_EQ(rt().eval(c.expr).logical(), c.found) << c.expr;
    rt().settings().softseek = false;
    EXPECT_EQ(t->order(), 2) << c.expr;
    EXPECT_EQ(t->recno(), c.recno) << c.expr;
    EXPECT_EQ(areas().current(), area) << c.expr;
  }
}

TEST_F(FacLookupTest, ADamagedIndexEndsTheProgram) {
  H_CLOSEALIAS(AliasList{"fac"});
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    std::unique_ptr<dbf::Table> raw;
    ASSERT_TRUE(dbf::Table::open(dir_ + "FAC", {true, false}, &raw).ok());
    ASSERT_TRUE(raw->go_to(3).ok());
    ASSERT_TRUE(raw->put("NRFAC", Value("X00003")).ok());
    ASSERT_TRUE(raw->close().ok());
  }
  ASSERT_TRUE(H_USEALIAS(AliasList{"fac"}));
  try {
    (void)faclk::VF_FAC("FACT 000003");
    ADD_FAILURE() << "a record under another key was accepted";
  } catch (const ProgramEnd& e) {
    EXPECT_NE(e.message.find("Indecsii fisierului"), std::string::npos) << e.message;
    EXPECT_NE(e.message.find("distrusi !"), std::string::npos) << e.message;
  }
}

// Sums for formulas: total left, overdue at the date, the most days late
// and what is being collected; the partner given or the current
// document's client at its date.
TEST_F(FacLookupTest, FormulaSumsOfUncollectedInvoices) {
  struct Case {
    const char* what;
    const char* call;  // its outputs t, o, m, c
    const char* expected;
  } cases[] = {
      {"all, at the working date", "XF_SUMNEINC('F-1001', @t, @o, @m, @c)", "300.00/95.00/50/10.00"},
      {"kind and code without dash", "XF_SUMNEINC('F1001', @t, @o, @m, @c)", "300.00/95.00/50/10.00"},
      {"up to 1 March", "XF_SUMNEINC('F-1001', @t, @o, @m, @c, STOD('20250301'))", "275.00/70.00/20/10.00"},
      {"up to 10 February: 000001 is due on the 9th", "XF_SUMNEINC('F-1001', @t, @o, @m, @c, STOD('20250210'))",
       "70.00/70.00/1/10.00"},
      {"before any document", "XF_SUMNEINC('F-1001', @t, @o, @m, @c, STOD('20250101'))", "0.00/0.00/0/0.00"},
      {"another client", "XF_SUMNEINC('F-1002', @t, @o, @m, @c)", "60.00/0.00/0/0.00"},
      {"no such client", "XF_SUMNEINC('P-9999', @t, @o, @m, @c)", "0.00/0.00/0/0.00"},
  };
  for (const Case& c : cases) {
    for (const char* v : {"t", "o", "m", "c"}) {
      rt().make_public(v);
      rt().assign(v, Value::num(-1));
    }
    const Value r = rt().eval(c.call);
    const std::string got = rt().eval("LTRIM(STR(t)) + '/' + LTRIM(STR(o)) + '/' + LTRIM(STR(m)) + '/' + LTRIM(STR(c))").str();
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(r.n(), rt().eval("t").n()) << c.what;
  }
  // Without a partner: the current document's client up to its date.
  dbf::Table* t = table("fac");
  ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value("FACT 000003"), false).ok() && t->found());
  const faclk::Sums s = faclk::XF_SUMNEINC("", {});
  EXPECT_EQ(s.total, 275);
  EXPECT_EQ(s.overdue, 70);
}

// "NRFAC_INC_F2" stops the walk after that many collected invoices met
// since the last uncollected one; undefined or 0, no limit.
TEST_F(FacLookupTest, CollectedInvoicesLimitTheWalk) {
  struct Case {
    double limit;
    const char* numbers;
  } cases[] = {{0, "000011 000003 000001"}, {3, "000011"}, {4, "000011 000003 000001"}, {1, "000011"},
               {2, "000011"}};
  for (const Case& c : cases) {
    set_limit(c.limit);
    std::string got;
    for (const faclk::Uncollected& u : faclk::uncollected("F-1001   ", {}))
      got += (got.empty() ? "" : " ") + u.number;
    EXPECT_EQ(got, c.numbers) << c.limit;
  }
}

// The list window: a total row, then the client's invoices newest first
// with what is left, the days late at the working date and what is being
// collected; Enter gives .T., Esc .F.; the form's "F-1001" and the browse's
// current document name the client too.
TEST_F(FacLookupTest, TheUncollectedListShowsRowsAndTotal) {
  struct Case {
    const char* what;
    const char* call;
    std::vector<std::string> keys;
    bool result;
  } cases[] = {
      {"kind and code, Enter", "HLP_FACNEIN(2, 0, 20, 'F', '1001')", {"Enter"}, true},
      {"the form's client key, Esc", "HLP_FACNEIN('F-1001')", {"Esc"}, false},
      {"the current document's client", "HLP_FACNEIN()", {"Down", "Enter"}, true},
  };
  dbf::Table* t = table("fac");
  ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value("FACT 000001"), false).ok() && t->found());
  for (const Case& c : cases) {
    then(c.keys);
    EXPECT_EQ(rt().eval(c.call).logical(), c.result) << c.what;
    vb_->set_idle_hook(nullptr);
    const std::string s = first_screen();
    EXPECT_NE(s.find("Fact. neincasate: F-1001"), std::string::npos) << c.what << "\n" << s;
    EXPECT_NE(s.find("  Tip  Nr.fac     Data        De incasat    Zi intirz. Incasari in curs "), std::string::npos)
        << s;
    for (const char* row : {"TOTAL NEINCASAT/INC.CURS:            300,00                       10,00",
                            " FACT  000011  2025.03.20             25,00          6             0,00",
                            " FACT  000003  2025.02.20            205,00                        0,00",
                            " FACT  000001  2025.01.10             70,00         50            10,00"})
      EXPECT_NE(s.find(row), std::string::npos) << c.what << ": " << row << "\n" << s;
    for (const char* nr : {"000002", "000004", "000005", "000006", "000007", "000010"})
      EXPECT_FALSE(has_row(s, nr)) << c.what << ": " << nr;
  }
}

// HLP_FAC: the start, the filters a currency or a client sets, and the
// number typed back (with Enter when asked).
TEST_F(FacLookupTest, TheDocumentPickListFiltersAndTypesTheNumber) {
  struct Case {
    const char* what;
    const char* call;
    std::vector<std::string> keys;
    std::vector<const char*> shown, hidden;
    const char* typed;
  } cases[] = {
      {"journal and number, Enter", "HLP_FAC(2, 0, 20, .T., 'MVF', , '000003')", {"Enter"},
       {"Jurn.", "Nr.fac", "000003", "000004"}, {"000005"}, "^Y000003<Enter>"},
      {"one row down, no Enter asked", "HLP_FAC(2, 0, 20, .F., 'MVF', , '000003')", {"Down", "Enter"},
       {"000003"}, {"000005"}, "^Y000004"},
      {"a currency: invoices to collect in it", "HLP_FAC(2, 0, 20, .T., 'MVF', , , 'EUR')", {"Enter"},
       {"Cod lista ", "000011"}, {"000001", "000003", "000010"}, "^Y000011<Enter>"},
      {"a client, collection screen", "HLP_FAC(2, 0, 20, .T., 'MVF', , , , 'F1002', .T.)", {"Enter"},
       {" De inc.mon ", " De inc.lei ", "000007"}, {"000001", "000011"}, "^Y000007<Enter>"},
      {"the journal alone: its last invoice", "HLP_FAC(2, 0, 20, .T., 'MVF')", {"Enter"}, {"000011"}, {"000005"},
       "^Y000011<Enter>"},
      {"type and number", "HLP_FAC(2, 0, 20, .T., , 'AVIZ', '000005')", {"Enter"}, {"000005"}, {}, "^Y000005<Enter>"},
      {"Esc", "HLP_FAC(2, 0, 20, .T., 'MVF', , '000003')", {"Esc"}, {"000003"}, {}, ""},
  };
  for (const Case& c : cases) {
    then(c.keys);
    const bool chosen = rt().eval(c.call).logical();
    vb_->set_idle_hook(nullptr);
    EXPECT_EQ(chosen, *c.typed != 0) << c.what;
    const std::string s = first_screen();
    for (const char* x : c.shown) EXPECT_NE(s.find(x), std::string::npos) << c.what << ": " << x << "\n" << s;
    for (const char* x : c.hidden) EXPECT_EQ(s.find(x), std::string::npos) << c.what << ": " << x << "\n" << s;
    EXPECT_EQ(typed(), c.typed) << c.what;
  }
}

// HLP_FACTVAI: only MVF invoices with VAT on collection still unpaid.
TEST_F(FacLookupTest, TheVatOnCollectionListKeepsToItsInvoices) {
  then({"Enter"});
  EXPECT_TRUE(rt().eval("HLP_FACTVAI(2, 0, 20, .T.)").logical());
  vb_->set_idle_hook(nullptr);
  const std::string s = first_screen();
  EXPECT_NE(s.find(" TVA neexig "), std::string::npos) << s;
  EXPECT_NE(s.find("000001"), std::string::npos) << s;
  for (const char* nr : {"000003", "000005", "000011"}) EXPECT_EQ(s.find(nr), std::string::npos) << nr << "\n" << s;
  EXPECT_EQ(typed(), "^Y000001<Enter>");
}

// HLP_FACET starts on the working date (past the last document: the last
// one) and keys the number, without Enter, only when asked to.
TEST_F(FacLookupTest, TheTransportListTypesTheNumberOnlyWhenAsked) {
  struct Case {
    const char* call;
    std::vector<std::string> keys;
    bool chosen;
    const char* typed;
  } cases[] = {
      {"HLP_FACET(2, 0, 20, .T.)", {"Enter"}, true, "^Y000011"},
      {"HLP_FACET(2, 0, 20, .T.)", {"Up", "Enter"}, true, "^Y000010"},
      {"HLP_FACET(2, 0, 20, .F.)", {"Enter"}, true, ""},
      {"HLP_FACET(2, 0, 20, .T.)", {"Esc"}, false, ""},
  };
  for (const Case& c : cases) {
    then(c.keys);
    EXPECT_EQ(rt().eval(c.call).logical(), c.chosen) << c.call;
    vb_->set_idle_hook(nullptr);
    const std::string s = first_screen();
    for (const char* h : {"MasaB BRF", "Valoare BRFR", "Faza", "EtSt", "FacSt"})
      EXPECT_NE(s.find(h), std::string::npos) << h << "\n" << s;
    EXPECT_EQ(typed(), c.typed) << c.call;
  }
}

// The collection screens' list leaves out the journal below 91 columns
// and the type too below 85.
TEST_F(FacLookupTest, NarrowScreensLeaveOutJournalAndType) {
  struct Case {
    int cols;
    bool journal, type;
  } cases[] = {{84, false, false}, {85, false, true}, {90, false, true}, {91, true, true}};
  for (const Case& c : cases) {
    use_screen(c.cols);
    then({"Esc"});
    (void)rt().eval("HLP_FAC(2, 0, 20, .T., 'MVF', , , , 'F1001', .T.)");
    vb_->set_idle_hook(nullptr);
    const std::string s = first_screen();
    ASSERT_NE(s.find(" De inc.lei "), std::string::npos) << c.cols << "\n" << s;
    EXPECT_EQ(s.find("Jurn.") != std::string::npos, c.journal) << c.cols << "\n" << s;
    EXPECT_EQ(s.find(" Tip ") != std::string::npos, c.type) << c.cols << "\n" << s;
  }
}

}  // namespace
}  // namespace vd::faclktest
