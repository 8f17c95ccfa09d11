// The lot operations' screen tests: the receipts database on a 25 x 80
// virtual console, the dialog's tables open, the stand-in lot form.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/text.h"
#include "tests/receipts/lotm/lotm_ops_fixture.h"
#include "tests/support/stored_records.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::lotmtest {

// A lot as its file holds it.
struct StoredLot {
  std::string nrtran, codmat;
  double stoci = 0;
  int counter = 0;
  bool deleted = false;
};

class LotOpsTest : public reftest::ConsoleDbTest {
 protected:
  virtual bool with_issues() const { return false; }

  void SetUp() override {
    const bool issues = with_issues();
    ASSERT_NO_FATAL_FAILURE(
        open_program("/tmp/vdlotm-XXXXXX", [issues](const std::string& d) { return build_lots_db(d, issues); }));
    register_receipts_functions(rt().registry());
    register_fakes();
    forms() = FakeForms{};
    ASSERT_TRUE(open_lots());
  }
  // The dialog's buffer a test held is public: gone with the test.
  void TearDown() override {
    for (const char* v : {"TRAN_NRTRAN", "TRAN_STARE", "TRAN_NB_UPD", "X_OPER"})
      if (rt().var(v)) rt().assign(v, Value());
    forms() = FakeForms{};
    close_program();
  }

  Value eval(const std::string& text) { return rt().eval(text); }

  std::vector<StoredLot> stored_lots(bool with_deleted = false) {
    std::vector<StoredLot> out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "LOTM", {false, true}, &t).ok()) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (t->deleted() && !with_deleted) continue;
      Value nr, code, qty, n;
      (void)t->get("NRTRAN", &nr), (void)t->get("CODMAT", &code), (void)t->get("STOCI", &qty),
          (void)t->get("NB_UPD", &n);
      out.push_back({xb::text::rtrim(nr.str()), xb::text::rtrim(code.str()), qty.n(), static_cast<int>(n.n()),
                     t->deleted()});
    }
    (void)t->close();
    return out;
  }

  // "NRTRAN/CODMAT=quantity" of the live lots, in file order.
  std::string live_lots() {
    std::string out;
    for (const StoredLot& l : stored_lots()) {
      char qty[32];
      std::snprintf(qty, sizeof qty, "%g", l.stoci);
      out += (out.empty() ? "" : " ") + l.nrtran + "/" + l.codmat + "=" + qty;
    }
    return out;
  }

  const StoredLot* find_lot(const std::vector<StoredLot>& all, const std::string& nr, const std::string& code) {
    for (const StoredLot& l : all)
      if (l.nrtran == nr && l.codmat == code && !l.deleted) return &l;
    return nullptr;
  }

  // Event-log entries of the lots with an operation letter ("S" for a
  // delete, "" any): completed (">") or left open ("<").
  int logged(const std::string& op, const std::string& phase = ">") {
    return vdtest::logged_events(dir_, "lotm", op, phase);
  }

  // Another station's save, made here through the open tables: the
  // record's counter moves on (and the receipt may become validated).
  void change_receipt(const std::string& nr, const std::string& state = "") {
    ASSERT_TRUE(on_receipt(nr));
    dbf::Table* t = open_table("tran");
    ASSERT_TRUE(areas().select(areas().area_of("tran")).ok());
    ASSERT_TRUE(H_RECLOCK());
    UnlockGuard unlock;
    Value n;
    (void)t->get("NB_UPD", &n);
    ASSERT_TRUE(t->put("NB_UPD", Value::num(next_nb_upd(static_cast<int>(n.n())))).ok());
    if (!state.empty()) {
      ASSERT_TRUE(t->put("STARE", Value(state)).ok());
    }
    ASSERT_TRUE(t->commit().ok());
  }
  void change_lot(const std::string& nr, const std::string& code) {
    dbf::Table* t = open_table("lotm");
    const uint32_t here = t->recno();
    ASSERT_TRUE(on_lot(nr, code));
    ASSERT_TRUE(H_RECLOCK());
    UnlockGuard unlock;
    Value n;
    (void)t->get("NB_UPD", &n);
    ASSERT_TRUE(t->put("NB_UPD", Value::num(next_nb_upd(static_cast<int>(n.n())))).ok());
    ASSERT_TRUE(t->commit().ok());
    (void)t->go_to(here);
  }
};

}  // namespace vd::lotmtest
