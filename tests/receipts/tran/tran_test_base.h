// The receipts' test fixture: a throw-away demo database, the program on
// it in this process (batch mode: messages are collected, not waited on)
// and an operation scope for the record buffer.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

#include "framework/data/journal.h"
#include "framework/data/journal_gate.h"
#include "goods/stock/tvai.h"
#include "reference/partners/tvai.h"
#include "tests/receipts/tran/tran_fixture.h"
#include "tests/support/company_periods.h"
#include "ui/form/form.h"

namespace vd::trantest {

// A receipt's fields as the files hold them: live records only, unless
// the deleted ones are asked for.
struct StoredReceipt {
  bool found = false;
  bool deleted = false;
  std::map<std::string, Value> fields;
  std::string text(const std::string& f) const {
    auto it = fields.find(f);
    return it != fields.end() && it->second.is_string() ? it->second.str() : "";
  }
  double number(const std::string& f) const {
    auto it = fields.find(f);
    return it != fields.end() && it->second.is_number() ? it->second.n() : -1;
  }
};

inline std::vector<StoredReceipt> stored_receipts(const std::string& dir, bool with_deleted = false) {
  std::vector<StoredReceipt> out;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(dir + "TRAN", {false, true}, &t).ok()) return out;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted() && !with_deleted) continue;
    StoredReceipt r{true, t->deleted(), {}};
    for (const dbf::Field& f : t->fields()) {
      Value v;
      (void)t->get(f.name, &v);
      r.fields[f.name] = v;
    }
    out.push_back(r);
  }
  (void)t->close();
  return out;
}

inline StoredReceipt stored_receipt(const std::string& dir, const std::string& number) {
  for (const StoredReceipt& r : stored_receipts(dir))
    if (r.text("NRTRAN") == padr_text(number, 6)) return r;
  return {};
}

class TranTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forget_company_status();
    char tmpl[] = "/tmp/tran-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    dir_ = root_ + "/data/";
    ASSERT_TRUE(build_receipts_db(dir_).ok());
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    vb_ = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    try {
      start_receipts(dir_);
      H_SETBAT(true);
      ASSERT_TRUE(open_receipts());
    } catch (const ProgramEnd& e) {
      FAIL() << "program ended: " << e.message;
    }
    scope_.emplace(rt());
  }

  void TearDown() override {
    scope_.reset();
    forget_company_status();
    reftest::stop_program();
    reset_journal_state();
    reset_messages();
    con::set_console(nullptr);
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }

  // The company's VAT-on-receipt status of a month, as the periods give
  // it (the demo's say "N" for every month around the working one):
  // letters "" takes the month's period away.  The answers the run kept
  // are forgotten, so the next question reads the periods again.
  void company_month(int y, int m, const std::string& letters) {
    ASSERT_TRUE(vdtest::set_company_month(dir_, y, m, letters).ok());
    forget_company_status();
  }
  static void forget_company_status() {
    reset_tvai_state();
    reset_stvaisoc_cache();
  }

  Value eval(const std::string& expr) { return rt().eval(expr); }
  std::string text(const std::string& name) {
    const Value* v = rt().var(name);
    return v && v->deref().is_string() ? v->deref().str() : "";
  }
  double num(const std::string& name) {
    const Value* v = rt().var(name);
    return v && v->deref().is_number() ? v->deref().n() : -1;
  }
  void set(const std::string& name, Value v) { rt().assign(name, std::move(v)); }

  // The messages collected since the last call.
  std::string messages() {
    std::string all;
    for (const std::string& l : batch_lines()) all += l + "\n";
    return all.substr(std::min(all.size(), seen_));
  }
  void forget_messages() {
    std::string all;
    for (const std::string& l : batch_lines()) all += l + "\n";
    seen_ = all.size();
  }

  // Registers a script function for the test's length (a fake of another
  // module's function).
  void fake(const char* name, xb::NativeFn fn) { rt().registry().add(name, fn); }

  // Appends rows to tran straight into the files (another station's work).
  void append_receipts(const std::vector<vdinit::Record>& rows) { append_shared(schema::tran(), "", rows); }

  // Appends rows to a table shared with this process's open handle.
  void append_shared(const schema::TableLayout& l, const std::string& folder,
                     const std::vector<vdinit::Record>& rows) {
                       vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    const std::string at = dir_ + folder;
    dbf::Status s = dbf::Table::open(at + l.file, {false, false}, &t);
    for (const auto& ix : l.indexes)
      if (s.ok()) s = t->attach_index(at + ix.file);
    if (s.ok()) s = t->lock_table();
    for (const auto& row : rows) {
      if (s.ok()) s = t->append_blank(false);
      for (const auto& [f, v] : row)
        if (s.ok()) s = t->put(f, v);
    }
    if (s.ok()) s = t->unlock();
    if (t) (void)t->close();
    ASSERT_TRUE(s.ok()) << l.file << ": " << s.to_string();
  }

  // Another station's change of a stored receipt's field.
  void poke(const std::string& number, const char* field, Value v, bool remove = false) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::open(dir_ + "TRAN", {false, false}, &t);
    for (const auto& ix : schema::tran().indexes)
      if (s.ok()) s = t->attach_index(dir_ + ix.file);
    bool done = false;
    for (s = s.ok() ? t->go_top() : s; s.ok() && !t->eof() && !done; s = t->skip(1)) {
      Value k;
      (void)t->get("NRTRAN", &k);
      if (t->deleted() || k.str() != padr_text(number, 6)) continue;
      s = t->lock_record();
      if (s.ok()) s = remove ? t->mark_deleted() : t->put(field, v);
      if (s.ok()) s = t->unlock();
      done = true;
    }
    if (t) (void)t->close();
    ASSERT_TRUE(done) << number;
  }

  // The event log's last entry: table, phase.
  std::pair<std::string, std::string> last_log_entry() {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dir_ + "HLOG", {false, true}, &t).ok()) return {};
    Value table, phase;
    if (t->go_bottom().ok() && !t->eof()) {
      (void)t->get("SC01", &table);
      (void)t->get("SD02", &phase);
    }
    (void)t->close();
    return {table.is_string() ? table.str() : "", phase.is_string() ? phase.str() : ""};
  }

  std::string root_, dir_;
  con::VirtualBackend* vb_ = nullptr;
  std::optional<xb::Runtime::PrivateScope> scope_;
  size_t seen_ = 0;
};

}  // namespace vd::trantest
