// The calculator over a touch window: F9 (one of the global keys a touch
// window keeps) or its Calc button on an edit field, whose text becomes
// the accumulator as a plain number.
#include <gtest/gtest.h>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "output/view/calculator.h"
#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "tests/framework/data/catalog_fixture.h"
#include "tests/ui/kinds_fixture.h"
#include "tests/ui/touch_fixture.h"
#include "ui/form/block.h"
#include "ui/input/touch.h"

namespace vd::test {
namespace {

using xb::Value;

class CalculatorTouch : public KindsTest {
 protected:
  CalculatorTouch() {
    register_framework_functions(rt.registry());
    dbf::register_table_functions(rt.registry());
    register_calculator_functions(rt.registry());
    EXPECT_TRUE(dbf::WorkAreas::of(rt).close_all().ok());
    dbf::WorkAreas::of(rt).select(1);
    reset_netlib_state();
    catalog_reset();
    reset_calculator();
    rt.make_public("TW_LOG");
    rt.assign("TW_LOG", Value(""));
    H_SETGLOBALKEY(H_NEWKEY(-8, "F9         - Calculator", native_block([](xb::Runtime&, std::span<Value>) {
                              return H_CALCULATOR(Value());
                            })));
  }
  ~CalculatorTouch() override {
    EXPECT_TRUE(dbf::WorkAreas::of(rt).close_all().ok());
    reset_calculator();
  }

  // The panel's window: the quantity field CANT (picture 999.99) logs
  // what Enter confirms; the Calc button and the reduced global keys.
  Window panel_window() {
    write_descriptors(data.dir(), panel());
    H_NEWALIAS("tw", data.dir(), "TW");
    return H_NEWTOUCHW("", 2, 5, 20, 70, Value("Fereastra tactila"), {}, HT_READTOUCHWDESCR("tw", "W1"),
                       Value::array({Value(false), Value(true), Value(false)}));
  }
  std::string log() { return rt.var("TW_LOG")->deref().str(); }

  TempDir data;
};

TEST_F(CalculatorTouch, TheFieldGetsThePlainNumber) {
  const struct {
    const char* keys;  // in the calculator, the last Enter types the result back
    const char* logged;
  } cases[] = {
      {"\"2*1,25\" Enter Enter", "cant=2.50;"},
      {"\"40*2,5\" Enter Enter", "cant=100.00;"},
      {"\"7\" Esc", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    rt.assign("TW_LOG", Value(""));
    Window w = panel_window();
    keys("F9 " + std::string(c.keys) + " Enter Esc");
    H_POPUPWINDOW(w);
    EXPECT_EQ(log(), c.logged);
  }
}

TEST_F(CalculatorTouch, TheCalcButtonRunsTheCalculator) {
  Window w = panel_window();
  const int bottom = screen().max_row();
  int calc_col = -1;
  then([&] {
    calc_col = static_cast<int>(row(bottom).find("Calc"));
    keys("LeftClick@" + std::to_string(bottom) + ":" + std::to_string(calc_col + 1) + " \"3*3\" Enter Enter Enter Esc");
  });
  H_POPUPWINDOW(w);
  ASSERT_GE(calc_col, 0) << row(bottom);
  EXPECT_EQ(log(), "cant=9.00;");
}

}  // namespace
}  // namespace vd::test
