// The cash document form's tests: the demo database (the cash desk "MIC"
// with its first sheet closed and its second open) with a client owing on
// three invoices, the program started on it with a virtual console.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "documents/journals/tjur.h"
#include "framework/data/journal_gate.h"
#include "issues/fac/fac_schema.h"
#include "payments/functions.h"
#include "payments/inc/inc_schema.h"
#include "reference/pattern/ref_schema.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "tests/reference/console_db_fixture.h"
#include "tests/support/key_steps.h"
#include "tools/vdinit/demo_db.h"

namespace vd::incformtest {

using reftest::areas;
using reftest::rt;
using xb::Value;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// The client 7777's invoices, by date: what each still owes.
struct Invoice {
  const char* nr;
  int day;
  double owed;
  const char* state;
  const char* list;
  const char* special = "";  // series and special-regime number
};
inline const std::vector<Invoice>& invoices() {
  static const std::vector<Invoice> v = {
      {"900001", 10, 1000, "V  ", "F", "AB 0000451"},  // the one a collection names
      {"900002", 11, 0, "V  ", "F"},     // paid already
      {"900003", 12, 300, "V  ", "F"},   // the next one owing
      {"900004", 13, 50, "   ", "F"},    // not validated: not a candidate
  };
  return v;
}

inline dbf::Status build(const std::string& dir) {
  vdinit::Options o;
  o.force = true;
  o.working_month = day(2030, 1, 1);
  dbf::Status s = vdinit::build(dir, o);
  std::vector<vdinit::Record> rows;
  for (const Invoice& i : invoices())
    rows.push_back({{"NRJUR", Value("MVF  ")}, {"TIP", Value("FACT ")}, {"NRFAC", Value(i.nr)},
                    {"DATAFAC", Value(day(2030, 1, i.day))}, {"TIPBENEF", Value("F")}, {"CODBENEF", Value("7777")},
                    {"STARE", Value(i.state)}, {"CODL", Value(i.list)}, {"MODEL", Value("A")}, {"NRRS", Value(i.special)},
                    {"VALINC", Value::num(i.owed + 100, 2)}, {"VALPLA", Value::num(100, 2)},
                    {"NB_UPD", Value::num(0)}});
  if (s.ok()) s = vdinit::add_records(dir, schema::fac(), rows);
  // The client is a firm.
  if (s.ok()) s = vdinit::add_records(dir, schema::firm(), {{{"COD", Value("7777")}, {"INITIALE", Value("GAMA SRL")}}});
  return s;
}

class IncFormTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override { start_on("/tmp/vdincform-XXXXXX", build, {"fac", "tdoc", "tjur", "dict", "cf", "inc"}); }

  // The program on a database the builder made, working in January 2030
  // on the cash desk, with the tables given open shared.
  void start_on(const char* folder, dbf::Status (*builder)(const std::string&),
                std::initializer_list<const char*> aliases) {
    ASSERT_NO_FATAL_FAILURE(open_program(folder, builder));
    register_documents_functions(rt().registry());
    register_payments_functions(rt().registry());
    for (const char* v : {"DATAMARFA", "DATACURENTA", "X_JUR", "X_JURDENUM", "X_MONEDA"}) rt().make_public(v);
    rt().assign("DATAMARFA", Value(day(2030, 1, 1)));
    rt().assign("DATACURENTA", Value(day(2030, 1, 15)));
    rt().assign("X_JUR", Value(tjur_key("MIC")));
    rt().assign("X_JURDENUM", Value("Casa"));
    rt().assign("X_MONEDA", Value("   "));
    for (const char* a : aliases) ASSERT_TRUE(H_USEALIAS(a, Value(), "S")) << a;
  }
  void TearDown() override { close_program(); }

  dbf::Table* inc() { return areas().table(areas().area_of("inc")); }

  // The inc table stands on the document of a type and number.
  bool stand_on(const std::string& type, const std::string& nr) {
    dbf::Table* tb = inc();
    return tb && tb->set_order(2).ok() && tb->seek(Value(type + xb::text::padr(nr, 20)), false).ok() && tb->found();
  }

  // A document of the journal "MIC" written straight into the table.
  void put_document(const std::string& type, const std::string& nr, const std::string& sheet, int d) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* tb = inc();
    ASSERT_TRUE(tb->append_blank().ok());
    for (const auto& [f, v] : std::vector<std::pair<const char*, Value>>{
             {"NRJUR", Value(tjur_key("MIC"))}, {"NRFILA", Value(sheet)}, {"DATA", Value(day(2030, 1, d))},
             {"TIPIP", Value("I")}, {"TIPDOC", Value(type)}, {"NRDOC", Value(nr)},
             {"DATADOC", Value(day(2030, 1, d))}, {"SUMA", Value::num(10, 2)}, {"NB_UPD", Value::num(0)}})
      ASSERT_TRUE(tb->put(f, v).ok()) << f;
    (void)tb->commit();
    (void)tb->unlock();
  }

  // Runs a call with keys; each later wait gets the next step (Esc once
  // they run out).  Timed messages pass on their own.  at_first_wait runs
  // once, when the program first waits for a key, or just before step
  // `before_step` is given when that is not the first.
  void run(const std::string& call, std::vector<std::string> steps, std::function<void()> at_first_wait = {},
           size_t before_step = 0) {
    seen_.clear();
    messages_.clear();
    auto first = std::make_shared<std::function<void()>>(std::move(at_first_wait));
    auto waits = std::make_shared<size_t>(0);
    vdtest::give_steps(
        *vb_, std::move(steps),
        [this, first, waits, before_step] {
          const bool timed = con::console().screen().row_text(24).find(" ...") != std::string::npos;
          if (*first && (before_step == 0 || (!timed && (*waits)++ == before_step))) {
            (*first)();
            *first = nullptr;
          }
          seen_ += screen();
          if (at_wait_) at_wait_();
        },
        &messages_);
    rt().eval(call);
    vdtest::end_steps(*vb_);
  }

  // The live documents of the journal "MIC" as read from the files: number,
  // invoice, lei amount.
  struct Stored {
    std::string nr, invoice, sheet;
    double lei;
    int nb_upd;
  };
  std::vector<Stored> stored(const std::string& type) {
    std::vector<Stored> out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "INC.DBF", {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value tip, nr, fac, sheet, suma, upd;
      (void)t->get("TIPDOC", &tip);
      if (t->deleted() || !tip.is_string() || tip.str() != type) continue;
      (void)t->get("NRDOC", &nr);
      (void)t->get("NRFAC", &fac);
      (void)t->get("NRFILA", &sheet);
      (void)t->get("SUMA", &suma);
      (void)t->get("NB_UPD", &upd);
      out.push_back({xb::text::trim(nr.str()), xb::text::trim(fac.str()), sheet.str(), suma.n(),
                     static_cast<int>(upd.n())});
    }
    (void)t->close();
    return out;
  }

  bool saw(const std::string& text) const {
    return seen_.find(text) != std::string::npos || messages_.find(text) != std::string::npos;
  }

  std::string messages_;
  std::function<void()> at_wait_;  // what else happens at each wait (another station's work)
};

}  // namespace vd::incformtest
