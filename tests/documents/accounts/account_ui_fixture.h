// The account picker's and the chart form's tests on the virtual console:
// a catalogue of the chart and the balance in a scratch directory, the
// document functions registered, the chart holding 371, 411 with 4112 (a
// both-sided account) and 4113, 413 and 5121.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "documents/accounts/account.h"
#include "documents/accounts/account_hlp.h"
#include "documents/functions.h"
#include "framework/data/journal_gate.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/ui/kinds_fixture.h"
#include "ui/form/form.h"

namespace vd::test {

class AccountUi : public KindsTest {
 protected:
  using Value = xb::Value;

  void SetUp() override {
    fresh_run();
    register_documents_functions(rt.registry());
    no_mouse();
    reset_account_state();
    reset_access_state();
    // As the program's start sets it: deleted records are out of sight.
    rt.settings().deleted = true;
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    rt.make_private("H_APPLCODE", Value("M"));
    catalog_append({"file", dir_.path(), dir_.path() + "FILES", "CATALOG FISIERE",
                    std::vector<std::string>(kIndexSlots), "ALIAS", "W", {}});
    // A save of the chart is a journaled update.
    for (const schema::TableLayout* t : {&schema::cont(), &schema::cbal(), &schema::journal_semaphore()}) add_table(*t);
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open("cont");
    for (const char* a : {"371", "411", "4112", "4113", "413", "5121"}) {
      ASSERT_TRUE(t->append_blank().ok());
      ASSERT_TRUE(t->put("CONT", Value(a)).ok() && t->put("TITLU", Value(std::string("Cont ") + a)).ok());
      ASSERT_TRUE(t->put("FUNCTIA", Value(std::string(a) == "4112" ? "B" : "A")).ok() && t->commit().ok());
    }
    H_CLOSEALIAS("cont");
  }
  void TearDown() override {
    reset_account_state();
    reset_access_state();
    rt.settings().deleted = false;
    scope_.reset();
    fresh_run();
  }

  void add_table(const schema::TableLayout& l) {
    ASSERT_TRUE(schema::create_table(l, dir_.path()).ok());
    std::vector<std::string> idx;
    for (const auto& i : l.indexes) idx.push_back(dir_.path() + i.file);
    idx.resize(kIndexSlots);
    catalog_append({l.alias, dir_.path(), dir_.path() + l.file, l.user, idx, l.key, "W", {}});
  }
  dbf::Table* open(const char* alias) {
    EXPECT_TRUE(H_USEALIAS(alias, Value(), "", 0));
    return work_areas().table(catalog_entry(alias));
  }
  // A form with an account field, whose F1 is the picker with that return
  // mode, and a unit field.
  Value read_field(const std::string& start, const std::string& mode) {
    rt.make_private("CTEXT", Value(start));
    // Wider than a unit, so typing one does not leave the field by itself.
    rt.make_private("CUM", Value(std::string("     ")));
    return rt.eval("H_READ(H_NEWGETWINDOW('', 2, 2, 6, 60, 'T', NIL, "
                   "{GETNEW(1, 2, {|x| IIF(x == NIL, cText, cText := x)}, 'cText', '@!', NIL, NIL, '', "
                   "{|| HLP_CONT(8, 2, 20, " + mode + ")}), "
                   "GETNEW(2, 2, {|x| IIF(x == NIL, cUm, cUm := x)}, 'cUm', '@!')}))");
  }
  // The screen's rows as one text.
  std::string screen_text() {
    std::string s;
    con::console().refresh();
    for (int r = 0; r < 25; ++r) s += vt->shown_row(r) + "\n";
    return s;
  }
  bool chart_has(const char* account) {
    (void)open("cont");
    const bool found = VF_CONT(account);
    H_CLOSEALIAS("cont");
    return found;
  }

  ScratchDir dir_;
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

}  // namespace vd::test
