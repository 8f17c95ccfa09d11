// The station's locations and document types in the second program's
// simplified mode: kept to the lists of section VDREMO, free outside it.
// The mode is the second program's own, read from its parameters.
#include <stdlib.h>

#include "tests/goods/stock/stock_fixture.h"
#include "tests/vdremo/simplified/second_program.h"
#include "vdremo/vdremo.h"

namespace vd::test {
namespace {

TEST_F(StockTest, StationLimitsOnlyInTheSimplifiedMode) {
  second_programs_own(rt.registry(), "X_FSIMPL");
  setenv("STATION", "01", 1);
  struct Case {
    bool simplified;
    const char* fn;
    const char* value;
    bool allowed;
  } cases[] = {
      {false, "H_GESTALLOWED", "X1", true}, {false, "H_TDOCALLOWED", "MIC  CH", true},
      {true, "H_GESTALLOWED", "D1", true},  {true, "H_GESTALLOWED", "D10", true},
      {true, "H_GESTALLOWED", "M2", true},  {true, "H_GESTALLOWED", "X1", false},
      {true, "H_GESTALLOWED", "", false},
      // This station has no list of document types: all are allowed.
      {true, "H_TDOCALLOWED", "MIC  CH", true},
  };
  for (const Case& c : cases) {
    params(std::string("[VDREMO]\r\nSIMPLIFICAT = \"") + (c.simplified ? "DA" : "NU") +
           "\"\r\nGESTIUNI_01 = {\"D1\", \"M\"}\r\nTDOC_02 = {\"MVF\"}\r\n");
    vdremo::reset_switches();
    reset_station_limits();
    EXPECT_EQ(call(c.fn, {Value(c.value)}).logical(), c.allowed) << c.simplified << c.fn << c.value;
  }
  // Without the parameters the operation is abandoned.
  reset_station_limits();
  catalog_remove(catalog_entry("stat"));
  EXPECT_THROW(call("H_GESTALLOWED", {Value("D1")}), xb::BreakSignal);
  vdremo::reset_switches();
  unsetenv("STATION");
}

}  // namespace
}  // namespace vd::test
