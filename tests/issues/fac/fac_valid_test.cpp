// Issue validation: the stock the lines take out of their lots and the
// totals the type's scripts leave in the header, the state changes of the
// state table in sequence, the negative-stock rule, the scripts' veto,
// the header's mapping from the variables, every refusal with its message
// and nothing changed, and a collection asked for without the cash module.
#include <cmath>
#include <functional>

#include "framework/commands/prgexec.h"
#include "framework/data/hlog.h"
#include "platform/dbf/env/env.h"
#include "tests/issues/fac/fac_valid_fixture.h"
#include "tests/support/damaged_files.h"
#include "tests/support/script_abandon.h"

namespace vd::facvalidtest {
namespace {

// The event log's last entry: table, phase and text.
std::string last_log_entry(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + schema::hlog().file, {false, true}, &t).ok()) return "(no log)";
  std::string last = "(empty)";
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value alias, phase, what;
    (void)t->get("SC01", &alias);
    (void)t->get("SD02", &phase);
    (void)t->get("SD03", &what);
    last = xb::text::trim(alias.str()) + " " + phase.str() + " " + xb::text::trim(what.str());
  }
  (void)t->close();
  return last;
}

Value doc(const std::string& dir, const char* type, const char* number, const char* name) {
  return field(dir, schema::fac(), {{"TIP", type}, {"NRFAC", number}}, name);
}

double issued(const std::string& dir, const char* nrtran) {
  return num(field(dir, schema::lotm(), {{"NRTRAN", nrtran}}, "IESIRI"));
}

bool journal_left(const std::string& dir) { return std::filesystem::exists(dir + "JURNAL/JURMARFA.JUR"); }

void no_errors(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) EXPECT_NE(l.rfind("***", 0), 0u) << l;
}

struct LotAfter {
  const char* nrtran;
  double iesiri;
};

struct GoldenCase {
  const char* name;
  const char* type;
  const char* number;
  const char* state;
  const char* stare;  // stored after
  std::vector<LotAfter> lots;
  double valliv, valicm, valinc, valinr, valpla;
  const char* log;
  bool upd_id;
};

TEST_F(FacValidTest, TheLotsGiveUpTheQuantitiesAndTheHeaderTakesTheScriptsTotals) {
  const GoldenCase cases[] = {
      {"a plain final invoice", "FV", "000001", "V  ", "V  ", {{"260001", 30}}, 200, 18, 218, 120, 0,
       "Validare finala", true},
      {"several lots of two articles", "FV", "000002", "V  ", "V  ", {{"260001", 15}, {"260002", 30}, {"260003", 2}},
       440, 45.6, 485.6, 265, 0, "Validare finala", true},
      {"a return: the quantity comes back, the return settles itself", "FR", "000001", "V  ", "V  ",
       {{"260001", 8}}, -20, -1.8, -21.8, -12, -21.8, "Validare finala", true},
      {"a proforma invoice moves no stock", "FV", "000003", "P  ", "P  ", {{"260002", 0}}, 100, 9, 109, 65, 0,
       "Validare proforma", true},
      {"VAT on collection on an invoice to collect", "FV", "000004", "V  ", "V  ", {{"260002", 4}}, 40, 3.6, 43.6,
       26, 0, "Validare finala", true},
      {"a calculation: totals only, no state, no stamp", "FV", "000001", "C  ", "   ", {{"260001", 10}}, 200, 18,
       218, 120, 0, "Calcul", false},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    start();
    const std::vector<std::string> lines = validate(c.type, c.number, c.state);
    stop();
    no_errors(lines);
    EXPECT_EQ(text(doc(dir_, c.type, c.number, "STARE")), c.stare);
    for (const LotAfter& l : c.lots) EXPECT_NEAR(issued(dir_, l.nrtran), l.iesiri, 1e-9) << l.nrtran;
    EXPECT_NEAR(num(doc(dir_, c.type, c.number, "VALLIV")), c.valliv, 1e-9);
    EXPECT_NEAR(num(doc(dir_, c.type, c.number, "VALICM")), c.valicm, 1e-9);
    EXPECT_NEAR(num(doc(dir_, c.type, c.number, "VALINC")), c.valinc, 1e-9);
    EXPECT_NEAR(num(doc(dir_, c.type, c.number, "VALINR")), c.valinr, 1e-9);
    EXPECT_NEAR(num(doc(dir_, c.type, c.number, "VALPLA")), c.valpla, 1e-9);
    EXPECT_EQ(num(doc(dir_, c.type, c.number, "NB_UPD")), 1);
    EXPECT_EQ(last_log_entry(dir_), std::string("fac > ") + c.log);
    const std::string id = text(doc(dir_, c.type, c.number, "UPD_ID"));
    if (c.upd_id) EXPECT_EQ(id.rfind("V     -2", 0), 0u) << id;
    else EXPECT_EQ(xb::text::trim(id), "");
    // A final validation dated from 2014 on keeps no VAT due date.
    EXPECT_TRUE(doc(dir_, c.type, c.number, "DSCADTVA").date().empty());
    EXPECT_FALSE(journal_left(dir_));
    rebuild();
  }
}

