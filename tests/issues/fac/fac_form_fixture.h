// The issue header form's tests: the demo database with a few documents of
// each journal, a numbering range and the chart of accounts the lines'
// entry opens, the program started on it with a virtual console.  The
// form reaches the program's own buffer, save, numbering, lines window and
// validation by their names.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/accounts/account.h"
#include "documents/functions.h"
#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "framework/data/journal_gate.h"
#include "framework/data/recbuf.h"
#include "framework/data/submemo.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "goods/taxes/icm_schema.h"
#include "issues/fac/fac_form.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "reference/partners/d394t_schema.h"
#include "reference/pattern/ref_schema.h"
#include "tests/reference/console_db_fixture.h"
#include "tests/support/form_fields.h"
#include "tests/support/key_steps.h"
#include "tests/support/type_letters.h"
#include "tools/vdinit/demo_db.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/window.h"

namespace vd::facformtest {

using reftest::areas;
using reftest::rt;
using xb::Value;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// A document of the fixture.
struct Doc {
  const char *nrjur, *tip, *nrfac, *nrrs, *stare, *nrsec;
  double valrev;
  const char* optva;
};

inline const std::vector<Doc>& docs() {
  static const std::vector<Doc> d = {
      {"MVF  ", "FACT ", "100001", "", "V  ", "", 0, "L    "},         // validated final
      {"MVF  ", "FACT ", "100002", "", "P  ", "", 0, "L    "},         // proforma
      {"MVF  ", "FACT ", "100003", "A  1", "   ", "", 0, ""},          // series A, not its last; has a line
      {"MVF  ", "FACT ", "100004", "A  2", "   ", "", 0, ""},          // series A, its last
      {"MVF  ", "FACT ", "100005", "ALF7", "   ", "", 0, ""},          // has a line; series ALF's last
      {"MVF  ", "FACT ", "100006", "", "   ", "", 0, ""},              // transport record and a line
      {"MVF  ", "FACT ", "100007", "", "V  ", "", 12.5, ""},           // revalued
      {"MVF  ", "FACX ", "100009", "", "   ", "", 0, ""},              // another type of the journal
      {"MVI  ", "AVIZ ", "200001", "", "   ", "", 0, ""},
      {"MVR  ", "RETF ", "300001", "", "   ", "100001", 0, ""},
  };
  return d;
}

// The documents' layout, with TXTLIB as a 20-wide text when asked.
inline schema::TableLayout fac_layout(bool short_text) {
  schema::TableLayout t = schema::fac();
  if (short_text)
    for (auto& f : t.fields)
      if (f.name == "TXTLIB") f = {"TXTLIB", 'C', 20, 0};
  return t;
}

// The user file of transport documents, keyed by type and number.
inline const schema::TableLayout& c5_layout() {
  static const schema::TableLayout t{"c5",
                                     "C5",
                                     "Transport",
                                     {{"TIP", 'C', 5, 0}, {"NRFAC", 'C', 6, 0}, {"SC5B22", 'C', 2, 0}},
                                     {{"C5", "TIP+NRFAC"}},
                                     ""};
  return t;
}

// The type's descriptor: its MACHETA letters and its initialisation script.
inline std::string type_descr(const char* macheta, const std::string& initialisation = "") {
  std::string memo;
  (void)H_PUTSUBMEMO(memo, "MACHETA", macheta);
  if (!initialisation.empty()) (void)H_PUTSUBMEMO(memo, "INITIALIZARE", initialisation);
  return tdoc_descriptor(memo, 'A', PageFormat{}).value_or("");
}

inline vdinit::Record type_row(const char* journal, const char* code, const char* macheta) {
  return {{"NRJUR", Value(tjur_key(journal))}, {"COD", Value(code)}, {"MODEL", Value("A")},
          {"DENUM", Value(std::string("Tip ") + code)}, {"DESCH", Value(true)},
          {"OK", Value(std::string(10, ' '))}, {"DESCR", Value(type_descr(macheta))},
          {"NB_UPD", Value::num(0)}};
}

inline dbf::Status build(const std::string& dir, bool short_text, bool order_rubric) {
  vdinit::Options o;
  o.force = true;
  o.working_month = day(2030, 1, 1);
  dbf::Status s = vdinit::build(dir, o);
  const schema::TableLayout t = fac_layout(short_text);
  // The chart of accounts the lines' entry opens beside the lines.
  for (const schema::TableLayout* l : {&t, &c5_layout(), &schema::cont()}) {
    if (s.ok()) s = schema::create_table(*l, dir);
    if (s.ok()) s = vdinit::add_catalogue_entry(dir, *l);
  }
  std::vector<vdinit::Record> rows;
  for (const Doc& d : docs())
    rows.push_back({{"NRJUR", Value(d.nrjur)}, {"TIP", Value(d.tip)}, {"NRFAC", Value(d.nrfac)},
                    {"NRRS", Value(d.nrrs)}, {"STARE", Value(d.stare)}, {"NRSEC", Value(d.nrsec)},
                    {"MODEL", Value("A")}, {"DATAFAC", Value(day(2030, 1, 15))}, {"TIPBENEF", Value("F")},
                    {"CODBENEF", Value("1001")}, {"NRCMD", Value("CMD-7")}, {"MONEDA", Value("EUR")},
                    {"CURS", Value::num(5, 6)}, {"OPTVA", Value(d.optva)}, {"VALREV", Value::num(d.valrev, 2)},
                    {"FACTVA", Value(true)}, {"NB_UPD", Value::num(0)}});
  if (s.ok()) s = vdinit::add_records(dir, t, rows);
  if (s.ok())
    s = vdinit::add_records(dir, schema::facr(),
                            {{{"TIP", Value("FACT ")}, {"NRFAC", Value("100003")}, {"CODMAT", Value("A1")}},
                             {{"TIP", Value("FACT ")}, {"NRFAC", Value("100005")}, {"CODMAT", Value("A1")},
                              {"TVAPOZ", Value("ZZ")}, {"TVAN", Value::num(19, 2)}},
                             {{"TIP", Value("FACT ")}, {"NRFAC", Value("100006")}, {"CODMAT", Value("A1")}}});
  if (s.ok())
    s = vdinit::add_records(dir, c5_layout(), {{{"TIP", Value("FACT ")}, {"NRFAC", Value("100006")}}});
  if (s.ok()) s = vdinit::add_records(dir, schema::tjur(), {{{"NRJUR", Value(tjur_key("MVR"))},
                                                             {"DENUM", Value("Retururi")}, {"APLIC", Value("MC")},
                                                             {"NB_UPD", Value::num(0)}}});
  if (s.ok())
    s = vdinit::add_records(dir, schema::tdoc(),
                            {type_row("MVF", "FACT ", "TE"), type_row("MVF", "FACX ", ""),
                             type_row("MVR", "RETF ", "")});
  // Order numbers of five characters, any case.
  if (s.ok() && order_rubric)
    s = vdinit::add_records(dir, schema::dict(),
                            {{{"RUB", Value("Nr.comanda  ")}, {"TERM", Value("C0001")}, {"LUNG", Value::num(5)},
                              {"UPPER", Value(false)}, {"DEN", Value("Comanda 1")}}});
  // Series B's numbering range, for the range numbering.
  if (s.ok())
    s = vdinit::add_records(dir, schema::x2(),
                            {{{"SX2A1", Value(day(2030, 1, 1))}, {"SX2B1", Value("MV")}, {"SX2C0", Value("FC")},
                              {"SX2D0", Value("B  ")}, {"SX2D1", Value("000000000001")},
                              {"SX2D2", Value("000000000100")}, {"SX2E1", Value("900001")},
                              {"SX2E2", Value("900999")}, {"NB_UPD", Value::num(0)}}});
  // Article A1's VAT type goes from 19 to 21 on 20 January 2030.
  if (s.ok()) s = vdinit::add_records(dir, schema::nomm(), {{{"COD", Value("A1")}, {"TVAPOZ", Value("T9")}}});
  if (s.ok())
    s = vdinit::add_records(dir, schema::icm(),
                            {{{"DATA", Value(day(2017, 1, 1))}, {"ICMPOZ", Value("T9")}, {"ICM", Value::num(19)}},
                             {{"DATA", Value(day(2030, 1, 20))}, {"ICMPOZ", Value("T9")}, {"ICM", Value::num(21)},
                              {"POZPRC", Value("T9")}}});
  return s;
}

using vdtest::str_of;

inline dbf::Table* fac_table() { return areas().table(areas().area_of("fac")); }

class FacFormTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override { open(false); }
  void TearDown() override { close_program(); }

