// The program's runtime set up for document-type scripts: the framework
// and document functions, a LOG variable scripts append to, messages
// collected (batch mode), and on demand the posting run's work table
// cexp1 and a document-type table tdoc in a scratch folder.
//
// The document-type search and the posting hooks belong to other modules;
// the fixture registers stand-ins: SR_TDOC finds the exact key in the
// fixture's tdoc (and counts its calls), RUN_ACEXP appends its code and
// "|" to the variable HOOKS.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/accounts/formula.h"
#include "documents/functions.h"
#include "framework/functions.h"
#include "framework/data/submemo.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "tests/framework/data/datadir_fixture.h"
#include "tests/framework/test_support.h"
#include "ui/window/messages.h"

namespace vd::test {

inline int g_sr_tdoc_calls = 0;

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

// SR_TDOC(key, @name, @counter, parents): the exact key, tdoc left on it.
inline xb::Value fake_sr_tdoc(xb::Args& a) {
  ++g_sr_tdoc_calls;
  dbf::Table* t = fixture_table("tdoc");
  if (!t) return xb::Value(false);
  for (t->go_top(); !t->eof(); t->skip(1))
    if (field_text(t, "NRJUR") + field_text(t, "COD") + field_text(t, "MODEL") == a.str(1))
      return xb::Value(true);
  return xb::Value(false);
}

inline xb::Value fake_run_acexp(xb::Args& a) {
  xb::Runtime& rt = a.rt();
  const xb::Value* hooks = rt.var("HOOKS");
  rt.assign("HOOKS", xb::Value((hooks && hooks->is_string() ? hooks->str() : "") + a.str(1) + "|"));
  return xb::Value(true);
}

class FormulaFixture : public ::testing::Test {
 protected:
  xb::Runtime& rt = program();

  FormulaFixture() {
    fresh_run();
    register_documents_functions(rt.registry());
    rt.registry().add("SR_TDOC", fake_sr_tdoc);
    rt.registry().add("RUN_ACEXP", fake_run_acexp);
    saved_handler_ = rt.error_block();
    rt.error_block() = xb::Value();
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    rt.make_private("LOG", xb::Value(""));
    rt.make_private("HOOKS", xb::Value(""));
    rt.make_private("ApelBat", xb::Value(false));
    H_SETBAT(true);
    g_sr_tdoc_calls = 0;
  }

  ~FormulaFixture() override {
    H_SETBAT(false);
    (void)work_areas().close_all();
    (void)work_areas().select(1);
    scope_.reset();
    rt.error_block() = saved_handler_;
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

  // The document types, each {key (11), OK (10), descriptor memo}.
  struct Type {
    std::string key, ok, descr;
  };
  void open_tdoc(const std::vector<Type>& types) {
    std::vector<dbf::Field> f{{"NRJUR", 'C', 5, 0}, {"COD", 'C', 5, 0}, {"MODEL", 'C', 1, 0},
                              {"OK", 'C', 10, 0},   {"DESCR", 'M', 10, 0}};
    dbf::Table* t = open_table("TDOC", "tdoc", f, 6);
    for (const Type& ty : types) {
      ASSERT_TRUE(t->append_blank().ok());
      (void)t->put("NRJUR", xb::Value(ty.key.substr(0, 5)));
      (void)t->put("COD", xb::Value(ty.key.substr(5, 5)));
      (void)t->put("MODEL", xb::Value(ty.key.substr(10, 1)));
      (void)t->put("OK", xb::Value(ty.ok));
      (void)t->put("DESCR", xb::Value(ty.descr));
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
    for (t->go_top(); !t->eof(); t->skip(1)) {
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