// The return's invoice: its collected amount moves by the return's total
// and it is marked as returned; cancelling the return moves it back.
TEST_F(FacValidTest, AReturnMovesItsInvoicesCollectedAmountAndItsCancellationMovesItBack) {
  start();
  no_errors(validate("FR", "000001", "V  "));
  stop();
  EXPECT_NEAR(num(doc(dir_, "FV", "000001", "VALPLA")), 21.8, 1e-9);
  EXPECT_EQ(text(doc(dir_, "FV", "000001", "NRSEC")), "000001");
  EXPECT_EQ(num(doc(dir_, "FV", "000001", "NB_UPD")), 1);
  start();
  no_errors(validate("FR", "000001", "   "));
  stop();
  EXPECT_NEAR(num(doc(dir_, "FV", "000001", "VALPLA")), 0, 1e-9);
  EXPECT_NEAR(num(doc(dir_, "FR", "000001", "VALPLA")), 0, 1e-9);
  EXPECT_NEAR(issued(dir_, "260001"), 10, 1e-9);
}

struct Step {
  const char* state;
  double iesiri;  // of lot 260002 after
  const char* stare;
};

// The state table walked: a proforma then final invoice issues its stock
// once; cancelling a proforma moves nothing; cancelling a final one gives
// every lot back exactly as it was.
TEST_F(FacValidTest, StateChangesMoveTheStockOnlyIntoAndOutOfTheFinalState) {
  struct Sequence {
    const char* name;
    const char* number;
    std::vector<Step> steps;
  };
  const Sequence sequences[] = {
      {"proforma, final, cancelled", "000003", {{"P  ", 0, "P  "}, {"V  ", 10, "V  "}, {"   ", 0, "   "}}},
      {"proforma cancelled", "000003", {{"P  ", 0, "P  "}, {"   ", 0, "   "}}},
      {"final twice over three lots, cancelled", "000002", {{"V  ", 30, "V  "}, {"   ", 0, "   "}}},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.name);
    const std::vector<std::string> lots_before = dump(dir_, schema::lotm(), {"NB_UPD"});
    for (const Step& step : s.steps) {
      SCOPED_TRACE(step.state);
      start();
      no_errors(validate("FV", s.number, step.state));
      stop();
      EXPECT_NEAR(issued(dir_, "260002"), step.iesiri, 1e-9);
      EXPECT_EQ(text(doc(dir_, "FV", s.number, "STARE")), step.stare);
    }
    EXPECT_EQ(dump(dir_, schema::lotm(), {"NB_UPD"}), lots_before);
    EXPECT_EQ(last_log_entry(dir_), "fac > Anulare");
    rebuild();
  }
}

// Enter on each of the five totals accepts the window.
constexpr const char* kThroughTotals = "Enter Enter Enter Enter Enter";

struct NegativeCase {
  const char* name;
  const char* number;
  Value neg;
  bool batch;
  std::vector<std::string> answers;  // outside batch mode
  bool validated;
  const char* message;  // shown ("" none looked for)
  bool asked;
};

// Invoice 000005 takes 8 of a lot of 5; 000006 takes 3 of a lot received
// with nothing, which is never questioned.
TEST_F(FacValidTest, NegativeStockIsRefusedAskedOrAllowedAsTheCallerSays) {
  const char* abandon = "Marfa:A19 stoc negativ:      -3.000 ABANDON !";
  const NegativeCase cases[] = {
      {"refused", "000005", Value(false), true, {}, false, abandon, false},
      {"asked, in batch mode nobody answers", "000005", Value(), true, {}, false, abandon, false},
      {"allowed", "000005", Value(true), true, {}, true, "", false},
      {"asked and refused", "000005", Value(), false, {"\"N\""}, false, "", true},
      {"asked and accepted, totals saved", "000005", Value(), false, {"\"D\"", kThroughTotals, "\"D\""}, true, "", true},
      {"a lot received with nothing", "000006", Value(false), true, {}, true, "", false},
  };
  for (const NegativeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lots_before = dump(dir_, schema::lotm());
    start(c.batch);
    std::string screens;
    std::vector<std::string> lines;
    if (c.batch) lines = validate("FV", c.number, "V  ", c.neg);
    else screens = answered("FV", c.number, "V  ", c.answers, c.neg);
    stop();
    if (*c.message) {
      EXPECT_TRUE(shown(lines, c.message)) << testing::PrintToString(lines);
    }
    EXPECT_EQ(screens.find("stoc negativ:      -3.000 Acceptati ?") != std::string::npos, c.asked) << screens;
    EXPECT_EQ(text(doc(dir_, "FV", c.number, "STARE")), c.validated ? "V  " : "   ");
    if (c.validated) EXPECT_NE(dump(dir_, schema::lotm()), lots_before);
    else EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
    EXPECT_FALSE(journal_left(dir_));
    rebuild();
  }
}

