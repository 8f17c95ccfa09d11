// The receipt form's tests: the demo database with a small receipts table
// of its own, the program started on it with a virtual console, the
// receipts' own buffer, save, lines window and validation reached by name.
// The receipts are of journal MRF and type NIR, model A, whose MACHETA
// letters each test gives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "documents/tdoc/tdoc.h"
#include "documents/accounts/account.h"
#include "documents/journals/tjur.h"
#include "framework/data/recbuf.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "platform/console/keys.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/taxes/icm_schema.h"
#include "payments/inc/inc_schema.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "receipts/tranf/tran_form.h"
#include "reference/rates/csch.h"
#include "reference/pattern/ref_schema.h"
#include "ui/form/form.h"
#include "ui/form/form_supl.h"
#include "tests/reference/console_db_fixture.h"
#include "tests/support/form_fields.h"
#include "tests/support/key_steps.h"
#include "tests/support/type_letters.h"
#include "platform/xbase/text.h"
#include "tools/vdinit/demo_db.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/window/window.h"

namespace vd::tranformtest {

using reftest::areas;
using reftest::rt;
using xb::Value;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// A receipt of the fixture: number, state, supplier kind and code, date.
struct Receipt {
  const char *nrtran, *stare, *tipfurn, *furnizor;
  double val, tva;
};

inline const std::vector<Receipt>& receipts() {
  static const std::vector<Receipt> r = {
      {"300002", "   ", "F", "1001", 100, 19},  // has a stock lot
      {"300003", "V  ", "F", "1001", 100, 19},  // validated
      {"300004", "   ", "F", "1001", 100, 19},  // open, no lines
      {"300005", "   ", "P", "P0001", 50, 0},   // a person supplies
  };
  return r;
}

// The receipts' layout, with TXTLIBER as a 20-wide text when asked and
// supplementary fields SUPL1 ... after the counter.
inline schema::TableLayout tran_layout(bool short_text, int supplementary) {
  schema::TableLayout t = schema::tran();
  if (short_text)
    for (auto& f : t.fields)
      if (f.name == "TXTLIBER") f = {"TXTLIBER", 'C', 20, 0};
  for (int i = 1; i <= supplementary; ++i) t.fields.push_back({"SUPL" + std::to_string(i), 'C', 10, 0});
  return t;
}

// The payments table: the demo's own, emptied; order 3 finds the
// payments of a receipt's document.
inline const schema::TableLayout& inc_layout() { return schema::inc(); }

inline dbf::Status catalogue(const std::string& dir, const schema::TableLayout& t) {
  return vdinit::add_catalogue_entry(dir, t);
}

inline dbf::Status build(const std::string& dir, bool short_text, int supplementary) {
  vdinit::Options o;
  o.force = true;
  o.working_month = day(2030, 1, 1);
  dbf::Status s = vdinit::build(dir, o);
  const schema::TableLayout t = tran_layout(short_text, supplementary);
  // The chart of accounts the lines' entry opens (the programs attach the
  // accounting's at start).
  for (const schema::TableLayout* l : {&t, &inc_layout(), &schema::cont()}) {
    if (s.ok()) s = schema::create_table(*l, dir);
    if (s.ok()) s = catalogue(dir, *l);
  }
  // Receipt 300004's customs document was paid to firm 1002.
  if (s.ok())
    s = vdinit::add_records(dir, inc_layout(),
                            {{{"NRFAC", Value("300004")}, {"TIPFACT", Value("V")}, {"TIPPART", Value("F")},
                              {"PARTENER", Value("1002")}}});
  std::vector<vdinit::Record> rows;
  for (const Receipt& x : receipts())
    rows.push_back({{"NRJUR", Value("MRF  ")}, {"NRTRAN", Value(x.nrtran)}, {"TIPDCM", Value("NIR  ")},
                    {"MODEL", Value("A")}, {"DATAINT", Value(day(2030, 1, 15))}, {"GEST", Value("D1")},
                    {"TIPFURN", Value(x.tipfurn)}, {"FURNIZOR", Value(x.furnizor)},
                    {"NRDOC", Value("FFA100")}, {"DATADOC", Value(day(2030, 1, 15))},
                    {"FDSCAD", Value(day(2030, 2, 14))}, {"VAL", Value::num(x.val, 2)}, {"TVA", Value::num(x.tva, 2)},
                    {"STARE", Value(x.stare)}, {"NB_UPD", Value::num(0)}});
  if (s.ok()) s = vdinit::add_records(dir, t, rows);
  // A stock location whose receipts start no line by themselves.
  if (s.ok()) s = vdinit::add_records(dir, schema::gest(), {{{"COD", Value("X001")}, {"DENUM", Value("Tranzit")}}});
  // A second model of the receipt type.
  if (s.ok())
    s = vdinit::add_records(dir, schema::tdoc(),
                            {{{"NRJUR", Value(tjur_key("MR"))}, {"COD", Value("NIR  ")}, {"MODEL", Value("B")},
                              {"DENUM", Value("Nota de receptie B")}, {"DESCH", Value(true)}}});
  if (s.ok())
    s = vdinit::add_records(dir, schema::lotm(),
                            {{{"NRTRAN", Value("300002")}, {"CODMAT", Value("A1")}, {"TIPGEST", Value("MA")}}});
  // Article A1's VAT type goes from 19 to 21 on 20 January 2030.
  if (s.ok()) s = vdinit::add_records(dir, schema::nomm(), {{{"COD", Value("A1")}, {"TVAPOZ", Value("T9")}}});
  if (s.ok())
    s = vdinit::add_records(dir, schema::icm(),
                            {{{"DATA", Value(day(2017, 1, 1))}, {"ICMPOZ", Value("T9")}, {"ICM", Value::num(19)}},
                             {{"DATA", Value(day(2030, 1, 20))}, {"ICMPOZ", Value("T9")}, {"ICM", Value::num(21)},
                              {"POZPRC", Value("T9")}}});
  if (s.ok())
    s = vdinit::add_records(dir, schema::csch(),
                            {{{"MONEDA", Value("EUR")}, {"DATAC", Value(day(2030, 1, 10))}, {"CURS", Value::num(5, 6)}}});
  return s;
}

using vdtest::str_of;

inline dbf::Table* tran_table() { return areas().table(areas().area_of("tran")); }

class TranFormTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override { open(false, 0); }
  // The entry's journal is public: gone with the test.
  void TearDown() override {
    if (rt().var("X_JUR")) (void)rt().release("X_JUR");
    close_program();
  }

