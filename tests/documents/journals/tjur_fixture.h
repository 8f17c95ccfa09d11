// A scratch data directory with journal and document types catalogued,
// the document functions registered and messages collected (batch mode).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "framework/data/hlog.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "tests/framework/data/datadir_fixture.h"
#include "ui/window/messages.h"

namespace vd::test {

// A journal row: code, bank account, account, currency.
struct JournalRow {
  const char* code;
  const char* bank = "";
  const char* account = "";
  const char* currency = "";
};

class JournalsTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    register_documents_functions(program().registry());
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(program());
    program().make_private("ApelBat", xb::Value(false));
    H_SETBAT(true);
    program().settings().deleted = true;  // as the program's start sets it
    // Every save of a journal or a type is a journaled update.
    for (const schema::TableLayout* t : {&schema::hlog(), &schema::tjur(), &schema::tdoc(), &schema::journal_semaphore()})
      add_table(*t);
  }
  void TearDown() override {
    H_CLOSEALIAS();
    H_SETBAT(false);
    program().settings().deleted = false;
    scope_.reset();
    DataDirTest::TearDown();
  }

  void add_journals(const std::vector<JournalRow>& rows) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open("tjur");
    ASSERT_NE(t, nullptr);
    for (const JournalRow& r : rows) {
      ASSERT_TRUE(t->append_blank().ok());
      ASSERT_TRUE(t->put("NRJUR", xb::Value(tjur_key(r.code))).ok());
      ASSERT_TRUE(t->put("DENUM", xb::Value(std::string("Jurnal ") + r.code)).ok());
      ASSERT_TRUE(t->put("CONTBANCA", xb::Value(r.bank)).ok());
      ASSERT_TRUE(t->put("CONT", xb::Value(r.account)).ok());
      ASSERT_TRUE(t->put("MONEDA", xb::Value(r.currency)).ok());
      ASSERT_TRUE(t->put("REZ", xb::Value("N")).ok());
      ASSERT_TRUE(t->commit().ok());
    }
    ASSERT_TRUE(t->unlock().ok());  // an append keeps its record locked
  }

  // Types {journal, code, model, descriptor}.
  struct TypeRow {
    const char* journal;
    const char* code;
    const char* model;
    std::string descr;
  };
  void add_types(const std::vector<TypeRow>& rows) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open("tdoc");
    ASSERT_NE(t, nullptr);
    for (const TypeRow& r : rows) {
      ASSERT_TRUE(t->append_blank().ok());
      ASSERT_TRUE(t->put("NRJUR", xb::Value(r.journal)).ok());
      ASSERT_TRUE(t->put("COD", xb::Value(r.code)).ok());
      ASSERT_TRUE(t->put("MODEL", xb::Value(r.model)).ok());
      ASSERT_TRUE(t->put("DENUM", xb::Value(std::string("Tip ") + r.journal + r.code + r.model)).ok());
      ASSERT_TRUE(t->put("DESCR", xb::Value(r.descr)).ok());
      ASSERT_TRUE(t->commit().ok());
    }
    ASSERT_TRUE(t->unlock().ok());
  }

  // Positions tjur on a code; false when it is not there.
  bool go_journal(const char* code) {
    dbf::Table* t = open("tjur");
    (void)t->set_order(1);
    return t->seek(xb::Value(tjur_key(code)), false).ok() && t->found();
  }

  // Changes (or with no field deletes) the current record under its lock.
  void change(const char* alias, const char* name = nullptr, xb::Value v = {}) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = open(alias);
    ASSERT_TRUE(t->lock_record(t->recno()).ok());
    ASSERT_TRUE((name ? t->put(name, v) : t->mark_deleted()).ok());
    ASSERT_TRUE(t->commit().ok());
    ASSERT_TRUE(t->unlock_record(t->recno()).ok());
  }

  std::string field(const char* alias, const char* name) {
    xb::Value v;
    (void)open(alias)->get(name, &v);
    return v.is_string() ? v.str() : std::string();
  }

  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

}  // namespace vd::test