// The totals window shows what the scripts computed and accepts them as
// they stand; leaving it or not saving abandons the validation.  A currency document takes its currency
// total there, and the sale total follows at its rate.
TEST_F(FacValidTest, TheTotalsWindowMustBeSaved) {
  struct WindowCase {
    const char* name;
    const char* type;
    const char* number;
    std::vector<std::string> answers;
    std::vector<const char*> rows;  // shown
    const char* stare;
    double dolliv, valvin;
  };
  const std::vector<const char*> lei = {"Total livrare:                    200.00", "Total TVA:                         18.00",
                                        "Total vinzare:", "Total valoare contabila:          120.00"};
  const WindowCase cases[] = {
      {"saved", "FV", "000001", {kThroughTotals, "\"D\""}, lei, "V  ", 0, 200},
      {"accepted at once with Ctrl-W", "FV", "000001", {"Ctrl-W", "\"D\""}, lei, "V  ", 0, 200},
      {"not saved", "FV", "000001", {kThroughTotals, "\"N\""}, lei, "   ", 0, 0},
      {"left", "FV", "000001", {"Esc"}, lei, "   ", 0, 0},
      {"in currency", "CUR", "000013", {"Ctrl-Y \"8\" Enter Enter", "\"D\""},
       {"Total livrare in valuta:", "Total livrare in lei:              40.00", "Total accize:", "Total TVA:"}, "V  ",
       8, 40.8},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    change(dir_, schema::fac(), {{"TIP", "CUR"}}, {{"MONEDA", Value("EUR")}, {"CURS", Value::num(5.1, 6)}});
    start(false);
    const std::string screens = answered(c.type, c.number, "V  ", c.answers);
    stop();
    for (const char* row : c.rows) EXPECT_NE(screens.find(row), std::string::npos) << row << "\n" << screens;
    EXPECT_EQ(text(doc(dir_, c.type, c.number, "STARE")), c.stare);
    EXPECT_NEAR(num(doc(dir_, c.type, c.number, "DOLLIV")), c.dolliv, 1e-9);
    EXPECT_NEAR(num(doc(dir_, c.type, c.number, "VALVIN")), c.valvin, 1e-9);
    rebuild();
  }
}

TEST_F(FacValidTest, AScriptBlankingTheStateRollsEverythingBackSilently) {
  const std::vector<std::string> fac_before = dump(dir_, schema::fac());
  const std::vector<std::string> lines_before = dump(dir_, schema::facr());
  const std::vector<std::string> lots_before = dump(dir_, schema::lotm());
  start();
  const std::vector<std::string> lines = validate("VETO", "000007", "V  ");
  stop();
  no_errors(lines);
  EXPECT_EQ(dump(dir_, schema::fac()), fac_before);
  EXPECT_EQ(dump(dir_, schema::facr()), lines_before);
  EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
  EXPECT_FALSE(journal_left(dir_));
}

// Each header field from its variable; VAT and excise totals from the VAT
// ones with VAT, the ICM and excise ones without.
TEST_F(FacValidTest, TheHeaderIsWrittenFromTheScriptsVariablesByOneTable) {
  struct Mapped {
    const char* field;
    Value with_vat, without_vat;
  };
  const Mapped fields[] = {
      {"VALINC", Value::num(1.01), Value::num(1.01)},    {"DOLINC", Value::num(2.02), Value::num(2.02)},
      {"VALVIN", Value::num(3.03), Value::num(3.03)},    {"VALLIV", Value::num(4.04), Value::num(4.04)},
      {"DOLLIV", Value::num(5.05), Value::num(5.05)},    {"VALPLA", Value::num(6.06), Value::num(6.06)},
      {"DOLPLA", Value::num(7.07), Value::num(7.07)},    {"INCCURS", Value::num(8.08), Value::num(8.08)},
      {"VALINR", Value::num(9.09), Value::num(9.09)},    {"VALICM", Value::num(10.10), Value::num(11.11)},
      {"VALACC", Value::num(12.12), Value::num(13.13)},  {"CONT", Value("4112"), Value("4112")},
      {"TVAIBENEF", Value("N"), Value("N")},             {"CODL", Value("FX"), Value("FX")},
      {"OPTVA", Value("1Ab"), Value("1Ab")},             {"NRCMD", Value("CMD7"), Value("CMD7")},
      {"CENTDOC", Value("C1"), Value("C1")},             {"DSCAD", Value(day(2026, 4, 19)), Value(day(2026, 4, 19))},
      {"ETMASA", Value::num(14.5), Value::num(14.5)},    {"ETVLIV", Value::num(15.15), Value::num(15.15)},
      {"EF_TIP", Value("E1"), Value("E1")},              {"ET_TIP", Value("T1"), Value("T1")},
  };
  start();
  no_errors(validate("MAP", "000010", "V  "));
  no_errors(validate("MAP", "000011", "V  "));
  stop();
  for (const char* number : {"000010", "000011"}) {
    for (const Mapped& m : fields) {
      SCOPED_TRACE(std::string(number) + " " + m.field);
      const Value want = std::string(number) == "000010" ? m.with_vat : m.without_vat;
      const Value got = doc(dir_, "MAP", number, m.field);
      if (want.is_number()) EXPECT_NEAR(num(got), want.n(), 1e-9);
      else if (want.is_date()) EXPECT_EQ(got.is_date() ? got.date().dtos() : "", want.date().dtos());
      else EXPECT_EQ(xb::text::trim(text(got)), want.str());
    }
  }
}

