// The formula library's tests: the demo database with a kind of rows K7
// (row kind, code, group, name, amount, mark; list 01 totals by group), a
// source kind K8 matching it by suffix, and outside tables: ext5 keyed on
// COD, ext6 without a key, and the text entry txt5.
#pragma once

#include <cstdio>
#include <fstream>

#include "framework/data/journal_gate.h"
#include "framework/session/batch.h"
#include "tests/userfiles/record/record_fixture.h"
#include "userfiles/model/tfl_defs.h"
#include "userfiles/ops/opfilter.h"

namespace vdtest {

using V = xb::Value;

inline Row k7_row(const char* code, const char* kind, const char* group, const char* name, double amount) {
  return Row{{"K7A", V(code)}, {"K7", V(kind)}, {"K7G", V(group)}, {"K7B", V(name)}, {"K7N", V::num(amount)}};
}

inline KindDef rows_kind() {
  KindDef k{"K7", "Randuri K7", "Rand K7", {}, {}};
  k.fields = {{"K7A", 'C', 4, 0, "Cod", "M"},      {"K7", 'C', 1, 0, "Tip rind", "M"},
              {"K7G", 'C', 2, 0, "Grupa", "M"},    {"K7B", 'C', 10, 0, "Denumire", "M"},
              {"K7N", 'N', 8, 2, "Suma", "M"},     {"K7M", 'C', 1, 0, "Marcaj", "M"}};
  k.windows = {WindowDef{}};
  return k;
}

inline KindDef source_kind() {
  KindDef k{"K8", "Sursa K8", "Sursa", {}, {}};
  k.fields = {{"K8A", 'C', 4, 0, "Cod", "M"}, {"K8B", 'C', 10, 0, "Denumire", "M"}, {"K8N", 'N', 8, 2, "Suma", "M"},
              {"K8G", 'N', 2, 0, "Alt tip", "M"}};
  k.windows = {WindowDef{}};
  return k;
}

class LibraryTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    outside("ext5", "EXT5", "Extern 5", true);
    outside("ext6", "EXT6", "Extern 6", false);
    vd::H_NEWALIAS("txt5", dir_, "DATE5", std::string("Text 5"));
    define(source_kind());
    define(rows_kind());
  }
  void TearDown() override {
    vd::sal::drop_operation_filter();
    vd::H_SETBAT(false);
    RecordTest::TearDown();
  }

  // An outside table COD C4, DEN C10, VAL N 8.2, keyed on COD when asked.
  void outside(const char* alias, const char* file, const char* user, bool keyed) {
    vd::schema::TableLayout t{alias, file, user, {{"COD", 'C', 4, 0}, {"DEN", 'C', 10, 0}, {"VAL", 'N', 8, 2}}, {}, ""};
    if (keyed) t.indexes = {{file, "COD"}}, t.key = "COD";
    ASSERT_TRUE(vd::schema::create_table(t, dir_).ok());
    if (keyed) vd::H_NEWALIAS(alias, dir_, file, std::string(user), std::vector<std::string>{file}, std::string("COD"));
    else vd::H_NEWALIAS(alias, dir_, file, std::string(user));
  }
  void outside_row(const char* alias, const char* cod, const char* den, double val) {
    append_row(alias, {{"COD", V(cod)}, {"DEN", V(den)}, {"VAL", V::num(val)}});
  }
  // The rows of an outside table as "COD DEN VAL" (deleted ones marked "*").
  std::vector<std::string> outside_rows(const char* alias) {
    vd::AliasGuard open({alias}, "S");
    dbf::Table* t = vd::nl::areas().table(vd::catalog_entry(alias));
    const bool hide = rt().settings().deleted;
    rt().settings().deleted = false;
    std::vector<std::string> out;
    const int order = t->order();
    (void)t->set_order(0);
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      V c, d, v;
      (void)t->get("COD", &c), (void)t->get("DEN", &d), (void)t->get("VAL", &v);
      out.push_back(std::string(t->deleted() ? "*" : "") + vd::nl::rtrim(c.str()) + " " + vd::nl::rtrim(d.str()) + " " +
                    std::to_string(static_cast<int>(v.n())));
    }
    (void)t->set_order(order);
    rt().settings().deleted = hide;
    return out;
  }

  // Appends a record to the current kind (its area selected first).
  void add(const Row& r) {
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    add_record(r);
  }

  // Every record of the current kind in physical order: the fields' texts
  // joined by "|", deleted ones marked "*".
  std::vector<std::string> rows(std::initializer_list<const char*> codes) {
    dbf::Table* t = table();
    const vd::nl::FilterLifted lifted(t);
    const bool hide = rt().settings().deleted;
    rt().settings().deleted = false;
    const uint32_t at = t->recno();
    std::vector<std::string> out;
    for (uint32_t r = 1; r <= last_record(); ++r) {
      std::string line;
      bool first = true;
      for (const char* c : codes) {
        const V v = stored(r, c);
        char number[32];
        std::snprintf(number, sizeof number, "%g", v.is_number() ? v.n() : 0.0);
        line += (first ? "" : "|") + (v.is_number() ? std::string(number) : vd::nl::rtrim(v.is_string() ? v.str() : ""));
        first = false;
      }
      (void)t->go_to(r);
      out.push_back((t->deleted() ? "*" : "") + line);
    }
    (void)t->go_to(at);
    rt().settings().deleted = hide;
    return out;
  }

  // Makes a kind current again by prefix.
  void current(const char* prefix) { ASSERT_GT(vd::sal::select_prefix(prefix), 0); }

  // A cmps column of a field, and the descriptors read again.
  void set_cmps(const char* code, const char* column, const V& v) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    vd::AliasGuard open({"cmps"}, "S");
    dbf::Table* t = vd::nl::areas().table(vd::catalog_entry("cmps"));
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      V c;
      (void)t->get("COMP", &c);
      if (vd::nl::trim(c.str()) != code) continue;
      ASSERT_TRUE(vd::H_RECLOCK());
      ASSERT_TRUE(t->put(column, v).ok());
      vd::H_UNLOCK();
    }
    vd::sal::forget_descriptors();
  }

  void add_list(const char* prefix, const char* nr, const char* name, const char* group) {
    append_row("tfl", {{"FIS", V(prefix)}, {"ORD", V("5")}, {"TIP", V("LISTA")}, {"NR", V(nr)}, {"DENUM", V(name)},
                       {"TIPL", V("L")}, {"GR1", V(group)}});
  }

  // The operation filter of a field and a value formula.
  void filter(const char* code, const char* value) {
    vd::sal::Definition d;
    d.filter_field = code;
    d.filter_value = value;
    vd::sal::build_operation_filter(d);
  }

  V eval(const std::string& text) { return rt().eval(text).deref(); }
  // The message of the program end a text's evaluation causes ("" none).
  std::string end_of(const std::string& text) {
    try {
      (void)rt().eval(text);
    } catch (const vd::ProgramEnd& e) {
      return e.message;
    }
    return "";
  }
  void write_text(const std::string& name, const std::string& body) {
    std::ofstream(dir_ + name, std::ios::binary) << body;
  }
};

}  // namespace vdtest
