// The line operations' screen tests: the issues database on a 25 x 80
// virtual console, the header dialog's tables open, the stand-in line form.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "framework/data/hlog.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "platform/xbase/text.h"
#include "tests/issues/facr/facr_ops_fixture.h"
#include "tests/support/stored_records.h"
#include "tests/reference/console_db_fixture.h"

namespace vd::facrtest {

// A line as its file holds it.
struct StoredLine {
  std::string nrfac, codmat, nrtran, mark, tvapoz;
  double cant = 0, puliv = 0, puvin = 0, puini = 0, pucont = 0;
  int counter = 0;
};

class FacrOpsTest : public reftest::ConsoleDbTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(open_program("/tmp/vdfacr-XXXXXX", build_issues_db));
    register_issues_functions(rt().registry());
    ASSERT_TRUE(H_USEALIAS(AliasList{"fac", "facr", "lotm", "tran", "nomm", "gest"}));
  }
  void TearDown() override {
    for (const char* v : kHeldVars)
      if (rt().var(v)) rt().assign(v, Value());
    close_program();
  }

  Value eval(const std::string& text) { return rt().eval(text); }

  std::vector<StoredLine> stored_lines(const std::string& nrfac) {
    std::vector<StoredLine> out;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "FACR", {false, true}, &t).ok()) return out;
    auto text = [&t](const char* f) {
      Value v;
      (void)t->get(f, &v);
      return xb::text::rtrim(v.str());
    };
    auto num = [&t](const char* f) {
      Value v;
      (void)t->get(f, &v);
      return v.n();
    };
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
      if (!t->deleted() && text("NRFAC") == nrfac)
        out.push_back({text("NRFAC"), text("CODMAT"), text("NRTRAN"), text("SPLIT"), text("TVAPOZ"), num("CANT"), num("PULIV"),
                       num("PUVIN"), num("PUINI"), num("PUCONT"), static_cast<int>(num("NB_UPD"))});
    (void)t->close();
    return out;
  }

  // The invoice type's MACHETA letters, as the types' editor saves them.
  bool set_type_letters(const std::string& letters) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "TDOC", {false, false}, &t).ok() || !t->go_top().ok()) return false;
    const Row type = invoice_type(letters);
    const bool ok = t->lock_record().ok() && t->put("DESCR", type[6].second).ok() && t->unlock().ok();
    return t->close().ok() && ok;
  }

  // "CODMAT/NRTRAN=quantity" of the document's live lines, in file order.
  std::string live_lines(const std::string& nrfac) {
    std::string out;
    for (const StoredLine& l : stored_lines(nrfac)) {
      char qty[32];
      std::snprintf(qty, sizeof qty, "%g", l.cant);
      out += (out.empty() ? "" : " ") + l.codmat + "/" + l.nrtran + "=" + qty;
    }
    return out;
  }

  // Event-log entries of the lines with an operation letter ("" any):
  // completed (">") or left open ("<").
  int logged(const std::string& op, const std::string& phase = ">") {
    return vdtest::logged_events(dir_, "facr", op, phase);
  }

  // Another station's save of the header, made here through the open
  // tables: the record's counter moves on.
  void change_header(const std::string& nrfac) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open_table("fac");
    ASSERT_TRUE(areas().select(areas().area_of("fac")).ok());
    ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value("FACT " + nrfac), false).ok() && t->found());
    ASSERT_TRUE(H_RECLOCK());
    Value n;
    (void)t->get("NB_UPD", &n);
    ASSERT_TRUE(t->put("NB_UPD", Value::num(next_nb_upd(static_cast<int>(n.n())))).ok());
    ASSERT_TRUE(t->commit().ok());
    H_UNLOCK();
  }
  void change_line(const std::string& nrfac, int n) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open_table("facr");
    const uint32_t here = t->recno();
    ASSERT_TRUE(on_line(nrfac, n));
    ASSERT_TRUE(H_RECLOCK());
    Value c;
    (void)t->get("NB_UPD", &c);
    ASSERT_TRUE(t->put("NB_UPD", Value::num(next_nb_upd(static_cast<int>(c.n())))).ok());
    ASSERT_TRUE(t->commit().ok());
    H_UNLOCK();
    (void)t->go_to(here);
  }

  bool saw(const std::string& text) const { return seen_.find(text) != std::string::npos; }

  // Runs call: each wait keeps the screen and gets the next of steps (Esc
  // once they are used); at the first wait, where the form stands open,
  // meanwhile runs before the keys.
  void type_in(const std::string& call, std::vector<std::string> steps, std::function<void()> meanwhile = {}) {
    // Keys an earlier refusal left unread are dropped.
    vb_->set_idle_hook(nullptr);
    while (!vb_->script_empty()) (void)con::console().inkey(con::Wait::none());
    con::console().clear_typeahead();
    seen_.clear();
    idles_ = 0;
    auto pending = std::make_shared<std::vector<std::string>>(std::move(steps));
    auto first = std::make_shared<std::function<void()>>(std::move(meanwhile));
    vb_->set_idle_hook([this, pending, first](con::VirtualBackend& vb) {
      seen_ += screen();
      if (*first) std::exchange(*first, nullptr)();
      if (at_wait_) at_wait_();
      const std::string next = pending->empty() ? "Esc" : pending->front();
      if (!pending->empty()) pending->erase(pending->begin());
      if (++idles_ < 20) vb.push_script(next);
    });
    EXPECT_TRUE(rt().eval(call).logical()) << call;
  }

  std::function<void()> at_wait_;  // what else happens at each wait (another station's work)

  // How many kept screens showed the line form with the title.
  int forms_seen(const std::string& title) const { return static_cast<int>(form_receipts(title).size()); }

  // The receipt of each kept screen the line form titled `title` showed.
  std::vector<std::string> form_receipts(const std::string& title) const {
    std::vector<std::string> out;
    const size_t page = 25 * 81;
    for (size_t at = seen_.find(title); at != std::string::npos; at = seen_.find(title, at)) {
      const size_t r = seen_.find("Receptie: ", at);
      if (r != std::string::npos) out.push_back(seen_.substr(r + 10, 6));
      at = (at / page + 1) * page;
    }
    return out;
  }
};

}  // namespace vd::facrtest
