// The issue headers' test fixture: the receipts' fixture with the issue
// functions and tables, the numbering command forgotten after each test.
#pragma once

#include "framework/data/journal_gate.h"
#include "tests/issues/fac/fac_fixture.h"
#include "tests/receipts/tran/tran_test_base.h"

namespace vd::factest {

class FacTest : public trantest::TranTest {
 protected:
  void SetUp() override {
    TranTest::SetUp();
    if (HasFatalFailure()) return;
    register_issues_functions(rt().registry());
    ASSERT_TRUE(open_issues());
  }

  void TearDown() override {
    FAC_GCMD_BEGIN(">");
    reset_gcmd_state();
    fac_forget_classification();
    TranTest::TearDown();
  }

  // Rows another station appends to a shared table (fac, facr, x2, tdoc,
  // gcmd, inc).
  void append_docs(const std::vector<vdinit::Record>& rows) { append_shared(schema::fac(), "", rows); }

  // Stands on a document (order 1) with fac selected.
  bool stand_on(const std::string& type, const std::string& number) {
    dbf::Table* t = trantest::areas().table(trantest::areas().area_of("fac"));
    return t && trantest::areas().select(trantest::areas().area_of("fac")).ok() && t->set_order(1).ok() &&
           t->seek(Value(trantest::padr_text(type, 5) + trantest::padr_text(number, 6)), false).ok() && t->found();
  }

  // Another station's change of a stored document's field.
  void poke_doc(const std::string& type, const std::string& number, const char* field, Value v) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::open(dir_ + "FAC", {false, false}, &t);
    for (const auto& ix : schema::fac().indexes)
      if (s.ok()) s = t->attach_index(dir_ + ix.file);
    const std::string key = trantest::padr_text(type, 5) + trantest::padr_text(number, 6);
    bool done = false;
    for (s = s.ok() ? t->go_top() : s; s.ok() && !t->eof() && !done; s = t->skip(1)) {
      Value tip, nr;
      (void)t->get("TIP", &tip);
      (void)t->get("NRFAC", &nr);
      if (t->deleted() || tip.str() + nr.str() != key) continue;
      s = t->lock_record();
      if (s.ok()) s = t->put(field, v);
      if (s.ok()) s = t->unlock();
      done = true;
    }
    if (t) (void)t->close();
    ASSERT_TRUE(done) << key;
  }

  // A field of the live document straight from the files (NIL: none).
  Value stored(const std::string& type, const std::string& number, const char* field) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "FAC", {false, true}, &t).ok()) return {};
    const std::string key = trantest::padr_text(type, 5) + trantest::padr_text(number, 6);
    Value out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      Value tip, nr;
      (void)t->get("TIP", &tip);
      (void)t->get("NRFAC", &nr);
      if (!t->deleted() && tip.str() + nr.str() == key) {
        (void)t->get(field, &out);
        break;
      }
    }
    (void)t->close();
    return out;
  }

  size_t stored_count(bool with_deleted = false) {
    std::unique_ptr<dbf::Table> t;
    size_t n = 0;
    if (!dbf::Table::open(dir_ + "FAC", {false, true}, &t).ok()) return 0;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (with_deleted || !t->deleted()) ++n;
    (void)t->close();
    return n;
  }
};

}  // namespace vd::factest
