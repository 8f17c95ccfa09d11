// The operations' tests: the record window's fixture (the demo database on
// a virtual console, small kinds of the tests' own) with operation rows of
// every formula in tfl.
#pragma once

#include <array>

#include "framework/data/journal_gate.h"
#include "platform/xbase/format.h"
#include "tests/userfiles/record/record_fixture.h"
#include "userfiles/model/tfl_defs.h"
#include "userfiles/ops/opfilter.h"

namespace vdtest {

// The defaults make an operation 01 of ORD "1" whose letters are "-". The six formulas go into
// OPER1 through OPER6 in order.
struct OperationDef {
  std::string prefix, ord = "1", nr = "01", name = "Operatie", letters = "-";
  std::array<std::string, 6> oper = {};
  std::string filc = "", filv = "", expl1 = "";
};

// Adds operation rows, tfl and cmpf rows, cmps edits and a record dump on top of the kind fixture
// of Kind.
template <KindDef (*Kind)()>
class OpsTest : public KindTest<Kind> {
 protected:
  void TearDown() override {
    vd::sal::drop_operation_filter();
    KindTest<Kind>::TearDown();
  }
  // Every row is written with TIP "OPERATIE" and under the definition's prefix.
  void add_operation(const OperationDef& o) {
    using V = xb::Value;
    std::vector<std::pair<const char*, V>> row = {
        {"FIS", V(o.prefix)}, {"ORD", V(o.ord)},     {"TIP", V("OPERATIE")}, {"NR", V(o.nr)},
        {"DENUM", V(o.name)}, {"TIPF", V(o.letters)}, {"FILC", V(o.filc)},    {"FILV", V(o.filv)},
        {"EXPL1", V(o.expl1)}};
    static const char* const kOper[] = {"OPER1", "OPER2", "OPER3", "OPER4", "OPER5", "OPER6"};
    for (size_t i = 0; i < 6; ++i) row.push_back({kOper[i], V(o.oper[i])});
    this->append_row("tfl", row);
  }
  static xb::Value eval(const std::string& text) { return RecordTest::rt().eval(text).deref(); }

  // A tfl row of any kind (field name -> value).
  void add_tfl(const std::vector<std::pair<const char*, xb::Value>>& row) { this->append_row("tfl", row); }
  // TIPF takes the condition and FCALC the text.
  void add_cmpf(const std::string& code, const std::string& fexp, const std::string& cond, const std::string& text) {
    using V = xb::Value;
    this->append_row("cmpf", {{"COMP", V(code)}, {"FEXP", V(fexp)}, {"TIPF", V(cond)}, {"FCALC", V(text)}});
  }
  // Changes a column of a field's cmps row.
  void set_cmps(const std::string& code, const char* column, const std::string& value) {
    // The write is marked as unjournaled for as long as the cmps alias is open.
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    {
      vd::AliasGuard cmps({"cmps"}, "S");
      ASSERT_TRUE(cmps.ok());
      dbf::Table* t = vd::nl::areas().table(vd::nl::areas().area_of("cmps"));
      ASSERT_TRUE(t->set_order(1).ok());
      ASSERT_TRUE(t->seek(xb::Value(xb::text::padr(code, 6)), false).ok());
      ASSERT_FALSE(t->eof()) << code;
      ASSERT_TRUE(vd::H_RECLOCK());
      ASSERT_TRUE(t->put(column, xb::Value(value)).ok());
      ASSERT_TRUE(t->commit().ok());
      vd::H_UNLOCK();
    }
    // Descriptors kept from before are dropped, so the next run picks up the changed column.
    vd::sal::forget_descriptors();
  }
  // The records of the current kind (not deleted), their fields joined by "|".
  std::vector<std::string> rows(const std::vector<std::string>& codes) {
    std::vector<std::string> out;
    dbf::Table* t = this->table();
    for ((void)t->go_top(); !t->eof(); (void)t->skip(1)) {
      if (t->deleted()) continue;
      std::string line;
      bool first = true;
      for (const std::string& c : codes) {
        xb::Value v;
        EXPECT_TRUE(t->get("S" + c, &v).ok()) << c;
        line += (first ? "" : "|") + (v.is_string()   ? vd::nl::rtrim(v.str())
                                      : v.is_number() ? vd::nl::trim(xb::str_number(v.n(), 12, 2))
                                      : v.is_date()   ? vd::nl::trim(v.date().dtos())
                                                      : "?");
        first = false;
      }
      out.push_back(line);
    }
    return out;
  }
};

}  // namespace vdtest
