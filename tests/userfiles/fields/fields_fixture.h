// The field editor's tests: the record window's fixture (the demo database
// on a virtual console, small kinds of the tests' own) with the editor's
// buffer and a kind X9 whose fields refer to each other.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "tests/userfiles/record/record_fixture.h"
#include "userfiles/fields/fields.h"

namespace vdtest {

// X9: a key, a number another field's condition and formulas name, a
// longer code beginning with it, a memo and a text (the condition of
// another field); three records, the
// second deleted.
inline KindDef related_kind() {
  KindDef k{"X9",
            "Relatii",
            "Relatie",
            {{"X9A1", 'C', 6, 0, "Cod", "M"},
             {"X9B1", 'N', 8, 2, "Suma", "M", {}, "X9B12+1"},
             {"X9B12", 'N', 8, 2, "Suma mare", "M"},
             {"X9C1", 'C', 4, 0, "Conditie", "M", {{"~", "X9B1*2+X9B12"}}, "", "X9T"},
             {"X9M", 'M', 78, 10, "Text", "M"},
             {"X9T", 'T', 20, 0, "Titlu", "M"}},
            {}};
  k.records = {{{"X9A1", xb::Value("A1")}, {"X9B1", xb::Value::num(12.5, 2)}, {"X9B12", xb::Value::num(3, 2)},
                {"X9M", xb::Value("primul text\r\nrindul doi")}, {"X9T", xb::Value("Unu")}},
               {{"X9A1", xb::Value("A2")}, {"X9B1", xb::Value::num(7, 2)}, {"X9M", xb::Value("sters")}},
               {{"X9A1", xb::Value("A3")}, {"X9B1", xb::Value::num(1, 2)}, {"X9T", xb::Value("Trei")}}};
  return k;
}

class FieldsTest : public RecordTest {
 protected:
  void SetUp() override {
    RecordTest::SetUp();
    if (HasFatalFailure()) return;
    define(related_kind());
    if (HasFatalFailure()) return;
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(table()->go_to(2).ok());
    ASSERT_TRUE(vd::H_RECLOCK());
    ASSERT_TRUE(table()->mark_deleted().ok());
    ASSERT_TRUE(table()->commit().ok());
    vd::H_UNLOCK();
    append_row("tfl", {{"FIS", xb::Value("X9")}, {"ORD", xb::Value("1")}, {"TIP", xb::Value("OPERATIE")},
                       {"NR", xb::Value("07")}, {"DENUM", xb::Value("Calcul")}, {"OPER1", xb::Value("X9B1 := X9B1+1")},
                       {"FILT", xb::Value("X9B12>0")}});
    for (const char* alias : {"cmps", "cmpf", "tfl"}) ASSERT_TRUE(vd::H_USEALIAS(alias, xb::Value(), "S")) << alias;
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    vd::cmps::make_buffer();
  }

  dbf::Table* cmps() { return vd::cmps::open_table("cmps"); }

  // Makes the cmps row of a code current and reads it into the buffer.
  void on_field(const std::string& code) {
    dbf::Table* t = cmps();
    ASSERT_NE(t, nullptr);
    (void)t->set_order(1);
    std::string padded = code;
    padded.resize(6, ' ');
    ASSERT_TRUE(t->seek(xb::Value(padded), false).ok());
    ASSERT_TRUE(t->found()) << code;
    vd::cmps::read_buffer(*t);
  }

  // A column of the cmps row of a code (right-trimmed), "?" when the row is absent.
  std::string described(const std::string& code, const std::string& column) {
    std::string out = "?";
    (void)vd::cmps::each_row("cmps", "R", [&](dbf::Table& t) {
      if (vd::nl::trim(vd::cmps::column_text(t, "COMP")) != code) return true;
      xb::Value v;
      (void)t.get(column, &v);
      out = v.is_string() ? vd::nl::rtrim(v.str()) : v.is_number() ? std::to_string(xb::to_int(v.n())) : v.is_logical() ? (v.logical() ? "T" : "F") : "";
      return false;
    });
    return out;
  }

  // A cmpf or tfl text column of every X9 row, joined with "|".
  std::string all_of(const char* alias, const char* column) {
    std::string out;
    (void)vd::cmps::each_row(alias, "R", [&](dbf::Table& t) {
      const std::string owner = vd::cmps::column_text(t, std::string(alias) == "tfl" ? "FIS" : "COMP");
      if (owner.rfind("X9", 0) != 0) return true;
      out += vd::nl::trim(vd::cmps::column_text(t, column)) + "|";
      return true;
    });
    return out;
  }

  bool has_column(const std::string& name) { return table() && table()->field_index(name) >= 0; }
  const dbf::Field* column(const std::string& name) {
    const int i = table() ? table()->field_index(name) : -1;
    return i < 0 ? nullptr : &table()->fields()[static_cast<size_t>(i)];
  }
  bool deleted(uint32_t recno) {
    return vd::nl::keeping(table(), [&] { return table()->go_to(recno).ok() && table()->deleted(); });
  }
};

}  // namespace vdtest
