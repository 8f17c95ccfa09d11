// The issue validation's tests: the receipts' demo database in a
// throw-away folder whose documents, lines and lots make way for the
// fixture's own: invoice types whose VALIDARE scripts add up the header's
// totals from the stored lines, a return type without scripts of its own,
// lots whose stock the cases rely on, and a cash table with the invoices'
// collections.  The program runs on it in this process, in batch mode
// unless a case answers the questions itself.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/journal.h"
#include "framework/data/submemo.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/stock/tvai.h"
#include "reference/partners/tvai.h"
#include "issues/facv/fac_valid.h"
#include "platform/xbase/text.h"
#include "receipts/lotm/lotm_schema.h"
#include "tests/issues/fac/fac_fixture.h"
#include "tests/support/company_periods.h"
#include "tests/support/scratch_db.h"
#include "tests/support/stored_records.h"
#include "ui/window/messages.h"

namespace vd::facvalidtest {

using factest::day;
using reftest::areas;
using trantest::padr_text;
using trantest::rt;
using vdinit::Record;
using xb::Value;

// Totals from the lines as stored: delivery, VAT at the line's rate, book
// value; the total to collect is delivery plus VAT.  XF_1 counts the lines.
inline const char* const kTotals =
    "#INCEPUT\r\n"
    "    # XF_1 := 0\r\n"
    "#RIND\r\n"
    "    # XF_1 := XF_1 + 1; XF_2 := ROUND(facr->CANT * facr->PULIV, 2)\r\n"
    "    # XF_TOTLIV := XF_TOTLIV + XF_2; XF_TOTTVA := XF_TOTTVA + ROUND(XF_2 * facr->ICM / 100, 2)\r\n"
    "    # XF_TOTCONT := XF_TOTCONT + ROUND(facr->CANT * facr->PUCONT, 2)\r\n"
    "#SFIRSIT\r\n"
    "    # XF_TOTVINZ := XF_TOTLIV; XF_TOTFAC := XF_TOTLIV + XF_TOTTVA\r\n";

// Totals from the lines only, nothing at the end: the totals window's say
// stays.
inline const char* const kLinesOnly =
    "#RIND\r\n"
    "    # XF_TOTLIV := XF_TOTLIV + ROUND(facr->CANT * facr->PULIV, 2); XF_TOTFAC := XF_TOTLIV\r\n";

// The scripts veto a validation by blanking the state in "#RIND".
inline const char* const kVeto = "#RIND\r\n    # XF_STAREFAC := '   '\r\n";

// Every variable the header is written back from, set to a value of its own.
inline const char* const kEveryTotal =
    "#SFIRSIT\r\n"
    "    # XF_TOTFAC := 1.01; XF_TOTFACVAL := 2.02; XF_TOTVINZ := 3.03; XF_TOTLIV := 4.04\r\n"
    "    # XF_TOTLIVVAL := 5.05; XTOTINC := 6.06; XVALINC := 7.07; XF_INCCURS := 8.08; XF_TOTCONT := 9.09\r\n"
    "    # XF_TOTTVA := 10.10; XF_TOTICM := 11.11; XF_TOTACZ := 12.12; XF_TOTACC := 13.13\r\n"
    "    # XF_CONTCLIENT := '4112'; XF_TVAICLIENT := 'N'; XF_CODLISTA := 'FX'; XF_OPTVA := '1Ab'\r\n"
    "    # XF_NRCMD := 'CMD7'; XF_CENTDOC := 'C1'; XF_DATASCAD := fac->DATAFAC + 40\r\n"
    "    # XF_ETMASA := 14.5; XF_ETVLIV := 15.15; XF_EFTIP := 'E1'; XF_ETTIP := 'T1'\r\n";

// The invoice collected in cash as it is validated.
inline const char* const kCollects =
    "#SFIRSIT\r\n"
    "    # XF_TOTFAC := 100; S := '', D := CTOD(''), N := 'CH 1', DD := CTOD(''), SUMA := 100\r\n"
    "    # XF_INCASARE('MIC', @S, @D, 'CHIT ', @N, @DD, @SUMA)\r\n";

// The invoices' initialisation: the VAT operations allowed and a lot filter.
inline const char* const kInitialisation = "# XF_LOPTVA := {'1Aa', '1Iz'}; XF_FILTLOT := 'STOCI > 60'\r\n";

inline std::string type_descr(const std::string& layout, const std::string& validare, const std::string& init = "") {
  std::string memo;
  (void)H_PUTSUBMEMO(memo, "MACHETA", layout);
  if (!validare.empty()) (void)H_PUTSUBMEMO(memo, "VALIDARE", validare);
  if (!init.empty()) (void)H_PUTSUBMEMO(memo, "INITIALIZARE", init);
  return tdoc_descriptor(memo, 'A', PageFormat{}).value_or("");
}

inline Record type_record(const char* journal, const char* code, const std::string& descr) {
  return {{"NRJUR", Value(tjur_key(journal))}, {"COD", Value(code)},   {"MODEL", Value("A")},
          {"DENUM", Value(code)},              {"DESCH", Value(true)}, {"OK", Value(std::string(10, ' '))},
          {"DESCR", Value(descr)},             {"NB_UPD", Value::num(0)}};
}

// Cash documents: order 3 is the settled document's number and kind.
inline const schema::TableLayout& inc() {
  static const schema::TableLayout t{"inc", "INC", "Incasari si plati",
                                     {{"NRJUR", 'C', 5, 0}, {"NRFILA", 'C', 6, 0}, {"NRFAC", 'C', 6, 0},
                                      {"TIPFACT", 'C', 1, 0}, {"STARE", 'C', 3, 0}, {"TVAIP", 'N', 15, 2},
                                      {"SUMA", 'N', 15, 2}, {"NB_UPD", 'N', 3, 0}},
                                     {{"INC1", "NRFAC"}, {"INC2", "TIPFACT"}, {"INC3", "NRFAC+TIPFACT"}},
                                     "NRFAC"};
  return t;
}

struct LotRow {
  const char* nrtran;
  const char* codmat;
  double stoci, iesiri, pcont;
};

inline Record lot_record(const LotRow& l) {
  return {{"NRTRAN", Value(l.nrtran)},       {"CODMAT", Value(l.codmat)},        {"GEST", Value("D1")},
          {"GRUPA", Value("ALIM")},          {"CONT", Value("371")},             {"TIPGEST", Value("MF")},
          {"TIP", Value("C")},               {"STOCI", Value::num(l.stoci, 3)},  {"IESIRI", Value::num(l.iesiri, 3)},
          {"PCONT", Value::num(l.pcont, 4)}, {"PLIV", Value::num(l.pcont, 4)},   {"CIST", Value::num(0, 2)},
          {"NB_UPD", Value::num(0)}};
}

// Lots: 260001 and 260002 of the same article, 260003 with little stock,
// 260004 received with no quantity at all.
inline std::vector<LotRow> lot_rows() {
  return {{"260001", "A09", 100, 10, 6}, {"260002", "A09", 50, 0, 6.5}, {"260003", "A19", 5, 0, 20},
          {"260004", "A19", 0, 0, 20}};
}

struct DocRow {
  const char* journal;
  const char* type;
  const char* number;
  const char* state;
  const char* optva;
  const char* codl;
  const char* nrsec = "";
  double valpla = 0;
  bool vat = true;
};

inline Record doc_record(const DocRow& d) {
  return {{"NRJUR", Value(tjur_key(d.journal))}, {"TIP", Value(d.type)},          {"NRFAC", Value(d.number)},
          {"NRSEC", Value(d.nrsec)},             {"FACTVA", Value(d.vat)},         {"DATAFAC", Value(day(2026, 3, 10))},
          {"TIPBENEF", Value("F")},              {"CODBENEF", Value("1001")},     {"STARE", Value(d.state)},
          {"MODEL", Value("A")},                 {"OPTVA", Value(d.optva)},       {"CODL", Value(d.codl)},
          {"CONT", Value("4111")},               {"VALPLA", Value::num(d.valpla, 2)}, {"NB_UPD", Value::num(0)}};
}

// Invoices (FV, journal MVF): 000001 one line, 000002 three lots of two
// articles, 000003 for proforma, 000004 VAT on collection, 000005 more
// than the lot holds, 000006 from a lot received with nothing, 000007 the
// scripts veto, 000008 collected in cash, 000009 a line whose lot is gone,
// 000010 and 000011 (without VAT) whose scripts set every header total,
// 000012 of a type that does not exist, 000013 whose totals the window
// gives; a return (FR, journal MVR) of
// 000001, and one of an invoice that is not there.
inline std::vector<DocRow> doc_rows() {
  return {{"MVF", "FV   ", "000001", "   ", "1Aa", "F"}, {"MVF", "FV   ", "000002", "   ", "1Aa", "F"},
          {"MVF", "FV   ", "000003", "   ", "1Aa", "F"}, {"MVF", "FV   ", "000004", "   ", "1Iz", "F"},
          {"MVF", "FV   ", "000005", "   ", "1Aa", "F"}, {"MVF", "FV   ", "000006", "   ", "1Aa", "F"},
          {"MVF", "VETO ", "000007", "   ", "1Aa", "F"}, {"MVF", "CASH ", "000008", "   ", "1Aa", "F"},
          {"MVF", "FV   ", "000009", "   ", "1Aa", "F"}, {"MVF", "MAP  ", "000010", "   ", "1Aa", "F"},
          {"MVF", "MAP  ", "000011", "   ", "1Aa", "F", "", 0, false}, {"MVF", "NONE ", "000012", "   ", "1Aa", "F"},
          {"MVF", "CUR  ", "000013", "   ", "1Aa", "F"},
          {"MVR", "FR   ", "000001", "   ", "1Aa", "F", "000001"},
          {"MVR", "FR   ", "000002", "   ", "1Aa", "F", "000099"}};
}

struct LineRow {
  const char* type;
  const char* number;
  const char* codmat;
  const char* nrtran;
  double cant, puliv, icm, pucont;
};

inline Record line_record(const LineRow& l) {
  return {{"TIP", Value(l.type)},         {"NRFAC", Value(l.number)},       {"GRUPA", Value("ALIM")},
          {"CODMAT", Value(l.codmat)},    {"GEST", Value("D1")},            {"NRTRAN", Value(l.nrtran)},
          {"CANT", Value::num(l.cant, 3)}, {"PUCONT", Value::num(l.pucont, 4)}, {"PULIV", Value::num(l.puliv, 5)},
          {"PUVIN", Value::num(l.puliv * (100 + l.icm) / 100, 4)},          {"TVAN", Value::num(l.icm, 2)},
          {"ICM", Value::num(l.icm, 2)},  {"TVAPOZ", Value(l.icm == 9 ? "AR " : "AS ")}, {"NB_UPD", Value::num(0)}};
}

inline std::vector<LineRow> line_rows() {
  return {{"FV   ", "000001", "A09", "260001", 20, 10, 9, 6},   {"FV   ", "000002", "A09", "260001", 5, 10, 9, 6},
          {"FV   ", "000002", "A09", "260002", 30, 11, 9, 6.5}, {"FV   ", "000002", "A19", "260003", 2, 30, 19, 20},
          {"FV   ", "000003", "A09", "260002", 10, 10, 9, 6.5}, {"FV   ", "000004", "A09", "260002", 4, 10, 9, 6.5},
          {"FV   ", "000005", "A19", "260003", 8, 30, 19, 20},  {"FV   ", "000006", "A19", "260004", 3, 30, 19, 20},
          {"VETO ", "000007", "A09", "260001", 1, 10, 9, 6},    {"CASH ", "000008", "A09", "260001", 1, 10, 9, 6},
          {"FV   ", "000009", "A09", "260001", 1, 10, 9, 6},    {"FV   ", "000009", "A09", "269999", 1, 10, 9, 6},
          {"MAP  ", "000010", "A09", "260001", 1, 10, 9, 6},    {"MAP  ", "000011", "A09", "260001", 1, 10, 0, 6},
          {"CUR  ", "000013", "A09", "260001", 4, 10, 9, 6},
          {"FR   ", "000001", "A09", "260001", -2, 10, 9, 6},   {"FR   ", "000002", "A09", "260001", -1, 10, 9, 6}};
}

using vdtest::change;
using vdtest::dump;
using vdtest::field;

class FacValidTest : public vdtest::MasterCopyTest {
 protected:
  FacValidTest() : MasterCopyTest("facvalid", build_master) {}

