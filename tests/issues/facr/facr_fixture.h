// A small database for the issue line's buffer and form: two articles, two
// locations, validated receipts with lots of the first article, a VAT type
// whose rate changed (with its "V" twin and a chapter), and the header
// buffer FAC_* of an invoice in the test's operation scope, seen through
// the 25 x 80 virtual console.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/catalog/umgrm_schema.h"
#include "goods/stock/stock.h"
#include "goods/taxes/functions.h"
#include "goods/taxes/icm_schema.h"
#include "issues/fac/fac_schema.h"
#include "issues/facr/facr.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "reference/pattern/ref_schema.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::facrtest {

using namespace vd::reftest;
using xb::Value;
using Row = std::vector<std::pair<const char*, Value>>;

// A date from its year, month and day.
inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// An article row for nomm with unit BUC, selling price 10 and VAT type AS at 19. Its description
// is the name followed by " 1L".
inline Row article(const char* code, const char* name, const char* group) {
  return {{"COD", Value(code)},          {"DENUM", Value(name)},         {"DESCR", Value(std::string(name) + " 1L")},
          {"UM", Value("BUC")},          {"GRUPA", Value(group)},        {"PVIN", Value::num(10, 2)},
          {"TVA", Value::num(19)},       {"TVAPOZ", Value("AS")},        {"ACZ", Value::num(0)},
          {"NB_UPD", Value::num(1)}};
}

// A lot of article A1 in group ALIM with cost centre C1. PCONT is always one below PINI. The box
// BAX of 6 pieces (FCTCV) is what the buffer shows as "BAX = 6.000 BUC".
inline Row lot(const char* nr, const char* gest, double stoci, double iesiri, double pini, double pliv, double pvin) {
  return {{"NRTRAN", Value(nr)},          {"CODMAT", Value("A1")},         {"GEST", Value(gest)},
          {"GRUPA", Value("ALIM")},       {"TIPGEST", Value("MF")},        {"TIP", Value("C")},
          {"STOCI", Value::num(stoci, 3)}, {"IESIRI", Value::num(iesiri, 3)}, {"UMAMB", Value("BAX")},
          {"FCTCV", Value::num(6, 3)},    {"PCONT", Value::num(pini - 1, 4)}, {"PINI", Value::num(pini, 4)},
          {"PLIV", Value::num(pliv, 4)},  {"PVIN", Value::num(pvin, 4)},   {"CENTLOT", Value("C1")}};
}

// The lines carry one supplementary field, as an installed database may.
inline const schema::TableLayout& lines() {
  // Built once, on the first call: a copy of the facr layout with the 10-wide character field
  // CODPREL appended. The same static object is returned every time, so its address stays valid in
  // build_lines_db's list.
  static const schema::TableLayout t = [] {
    schema::TableLayout l = schema::facr();
    l.fields.push_back({"CODPREL", 'C', 10, 0});
    return l;
  }();
  return t;
}

inline dbf::Status build_lines_db(const std::string& dir) {
  std::vector<const schema::TableLayout*> layouts = {
      &schema::comp(), &schema::apl(), &schema::lst(),  &schema::hlog(), &schema::stat(), &schema::dict(),
      &schema::gcmd(), &schema::nomm(), &schema::lotm(), &schema::tran(), &schema::gest(), &schema::um(),
      &schema::icm(),  &schema::grm(), &schema::fac(), &lines()};
  // Each later step runs only while the status is ok, so the status returned is that of the first
  // step that fails.
  dbf::Status s = build_layouts(dir, layouts);
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
  if (s.ok()) s = append(dir, schema::um(), {{{"COD", Value("BUC")}, {"DENUM", Value("Bucati")}}});
  if (s.ok())
    s = append(dir, schema::gest(), {{{"COD", Value("D1")}, {"DENUM", Value("Depozit central")}},
                                     {{"COD", Value("M1")}, {"DENUM", Value("Magazin")}}});
  // AS was 19 % until the end of July 2026, 21 % after; ASV stayed at 19 %.
  if (s.ok())
    s = append(dir, schema::icm(),
               {{{"DATA", Value(day(2025, 1, 1))}, {"ICMPOZ", Value("A")}, {"NIVEL", Value("C")},
                 {"DENUM", Value("Capitol cote")}, {"CRT", Value(true)}},
                {{"DATA", Value(day(2025, 1, 1))}, {"ICMPOZ", Value("AS")}, {"ICM", Value::num(19)},
                 {"DENUM", Value("Cota standard")}},
                {{"DATA", Value(day(2026, 8, 1))}, {"ICMPOZ", Value("AS")}, {"ICM", Value::num(21)},
                 {"POZPRC", Value("AS")}, {"DENUM", Value("Cota standard")}, {"CRT", Value(true)}},
                {{"DATA", Value(day(2025, 1, 1))}, {"ICMPOZ", Value("ASV")}, {"ICM", Value::num(19)},
                 {"DENUM", Value("Cota veche")}, {"CRT", Value(true)}}});
  // A1 is in group ALIM and B1 in group BAUT; only ALIM gets a row in grm.
  if (s.ok())
    s = append(dir, schema::nomm(), {article("A1", "Apa minerala", "ALIM"), article("B1", "Bere blonda", "BAUT")});
  if (s.ok()) s = append(dir, schema::grm(), {{{"COD", Value("ALIM")}, {"DENUM", Value("Alimente")}}});
  // Two NIR receipts in location D1, both in state "V  ", numbered like the lots 000001 and
  // 000002.
  if (s.ok())
    s = append(dir, schema::tran(),
               {{{"NRJUR", Value("MR")}, {"NRTRAN", Value("000001")}, {"TIPDCM", Value("NIR")},
                 {"DATAINT", Value(day(2026, 1, 10))}, {"GEST", Value("D1")}, {"STARE", Value("V  ")}},
                {{"NRJUR", Value("MR")}, {"NRTRAN", Value("000002")}, {"TIPDCM", Value("NIR")},
                 {"DATAINT", Value(day(2026, 1, 12))}, {"GEST", Value("D1")}, {"STARE", Value("V  ")}}});
  // OBS1 takes one upper-case code 3 wide; OBS2 (20 wide) a list of codes
  // 6 wide; cost centres are terms of "Centru".
  auto term = [](const char* rub, const char* t, int len, bool upper) {
    // A dictionary term of section rub with its width and case flag; its description is "Termen "
    // followed by the term.
    return Row{{"RUB", Value(rub)}, {"TERM", Value(t)}, {"LUNG", Value::num(len)}, {"UPPER", Value(upper)},
               {"DEN", Value(std::string("Termen ") + t)}};
  };
  if (s.ok())
    s = append(dir, schema::dict(), {term("OBS1", "ABC", 3, true), term("OBS2", "BLUE", 6, false),
                                     term("OBS2", "RED", 6, false), term("Centru", "C1", 11, true)});
  // Lot 000001 has 10 in and 4 out, so 6 in stock; lot 000002 has 3 in and none out.
  if (s.ok())
    s = append(dir, schema::lotm(), {lot("000001", "D1", 10, 4, 8, 10, 11.9), lot("000002", "D1", 3, 0, 9, 12, 14.28)});
  return s;
}