// The line rewritten from the variables: an exempt VAT operation sells at
// the delivery price without VAT, a line whose article's rate changed takes
// the new rate, a document without VAT keeps no VAT base.
TEST_F(FacValidTest, TheLinesAreRewrittenWithTheRatesTheVatRulesGive) {
  struct LineCase {
    const char* name;
    const char* type;
    const char* number;
    std::function<void(const std::string&)> change_db;
    double icm, puvin, vbaza, vtva;
    const char* tvapoz;
  };
  const LineCase cases[] = {
      {"as entered", "FV", "000001", nullptr, 9, 10.9, 200, 18, "AR"},
      {"an exempt operation", "FV", "000001",
       [](const std::string& d) { change(d, schema::fac(), {{"TIP", "FV"}, {"NRFAC", "000001"}}, {{"OPTVA", Value("1Ab")}}); },
       0, 10, 200, 0, "AR"},
      {"the article's rate changed", "FV", "000001",
       [](const std::string& d) { change(d, schema::facr(), {{"TIP", "FV"}, {"NRFAC", "000001"}}, {{"TVAN", Value::num(19, 2)}}); },
       19, 11.9, 200, 38, "AR"},
      {"a document without VAT", "MAP", "000011", nullptr, 0, 10, 0, 0, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.change_db) c.change_db(dir_);
    start();
    no_errors(validate(c.type, c.number, "V  "));
    stop();
    const std::map<std::string, std::string> key{{"TIP", c.type}, {"NRFAC", c.number}};
    EXPECT_NEAR(num(field(dir_, schema::facr(), key, "ICM")), c.icm, 1e-9);
    EXPECT_NEAR(num(field(dir_, schema::facr(), key, "PUVIN")), c.puvin, 1e-9);
    EXPECT_NEAR(num(field(dir_, schema::facr(), key, "VBAZA")), c.vbaza, 1e-9);
    EXPECT_NEAR(num(field(dir_, schema::facr(), key, "VTVA")), c.vtva, 1e-9);
    EXPECT_EQ(xb::text::trim(text(field(dir_, schema::facr(), key, "TVAPOZ"))), c.tvapoz);
    EXPECT_EQ(num(field(dir_, schema::facr(), key, "NB_UPD")), 1);
    rebuild();
  }
}

// Inside an outer journaled update the failure is left to the outer run:
// the running script is abandoned and its roll-back restores what the
// validation wrote.
TEST_F(FacValidTest, ANestedValidationLeavesTheRollBackToTheOuterUpdate) {
  const std::vector<std::string> fac_before = dump(dir_, schema::fac());
  const std::vector<std::string> lots_before = dump(dir_, schema::lotm());
  start();
  ASSERT_EQ(H_BEGTRANSACTION("JURMARFA"), std::optional<bool>(true));
  (void)validate("FV", "000001", "V  ");  // written, the outer update still open
  EXPECT_EQ(current_transaction(), "JURMARFA");
  // Refused before it writes, and after it wrote the first line.
  EXPECT_EQ(vdtest::abandon_code([&] { (void)validate("NONE", "000012", "V  "); }), "A") << "the caller was not abandoned";
  EXPECT_EQ(vdtest::abandon_code([&] { (void)validate("FV", "000009", "V  "); }), "A") << "the caller was not abandoned";
  EXPECT_TRUE(shown(batch_lines(), "Lotul de stoc 269999 - A09 - D1 nu exista !"));
  EXPECT_EQ(H_ROLLBACKTRANSACTION(), std::optional<bool>(true));
  stop();
  EXPECT_EQ(dump(dir_, schema::fac()), fac_before);
  EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
}

