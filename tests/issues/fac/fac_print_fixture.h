// The printing's and posting's tests: the demo database of January 2030
// in a throw-away folder, with a type of its own whose printed form shows
// the group and page sections, a test posting on the invoice type, an
// invoice with a missing lot and a missing article, and the program
// started on it in this process with messages collected (batch mode).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/cexp/cexp_run.h"
#include "documents/functions.h"
#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "framework/data/journal.h"
#include "framework/data/submemo.h"
#include "goods/catalog/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "issues/fac/fac_schema.h"
#include "issues/facv/fac_valid.h"
#include "issues/functions.h"
#include "platform/xbase/text.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/posting_table.h"
#include "tests/support/scratch_db.h"
#include "tests/support/screen_session.h"
#include "tools/vdinit/demo_db.h"
#include "ui/window/messages.h"

namespace vd::facprinttest {

using reftest::areas;
using reftest::rt;
using vdinit::Record;
using xb::Value;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// A form that shows where each section falls: the copy and what the
// module is doing (ACTIVITATE, the test's window on it), the group
// heading and end, one row a line, the end of the document, and the page
// sections (a line each), on pages of six lines.
inline const char* const kGroupModel =
    "#INCEPUT 1\r\n"
    "Document {NR  } copia {EX} activitate {A}\r\n"
    "#INCEPUTGRUPA 1\r\n"
    "Grupa {GRUPA} {ART      }\r\n"
    "#RIND 1\r\n"
    "  {LOT  } {CANT    } sfirsit grupa: {SG}\r\n"
    "#SFIRSITGRUPA 1\r\n"
    "Sfirsit grupa {ART      } sfirsit grupa: {SG}\r\n"
    "#SFIRSIT 1\r\n"
    "Sfirsit document {SF}\r\n"
    "#SFIRSITPAGINA 1\r\n"
    "--- continuare ---\r\n"
    "#INCEPUTPAGINA 1\r\n"
    "Document {NR  } (continuare)";

inline const char* const kGroupFields =
    "NR;Numar;fac->NRFAC;C6\r\n"
    "EX;Copia;XF_NREX;N2\r\n"
    "A;Activitate;ACTIVITATE();C1\r\n"
    "GRUPA;Grupa;facr->GRUPA;C5\r\n"
    "ART;Articol;facr->CODMAT;C11\r\n"
    "LOT;Lot;facr->NRTRAN;C7\r\n"
    "CANT;Cantitate;facr->CANT;N10.3\r\n"
    "SG;Sfirsit grupa;IIF(XF_SFGRUPA, 'DA', 'NU');C2\r\n"
    "SF;Sfirsit document;IIF(XF_SF, 'DA', 'NU');C2\r\n";

// The test posting of the invoice type: the document once, each line's
// book value; the sub-operation and the centre in the explanation.
inline const char* const kPosting =
    "#INCEPUT 1\r\n"
    "    fac->NRJUR;fac->TIP;fac->NRFAC;fac->DATAFAC;X_SUBOP + '/' + ALLTRIM(CEXP_CENTRU);'4111';'707';fac->VALINC\r\n"
    "#RIND 1\r\n"
    "    fac->NRJUR;fac->TIP;fac->NRFAC;fac->DATAFAC;X_SUBOP + '/' + ALLTRIM(CEXP_CENTRU) + '/' + facr->CODMAT;"
    "'607';'371';ROUND(facr->CANT * facr->PUCONT, 2)\r\n"
    "#SFIRSIT 1\r\n"
    "    fac->NRJUR;fac->TIP;fac->NRFAC;fac->DATAFAC;X_SUBOP;'4111';'4427';fac->VALICM\r\n";

class FacPrintTest : public ::testing::Test, protected vdtest::ScreenSession {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vdtest::copy_scratch(master_dir(), "/tmp/facprint-XXXXXX", &root_, &dir_));
  }
  void TearDown() override {
    stop();
    vdtest::remove_scratch(root_);
  }

  static const std::string& master_dir() { return vdtest::built_once("/tmp/facprint-master-XXXXXX", build_master); }

  static Record line(const char* tip, const char* nr, const char* lot, const char* article, const char* group,
                     double qty, double book, const char* gest = "D1") {
    return {{"TIP", Value(tip)},          {"NRFAC", Value(nr)},           {"GRUPA", Value(group)},
            {"CODMAT", Value(article)},   {"GEST", Value(gest)},          {"NRTRAN", Value(lot)},
            {"CANT", Value::num(qty, 3)}, {"PUCONT", Value::num(book, 4)}, {"PUINI", Value::num(book, 4)},
            {"PULIV", Value::num(book, 5)}, {"TVAN", Value::num(11, 2)}, {"TVAPOZ", Value("AR ")},
            {"NB_UPD", Value::num(0)}};
  }
  static Record header(const char* tip, const char* nr, const char* state, int d = 20, int m = 1) {
    return {{"NRJUR", Value(tjur_key("MVF"))}, {"TIP", Value(tip)},           {"NRFAC", Value(nr)},
            {"NRRS", Value("ALF9" + std::string(nr))}, {"FACTVA", Value(true)}, {"DATAFAC", Value(day(2030, m, d))},
            {"TIPBENEF", Value("F")},           {"CODBENEF", Value("1001")},  {"STARE", Value(state)},
            {"MODEL", Value("A")},              {"CENTDOC", Value("C1")},     {"VALINC", Value::num(100, 2)},
            {"VALICM", Value::num(11, 2)},      {"CONT", Value("4111")},      {"NB_UPD", Value::num(0)}};
  }

  // The type's descriptor with its sections and pages of eight lines.
  static std::string descr(const std::string& current, const std::map<std::string, std::string>& sections,
                           int lines_per_page) {
    std::string memo = current;
    for (const auto& [name, text] : sections) (void)H_PUTSUBMEMO(memo, name, text);
    PageFormat f;
    if (lines_per_page > 0) f.v[2] = lines_per_page;
    f.v[10] = 1;
    return tdoc_descriptor(memo, 'A', f).value_or("");
  }

  // Every record of a table: fn may change the current one.
  template <class Fn>
  static bool each_record(const std::string& dir, const schema::TableLayout& l, Fn fn) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir + l.file, {true, false}, &t).ok()) return false;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) fn(*t);
    return t->close().ok();
  }
  static std::string text(dbf::Table& t, const char* f) {
    Value v;
    return t.get(f, &v).ok() && v.is_string() ? v.str() : std::string();
  }

  static bool build_master(const std::string& dir) {
    (void)dbf::WorkAreas::of(rt());
    vdinit::Options o;
    o.force = true;
    o.working_month = day(2030, 1, 1);
    if (!vdinit::build(dir, o).ok()) return false;
    // The invoice type posts through the test's sections.
    if (!each_record(dir, schema::tdoc(), [](dbf::Table& t) {
          if (text(t, "COD") == "FACT " && text(t, "MODEL") == "A")
            (void)t.put("DESCR", Value(descr(text(t, "DESCR"), {{"CONTARE", kPosting}}, 0)));
        }))
      return false;
    // The first lot of flour has a cost centre of its own.
    if (!each_record(dir, schema::lotm(), [](dbf::Table& t) {
          if (text(t, "NRTRAN") == "300001" && xb::text::trim(text(t, "CODMAT")) == "ALIM001")
            (void)t.put("CENTLOT", Value("L1"));
        }))
      return false;
    if (!vdinit::add_records(dir, schema::tdoc(),
                             {{{"NRJUR", Value(tjur_key("MVF"))}, {"COD", Value("GRP  ")}, {"MODEL", Value("A")},
                               {"DENUM", Value("Grupe")}, {"DESCH", Value(true)}, {"OK", Value(std::string(10, ' '))},
                               {"DESCR", Value(descr("", {{"MODEL", kGroupModel}, {"FORMULE", kGroupFields}}, 6))},
                               {"NB_UPD", Value::num(0)}}})
             .ok())
      return false;
    // GRP 000001: two lots of flour (one group), then a lot of another
    // article; FACT 000009: a line on a lot that does not exist, one on a
    // lot of an article the catalogue does not hold, and a good one, in
    // February.
    if (!vdinit::add_records(dir, schema::fac(),
                             {header("GRP  ", "000001", "   "), header("FACT ", "000009", "V  ", 3, 2),
                              header("LIPS ", "000001", "   ", 3, 2)})
             .ok())
      return false;
    if (!vdinit::add_records(dir, schema::lotm(),
                             {{{"NRTRAN", Value("X00001")}, {"CODMAT", Value("X999")}, {"GEST", Value("D1")},
                               {"GRUPA", Value("ALIM")}, {"CONT", Value("371")}, {"STOCI", Value::num(5, 3)},
                               {"CENTLOT", Value("L1")}}})
             .ok())
      return false;
    return vdinit::add_records(dir, schema::facr(),
                               {line("GRP  ", "000001", "300001", "ALIM001", "ALIM", 4, 2.5),
                                line("GRP  ", "000001", "P00001", "ALIM001", "ALIM", 6, 2.5),
                                line("GRP  ", "000001", "300002", "BAUT003", "BAUT", 1, 5, "M1"),
                                line("FACT ", "000009", "NOLOT1", "ALIM001", "ALIM", 1, 1),
                                line("FACT ", "000009", "X00001", "X999", "ALIM", 1, 1),
                                line("FACT ", "000009", "300001", "ALIM001", "ALIM", 2, 2.5)})
        .ok();
  }

  void start() {
    start_on_console();
    register_documents_functions(rt().registry());
    register_taxes_functions(rt().registry());
    register_stocklib_functions(rt().registry());
    register_catalog_functions(rt().registry());
    register_receipts_functions(rt().registry());
    register_issues_functions(rt().registry());
    rt().registry().add("ACTIVITATE", [](xb::Args&) { return Value(std::string(1, fac_activity())); });
    for (const char* v : {"DATACURENTA", "DATAMARFA", "DATAARHIVA"})
      if (!rt().var(v)) {
        rt().make_public(v);
        made_public_.push_back(v);
      }
    rt().assign("DATACURENTA", Value(day(2030, 1, 20)));
    rt().assign("DATAMARFA", Value(day(2030, 1, 1)));
    rt().assign("DATAARHIVA", Value(day(2029, 12, 31)));
    H_SETBAT(true);
    // The variables a test's documents declare die with the test, as they
    // would with the program's own call.
    scope_.emplace(rt());
    ASSERT_TRUE(H_USEALIAS(
        AliasList{"tdoc", "tjur", "firm", "per", "gest", "dict", "lotm", "fac", "facr", "nomm"}, Value(), "S"));
  }

  void stop() {
    if (!started_) return;
    scope_.reset();
    // The working dates are the program's: the next test's must not see them.
    for (const char* v : made_public_) rt().release(v);
    made_public_.clear();
    H_SETBAT(false);
    ScreenSession::stop();
  }

  // The document's record current (fac selected) and the buffer's state
  // and counter as the dialog reads them.
  bool go_document(const std::string& tip_nr) {
    dbf::Table* t = areas().table(areas().area_of("fac"));
    if (!t || !t->set_order(1).ok() || !t->seek(Value(tip_nr), false).ok() || !t->found()) return false;
    Value stare, nb;
    (void)t->get("STARE", &stare);
    (void)t->get("NB_UPD", &nb);
    for (auto& [name, v] : {std::pair{"FAC_STARE", stare}, std::pair{"FAC_NB_UPD", nb}}) {
      if (!rt().var(name)) rt().make_public(name);
      rt().assign(name, v);
    }
    return areas().select(areas().area_of("fac")).ok();
  }

  // A document's fields written straight into its file.
  void change(const std::string& tip_nr, std::vector<std::pair<const char*, Value>> fields) {
    ASSERT_TRUE(each_record(dir_, schema::fac(), [&](dbf::Table& t) {
      if (text(t, "TIP") + text(t, "NRFAC") != tip_nr) return;
      for (auto& [f, v] : fields) EXPECT_TRUE(t.put(f, v).ok());
    }));
  }

  void keys(std::string_view script) {
    std::string error;
    ASSERT_TRUE(vb_->push_script(script, &error)) << error;
  }

  std::optional<xb::Runtime::PrivateScope> scope_;
  std::vector<const char*> made_public_;
};