// Each test runs the program on a fresh database from build_lines_db, with the taxes and line
// functions registered and the line's variables held in a private scope.
class LineTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdfacr-XXXXXX", build_lines_db));
    register_taxes_functions(rt().registry());
    register_facr_functions(rt().registry());
    reset_stock_caches();
    // These are the tables the line's code reads. fac is not among them, because header() supplies
    // the header as FAC_* variables.
    ASSERT_TRUE(H_USEALIAS(AliasList{"nomm", "tran", "gest", "um", "icm", "grm", "dict", "gcmd", "lotm", "facr"}));
    // The scope lasts until TearDown, which drops it before closing the program.
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt());
    (void)RUN_FACRD(">");
  }
  void TearDown() override {
    scope_.reset();
    close_program();
  }

  // The header buffer of invoice FACT 000010 dated date, priced by layout.
  void header(const std::string& layout, xb::Date date = day(2026, 2, 10), const std::string& optva = "") {
    // The default date, 10 February 2026, falls before AS went from 19 to 21 % on 1 August 2026.
    // FAC_FL carries the layout that the tests vary.
    const std::pair<const char*, Value> vars[] = {
        {"FAC_NRJUR", Value("MVF  ")},  {"FAC_TIP", Value("FACT ")},   {"FAC_MODEL", Value("A")},
        {"FAC_NRFAC", Value("000010")}, {"FAC_FACTVA", Value(true)},   {"FAC_DATAFAC", Value(date)},
        {"FAC_MONEDA", Value("   ")},   {"FAC_CURS", Value::num(0, 6)}, {"FAC_OPTVA", Value(optva)},
        {"FAC_STARE", Value("   ")},    {"FAC_CENTDOC", Value("CD1        ")}, {"FAC_FL", Value(layout)},
        {"FAC_REF", Value(false)},      {"FAC_TIPBENEF", Value("F")},  {"FAC_CODBENEF", Value("0000001")}};
    for (const auto& [name, v] : vars) rt().assign(name, v);
  }

  // The table of the work area that holds the alias.
  dbf::Table* table(const char* alias) { return areas().table(areas().area_of(alias)); }

  // A general command of this application.
  void command(const char* code, const std::string& script) {
    dbf::Table* g = table("gcmd");
    {
      // The write goes through an Unjournaled gate for the span of this block only.
      vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
      ASSERT_TRUE(g->append_blank().ok());
      ASSERT_TRUE(g->put("COD", Value(code)).ok() && g->put("NUME", Value("Comanda")).ok() &&
                  g->put("DESCH", Value(true)).ok() && g->put("CMD", Value(script)).ok() && g->commit().ok() &&
                  g->unlock().ok());
    }
    (void)RUN_FACRD(">");
  }

  // Returns -99999 when the variable is missing or not a number, a value that no check in these
  // tests expects.
  double num(const std::string& name) {
    const Value* v = rt().var("FACR_" + name);
    return v && v->deref().is_number() ? v->deref().n() : -99999;
  }
  std::string str(const std::string& name) {
    const Value* v = rt().var("FACR_" + name);
    return v && v->deref().is_string() ? v->deref().str() : "<none>";
  }
  // Assigns FACR_ followed by the name, the same variables that num and str read.
  void put(const std::string& name, Value v) { rt().assign("FACR_" + name, std::move(v)); }

  // Runs the line form with keys; later waits get the more keys, then Esc,
  // and their screens are kept in seen_.
  bool form(const std::string& op, const std::string& script, std::vector<std::string> more = {}) {
    // The kept screens and the idle count start afresh on each run of the form.
    seen_.clear();
    idles_ = 0;
    keys(script);
    then(std::move(more));
    // Returns what FACR_GETS returns for op, once the keys are queued.
    return FACR_GETS(op);
  }

  // Owns the private scope opened in SetUp; TearDown resets it first.
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

}  // namespace vd::facrtest
