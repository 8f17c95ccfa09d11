// A small receipts database for the lot's buffer and form: articles of
// two groups (one with stock accounts at D1, one without), two locations,
// units, a VAT type whose rate changed, receipts of each origin and one
// lot already there (000001/L1/D1), seen through the 25 x 80 virtual
// console.  Receipts are of type MR/NIR, whose MACHETA is "Cu".  The receipt a lot belongs to is given as the receipt buffer
// TRAN_* of the test's operation scope.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/data/update.h"
#include "documents/accounts/account.h"
#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "framework/data/journal_gate.h"
#include "framework/data/submemo.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/catalog/umgrm_schema.h"
#include "goods/stock/stock.h"
#include "goods/taxes/icm_schema.h"
#include "receipts/lotm/lotm.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "reference/pattern/ref_schema.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::lotmtest {

using namespace vd::reftest;
using xb::Value;
using Row = std::vector<std::pair<const char*, Value>>;

inline xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

inline Row article(const char* code, const char* name, const char* group, double vat, double duty = 0,
                   double excise = 0) {
  return {{"COD", Value(code)},          {"DENUM", Value(name)},        {"UM", Value("BUC")},
          {"GRUPA", Value(group)},       {"PVIN", Value::num(10, 2)},   {"PVINA", Value::num(11.9, 2)},
          {"TVA", Value::num(vat)},      {"TVAPOZ", Value("AS")},       {"VAMA", Value::num(duty, 1)},
          {"ACZ", Value::num(excise)},   {"NB_UPD", Value::num(1)}};
}

inline Row receipt(const char* nr, const char* gest, const char* state, double val = 0, double valdol = 0,
                   const char* currency = "") {
  return {{"NRJUR", Value("MR")},         {"NRTRAN", Value(nr)},          {"TIPDCM", Value("NIR")},
          {"MODEL", Value("A")},          {"DATAINT", Value(day(2026, 2, 10))}, {"GEST", Value(gest)},
          {"STARE", Value(state)},        {"VAL", Value::num(val, 2)},    {"VALDOL", Value::num(valdol, 2)},
          {"MONEDA", Value(currency)},    {"CENTDOC", Value("C1")}};
}

// The lots carry one supplementary field, as an installed database may.
inline const schema::TableLayout& lots() {
  static const schema::TableLayout t = [] {
    schema::TableLayout l = schema::lotm();
    l.fields.push_back({"CODPREL", 'C', 10, 0});
    return l;
  }();
  return t;
}

