// A scratch database for the stock library: the state record with its
// parameters, the applications table, constants and interval functions,
// stock lots, and small receipts, invoices and cash tables with the fields
// and orders the library reads; a virtual console of 25 x 80 for the
// dialogs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "goods/stock/functions.h"
#include "goods/stock/stock.h"
#include "goods/stock/tvai.h"
#include "receipts/lotm/lotm_schema.h"
#include "reference/functions.h"
#include "reference/rates/legal.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/ui/kinds_fixture.h"

namespace vd::test {

using xb::Value;

// The layout is built once on the first call and returned by reference. Receipts are ordered by
// NRTRAN and by the entry date as DTOS text.
inline const schema::TableLayout& receipts_fixture() {
  static const schema::TableLayout t{
      "tran", "TRAN", "Receptii",
      {{"NRTRAN", 'C', 6, 0}, {"DATAINT", 'D', 8, 0}, {"STARE", 'C', 3, 0}, {"TIPFURN", 'C', 1, 0},
       {"FURNIZOR", 'C', 7, 0}, {"NRDOC", 'C', 20, 0}, {"DATADOC", 'D', 8, 0}, {"NB_UPD", 'N', 3, 0}},
      {{"TRAN", "NRTRAN"}, {"TRAND", "DTOS(DATAINT)"}},
      "NRTRAN"};
  return t;
}

// The key joins the 5-character TIP and the 6-character NRFAC.
inline const schema::TableLayout& invoices_fixture() {
  static const schema::TableLayout t{
      "fac", "FAC", "Facturi",
      {{"TIP", 'C', 5, 0}, {"NRFAC", 'C', 6, 0}, {"DATAFAC", 'D', 8, 0}, {"STARE", 'C', 3, 0}, {"NB_UPD", 'N', 3, 0}},
      {{"FAC", "TIP+NRFAC"}, {"FACD", "DTOS(DATAFAC)"}},
      "TIP+NRFAC"};
  return t;
}

// Order 5 is the one by date.
inline const schema::TableLayout& cash_fixture() {
  // The five orders run over number, document, kind, state and date, and the key field is NRJUR.
  static const schema::TableLayout t{
      "inc", "INC", "Incasari/plati",
      {{"NRJUR", 'C', 5, 0}, {"TIPIP", 'C', 1, 0}, {"DATA", 'D', 8, 0}, {"STARE", 'C', 3, 0}, {"NRDOC", 'C', 20, 0},
       {"NB_UPD", 'N', 3, 0}},
      {{"INC1", "NRJUR"}, {"INC2", "NRDOC"}, {"INC3", "TIPIP"}, {"INC4", "STARE"}, {"INC5", "DTOS(DATA)"}},
      "NRJUR"};
  return t;
}

class StockTest : public KindsTest {
 protected:
  // The order matters. Functions are registered and the caches and access state are cleared before
  // any table exists, and the private scope is opened before the first public is set. H_APPLCODE M
  // matches the one apl row, and stat gets the single record that params writes into.
  void SetUp() override {
    fresh_run();
    register_reference_functions(rt.registry());
    register_stocklib_functions(rt.registry());
    reset_access_state();
    reset_stock_caches();
    no_mouse();
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    set_public("H_APPLCODE", Value("M"));
    catalog_self(dir_.path());
    for (const schema::TableLayout* t : {&schema::stat(), &schema::apl(), &schema::cf(), &schema::funi(),
                                         &schema::lotm(), &receipts_fixture(), &invoices_fixture(), &cash_fixture()})
      add_catalogued_table(dir_.path(), *t);
    append_rows("stat", {{{"NB_UPD", Value::num(0)}}});
    append_rows("apl", {{{"CODE", Value("M")}, {"NAME", Value("Gestiune marfa")}}});
  }
  // Undoes SetUp: the caches are cleared, then the private scope is dropped before fresh_run.
  void TearDown() override {
    reset_stock_caches();
    scope_.reset();
    fresh_run();
  }

  // The parameter text of the state record.
  void params(const std::string& text) {
    // The writes below run under an Unjournaled gate for as long as seeding lives.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(H_USEALIAS("stat", Value(), "", 0));
    dbf::Table* t = work_areas().table(catalog_entry("stat"));
    std::string memo;
    // The memo is built from an empty string, so DESCR gets only what H_PUTSUBMEMO makes of text
    // under kParamSubmemo; any earlier DESCR is not read. A failed ASSERT returns from this method
    // only.
    ASSERT_TRUE(H_PUTSUBMEMO(memo, kParamSubmemo, text));
    ASSERT_TRUE(t->go_top().ok() && t->lock_record().ok() && t->put("DESCR", Value(memo)).ok() && t->commit().ok());
    (void)t->unlock();
    H_CLOSEALIAS("stat");
  }

  // The arguments live in the local vector, which outlasts the span for the length of the call.
  Value call(const char* fn, std::vector<Value> args = {}) { return rt.call(fn, std::span<Value>(args)); }
  // The message the call ends the program with, or "(no end)".
  std::string ends(const char* fn, std::vector<Value> args) {
    return end_message([&] { call(fn, std::move(args)); });
  }
  // Puts a fresh shared cell holding init into cell and returns a Value referring to it, so a
  // function can write back through the argument and the test can read the result as *cell.
  static Value ref(xb::Ref& cell, Value init = {}) {
    cell = std::make_shared<Value>(std::move(init));
    return Value(cell);
  }

  ScratchDir dir_;
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

}  // namespace vd::test