using vdtest::open_work_table;

// "type number explanation debit credit value" a line.
inline std::vector<std::string> lines_of(dbf::Table* t) {
  std::vector<std::string> out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value type, doc, ref, db, cr, val;
    (void)t->get("CODDCM", &type);
    (void)t->get("NRDOC", &doc);
    (void)t->get("REF", &ref);
    (void)t->get("CONTDB", &db);
    (void)t->get("CONTCR", &cr);
    (void)t->get("VAL", &val);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", val.is_number() ? val.n() : 0);
    out.push_back(xb::text::trim(type.str()) + " " + xb::text::trim(doc.str()) + " " + xb::text::trim(ref.str()) +
                  " " + xb::text::trim(db.str()) + " " + xb::text::trim(cr.str()) + " " + buf);
  }
  return out;
}

class FacContare : public FacPrintTest {
 protected:
  void SetUp() override {
    FacPrintTest::SetUp();
    // FACT 000001 final, FACT 000002 proforma, the return of FACT 000001
    // final: posted.  FACT 000003, the notice and GRP 000001 stay
    // unvalidated.
    change("FACT 000001", {{"STARE", Value("V  ")}, {"CENTDOC", Value("C1")}});
    change("FACT 000002", {{"STARE", Value("P  ")}});
    change("RETUR000001", {{"STARE", Value("V  ")}});
  }

  std::vector<std::string> post(xb::Date from, bool* result) {
    H_SETBAT(false);
    H_SETBAT(true);
    *result = FAC_CONTARE(from);
    return batch_lines();
  }
};

// Whether one of the lines ends with the text.
inline bool shown(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) return true;
  return false;
}

}  // namespace vd::facprinttest
