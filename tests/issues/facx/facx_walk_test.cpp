// The lot walk of an issue import line, on lots given directly.
#include <gtest/gtest.h>

#include "issues/facx/facx.h"

namespace vd::facx {
namespace {

// Lots "name:received:issued".
std::vector<WalkLot> lots(const std::vector<std::tuple<const char*, double, double>>& spec) {
  std::vector<WalkLot> out;
  uint32_t n = 0;
  // Lots are numbered from 1 in the order given, all in location "D1", so a case's list order is
  // the order the walk meets them.
  for (const auto& [name, received, issued] : spec) out.push_back({++n, name, "D1", received, issued});
  return out;
}

// The lines of each quantity: "lot quantity" joined.
std::vector<std::string> walk(LotWalk& w, const std::vector<double>& quantities) {
  std::vector<std::string> out;
  for (double q : quantities) {
    std::string line;
    for (const Take& t : w.take(q)) {
      char buf[64];
      // t.lot indexes w.lots(), and %g prints whole quantities without decimals, e.g. "B -2"; the
      // ", " goes only before the second and later takes.
      std::snprintf(buf, sizeof buf, "%s%s %g", line.empty() ? "" : ", ", w.lots()[t.lot].receipt.c_str(), t.quantity);
      line += buf;
    }
    // A quantity that yields no takes still adds an empty line, so the lines stay aligned one for
    // one with the quantities.
    out.push_back(line);
  }
  return out;
}

TEST(LotWalkTest, QuantitiesGoToLotsWithStockAndTheRestToTheFallback) {
  struct Case {
    const char* name;
    std::vector<std::tuple<const char*, double, double>> lots;
    std::vector<double> quantities;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"the only lot takes more than it has", {{"A", 4, 0}}, {10}, {"A 10"}},
      {"the last lot with stock takes the rest", {{"A", 5, 0}, {"B", 3, 0}}, {10}, {"A 5, B 5"}},
      {"a lot that received nothing takes over from the fallback",
       {{"A", 5, 0}, {"B", 0, 0}, {"C", 3, 0}}, {10}, {"A 5, C 3, B 2"}},
      {"earlier lines of the import count", {{"A", 4, 0}, {"B", 10, 0}}, {3, 3}, {"A 3", "A 1, B 2"}},
      {"without stock the lot that received nothing", {{"A", 5, 5}, {"B", 0, 0}}, {2}, {"B 2"}},
      {"without stock nor empty lot the over-issued one", {{"A", 5, 5}, {"B", 5, 7}}, {2}, {"B 2"}},
      {"lots without stock are passed", {{"A", 5, 5}, {"B", 4, 1}}, {2}, {"B 2"}},
      {"a return goes to over-issued lots first", {{"A", 5, 0}, {"B", 5, 7}}, {-3}, {"B -2, A -1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh walk per case, while the takes within one case share it: in "earlier lines of the
    // import count", A gives 3 to the first line and has 1 left for the second.
    LotWalk w;
    // Only the return case starts with a negative quantity, so it alone passes false.
    w.scan("key", lots(c.lots), c.quantities[0] > 0);
    EXPECT_EQ(walk(w, c.quantities), c.lines);
  }
}

}  // namespace
}  // namespace vd::facx
