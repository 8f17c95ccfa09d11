// The program's runtime set up for document-type scripts: the framework
// and document functions, a LOG variable scripts append to, messages
// collected (batch mode), and a scratch data directory with the journal
// MR, the document types (tdoc, opened on demand) and the posting run's
// per-line hooks: general commands CEXP1, CEXP1V, CEXP1I and CEXP1R, each
// appending its code and "|" to the variable HOOKS.  The posting run's
// work table cexp1 is opened on demand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/accounts/formula.h"
#include "documents/cexp/cexp_run.h"
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/commands/gcmd.h"
#include "documents/functions.h"
#include "framework/data/journal_gate.h"
#include "framework/functions.h"
#include "framework/data/netlib.h"
#include "framework/data/submemo.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/framework/test_support.h"
#include "ui/window/messages.h"

namespace vd::test {

inline dbf::Table* fixture_table(const char* alias) {
  dbf::WorkAreas& w = work_areas();
  int area = w.area_of(alias);
  return area ? w.table(area) : nullptr;
}

inline std::string field_text(dbf::Table* t, const char* name) {
  xb::Value v;
  (void)t->get(name, &v);
  return v.is_string() ? v.str() : "";
}

class FormulaFixture : public ::testing::Test {
 protected:
  xb::Runtime& rt = program();

  FormulaFixture() {
    fresh_run();
    register_documents_functions(rt.registry());
    reset_gcmd_state();
    catalog_self(dir_.path());
    for (const schema::TableLayout* t : {&schema::tjur(), &schema::tdoc(), &schema::gcmd()})
      (void)add_catalogued_table(dir_.path(), *t);
    append_rows("tjur", {{{"NRJUR", xb::Value(tjur_key("MR"))}, {"DENUM", xb::Value("MR")}}});
    std::vector<FieldRow> hooks;
    for (const char* code : {"CEXP1 ", "CEXP1V", "CEXP1I", "CEXP1R"})
      hooks.push_back({{"COD", xb::Value(code)},
                       {"NUME", xb::Value(code)},
                       {"DESCH", xb::Value(true)},
                       {"CMD", xb::Value(std::string("HOOKS := HOOKS + '") + code + "|'")}});
    append_rows("gcmd", hooks);
    cexprun::load_hooks();
    saved_handler_ = rt.error_block();
    rt.error_block() = xb::Value();
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    rt.make_private("LOG", xb::Value(""));
    rt.make_private("HOOKS", xb::Value(""));
    rt.make_private("ApelBat", xb::Value(false));
    H_SETBAT(true);
  }

  ~FormulaFixture() override {
    H_SETBAT(false);
    cexprun::forget_hooks();
    reset_gcmd_state();
    (void)work_areas().close_all();
    (void)work_areas().select(1);
    scope_.reset();
    rt.error_block() = saved_handler_;
    fresh_run();
  }

  std::string var(const char* name) {
    const xb::Value* v = rt.var(name);
    if (!v) return "(none)";
    return v->is_string() ? v->str() : xb::display(*v, rt.settings());
  }

  // The posting run's work table, opened exclusively in area 5.
  void open_cexp1() {
    std::vector<dbf::Field> f{{"NRJUR", 'C', 5, 0},   {"CODDCM", 'C', 5, 0}, {"NRDOC", 'C', 6, 0},
                              {"DATADOC", 'D', 8, 0}, {"REF", 'C', 40, 0},   {"CONTDB", 'C', 11, 0},
                              {"UMDB", 'C', 3, 0},    {"CONTCR", 'C', 11, 0}, {"UMCR", 'C', 3, 0},
                              {"VAL", 'N', 15, 3},    {"TITDB", 'C', 50, 0}, {"TITCR", 'C', 50, 0},
                              {"CENTDB", 'C', 11, 0}, {"CENTCR", 'C', 11, 0}, {"NRCMD", 'C', 10, 0}};
    open_table("EXPMAN", "cexp1", f, 5);
  }

  // The document types, each {key (11), OK (10), descriptor memo}, added
  // to tdoc, which stays open with the journals, as the documents keep them.
  struct Type {
    std::string key, ok, descr;
  };
  void open_tdoc(const std::vector<Type>& types) {
    std::vector<FieldRow> rows;
    for (const Type& ty : types)
      rows.push_back({{"NRJUR", xb::Value(ty.key.substr(0, 5))}, {"COD", xb::Value(ty.key.substr(5, 5))},
                      {"MODEL", xb::Value(ty.key.substr(10, 1))}, {"OK", xb::Value(ty.ok)},
                      {"DESCR", xb::Value(ty.descr)}});
    append_rows("tdoc", rows);
    EXPECT_TRUE(H_USEALIAS("tjur", xb::Value(), "", 0));
    EXPECT_TRUE(H_USEALIAS("tdoc", xb::Value(), "", 0));
  }

  // Deletes the type of the key from tdoc, as another station's editor would.
  void delete_type(const std::string& key) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    dbf::Table* t = fixture_table("tdoc");
    ASSERT_NE(t, nullptr);
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      if (field_text(t, "NRJUR") + field_text(t, "COD") + field_text(t, "MODEL") != key) continue;
      ASSERT_TRUE(t->lock_record(t->recno()).ok());
      ASSERT_TRUE(t->mark_deleted().ok());
      ASSERT_TRUE(t->commit().ok());
      ASSERT_TRUE(t->unlock_record(t->recno()).ok());
    }
  }

  static std::string descriptor(const std::string& part, const std::string& text) {
    std::string memo;
    EXPECT_TRUE(H_PUTSUBMEMO(memo, part, text));
    return memo;
  }

  // Every record of cexp1, one line each: the fields joined by "|", dates
  // as yyyymmdd, VAL as STR(VAL, 15, 3).
  std::vector<std::string> cexp1_lines() {
    std::vector<std::string> out;
    dbf::Table* t = fixture_table("cexp1");
    if (!t) return out;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      std::string line;
      for (size_t i = 0; i < t->fields().size(); ++i) {
        xb::Value v;
        (void)t->get(static_cast<int>(i), &v);
        if (i) line += "|";
        if (v.is_date()) line += v.date().empty() ? "" : v.date().dtos();
        else if (v.is_number()) line += xb::str_number(v.n(), 15, 3);
        else if (v.is_string()) line += v.str();
      }
      out.push_back(line);
    }
    return out;
  }

 private:
  dbf::Table* open_table(const std::string& file, const char* alias, const std::vector<dbf::Field>& f,
                         int area) {
    std::string path = dir_.path() + file + ".DBF";
    EXPECT_TRUE(dbf::Table::create(path, f).ok());
    EXPECT_TRUE(work_areas().use(area, path, alias, dbf::TableMode{true, false}).ok());
    return work_areas().table(area);
  }

  ScratchDir dir_;
  xb::Value saved_handler_;
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

}  // namespace vd::test