  void rebuild() {
    TearDown();
    build_database();
  }

  static bool build_master(const std::string& dir) {
    if (!trantest::build_receipts_db(dir).ok()) return false;
    // The demo's own documents and lots make way for the fixture's.
    for (const schema::TableLayout* l : {&schema::fac(), &schema::facr(), &schema::lotm()})
      if (!schema::create_table(*l, dir).ok()) return false;
    if (!schema::create_table(inc(), dir + "USER/").ok()) return false;
    if (!vdinit::add_records(dir, schema::nomm(),
                             {{{"COD", Value("A09")}, {"DENUM", Value("Articol cota 9")}, {"UM", Value("KG")},
                               {"GRUPA", Value("ALIM")}, {"TVA", Value::num(9)}, {"TVAPOZ", Value("AR")}},
                              {{"COD", Value("A19")}, {"DENUM", Value("Articol cota 19")}, {"UM", Value("BUC")},
                               {"GRUPA", Value("ALIM")}, {"TVA", Value::num(19)}, {"TVAPOZ", Value("AS")}}})
             .ok())
      return false;
    if (!vdinit::add_records(dir, schema::tdoc(),
                             {type_record("MVF", "FV   ", type_descr("lT", kTotals, kInitialisation)),
                              type_record("MVF", "VETO ", type_descr("lT", kVeto)),
                              type_record("MVF", "CASH ", type_descr("lT", kCollects)),
                              type_record("MVF", "MAP  ", type_descr("lT", kEveryTotal)),
                              type_record("MVF", "CUR  ", type_descr("ET", kLinesOnly)),
                              type_record("MVR", "FR   ", type_descr("vT", ""))})
             .ok())
      return false;
    std::vector<Record> docs, lines, lots;
    for (const DocRow& d : doc_rows()) docs.push_back(doc_record(d));
    for (const LineRow& l : line_rows()) lines.push_back(line_record(l));
    for (const LotRow& l : lot_rows()) lots.push_back(lot_record(l));
    return vdinit::add_records(dir, schema::fac(), docs).ok() && vdinit::add_records(dir, schema::facr(), lines).ok() &&
           vdinit::add_records(dir, schema::lotm(), lots).ok();
  }