// The type's lot filter over the one in force, and the one in force given
// back, stepping off a lot it hides.
TEST_F(FacValidTest, TheTypesLotFilterIsPutOnAndTakenOff) {
  start();
  dbf::Table* lots = areas().table(areas().area_of("lotm"));
  ASSERT_NE(lots, nullptr);
  ASSERT_TRUE(lots->set_filter("CODMAT = 'A19'").ok());
  buffer("XF_FILTLOT", Value("STOCI >"));  // not an expression: nothing changes
  EXPECT_TRUE(FAC_LOTMFILT());
  EXPECT_EQ(lots->filter_text(), "CODMAT = 'A19'");
  buffer("XF_FILTLOT", Value("STOCI > 60"));
  EXPECT_TRUE(FAC_LOTMFILT());
  EXPECT_EQ(lots->filter_text(), "STOCI > 60");
  EXPECT_EQ(rt().eval("XF_FILTLOT0").str(), "CODMAT = 'A19'");
  ASSERT_TRUE(lots->set_order(1).ok() && lots->go_top().ok());
  EXPECT_EQ(lots->recno(), 1u);  // 260001, hidden by the filter given back
  EXPECT_TRUE(FAC_TERMINARE());
  EXPECT_EQ(lots->filter_text(), "CODMAT = 'A19'");
  Value nrtran;
  (void)lots->get("NRTRAN", &nrtran);
  EXPECT_EQ(text(nrtran), "260003");
  stop();
}

// GET_ANAFWSSTATUS stand-in: its answer comes from ANAF_ANSWER, an array
// {result, active, payer, on collection, error, queried}.
Value fake_anaf(xb::Args& a) {
  const Value ans = rt().eval("ANAF_ANSWER");
  for (size_t i = 1; i <= 5; ++i) a.set_ref(2 + i, ans.arr()[i]);
  return ans.arr()[0];
}

Value anaf(bool ok, const char* active, const char* payer, const char* collect, const char* err = "") {
  return Value::array({Value(ok), Value(active), Value(payer), Value(collect), Value(err), Value(true)});
}

