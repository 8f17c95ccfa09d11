// The issue header form's tests: the demo database with a few documents of
// each journal, the program started on it with a virtual console, and
// small stand-ins for some functions other modules give the form (a new
// buffer, save, numbering, lines window, validation).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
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
#include "reference/pattern/ref_schema.h"
#include "tests/reference/console_db_fixture.h"
#include "tests/support/key_steps.h"
#include "tests/support/record_stand_in.h"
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
      {"MVF  ", "FACT ", "100005", "", "   ", "", 0, ""},              // has a line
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
  for (const schema::TableLayout* l : {&t, &c5_layout()}) {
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
  // Article A1's VAT type goes from 19 to 21 on 20 January 2030.
  if (s.ok()) s = vdinit::add_records(dir, schema::nomm(), {{{"COD", Value("A1")}, {"TVAPOZ", Value("T9")}}});
  if (s.ok())
    s = vdinit::add_records(dir, schema::icm(),
                            {{{"DATA", Value(day(2017, 1, 1))}, {"ICMPOZ", Value("T9")}, {"ICM", Value::num(19)}},
                             {{"DATA", Value(day(2030, 1, 20))}, {"ICMPOZ", Value("T9")}, {"ICM", Value::num(21)},
                              {"POZPRC", Value("T9")}}});
  return s;
}

// --- Stand-ins of the other modules' functions ------------------------------

inline std::string str_of(const char* name) {
  const Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

inline void note(const char* var, const std::string& what) { rt().assign(var, Value(str_of(var) + "[" + what + "]")); }

// NRRS holds the series and the special-regime number.
inline void split_regime() {
  std::string v = str_of("FAC_NRRS");
  v.resize(15, ' ');
  rt().assign("FAC_INTRS", Value(v.substr(0, 3)));
  rt().assign("FAC_NRRS", Value(v.substr(3)));
}

inline void join_regime() { rt().assign("FAC_NRRS", Value(str_of("FAC_INTRS") + str_of("FAC_NRRS"))); }

inline void derived() {
  rt().assign("FAC_FL", Value(str_of("T_FL")));
  rt().assign("FAC_LATXT", Value::num(40));
  rt().assign("FAC_ADDRIND", Value(false));
}

// A new document of the journal and type the test names (T_JUR, T_TIP).
inline Value fake_init(xb::Args&) {
  (void)recbuf_init(rt(), "fac");
  rt().assign("FAC_NRJUR", Value(str_of("T_JUR")));
  rt().assign("FAC_TIP", Value(str_of("T_TIP")));
  rt().assign("FAC_MODEL", Value("A"));
  rt().assign("FAC_NRFAC", Value("100010"));
  rt().assign("FAC_DATAFAC", Value(day(2030, 1, 15)));
  rt().assign("FAC_TIPBENEF", Value("F"));
  rt().assign("FAC_NB_UPD", Value::num(0));
  rt().assign("FAC_MODRS", Value(str_of("T_FL").find('#') != std::string::npos));
  split_regime();
  derived();
  return Value(true);
}

inline dbf::Table* fac_table() { return areas().table(areas().area_of("fac")); }

// Writes the buffer: over the document of its key, or a new record.
inline Value fake_recop(xb::Args&) {
  note("RECOPS", str_of("X_OPER"));
  dbf::Table* tb = fac_table();
  const std::string op = str_of("X_OPER");
  const Value key(str_of("FAC_TIP") + str_of("FAC_NRFAC"));
  const bool ok = vdtest::write_record(*tb, key, "fac", op, [](bool before) {
    if (before) join_regime();
    else split_regime();
  });
  if (op == "D") return Value(ok);
  if (op == "A") {
    rt().assign("X_OPER", Value("E"));
    rt().assign("FAC_ADDRIND", Value(true));
  }
  return Value(ok);
}

// The lines window: "A" (a line added) keeps it running; any other key
// but Esc ends it well, Tab and Shift Tab moving on in the group.
inline Value fake_lines(xb::Args& a) {
  const int top = a[1].is_number() ? static_cast<int>(a[1].n()) : 17;
  Window w = H_NEWWINDOW("", top, 0, 23, 79, Value("Rinduri"), {}, {}, {},
                         native_block([](xb::Runtime&, std::span<Value> args) {
                           int key = 0;
                           const int lots = areas().area_of("lotm");
                           if (lots) note("LOT_FILTERS", areas().table(lots)->filter_text());
                           do {
                             key = H_INKEY(0);
                             note("LINES_KEYS", std::to_string(key));
                           } while (key == 'A');
                           if (!args.empty()) Window::from(args[0]).set(W_LASTKEY, Value::num(key));
                           return Value(key != con::K_ESC);
                         }));
  return w.value();
}

inline Value fake_valid(xb::Args& a) {
  note("VALIDS", a.str(1, "?"));
  return Value(true);
}

// Range numbering of a new series: the number follows the series.
inline Value fake_intrsg(xb::Args&) {
  note("NUMBERINGS", "G" + str_of("FAC_INTRS"));
  rt().assign("FAC_NRFAC", Value(xb::text::padr("9" + xb::text::trim(str_of("FAC_INTRS")), 6)));
  rt().assign("FAC_MODRS", Value(true));
  return Value(true);
}

inline Value fake_intrs(xb::Args&) {
  note("NUMBERINGS", "S");
  return Value(true);
}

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
    xb::Registry& r = rt().registry();
    r.add("FAC_INIT", fake_init);
    r.add("FAC_RECOP", fake_recop);
    r.add("FACR_WFILE", fake_lines);
    r.add("FAC_VALID", fake_valid);
    r.add("VAL_INTRSG", fake_intrsg);
    r.add("VAL_INTRS", fake_intrs);
    for (const char* v : {"DATAMARFA", "DATACURENTA", "T_FL", "T_JUR", "T_TIP", "RECOPS", "VALIDS", "LINES_KEYS",
                          "NUMBERINGS", "HCIFS", "LOT_FILTERS"}) {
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
    ASSERT_TRUE(stand_on_type(journal, tip_nr.substr(0, 5))) << tip_nr;
    dbf::Table* types = areas().table(areas().area_of("tdoc"));
    Value descr;
    ASSERT_TRUE(types->get("DESCR", &descr).ok());
    std::string memo = descr.is_string() ? descr.str() : "";
    (void)H_PUTSUBMEMO(memo, "MACHETA", letters);
    ASSERT_TRUE(types->lock_record().ok());
    ASSERT_TRUE(types->put("DESCR", Value(memo)).ok());
    ASSERT_TRUE(types->commit().ok() && types->unlock().ok());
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
    rt().assign("T_FL", Value(type));
    if (!tip_nr.empty()) {
      ASSERT_NO_FATAL_FAILURE(set_letters(tip_nr, type));
      ASSERT_TRUE(stand_on(tip_nr.substr(0, 5), tip_nr.substr(5))) << tip_nr;
    }
    vdtest::give_steps(*vb_, std::move(steps), [this] { seen_ += screen(); }, &messages_);
    rt().eval(call);
    vdtest::end_steps(*vb_);
  }

  // A new document of a journal and type: the type picker takes its
  // first type, the stand-in of FAC_INIT the journal and type named.
  void add(const std::string& type, const char* jur, const char* tip, std::vector<std::string> steps) {
    rt().assign("T_JUR", Value(jur));
    rt().assign("T_TIP", Value(tip));
    steps.insert(steps.begin(), "Enter");
    run(type, "", "FAC_ADD()", std::move(steps));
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

  std::string messages_;  // the timed and waiting messages of the bottom row
};

}  // namespace vd::facformtest