  void open(bool short_text, bool order_rubric = false) {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdfacform-XXXXXX", [=](const std::string& d) {
      return build(d, short_text, order_rubric);
    }));
    register_documents_functions(rt().registry());
    register_taxes_functions(rt().registry());
    register_stocklib_functions(rt().registry());
    register_issues_functions(rt().registry());
    for (const char* v : {"DATAMARFA", "DATACURENTA", "HCIFS"}) {
      rt().make_public(v);
      rt().assign(v, Value(std::string()));
    }
    rt().assign("DATAMARFA", Value(day(2030, 1, 1)));
    // The VAT-on-collection table the program loads at its start.
    rt().make_public("ATVAI");
    rt().assign("ATVAI", rt().eval("BLD_AVTVAI()"));
    rt().assign("DATACURENTA", Value(day(2030, 1, 15)));
    for (const char* a : {"fac", "facr", "c5", "nomm", "tdoc", "tjur", "csch", "firm", "per", "gest", "dict", "loc",
                          "cf", "lotm"})
      ASSERT_TRUE(H_USEALIAS(a, Value(), "S")) << a;
  }

  void reopen(bool short_text, bool order_rubric = false) {
    close_program();
    open(short_text, order_rubric);
  }

  // The invoice type FACT's initialisation script, as the types' editor saves it.
  void set_initialisation(const std::string& script) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(stand_on_type("MVF  ", "FACT "));
    dbf::Table* types = areas().table(areas().area_of("tdoc"));
    ASSERT_TRUE(types->lock_record().ok());
    ASSERT_TRUE(types->put("DESCR", Value(type_descr("TE", script))).ok());
    ASSERT_TRUE(types->commit().ok() && types->unlock().ok());
  }

  // The MACHETA letters of a document's type, the rest of its descriptor kept.
  void set_letters(const std::string& tip_nr, const std::string& letters) {
    std::string journal;
    for (const Doc& d : docs())
      if (std::string(d.tip) + d.nrfac == tip_nr) journal = d.nrjur;
    ASSERT_NO_FATAL_FAILURE(set_type_letters(journal, tip_nr.substr(0, 5), letters));
  }
  void set_type_letters(const std::string& journal, const std::string& code, const std::string& letters) {
    ASSERT_TRUE(stand_on_type(journal, code)) << journal << code;
    ASSERT_NO_FATAL_FAILURE(vdtest::put_type_letters(*areas().table(areas().area_of("tdoc")), letters));
  }

  bool stand_on_type(const std::string& journal, const std::string& code) {
    dbf::Table* tb = areas().table(areas().area_of("tdoc"));
    for (dbf::Status st = tb ? tb->go_top() : dbf::Status(); tb && st.ok() && !tb->eof(); st = tb->skip(1)) {
      Value j, c;
      (void)tb->get("NRJUR", &j), (void)tb->get("COD", &c);
      if (j.is_string() && c.is_string() && xb::text::trim(j.str()) == xb::text::trim(journal) && c.str() == code)
        return true;
    }
    return false;
  }

  bool stand_on(const std::string& tip, const std::string& nr) {
    dbf::Table* tb = fac_table();
    return tb && tb->set_order(1).ok() && tb->seek(Value(tip + nr), false).ok() && tb->found();
  }

  // Runs a call with keys; each later wait gets the next step (Esc once
  // they run out).  Timed messages pass on their own; a message waiting
  // for a key gets Esc.
  void run(const std::string& type, const std::string& tip_nr, const std::string& call,
           std::vector<std::string> steps = {}) {
    seen_.clear();
    messages_.clear();
    lot_filters_.clear();
    if (!tip_nr.empty()) {
      ASSERT_NO_FATAL_FAILURE(set_letters(tip_nr, type));
      ASSERT_TRUE(stand_on(tip_nr.substr(0, 5), tip_nr.substr(5))) << tip_nr;
    }
    vdtest::give_steps(*vb_, std::move(steps), [this] { keep_screen(); }, &messages_);
    rt().eval(call);
    vdtest::end_steps(*vb_);
  }

  // The screen of a wait, and the lots' filter when it differs from the
  // one noted last.
  void keep_screen() {
    seen_ += screen();
    if (at_wait_) at_wait_();
    const int lots = areas().area_of("lotm");
    if (!lots) return;
    const std::string filter = "[" + areas().table(lots)->filter_text() + "]";
    if (lot_filters_.size() < filter.size() ||
        lot_filters_.compare(lot_filters_.size() - filter.size(), filter.size(), filter) != 0)
      lot_filters_ += filter;
  }

  // A new document of a journal and type with the type's letters: the type
  // picker starts on the type of a fixture document of it and takes it.
  void add(const std::string& type, const char* jur, const char* tip, std::vector<std::string> steps) {
    std::string doc;
    for (const Doc& d : docs())
      if (std::string(d.nrjur) == jur && std::string(d.tip) == tip && doc.empty()) doc = std::string(d.tip) + d.nrfac;
    ASSERT_FALSE(doc.empty()) << jur << tip;
    steps.insert(steps.begin(), "Enter");
    run(type, doc, "FAC_ADD()", std::move(steps));
  }

  // A field of a document, read from the files.
  Value stored(const std::string& tip_nr, const char* field) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "FAC.DBF", {false, true}, &t).ok()) return {};
    Value v;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value a, b;
      (void)t->get("TIP", &a);
      (void)t->get("NRFAC", &b);
      if (a.is_string() && b.is_string() && a.str() + b.str() == tip_nr && !t->deleted()) (void)t->get(field, &v);
    }
    (void)t->close();
    return v;
  }
  std::string stored_text(const std::string& tip_nr, const char* field) {
    Value v = stored(tip_nr, field);
    return v.is_string() ? v.str() : "<none>";
  }

  bool saw(const std::string& text) const {
    return seen_.find(text) != std::string::npos || messages_.find(text) != std::string::npos;
  }

  std::string messages_;     // the timed and waiting messages of the bottom row
  std::string lot_filters_;  // the lots' filters seen at the waits, in turn
  std::function<void()> at_wait_;  // what else happens at each wait (another station's work)
};

}  // namespace vd::facformtest
