// The walk of a user file under an operation's filter: by seek in the
// field's order, top-and-skip without one, every record without a filter.
#include "tests/userfiles/record/record_fixture.h"
#include "userfiles/model/tfl_defs.h"
#include "userfiles/ops/opfilter.h"

namespace vdtest {
namespace {

using xb::Value;

// Windows 01 to 03 filter on code 'B', group 'G1' and number 2; 04 has no filter. All four are
// read back as operations of ORD '1'. The five records are stored in the order C1, B2, A1, B1, BX.
KindDef walked() {
  KindDef k{"X7", "Filtru test", "Filtru", {}, {}};
  k.fields = {{"X7A1", 'C', 6, 0, "Cod", "M"}, {"X7B1", 'C', 6, 0, "Grupa", "M"}, {"X7N1", 'N', 5, 0, "Nr", "M"}};
  WindowDef by_code{"01", "Pe cod", "O", "", "", "X7A1", "'B'"};
  by_code.ord = "1";
  WindowDef by_group{"02", "Pe grupa", "O", "", "", "X7B1", "'G1'"};
  by_group.ord = "1";
  WindowDef by_number{"03", "Pe numar", "O", "", "", "X7N1", "2"};
  by_number.ord = "1";
  WindowDef none{"04", "Fara filtru", "O"};
  none.ord = "1";
  k.windows = {by_code, by_group, by_number, none};
  auto row = [](const char* a, const char* b, int n) {
    return Row{{"X7A1", Value(a)}, {"X7B1", Value(b)}, {"X7N1", Value::num(n)}};
  };
  k.records = {row("C1", "G1", 1), row("B2", "G2", 2), row("A1", "G1", 3), row("B1", "G1", 2), row("BX", "G3", 5)};
  return k;
}

class OpFilter : public KindTest<walked> {
 protected:
  // The codes the walk of operation nr meets, in order.
  std::vector<std::string> walk(const std::string& nr) {
    const std::optional<vd::sal::Definition> d = vd::sal::find_definition("X7", '1', nr);
    EXPECT_TRUE(d.has_value());
    vd::sal::build_operation_filter(*d);
    std::vector<std::string> codes;
    // Each step records the code of the record the walk stands on.
    for (vd::sal::XOP_GOTOP(); !vd::sal::XOP_EOF() && codes.size() < 10; vd::sal::XOP_SKIP())
      codes.push_back(stored_text(table()->recno(), "X7A1"));
    return codes;
  }
  // The filter is global, so it is dropped before the record fixture tears down and cannot reach
  // the next test.
  void TearDown() override {
    vd::sal::drop_operation_filter();
    RecordTest::TearDown();
  }
};

TEST_F(OpFilter, WalksByTheFieldsOrderOrBySkippingOrEverything) {
  vd::AliasGuard tfl({"tfl"}, "SR");
  using V = std::vector<std::string>;
  // Order 1 is the code's order, so the walk seeks the first code starting with B and stops after
  // BX.
  EXPECT_EQ(walk("01"), (V{"B1", "B2", "BX"})) << "seek in the code's order: beginning with B";
  ASSERT_NE(vd::sal::operation_filter(), nullptr);
  EXPECT_EQ(vd::sal::operation_filter()->order, 1);
  // Group has no index, so the walk skips through the code's order and keeps only G1 records.
  EXPECT_EQ(walk("02"), (V{"A1", "B1", "C1"})) << "no order for the group: the table's order, skipping";
  // The number 2 matches only records whose number is 2, not numbers beginning with 2.
  EXPECT_EQ(walk("03"), (V{"B1", "B2"})) << "numbers compared whole";
  ASSERT_TRUE(table()->set_order(0).ok());
  // With order 0 the G1 records come in record order: C1 (record 1), A1 (3), B1 (4).
  EXPECT_EQ(walk("02"), (V{"C1", "A1", "B1"})) << "in record order when the table has none";
  // Without a filter the walk visits all five records and no filter object is left built.
  EXPECT_EQ(walk("04"), (V{"C1", "B2", "A1", "B1", "BX"})) << "no filter: every record";
  EXPECT_EQ(vd::sal::operation_filter(), nullptr);
}

TEST_F(OpFilter, TheRecordOrTheBufferPasses) {
  vd::AliasGuard tfl({"tfl"}, "SR");
  xb::Runtime::PrivateScope scope(rt());
  vd::sal::create_buffer();
  // Without a filter every record passes.
  EXPECT_TRUE(vd::sal::XOP_FILTER()) << "no filter";
  vd::sal::build_operation_filter(*vd::sal::find_definition("X7", '1', "02"));
  ASSERT_TRUE(table()->go_to(2).ok());
  EXPECT_FALSE(vd::sal::XOP_FILTER()) << "G2 is not G1";
  // The buffer value is padded to the field's width of 6.
  vd::sal::set_buffer_value("X7B1", Value("G1    "));
  EXPECT_TRUE(vd::sal::XOP_FILTER(true)) << "the field variable";
  // From a script, 'V' tests the buffer. With no argument it tests the record, which is record 2's
  // G2.
  EXPECT_TRUE(rt().eval("XOP_FILTER('V')").deref().logical());
  EXPECT_FALSE(rt().eval("XOP_FILTER()").deref().logical());
  ASSERT_TRUE(table()->go_to(1).ok());
  EXPECT_TRUE(rt().eval("XOP_FILTER()").deref().logical());
  // The scripts' own calls: the running operation's filter.
  rt().make_private("X_OPER", Value("O"));
  rt().make_private("X_NROPER", Value("01"));
  // 'CR' builds the filter of the operation named by X_OPER and X_NROPER, which here is 01 on the
  // code.
  run("XOP_BLD_OBJ('CR')");
  ASSERT_NE(vd::sal::operation_filter(), nullptr);
  EXPECT_EQ(vd::sal::operation_filter()->code, "X7A1");
  run("XOP_GOTOP()");
  EXPECT_EQ(stored_text(table()->recno(), "X7A1"), "B1");
  run("XOP_SKIP()");
  run("XOP_SKIP()");
  // B1, B2 and BX are the only codes starting with B, so three skips pass the end.
  run("XOP_SKIP()");
  EXPECT_TRUE(rt().eval("XOP_EOF()").deref().logical());
  run("XOP_BLD_OBJ('DEL')");
  EXPECT_EQ(vd::sal::operation_filter(), nullptr);
}

}  // namespace
}  // namespace vdtest
