// The partner cards' tests: the demo database in a throw-away folder,
// its invoices, receipts and cash documents replaced by each case's own,
// the program started on it in this process behind a 25 x 80 virtual
// console that takes scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cards/facf/facf.h"
#include "cards/facf/facf_extract.h"
#include "cards/facf/facf_schema.h"
#include "cards/functions.h"
#include "documents/functions.h"
#include "documents/journals/tjur.h"
#include "framework/data/journal.h"
#include "goods/catalog/functions.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "payments/functions.h"
#include "payments/inc/inc_schema.h"
#include "platform/xbase/format.h"
#include "receipts/functions.h"
#include "receipts/tran/tran_schema.h"
#include "reference/pattern/refpattern_internal.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/screen_session.h"
#include "tests/support/screen_test.h"
#include "tools/vdinit/demo_db.h"

namespace vd::facftest {

using xb::Value;
using reftest::rt;

// Wraps `xb::Date::from_ymd`; `SetUp`, `start` and `march` all use it for 1 March 2025.
inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// An invoice or a return (journal "MVR").
struct Inv {
  // `jur` goes through `tjur_key` into NRJUR; `nr` fills NRFAC, and "RS" + `nr` fills NRRS.
  const char *jur, *nr;
  xb::Date date;
  const char *kind, *code;
  double lei;
  const char* moneda = "";
  double dol = 0, vat = 0;
  // These defaults are stored as given, with their trailing spaces kept to the padding the tables
  // use, e.g. state "V  " and tip "FACT ".
  const char *optva = "", *state = "V  ", *codl = "F", *cont = "4111", *nrsec = "", *tip = "FACT ";
  // If left empty, `documents` stores a due date 30 days after `date`.
  xb::Date due{};
};

// A cash document.
struct Pay {
  // `jur` goes through `tjur_key` into NRJUR; `fila` is stored as NRFILA.
  const char *jur, *fila;
  xb::Date date;
  const char *tipip, *nrfac;
  double suma, sumafac;
  const char* moneda = "";
  double sumaval = 0, sumarev = 0, tvaip = 0;
  const char *tipfact = " ", *state = "V  ", *tipdoc = "INCN ", *nrdoc = "1";
  // If left empty, DATADOC takes the payment's own `date`.
  xb::Date datadoc{};
};

// A receipt; customs and expenses are named by their partner.
struct Rec {
  const char* nr;
  xb::Date date;
  const char* code;
  double val;
  const char* moneda = "";
  double valdol = 0;
  // Partner codes for the customs and the expenses lines; their document numbers are "DV" + `nr`
  // for customs.
  const char *furvama = "", *furchel = "";
  double valvama = 0, valchel = 0;
  const char *state = "V  ", *codl = "F", *optva = "";
  double tva = 0, tvavama = 0;
};

class FacfTest : public vdtest::ScreenTest {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp returns early and gtest skips the test body, so a case never runs without
    // its folder and demo database.
    ASSERT_TRUE(make_folder("/tmp/facf-XXXXXX"));
    // Same day as the DATAMARFA value set in `start` and the first day `march` covers.
    ASSERT_TRUE(build_demo(day(2025, 3, 1)).ok());
  }