  // The program on the database with the issue tables open; batch mode
  // unless the case answers the questions (keys given).
  void start(bool batch = true) {
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    vb_ = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    factest::start_issues(dir_);
    // The company's status is the demo's periods' (not under VAT on
    // collection), read afresh for this database; the client is an active
    // VAT payer.
    reset_stvaisoc_cache();
    reset_tvai_state();
    rt().registry().add("GET_ANAFWSSTATUS", [](xb::Args& a) {
      a.set_ref(3, Value("D"));
      a.set_ref(4, Value("D"));
      a.set_ref(5, Value("N"));
      a.set_ref(7, Value(false));
      return Value(true);
    });
    buffer("DATAMARFA", Value(day(2026, 3, 1)));
    buffer("DATAARHIVA", Value(day(2026, 2, 28)));
    H_SETBAT(batch);
    started_ = true;
    ASSERT_TRUE(factest::open_issues());
    ASSERT_TRUE(H_USEALIAS(AliasList{"nomm", "inc"}, Value(), "S"));
  }

  void stop() override {
    if (!started_) return;
    // The working dates and the dialog's buffer are the program's: the next
    // test must not see them.
    for (const char* v : made_public_) rt().release(v);
    made_public_.clear();
    H_SETBAT(false);
    reftest::stop_program();
    reset_journal_state();
    reset_messages();
    con::set_console(nullptr);
    vb_ = nullptr;
    started_ = false;
  }

