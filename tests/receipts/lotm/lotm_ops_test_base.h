// The lot operations' screen tests: the receipts database on a 25 x 80
// virtual console, the dialog's tables open, the lot form typed in.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal_gate.h"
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
    ASSERT_TRUE(open_lots());
  }
  // The dialog's buffer a test held is public: gone with the test.
  void TearDown() override {
    for (const char* v : kHeldBuffer)
      if (rt().var(v)) (void)rt().release(v);
    close_program();
  }

  // Runs call: each wait keeps the screen and gets the next of steps (Esc
  // for an empty one, and once they are used); at wait number `at` (the first: where the form
  // stands open) meanwhile runs before the keys.
  void type_in(const std::string& call, std::vector<std::string> steps, std::function<void()> meanwhile = {},
               int at = 1) {
    seen_.clear();
    idles_ = 0;
    auto pending = std::make_shared<std::vector<std::string>>(std::move(steps));
    auto first = std::make_shared<std::function<void()>>(std::move(meanwhile));
    vb_->set_idle_hook([this, pending, first, at](con::VirtualBackend& vb) {
      seen_ += screen();
      if (idles_ + 1 == at && *first) std::exchange(*first, nullptr)();
      if (at_wait_) at_wait_();
      const std::string next = pending->empty() || pending->front().empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      if (++idles_ < 20) vb.push_script(next);
    });
    EXPECT_TRUE(rt().eval(call).logical()) << call;
  }

  std::function<void()> at_wait_;  // what else happens at each wait

  bool form_shown() const { return seen_.find("LOT DE INTRARE/STOC") != std::string::npos; }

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
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    const int area = areas().current();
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
    (void)areas().select(area);
  }
  // Another user's add of a lot, through files of its own.
  void add_lot_elsewhere(const char* nr, const char* code, double qty) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    ASSERT_TRUE(dbf::Table::open(dir_ + "LOTM", {false, false}, &t).ok());
    for (const auto& ix : schema::lotm().indexes) ASSERT_TRUE(t->attach_index(dir_ + ix.file).ok());
    ASSERT_TRUE(t->append_blank().ok());
    for (const auto& [f, v] : lot(nr, code, qty, 0)) ASSERT_TRUE(t->put(f, v).ok());
    ASSERT_TRUE(t->commit().ok() && t->close().ok());
  }

  void change_lot(const std::string& nr, const std::string& code) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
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