inline dbf::Status build_lots_db(const std::string& dir) {
  std::vector<const schema::TableLayout*> layouts = {
      &schema::comp(), &schema::apl(),  &schema::lst(),  &schema::hlog(), &schema::stat(), &schema::dict(),
      &schema::gcmd(), &schema::nomm(), &lots(), &schema::tran(), &schema::gest(), &schema::um(),
      &schema::icm(),  &schema::cnts(), &schema::tjur(), &schema::tdoc(),
      &schema::journal_semaphore()};  // a lot's add is a journaled update
  dbf::Status s = build_layouts(dir, layouts);
  if (s.ok()) s = append(dir, schema::apl(), {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
  if (s.ok()) s = append(dir, schema::um(), {{{"COD", Value("BUC")}, {"DENUM", Value("Bucati")}},
                                             {{"COD", Value("BAX")}, {"DENUM", Value("Baxuri")}}});
  if (s.ok()) s = append(dir, schema::gest(), {{{"COD", Value("D1")}, {"DENUM", Value("Depozit central")}},
                                               {{"COD", Value("M1")}, {"DENUM", Value("Magazin")}}});
  if (s.ok())
    s = append(dir, schema::cnts(), {{{"GEST", Value("D1")}, {"GRUPA", Value("ALIM")}, {"TIP", Value("MA")},
                                      {"CONT", Value("371")}},
                                     {{"GEST", Value("M1")}, {"GRUPA", Value("")}, {"TIP", Value("MF")},
                                      {"CONT", Value("3711")}}});
  // AS was 19 % until the end of July 2026, 21 % after.
  if (s.ok())
    s = append(dir, schema::icm(), {{{"DATA", Value(day(2025, 1, 1))}, {"ICMPOZ", Value("AS")}, {"ICM", Value::num(19)}},
                                    {{"DATA", Value(day(2026, 8, 1))}, {"ICMPOZ", Value("AS")}, {"ICM", Value::num(21)},
                                     {"POZPRC", Value("AS")}}});
  if (s.ok())
    s = append(dir, schema::nomm(), {article("A1", "Apa minerala", "ALIM", 21), article("B1", "Bere blonda", "BAUT", 21),
                                     article("I1", "Cafea boabe", "ALIM", 21, 10, 0),
                                     article("L1", "Lapte", "ALIM", 21)});
  if (s.ok())
    s = append(dir, schema::tran(), {receipt("000001", "D1", ""), receipt("000002", "D1", "V  "),
                                     receipt("000003", "", ""), receipt("000004", "D1", "", 1000, 200, "EUR")});
  std::string descr;
  (void)H_PUTSUBMEMO(descr, "MACHETA", "Cu");
  if (s.ok()) s = append(dir, schema::tjur(), {{{"NRJUR", Value("MR")}, {"DENUM", Value("Receptii")}}});
  if (s.ok())
    s = append(dir, schema::tdoc(), {{{"NRJUR", Value("MR")}, {"COD", Value("NIR")}, {"MODEL", Value("A")},
                                      {"DENUM", Value("Nota de receptie")}, {"DESCR", Value(descr)}}});
  if (s.ok())
    s = append(dir, lots(), {{{"NRTRAN", Value("000001")}, {"CODMAT", Value("L1")}, {"GEST", Value("D1")},
                                      {"TIP", Value("C")}}});
  return s;
}

class LotTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdlotm-XXXXXX", build_lots_db));
    register_lotm_functions(rt().registry());
    reset_stock_caches();
    ASSERT_TRUE(H_USEALIAS(AliasList{"nomm", "tran", "gest", "um", "icm", "cnts", "dict", "gcmd", "tjur", "tdoc", "lotm"}));
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt());
  }
  void TearDown() override {
    scope_.reset();
    close_program();
  }

  // The receipt buffer of a receipt of the table, with its type's MACHETA.
  void receipt_buffer(const std::string& nr, const std::string& layout) {
    dbf::Table* t = table("tran");
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value(nr), false).ok() && t->found()) << nr;
    for (const char* f : {"NRJUR", "NRTRAN", "TIPDCM", "DATAINT", "GEST", "STARE", "MONEDA", "CENTDOC"}) {
      Value v;
      ASSERT_TRUE(t->get(f, &v).ok());
      rt().assign(std::string("TRAN_") + f, v);
    }
    Value val, valdol;
    (void)t->get("VAL", &val), (void)t->get("VALDOL", &valdol);
    rt().assign("TRAN_CURS", Value::num(valdol.n() == 0 ? 0 : val.n() / valdol.n(), 6));
    rt().assign("TRAN_FL", Value(layout));
  }

  dbf::Table* table(const char* alias) { return areas().table(areas().area_of(alias)); }

  // Stands on the lot with this key (order 1) and selects lotm.
  bool stand_on_lot(const std::string& key) {
    dbf::Table* t = table("lotm");
    return areas().select(areas().area_of("lotm")).ok() && t->set_order(1).ok() &&
           t->seek(Value(key), false).ok() && t->found();
  }

  // Appends a lot and writes the buffer into it.
  // The buffer written to a new lot inside a journaled update, as the
  // lot's add writes it.
  bool write_new_lot() {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = table("lotm");
    Update update;
    if (!update.ok() || !areas().select(areas().area_of("lotm")).ok() || !t->append_blank().ok()) return false;
    const bool ok = LOTM_WRITE() && t->commit().ok();
    update.finish(ok);
    return ok && t->unlock().ok();
  }

  double num(const std::string& name) {
    const Value* v = rt().var("LOTM_" + name);
    return v && v->deref().is_number() ? v->deref().n() : -99999;
  }
  std::string str(const std::string& name) {
    const Value* v = rt().var("LOTM_" + name);
    return v && v->deref().is_string() ? v->deref().str() : "<none>";
  }
  void put(const std::string& name, Value v) { rt().assign("LOTM_" + name, std::move(v)); }

  // Runs the form with keys; later waits get Esc and their screens are
  // kept in seen_.
  bool form(const std::string& op, const std::string& script, bool from_register = false,
            std::vector<std::string> more = {}) {
    seen_.clear();
    idles_ = 0;
    keys(script);
    then(std::move(more));
    return LOTM_GETS(op, from_register);
  }

  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

}  // namespace vd::lotmtest
