// The record window's tests: the demo database on a virtual console, with
// small user files of the tests' own described in cmps, cmpf and tfl (one
// kind per behaviour, so that a fault shows alone).
#pragma once

#include "framework/session/access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "documents/functions.h"
#include "framework/data/catalog.h"
#include "framework/data/journal.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/schema.h"
#include "framework/session/hend.h"
#include "tests/support/screen_session.h"
#include "userfiles/functions.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_schema.h"

namespace vdtest {

struct FieldDef {
  std::string code;  // "X9A1"
  char type = 'C';
  int width = 10, dec = 0;
  std::string label;
  std::string flags;  // FG: one letter a window number
  std::vector<std::pair<std::string, std::string>> formulas = {};  // condition value, formula
  std::string init = "", cond = "";
  std::string valid = "";  // FVAL, its join operator included
};

struct WindowDef {
  std::string nr = "01", name = "Fereastra", letters = "VMAS", layout = "", oper1 = "", filc = "", filv = "",
              filt = "";
  std::string ord = "3";  // "1" an operation
};

// A record: field code -> value.
using Row = std::vector<std::pair<std::string, xb::Value>>;

struct KindDef {
  std::string prefix, list_name, singular;
  std::vector<FieldDef> fields;
  std::vector<WindowDef> windows;
  std::vector<Row> records = {};  // added by define(), the first one current
};

// The periods list (a built-in code list: its own key is L_00), with two
// periods.
inline KindDef periods() {
  KindDef k{"L_", "Perioade", "Perioada", {{"L_00", 'C', 7, 0, "Perioada", "M"}, {"L_01", 'C', 20, 0, "Nume", "M"}}, {}};
  WindowDef w;
  w.letters = "VMAS";
  k.windows = {w};
  k.records = {{{"L_00", xb::Value("2024.01")}, {"L_01", xb::Value("Ianuarie")}},
               {{"L_00", xb::Value("2024.02")}, {"L_01", xb::Value("Februarie")}}};
  return k;
}

// The screen row and column where a text begins (-1, -1 when absent).
inline std::pair<int, int> where(const std::string& screen, const std::string& text) {
  const size_t at = screen.find(text);
  if (at == std::string::npos) return {-1, -1};
  const size_t line_start = screen.rfind('\n', at);
  const int row = static_cast<int>(std::count(screen.begin(), screen.begin() + static_cast<long>(at), '\n'));
  return {row, static_cast<int>(at - (line_start == std::string::npos ? 0 : line_start + 1))};
}

class RecordTest : public ::testing::Test, protected ScreenSession {
 protected:
  void SetUp() override {
    const std::string& master = built_once("/tmp/recmaster-XXXXXX", [](const std::string& dir) {
      (void)dbf::WorkAreas::of(vd::reftest::rt());
      vdinit::Options o;
      o.force = true;
      return vdinit::build(dir, o).ok();
    });
    ASSERT_FALSE(master.empty());
    ASSERT_TRUE(copy_scratch(master, "/tmp/reccase-XXXXXX", &root_, &dir_));
    start_on_console();
    vd::register_documents_functions(rt().registry());
    vd::register_userfiles_functions(rt().registry());
    rt().settings().deleted = true;
    for (const char* name : {"X_FISIERE", "X_INDEX", "X_FIL", "NRFER", "PERIOADA", "NUMEPERIOADA"})
      rt().make_public(name);
    rt().assign("NRFER", xb::Value("  "));
    rt().assign("X_FISIERE", xb::Value::array());
    ensure_definition_tables();
    // The descriptions' editors are tested as the developer, who has given
    // the password writing them asks.
    vd::set_developer_tools_state(vd::DevToolsState::kOpen);
  }
  void TearDown() override {
    stop();
    remove_folder();
  }

  static xb::Runtime& rt() { return vd::reftest::rt(); }
  static xb::Value var(const char* name) {
    const xb::Value* v = vd::nl::var(name);
    return v ? *v : xb::Value();
  }
  void keys(std::string_view script) {
    std::string error;
    ASSERT_TRUE(vb_->push_script(script, &error)) << error;
  }