  // Replaces the demo's documents with the case's.
  void documents(const std::vector<Inv>& inv, const std::vector<Pay>& pay, const std::vector<Rec>& rec = {}) {
    // The three document tables are created again before any row is added, so none of the demo's
    // invoices, cash documents or receipts remain.
    ASSERT_TRUE(schema::create_table(schema::fac(), dir_).ok());
    ASSERT_TRUE(schema::create_table(schema::inc(), dir_).ok());
    ASSERT_TRUE(schema::create_table(schema::tran(), dir_).ok());
    std::vector<vdinit::Record> rows;
    for (const Inv& i : inv)
      rows.push_back({{"NRJUR", Value(tjur_key(i.jur))}, {"TIP", Value(i.tip)}, {"NRFAC", Value(i.nr)},
                      {"NRRS", Value(std::string("RS") + i.nr)}, {"NRSEC", Value(i.nrsec)},
                      {"DATAFAC", Value(i.date)}, {"DSCAD", Value(i.due.empty() ? xb::Date{i.date.jd + 30} : i.due)},
                      {"DSCADTVA", Value(xb::Date{i.date.jd + 90})}, {"TIPBENEF", Value(i.kind)},
                      {"CODBENEF", Value(i.code)}, {"STARE", Value(i.state)}, {"VALINC", Value::num(i.lei, 2)},
                      {"DOLINC", Value::num(i.dol, 2)}, {"MONEDA", Value(i.moneda)}, {"VALICM", Value::num(i.vat, 2)},
                      {"CONT", Value(i.cont)}, {"CODL", Value(i.codl)}, {"OPTVA", Value(i.optva)},
                      {"NB_UPD", Value::num(0)}});
    // ASSERT here only returns from `documents`; the calling test keeps running unless it checks
    // `HasFatalFailure()`.
    ASSERT_TRUE(vdinit::add_records(dir_, schema::fac(), rows).ok());
    rows.clear();
    for (const Pay& p : pay)
      rows.push_back({{"NRJUR", Value(tjur_key(p.jur))}, {"NRFILA", Value(p.fila)}, {"DATA", Value(p.date)},
                      {"TIPIP", Value(p.tipip)}, {"TIPDOC", Value(p.tipdoc)}, {"MODEL", Value("A")},
                      {"NRDOC", Value(p.nrdoc)}, {"DATADOC", Value(p.datadoc.empty() ? p.date : p.datadoc)},
                      {"NRFAC", Value(p.nrfac)}, {"TIPFACT", Value(p.tipfact)}, {"SUMA", Value::num(p.suma, 2)},
                      {"SUMAFAC", Value::num(p.sumafac, 2)}, {"SUMAVAL", Value::num(p.sumaval, 2)},
                      {"SUMAREV", Value::num(p.sumarev, 2)}, {"TVAIP", Value::num(p.tvaip, 2)},
                      {"MONEDA", Value(p.moneda)}, {"STARE", Value(p.state)}, {"NB_UPD", Value::num(0)}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::inc(), rows).ok());
    rows.clear();
    // Every receipt goes into journal "MR" as an "NIR" from a supplier of kind "F", booked on
    // account 401, with customs on 446, and due 15 days after its date.
    for (const Rec& r : rec)
      rows.push_back({{"NRJUR", Value(tjur_key("MR"))}, {"NRTRAN", Value(r.nr)}, {"TIPDCM", Value("NIR  ")},
                      {"DATAINT", Value(r.date)}, {"TIPFURN", Value("F")}, {"FURNIZOR", Value(r.code)},
                      {"NRDOC", Value(std::string("FF") + r.nr)}, {"DATADOC", Value(r.date)},
                      {"FDSCAD", Value(xb::Date{r.date.jd + 15})}, {"VAL", Value::num(r.val, 2)},
                      {"VALDOL", Value::num(r.valdol, 2)}, {"MONEDA", Value(r.moneda)}, {"TVA", Value::num(r.tva, 2)},
                      {"OPTVA", Value(r.optva)}, {"CONT", Value("401")}, {"FURVAMA", Value(r.furvama)},
                      {"NRVAMA", Value(std::string("DV") + r.nr)}, {"DATAVAMA", Value(r.date)},
                      {"VALVAMA", Value::num(r.valvama, 2)}, {"TVAVAMA", Value::num(r.tvavama, 2)},
                      {"CONTVAMA", Value("446")}, {"FURCHEL", Value(r.furchel)}, {"VALCHEL", Value::num(r.valchel, 2)},
                      {"CONTCHEL", Value("401")}, {"CODL", Value(r.codl)}, {"STARE", Value(r.state)},
                      {"NB_UPD", Value::num(0)}});
    ASSERT_TRUE(vdinit::add_records(dir_, schema::tran(), rows).ok());
  }

  void start() {
    // The console comes up first; the modules' functions are then registered in this session's
    // runtime before any expression is evaluated.
    start_on_console();
    register_documents_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
    register_issues_functions(rt().registry());
    register_payments_functions(rt().registry());
    register_cards_functions(rt().registry());
    rt().make_public("DATAMARFA");
    // DATAMARFA is made public before it is assigned, so later evaluated code can read it.
    rt().assign("DATAMARFA", Value(day(2025, 3, 1)));
    // The chart of accounts, attached from the accounting product's
    // database as the program attaches it at start.
    then({});
    EXPECT_TRUE(rt().eval("X_MAPW('C', 'vPLAX', {'cont'}, 'd')").logical());
  }