// The client's status warns and never stops a validation; a calculation
// does not ask for it.
TEST_F(FacValidTest, TheClientsStatusOnlyWarns) {
  struct StatusCase {
    const char* name;
    const char* state;
    Value answer;  // NIL: the query is not in the program; "own": the program's own query
    std::vector<const char*> shown_texts;
    const char* absent;
    const char* log;
  };
  const char* unavailable = "Interogarea starii TVA a partenerului nu este disponibila !";
  const StatusCase cases[] = {
      {"an inactive client", "V  ", anaf(true, "N", "D", "N"), {"Partener inactiv !"}, "",
       "Validare finala -cu consultare stare pe ANAF"},
      {"on collection without being a payer, with RO", "V  ", anaf(true, "D", "N", "D"),
       {"Partener cu TVA la incasare dar neplatitor TVA!", "Partenerul neplatitor TVA si CIF cu RO !"}, "",
       "Validare finala -cu consultare stare pe ANAF"},
      {"a failed query shows its text", "P  ", anaf(false, " ", " ", " ", "Serviciu indisponibil"),
       {"Serviciu indisponibil"}, "", "Validare proforma -cu consultare stare pe ANAF"},
      {"the program's own query, no command of the site to ask the service: the state from the fiscal code",
       "P  ", Value("own"), {}, unavailable, "Validare proforma"},
      {"no query in the program", "V  ", Value(), {unavailable}, "", "Validare finala"},
      {"a calculation asks nothing", "C  ", Value(), {}, unavailable, "Calcul"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    const bool own = c.answer.is_string() && c.answer.str() == "own";
    start();
    if (own) {
      ASSERT_NE(rt().registry().find("GET_ANAFWSSTATUS"), nullptr);
    } else if (c.answer.is_nil()) {
      rt().registry().add("GET_ANAFWSSTATUS", nullptr);
    } else {
      rt().registry().add("GET_ANAFWSSTATUS", fake_anaf);
      buffer("ANAF_ANSWER", c.answer);
    }
    const std::vector<std::string> lines = validate("FV", "000001", c.state);
    stop();
    for (const char* t : c.shown_texts) EXPECT_TRUE(shown(lines, t)) << t << testing::PrintToString(lines);
    for (const std::string& l : lines) EXPECT_TRUE(!*c.absent || l.find(c.absent) == std::string::npos) << l;
    EXPECT_EQ(last_log_entry(dir_), std::string("fac > ") + c.log);
    rebuild();
  }
}

// On the screen, the clerk having typed ahead through the totals window:
// the service missing or failing is a notice, shown its seconds with the warning beep, that waits
// for no key; what the service says of the client is a warning that waits
// for a key pressed after it appeared (or its seconds).  Either way the
// keys typed ahead are all left, in order, for what comes after.
TEST_F(FacValidTest, TheStatusNoticesAndWarningsTakeNoKeyTypedAhead) {
  struct Case {
    const char* name;
    Value answer;       // NIL: the query is not in the program
    const char* waited;  // the bottom row while waiting for a key ("" none)
  } cases[] = {
      {"no query in the program", Value(), ""},
      {"a failed query", anaf(false, " ", " ", " ", "Serviciu indisponibil"), ""},
      {"an inactive client", anaf(true, "N", "D", "N"), "Partener inactiv ! ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(false);
    if (c.answer.is_nil()) {
      rt().registry().add("GET_ANAFWSSTATUS", nullptr);
    } else {
      rt().registry().add("GET_ANAFWSSTATUS", fake_anaf);
      buffer("ANAF_ANSWER", c.answer);
    }
    std::string waited;
    vb_->set_idle_hook([&](con::VirtualBackend& b) { waited += xb::text::trim(b.shown_row(24)); });
    ASSERT_TRUE(go_doc("FV", "000001"));
    // The totals window accepted and saved, then the next keys.
    vb_->push_script("Ctrl-W \"D\" \"a\" \"b\" Esc");
    const int64_t start_ms = vb_->fake_clock().now_ms();
    EXPECT_TRUE(FAC_VALID("V  ", Value()));
    vb_->set_idle_hook(nullptr);
    EXPECT_EQ(waited, c.waited);
    EXPECT_GE(vb_->fake_clock().now_ms() - start_ms, 3000);  // shown its seconds
    ASSERT_FALSE(vb_->tones().empty());
    EXPECT_EQ(vb_->tones().back().first, 300);
    std::vector<int> after;
    while (int key = con::console().inkey(con::Wait::none())) after.push_back(key);
    EXPECT_EQ(after, (std::vector<int>{'a', 'b', 27}));
    stop();
    rebuild();
  }
}

// Before 2014 a final validation keeps the date the VAT falls due: the
// document date, or with VAT on collection the term after it moved past
// non-working days.
TEST_F(FacValidTest, BeforeTwoThousandFourteenTheVatDueDateIsKept) {
  struct DueCase {
    const char* optva;
    const char* state;
    xb::Date due;
  };
  const DueCase cases[] = {
      {"1Aa", "V  ", day(2013, 12, 10)},
      {"1Iz", "V  ", day(2014, 3, 11)},  // the day after the term of 90 days
      {"1Aa", "P  ", xb::Date{}},
  };
  for (const DueCase& c : cases) {
    SCOPED_TRACE(std::string(c.optva) + c.state);
    change(dir_, schema::fac(), {{"TIP", "FV"}, {"NRFAC", "000001"}},
           {{"DATAFAC", Value(day(2013, 12, 10))}, {"OPTVA", Value(c.optva)}});
    ASSERT_TRUE(vdtest::set_company_month(dir_, 2013, 12, "N  ").ok());
    start();
    rt().assign("DATAMARFA", Value(day(2013, 12, 1)));
    rt().assign("DATAARHIVA", Value(day(2013, 11, 30)));
    no_errors(validate("FV", "000001", c.state));
    stop();
    const Value due = doc(dir_, "FV", "000001", "DSCADTVA");
    EXPECT_EQ(due.is_date() ? due.date().dtos() : "?", c.due.dtos());
    rebuild();
  }
}

// The type's initialisation fills the allowed VAT operations and the lot
// filter; a document whose type is gone is refused.
TEST_F(FacValidTest, TheTypesInitialisationFillsTheAllowedCodesAndTheLotFilter) {
  struct Case {
    const char* type;
    const char* number;
    bool result;
    const char* codes;  // XF_LOPTVA joined by "," after the call
    const char* filter;
  };
  const Case cases[] = {{"FV", "000001", true, "1Aa,1Iz", "STOCI > 60"}, {"NONE", "000012", false, "<none>", ""}};
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    H_SETBAT(false);
    H_SETBAT(true);
    ASSERT_TRUE(go_doc(c.type, c.number));
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("XF_LOPTVA", Value("<none>"));
    rt().make_private("XF_FILTLOT", Value(""));
    EXPECT_EQ(rt().eval("FAC_INITIALIZARE()").logical(), c.result);
    const Value codes = rt().eval("XF_LOPTVA");
    std::string joined;
    if (codes.is_array()) {
      for (const Value& v : codes.arr()) joined += (joined.empty() ? "" : ",") + v.str();
    } else {
      joined = codes.str();
    }
    EXPECT_EQ(joined, c.codes);
    EXPECT_TRUE(rt().eval("FAC_LOTMFILT()").logical());
    EXPECT_EQ(areas().table(areas().area_of("lotm"))->filter_text(), c.filter);
    EXPECT_TRUE(rt().eval("FAC_TERMINARE()").logical());
    EXPECT_EQ(areas().table(areas().area_of("lotm"))->filter_text(), "");
    if (!c.result) {
      EXPECT_TRUE(shown(batch_lines(), "Tip document inexistent ! Validare/anulare interzisa"));
    }
  }
  stop();
}

struct RefusalCase {
  const char* name;
  const char* type;
  const char* number;
  const char* state;
  const char* message;
  std::function<void(const std::string&)> change_db = nullptr;  // the files before the run
  std::function<void()> change_vars = nullptr;                   // the buffer or the month just before it
};

void add_collection(const std::string& dir, const char* number, double tvaip) {
  ASSERT_TRUE(vdinit::add_records(dir + "USER/", inc(),
                                  {{{"NRJUR", Value("MIC")}, {"NRFILA", Value("260001")}, {"NRFAC", Value(number)},
                                    {"TIPFACT", Value(" ")}, {"STARE", Value("VF ")}, {"TVAIP", Value::num(tvaip, 2)},
                                    {"SUMA", Value::num(10, 2)}}})
                  .ok());
}

// Refused before or inside the update: the message once, and the
// documents, lines and lots as they were.
TEST_F(FacValidTest, EveryRefusalShowsItsMessageAndLeavesTheTablesAsTheyWere) {
  auto set = [](const char* name, Value v) { return [name, v] { rt().assign(name, v); }; };
  auto invoice = [](std::vector<std::pair<const char*, Value>> f) {
    return [f](const std::string& d) { change(d, schema::fac(), {{"TIP", "FV"}, {"NRFAC", "000001"}}, f); };
  };
  const RefusalCase cases[] = {
      {"no working month", "FV", "000001", "V  ", "Luna curenta nu este definita !", nullptr,
       set("DATAMARFA", Value(xb::Date{}))},
      {"the type does not exist", "NONE", "000012", "V  ", "Tip document inexistent ! Validare/anulare interzisa"},
      {"another station changed the document", "FV", "000001", "V  ",
       "Modificari de alt utilizator ! VALIDARE/ANULARE ABANDONATA", nullptr, set("FAC_NB_UPD", Value::num(3))},
      {"the date is within the archive", "FV", "000001", "V  ", "Data <= data arhiva. Validare/anulare interzisa",
       nullptr, set("DATAARHIVA", Value(day(2026, 3, 10)))},
      {"the date is outside the working month", "FV", "000001", "   ",
       "Data nu este in Luna Curenta, F6 - modificare luna curenta", nullptr, set("DATAMARFA", Value(day(2026, 4, 1)))},
      {"a currency invoice with a validated collection", "FV", "000001", "V  ",
       "Exista incasari. Validare/anulare interzisa", [invoice](const std::string& d) {
         invoice({{"MONEDA", Value("EUR")}})(d);
         add_collection(d, "000001", 0);
       }},
      {"a validated return of the invoice", "FV", "000001", "   ",
       "Factura de retur atasata. Validare/anulare interzisa",
       [](const std::string& d) { change(d, schema::fac(), {{"TIP", "FR"}, {"NRFAC", "000001"}}, {{"STARE", Value("V  ")}}); }},
      {"a return of an invoice that is not there", "FR", "000002", "V  ",
       "Factura de referinta absenta. Validare/anulare interzisa"},
      {"a return of a revalued invoice", "FR", "000001", "V  ",
       "Factura de referinta reevaluata. Validare/anulare interzisa", invoice({{"VALREV", Value::num(5, 2)}})},
      {"a return of an invoice with VAT on collection", "FR", "000001", "V  ",
       "Factura cu TVA la incasare nu admite retur !", invoice({{"OPTVA", Value("1Iz")}})},
      {"the second line's lot is gone, after the first was written", "FV", "000009", "V  ",
       "Lotul de stoc 269999 - A09 - D1 nu exista !"},
      {"VAT on collection on a document not to collect", "FV", "000004", "V  ",
       "Operatia TVA la incasare, documentul trebuie sa fie incasabil !",
       [](const std::string& d) { change(d, schema::fac(), {{"TIP", "FV"}, {"NRFAC", "000004"}}, {{"CODL", Value(" ")}}); }},
      {"collections with VAT on collection, the invoice without it", "FV", "000001", "V  ",
       "Factura a fost cu TVA la incasare, anulati incasarile/fact.retur aferente !",
       [](const std::string& d) { add_collection(d, "000001", 5); }},
      {"collections without VAT on collection, the invoice with it", "FV", "000004", "V  ",
       "Factura a fost fara TVA la incasare, anulati incasarile aferente !",
       [](const std::string& d) { add_collection(d, "000004", 0); }},
      {"the company's status is not known", "FV", "000001", "V  ", "Perioada incorect definita",
       [](const std::string& d) {
         ASSERT_TRUE(vdtest::set_company_month(d, 2026, 3, "X  ").ok());
       }},
      {"an unfinished update of another run", "FV", "000001", "V  ",
       "Tranzactie JURMARFA neterminata ! ABANDONARE Validare/Anulare", [](const std::string& d) {
         ASSERT_TRUE(
             jrn::create_file(dbf::Env::posix(), d + "JURNAL/JURMARFA.JUR", {"01", "M", "10/03/26", "10:30"}).ok());
       }},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.change_db) c.change_db(dir_);
    const std::vector<std::string> fac_before = dump(dir_, schema::fac());
    const std::vector<std::string> lines_before = dump(dir_, schema::facr());
    const std::vector<std::string> lots_before = dump(dir_, schema::lotm());
    const bool journal_before = journal_left(dir_);
    start();
    ASSERT_TRUE(go_doc(c.type, c.number));
    if (c.change_vars) c.change_vars();
    H_SETBAT(false);
    H_SETBAT(true);
    EXPECT_TRUE(FAC_VALID(c.state));
    const std::vector<std::string> lines = batch_lines();
    stop();
    EXPECT_TRUE(shown(lines, c.message)) << testing::PrintToString(lines);
    EXPECT_EQ(dump(dir_, schema::fac()), fac_before);
    EXPECT_EQ(dump(dir_, schema::facr()), lines_before);
    EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
    EXPECT_EQ(journal_left(dir_), journal_before);
    rebuild();
  }
}

