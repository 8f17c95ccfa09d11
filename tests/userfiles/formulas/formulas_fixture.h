// The formula windows' tests: the demo database on a virtual console with
// an export file (E9) whose fields take positions by CIMP(n), and a source
// file (X7) whose fields have calculation and export formulas; the field
// editor's variables are set as the editor sets them while its form is
// open.
#pragma once

#include <filesystem>

#include "framework/data/journal_gate.h"
#include "tests/userfiles/record/record_fixture.h"
#include "userfiles/formulas/cmpf.h"

namespace vdtest {

inline KindDef export_file() {
  KindDef k{"E9", "Export test", "Export test", {}, {}};
  k.fields = {
      {"E9A1", 'C', 10, 0, "Cod articol", "X", {{"X7", "CIMP(1)"}}},
      {"E9A2", 'N', 12, 2, "Cantitate", "X", {{"~", " cimp ( 3 ) * 2"}}},
      {"E9A3", 'C', 10, 0, "Fals", "X", {{"~", "XCIMP(2)"}}},
      {"E9A4", 'C', 10, 0, "Alt fisier", "X", {{"X5", "CIMP(4)"}}},
      {"E9A5", 'C', 10, 0, "Pret", "X", {{"~", "ALLTRIM(CIMP(5))"}}},
  };
  k.windows = {WindowDef{}};
  return k;
}

inline KindDef source_file() {
  KindDef k{"X7", "Sursa test", "Sursa test", {}, {}};
  k.fields = {
      {"X7A1", 'C', 6, 0, "Cod", "M"},
      {"X7MO", 'C', 3, 0, "Moneda", "M"},
      {"X7V1", 'N', 10, 2, "Valoare", "X", {{"EUR", "X7A1"}, {"RON", "'lei'"}}, "", "X7MO"},
      {"X7S1", 'C', 10, 0, "Simplu", "X"},
      {"X7P1", 'C', 10, 0, "Sursa", "X"},
  };
  k.windows = {WindowDef{}};
  return k;
}

class FormulasTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    prepare_tables();
    if (HasFatalFailure()) return;
    define(export_file());
    define(source_file());
    if (HasFatalFailure()) return;
    set_cmps("X7MO", "RUBR", xb::Value("Moneda"));
    for (const char* name : {"CMPS_COMP", "CMPS_COND", "X_OPER", "X_FISEXP"}) rt().make_public(name);
    ASSERT_TRUE(vd::H_USEALIAS({"cmps", "cmpf", "tfl", "dict"}));
  }

  // The tables before the files are defined (a test may change cmpf).
  virtual void prepare_tables() {}

  // The field the editor holds, its condition field, the editor's
  // operation and the export code.
  void editing(const char* code, const char* cond, const char* oper, const char* exp = "  ") {
    rt().assign("CMPS_COMP", xb::Value(code));
    rt().assign("CMPS_COND", xb::Value(cond));
    rt().assign("X_OPER", xb::Value(oper));
    rt().assign("X_FISEXP", xb::Value(exp));
  }

  void set_cmps(const char* code, const char* field, const xb::Value& v) {
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    vd::AliasGuard open({"cmps"});
    dbf::Table* t = vd::ref::detail::table_of("cmps");
    ASSERT_TRUE(t && t->set_order(1).ok() && t->seek(xb::Value(xb::text::padr(code, 6)), false).ok() && t->found());
    ASSERT_TRUE(t->lock_record(t->recno()).ok());
    ASSERT_TRUE(t->put(field, v).ok());
    ASSERT_TRUE(t->commit().ok());
    (void)t->unlock();
  }

  void export_row(const char* code, const char* exp, const char* tipf, const std::string& packed) {
    append_row("cmpf", {{"COMP", xb::Value(code)}, {"FEXP", xb::Value(exp)}, {"TIPF", xb::Value(tipf)},
                        {"FCALC", xb::Value(packed)}, {"NB_UPD", xb::Value::num(0)}});
  }

  struct Stored {
    std::string tipf, fcalc;
    int nb_upd = 0;
    uint32_t recno = 0;
  };
  // The rows of a field and export code, in key order.
  std::vector<Stored> rows(const char* code, const char* exp = "  ") {
    std::vector<Stored> out;
    dbf::Table* t = vd::cmpf::table();
    if (!t) return out;
    const std::string group = xb::text::padr(code, 6) + xb::text::padr(exp, 2);
    vd::nl::keeping(t, [&] {
      (void)t->set_order(1);
      (void)t->seek(xb::Value(group), true);
      for (; !t->eof() && vd::cmpf::row_group(t) == group; (void)t->skip(1))
        if (!t->deleted())
          out.push_back({vd::nl::rtrim(vd::cmpf::text_of(t, "TIPF")), vd::nl::rtrim(vd::cmpf::text_of(t, "FCALC")),
                         vd::ref::detail::nb_upd_of(t), t->recno()});
      return 0;
    });
    return out;
  }

  bool seen(const std::string& text) const { return seen_.find(text) != std::string::npos; }
};

}  // namespace vdtest
