// The operations' tests: the record window's fixture (the demo database on
// a virtual console, small kinds of the tests' own) with operation rows of
// every formula in tfl.
#pragma once

#include <array>

#include "tests/userfiles/record/record_fixture.h"
#include "userfiles/model/tfl_defs.h"
#include "userfiles/ops/opfilter.h"

namespace vdtest {

struct OperationDef {
  std::string prefix, ord = "1", nr = "01", name = "Operatie", letters = "-";
  std::array<std::string, 6> oper = {};
  std::string filc = "", filv = "", expl1 = "";
};

template <KindDef (*Kind)()>
class OpsTest : public KindTest<Kind> {
 protected:
  void TearDown() override {
    vd::sal::drop_operation_filter();
    KindTest<Kind>::TearDown();
  }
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
};

}  // namespace vdtest