// An index of the lines damaged in its body (the lines are read by it),
// or a lot whose issued quantity holds letters: the validation is refused
// naming the file and its remedy, instead of going on over no lines or a
// quantity of 0, and stores nothing.
TEST_F(FacValidTest, ADamagedLinesIndexOrLotRecordRefusesTheValidationByName) {
  const vdtest::DamageCase cases[] = {
      {"the lines' index overwritten from its middle", [](const std::string& d) { vdtest::overwrite(d + "FACRP.NTX", std::string::npos); },
       {"Indexul FACRP.NTX este deteriorat", "Refaceti indecsii (Reindexare baza de date)."}},
      {"letters in a lot's issued quantity",
       [](const std::string& d) { vdtest::overwrite(d + "LOTM.DBF", vdtest::field_offset(d + "LOTM.DBF", 1, "IESIRI"), 3); },
       {"Fisierul LOTM.DBF este deteriorat", "campul IESIRI contine"}},
  };
  for (const vdtest::DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage(dir_);
    const std::vector<std::string> fac_before = dump(dir_, schema::fac());
    const std::vector<std::string> lines_before = dump(dir_, schema::facr());
    const std::vector<std::string> lots_before = dump(dir_, schema::lotm());
    start();
    ASSERT_TRUE(go_doc("FV", "000001"));
    H_SETBAT(false);
    H_SETBAT(true);
    EXPECT_TRUE(FAC_VALID("V  "));
    const std::vector<std::string> lines = batch_lines();
    stop();
    EXPECT_TRUE(vdtest::told_in_one(lines, c.told)) << testing::PrintToString(lines);
    EXPECT_EQ(text(doc(dir_, "FV", "000001", "STARE")), "   ");
    EXPECT_EQ(dump(dir_, schema::fac()), fac_before);
    EXPECT_EQ(dump(dir_, schema::facr()), lines_before);
    EXPECT_EQ(dump(dir_, schema::lotm()), lots_before);
    EXPECT_FALSE(journal_left(dir_));
    rebuild();
  }
}

// XF_INCASARE without the cash module in the program: the validation is
// refused with its reason and the invoice stays as it was.  (With the
// cash module the collection is tested with the payments.)
TEST_F(FacValidTest, WithoutTheCashModuleACollectingValidationIsRefused) {
  const std::vector<std::string> fac_before = dump(dir_, schema::fac());
  start();
  const std::vector<std::string> lines = validate("CASH", "000008", "V  ");
  stop();
  EXPECT_TRUE(shown(lines, "Incasare: modulul de incasari nu este disponibil ! Validare nereusita"))
      << testing::PrintToString(lines);
  EXPECT_EQ(dump(dir_, schema::fac()), fac_before);
  EXPECT_EQ(text(doc(dir_, "CASH", "000008", "STARE")), "   ");
  EXPECT_NEAR(num(doc(dir_, "CASH", "000008", "VALPLA")), 0, 1e-9);
}

}  // namespace
}  // namespace vd::facvalidtest