  // The document's record current and its buffer as the dialog reads it.
  bool go_doc(const std::string& type, const std::string& number) {
    dbf::Table* t = areas().table(areas().area_of("fac"));
    if (!t || !t->set_order(1).ok() || !t->seek(Value(padr_text(type, 5) + padr_text(number, 6)), false).ok() ||
        !t->found())
      return false;
    (void)areas().select(areas().area_of("fac"));
    Value stare, nb;
    (void)t->get("STARE", &stare);
    (void)t->get("NB_UPD", &nb);
    buffer("FAC_STARE", stare);
    buffer("FAC_NB_UPD", nb);
    return true;
  }

  void buffer(const char* name, Value v) {
    if (!rt().var(name)) {
      rt().make_public(name);
      made_public_.push_back(name);
    }
    rt().assign(name, std::move(v));
  }

  // Validates (or calculates, or cancels) a document; the messages shown.
  std::vector<std::string> validate(const std::string& type, const std::string& number, const std::string& state,
                                    const Value& neg = Value()) {
    H_SETBAT(false);
    H_SETBAT(true);
    EXPECT_TRUE(go_doc(type, number)) << type << number;
    EXPECT_TRUE(FAC_VALID(state, neg));
    return batch_lines();
  }

  // Runs a validation outside batch mode: each time the keys run out the
  // screen is kept and the next answer typed (Esc once they are used).
  std::string answered(const std::string& type, const std::string& number, const std::string& state,
                       std::vector<std::string> answers, const Value& neg = Value()) {
    auto pending = std::make_shared<std::vector<std::string>>(std::move(answers));
    auto seen = std::make_shared<std::string>();
    vb_->set_exhausted_handler([pending, seen](con::VirtualBackend& vb) {
      *seen += vb.dump() + "\n";
      const std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      vb.push_script(next);
    });
    EXPECT_TRUE(go_doc(type, number)) << type << number;
    EXPECT_TRUE(FAC_VALID(state, neg));
    vb_->set_exhausted_handler(nullptr);
    return *seen;
  }

  std::vector<const char*> made_public_;
  bool started_ = false;
  con::VirtualBackend* vb_ = nullptr;
};

// Whether one of the lines ends with the text.
inline bool shown(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) return true;
  return false;
}

inline double num(const Value& v) { return v.is_number() ? v.n() : -1; }
inline std::string text(const Value& v) { return v.is_string() ? v.str() : "<not text>"; }

}  // namespace vd::facvalidtest