  // The kind's table, descriptors, windows and records; it goes last in
  // X_FISIERE and becomes the current kind with its table open.
  void define(const KindDef& k) {
    forget_demo_definitions(k.prefix);
    vd::schema::TableLayout t{vd::nl::lower(k.prefix), k.prefix, k.list_name, {}, {}, "S" + k.fields[0].code};
    for (const FieldDef& f : k.fields)
      t.fields.push_back({"S" + f.code, f.type == 'T' || f.type == 'F' ? 'C' : f.type,
                          static_cast<uint16_t>(f.type == 'M' ? 10 : f.type == 'D' ? 8 : f.width),
                          static_cast<uint8_t>(f.type == 'N' ? f.dec : 0)});
    t.fields.push_back({"NB_UPD", 'N', 3, 0});
    t.indexes = {{k.prefix, "S" + k.fields[0].code}};
    ASSERT_TRUE(vd::schema::create_table(t, dir_).ok());
    layouts_.push_back(t);
    vd::H_NEWALIAS(t.alias, dir_, k.prefix, k.list_name, std::vector<std::string>{k.prefix}, t.key);
    for (const FieldDef& f : k.fields) add_field(f);
    for (const WindowDef& w : k.windows) add_window(k.prefix, w);
    xb::Value kinds = var("X_FISIERE");
    kinds.arr().push_back(xb::Value::array({xb::Value(k.prefix), xb::Value(k.list_name), xb::Value(k.singular),
                                            xb::Value(), xb::Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
    ASSERT_TRUE(vd::H_USEALIAS(t.alias, xb::Value(), "S"));
    ASSERT_GT(vd::sal::X_SETFIS(static_cast<int>(kinds.arr().size())), 0);
    for (const Row& r : k.records) add_record(r);
    if (!k.records.empty()) {
      ASSERT_TRUE(table()->go_to(1).ok());
    }
  }

  // Appends a record of the current kind.
  void add_record(const Row& values) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(vd::H_ADDREC());
    dbf::Table* t = table();
    for (const auto& [code, v] : values) ASSERT_TRUE(t->put("S" + code, v).ok()) << code;
    ASSERT_TRUE(t->put("NB_UPD", xb::Value::num(0)).ok());
    ASSERT_TRUE(t->commit().ok());
    vd::H_UNLOCK();
  }

  dbf::Table* table() { return vd::nl::areas().table(vd::sal::X_FIL()); }
  uint32_t last_record() {
    uint32_t n = 0;
    (void)table()->lastrec(&n);
    return n;
  }

  // A field of record recno of the current kind, read back from its table.
  xb::Value stored(uint32_t recno, const std::string& code) {
    dbf::Table* t = table();
    return vd::nl::keeping(t, [&] {
      xb::Value v;
      EXPECT_TRUE(t->go_to(recno).ok());
      EXPECT_TRUE(t->get(code == "NB_UPD" ? code : "S" + code, &v).ok()) << code;
      return v;
    });
  }
  std::string stored_text(uint32_t recno, const std::string& code) {
    xb::Value v = stored(recno, code);
    return v.is_string() ? vd::nl::rtrim(v.str()) : "";
  }

  // Runs a statement of the scripts (the operations are called by name).
  // A program end is a failure unless the test expects it (ended_).
  void run(const std::string& statement) {
    try {
      (void)rt().exec(statement);
    } catch (const vd::ProgramEnd& e) {
      ended_ = e.message;
      if (!expect_end_) ADD_FAILURE() << "program ended: " << e.message;
    }
  }
  std::string ended_;
  bool expect_end_ = false;

 private:
  void ensure_definition_tables() {
    for (const vd::schema::TableLayout* l : vd::schema::userfile_definition_tables()) {
      if (vd::catalog_entry(l->alias) != 0) continue;
      ASSERT_TRUE(vd::schema::create_table(*l, dir_).ok());
      std::vector<std::string> idx;
      for (const auto& i : l->indexes) idx.push_back(i.file);
      vd::H_NEWALIAS(l->alias, dir_, l->file, l->user, idx, l->key);
    }
  }

 protected:
  // A row of a catalogued table (field name -> value).
  void append_row(const char* alias, const std::vector<std::pair<const char*, xb::Value>>& row) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    vd::AliasGuard open({alias}, "S");
    ASSERT_TRUE(open.ok());
    ASSERT_TRUE(vd::H_ADDREC());
    dbf::Table* t = vd::nl::areas().table(vd::nl::areas().current());
    for (const auto& [f, v] : row) ASSERT_TRUE(t->put(f, v).ok()) << f;
    ASSERT_TRUE(t->commit().ok());
    vd::H_UNLOCK();
  }

 private:
  // A kind the demo defines too (L_, T1) is the test's alone: the demo's
  // rows of its definitions and its catalogue row go.
  void forget_demo_definitions(const std::string& prefix) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    for (const char* alias : {"cmps", "cmpf", "tfl", "file"}) {
      vd::AliasGuard open({alias}, "S");
      ASSERT_TRUE(open.ok());
      dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of(alias));
      const std::string table = alias;
      auto ours = [&] {
        if (table == "file") return vd::nl::rtrim(vd::nl::text_field(*t, "ALIAS")) == vd::nl::lower(prefix);
        return vd::nl::text_field(*t, table == "tfl" ? "FIS" : "COMP").rfind(prefix, 0) == 0;
      };
      for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
        if (!ours() || t->deleted()) continue;
        ASSERT_TRUE(vd::H_RECLOCK());
        ASSERT_TRUE(t->mark_deleted().ok());
        ASSERT_TRUE(t->commit().ok());
        vd::H_UNLOCK();
      }
    }
    vd::sal::forget_descriptors();
  }

  void add_field(const FieldDef& f) {
    using V = xb::Value;
    append_row("cmps", {{"COMP", V(f.code)}, {"DENUM", V(f.label)}, {"TIP", V(std::string(1, f.type))},
                        {"LGE", V::num(f.width)}, {"LGZ", V::num(f.dec)}, {"COND", V(f.cond)}, {"FINI", V(f.init)}, {"FVAL", V(f.valid)},
                        {"FG", V(f.flags)}, {"TG", V(f.label)}, {"TF", V(f.label)}, {"DESCH", V(true)}});
    for (const auto& [cond, text] : f.formulas)
      append_row("cmpf", {{"COMP", V(f.code)}, {"TIPF", V(cond)}, {"FCALC", V(text)}});
  }

  void add_window(const std::string& prefix, const WindowDef& w) {
    using V = xb::Value;
    append_row("tfl", {{"FIS", V(prefix)}, {"ORD", V(w.ord)}, {"TIP", V(w.ord == "3" ? "ARTICOL " : "OPERATIE")}, {"NR", V(w.nr)},
                       {"DENUM", V(w.name)}, {"TIPF", V(w.letters)}, {"TIPL", V(w.layout)}, {"OPER1", V(w.oper1)},
                       {"FILC", V(w.filc)}, {"FILV", V(w.filv)}, {"FILT", V(w.filt)}});
  }

  std::vector<vd::schema::TableLayout> layouts_;
};

// The cases of one kind of their own, defined before each of them.
template <KindDef (*Kind)()>
class KindTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (!HasFatalFailure()) define(Kind());
  }
};

}  // namespace vdtest