  void open(bool short_text, int supplementary) {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdtranform-XXXXXX", [=](const std::string& d) {
      return build(d, short_text, supplementary);
    }));
    register_documents_functions(rt().registry());
    register_taxes_functions(rt().registry());
    register_stocklib_functions(rt().registry());
    register_receipts_functions(rt().registry());
    // The receipts' entry of journal MRF.
    for (const char* v : {"DATAMARFA", "DATACURENTA", "X_JUR"}) rt().make_public(v);
    rt().assign("DATAMARFA", Value(day(2030, 1, 1)));
    rt().assign("DATACURENTA", Value(day(2030, 1, 15)));
    rt().assign("X_JUR", Value("MRF  "));
    for (const char* a : {"tran", "lotm", "nomm", "inc", "tdoc", "tjur", "csch", "firm", "per", "gest", "dict", "loc",
                          "cf", "um", "icm", "cnts"})
      ASSERT_TRUE(H_USEALIAS(a, Value(), "S")) << a;
  }

  void reopen(bool short_text, int supplementary = 0) {
    close_program();
    open(short_text, supplementary);
  }

  // The MACHETA letters of the receipts' type.
  void set_letters(const std::string& letters) {
    dbf::Table* types = areas().table(areas().area_of("tdoc"));
    ASSERT_NE(types, nullptr);
    for (dbf::Status st = types->go_top(); st.ok() && !types->eof(); st = types->skip(1)) {
      Value j, c, m;
      (void)types->get("NRJUR", &j), (void)types->get("COD", &c), (void)types->get("MODEL", &m);
      if (xb::text::trim(j.str()) != "MR" || c.str() != "NIR  " || m.str() != "A") continue;
      vdtest::put_type_letters(*types, letters);
      return;
    }
    ADD_FAILURE() << "no type MR/NIR/A";
  }

  bool stand_on(const std::string& nr) {
    dbf::Table* tb = tran_table();
    return tb && tb->set_order(1).ok() && tb->seek(Value(nr), false).ok() && tb->found();
  }

  // Runs a call on a receipt of the type's letters with keys; each later
  // wait gets the next step (Esc once they run out).  Timed messages pass
  // on their own; a message waiting for a key gets Esc.  An add starts on
  // receipt 300004, so its type picker offers NIR/A first, and takes it.
  void run(const std::string& type, const std::string& nr, const std::string& call, const std::string& script,
           std::vector<std::string> steps = {}) {
    seen_.clear();
    messages_.clear();
    ASSERT_NO_FATAL_FAILURE(set_letters(type));
    ASSERT_TRUE(stand_on(nr.empty() ? "300004" : nr)) << nr;
    vdtest::give_steps(
        *vb_, std::move(steps),
        [this] {
          seen_ += screen();
          if (at_wait_) at_wait_();
        },
        &messages_);
    keys(call == "TRAN_ADD()" ? "Enter " + script : script);  // an add picks NIR/A first
    rt().eval(call);
    vdtest::end_steps(*vb_);
  }

  // A field of a receipt, read from the files.
  Value stored(const std::string& nr, const char* field) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "TRAN.DBF", {false, true}, &t).ok()) return {};
    Value v;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value k;
      (void)t->get("NRTRAN", &k);
      if (k.is_string() && k.str() == nr && !t->deleted()) (void)t->get(field, &v);
    }
    (void)t->close();
    return v;
  }
  double stored_number(const std::string& nr, const char* field) {
    Value v = stored(nr, field);
    return v.is_number() ? v.n() : -1;
  }
  std::string stored_text(const std::string& nr, const char* field) {
    Value v = stored(nr, field);
    return v.is_string() ? v.str() : "<none>";
  }

  bool saw(const std::string& text) const {
    return seen_.find(text) != std::string::npos || messages_.find(text) != std::string::npos;
  }

  std::string messages_;  // the timed and waiting messages of the bottom row
  std::function<void()> at_wait_;  // what else happens at each wait (another station's work)
};

}  // namespace vd::tranformtest