  // Opens the tables the extraction reads, the card table exclusively.
  void open(facf::Side s) {
    // `start` runs only when `started_` is still false, so the first `open` or `run` of a case
    // starts the program.
    if (!started_) start();
    // The card table of the side is opened with "E"; the source tables and the
    // firm/person/management/section tables are opened with "S".
    ASSERT_TRUE(H_USEALIAS(facf::alias_of(s), Value(), "E"));
    ASSERT_TRUE(H_USEALIAS({"fac", "tran", "inc"}, Value(), "S"));
    ASSERT_TRUE(H_USEALIAS({"firm", "per", "gest", "sect"}, Value(), "S"));
  }

  facf::ExtractResult extract(facf::Side s, const facf::Criteria& c) {
    open(s);
    facf::ExtractOptions o;
    // Errors are kept off the console, so no error screen waits for keys during the extraction.
    o.show_errors = false;
    return facf::extract(s, c, o);
  }

  // Always covers 1–31 March 2025. `levels` is the grouping letters, and `kind` goes into the
  // criteria's currency kind.
  static facf::Criteria march(const std::string& levels, const std::string& kind = "") {
    facf::Criteria c;
    c.start = day(2025, 3, 1);
    c.end = day(2025, 3, 31);
    c.levels = levels;
    c.currency_kind = kind;
    return c;
  }

  // The card table in key order, one line a row: kind, key (trimmed), day,
  // document type, lei invoiced/collected, currency invoiced/collected,
  // VAT not due/become due, marks.
  std::vector<std::string> rows(facf::Side s) {
    std::vector<std::string> out;
    // A null table (alias not open) yields no rows instead of failing.
    dbf::Table* t = ref::detail::table_of(facf::alias_of(s));
    if (!t) return out;
    (void)t->set_order(1);
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
      if (t->deleted()) continue;
      // Formats with width 12 and 2 decimals, then trims, e.g. 1234.5 → "1234.50", 0 → "0.00".
      auto n = [&](const char* f) { return xb::text::trim(xb::str_number(num(t, f), 12, 2)); };
      const std::string cheie = xb::text::rtrim(txt(t, "CHEIE")), kind = xb::text::rtrim(txt(t, "TIPINR"));
      // CHEIE ends in an 8-character date and TIPINR. Both are right-trimmed, so for "D2 " the
      // trailing space is already gone and 8 + 2 characters are cut. For "C1+", 8 + 3 are cut.
      const std::string key = xb::text::rtrim(cheie.substr(0, cheie.size() - 8 - kind.size()));
      out.push_back(txt(t, "TIPINR") + "|" + key + "|" +
                    date(t, "DATA") + "|" + xb::text::trim(txt(t, "TIPDOC")) + "|" + n("VALFAC") + "/" + n("VALPLA") +
                    "|" + n("DOLFAC") + "/" + n("DOLPLA") + "|" + n("VALTVA") + "/" +
                    n(s == facf::Side::kClient ? "INCTVA" : "PLATVA") + "|" + txt(t, "RS"));
    }
    return out;
  }

  std::string joined_rows(facf::Side s) {
    std::string out;
    // One row per line, so a failing string comparison shows the difference row by row.
    for (const std::string& r : rows(s)) out += r + "\n";
    return out;
  }

  static std::string txt(dbf::Table* t, const char* f) { return ref::detail::text_of(t, f); }
  static double num(dbf::Table* t, const char* f) {
    const Value v = ref::detail::field_of(t, f);
    // A field that is not numeric counts as 0, so blank amounts print as "0.00".
    return v.is_number() ? v.n() : 0;
  }
  static std::string date(dbf::Table* t, const char* f) {
    const Value v = ref::detail::field_of(t, f);
    // Dates come out as DTOS text (YYYYMMDD); a field that is not a date gives an empty string.
    return v.is_date() ? v.date().dtos() : "";
  }

  std::string error_list(facf::Side s) {
    // Read in binary so the bytes come back unchanged; a missing file gives an empty string.
    std::ifstream in(facf::error_list_path(s), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
  }

  // The session's key feed, with room for the longer walks of these screens.
  void then(std::vector<std::string> more, int limit = 40) { ScreenSession::then(std::move(more), limit); }

  // Runs an expression with the keys of each wait.
  void run(std::vector<std::string> steps, const char* call) {
    if (!started_) start();
    // Kept screens and the idle count are reset, so `seen` looks only at what this call showed.
    screens_.clear();
    idles_ = 0;
    then(std::move(steps));
    // The evaluated call must itself return logical true.
    EXPECT_TRUE(rt().eval(call).logical());
  }

  // Whether a screen kept shows the text.
  bool seen(const std::string& text) const {
    // True if any kept screen contains the text anywhere, as a plain substring.
    for (const std::string& s : screens_)
      if (s.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace vd::facftest
