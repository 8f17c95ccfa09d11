// The library in the demo's operations: each vehicle's remarks get the
// kilometres its trip sheets add up to and the date of its first sheet,
// and the trip sheets consolidated by a list from a formula.
#include <cctype>
#include <cmath>
#include <map>

#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "platform/xbase/runtime.h"
#include "tests/support/userfile_db.h"
#include "userfiles/model/sal.h"

namespace vdtest {
namespace {

using xb::Value;

class LibraryDemo : public UserfileDbTest {};

// The trip sheets' kilometres by plate, read straight from their table.
std::map<std::string, double> kilometres() {
  std::map<std::string, double> out;
  vd::AliasGuard open({"n6"}, "SR");
  dbf::Table* t = vd::nl::areas().table(vd::catalog_entry("n6"));
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value plate, km;
    (void)t->get("SN6A0", &plate), (void)t->get("SN6A6", &km);
    if (!t->deleted()) out[vd::nl::rtrim(plate.str())] += km.n();
  }
  return out;
}

TEST_F(LibraryDemo, TheVehiclesOperationSumsTheirTripSheets) {
  const std::map<std::string, double> expected = kilometres();
  ASSERT_FALSE(expected.empty());
  ASSERT_GT(select_kind("N5"), 0);
  (void)call("OP_SAL", {Value("O"), Value("02"), Value(true)});
  vd::AliasGuard open({"n5"}, "SR");
  dbf::Table* t = vd::nl::areas().table(vd::catalog_entry("n5"));
  int seen = 0;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value plate, remarks;
    (void)t->get("SN5A0", &plate), (void)t->get("SN5O", &remarks);
    const auto it = expected.find(vd::nl::rtrim(plate.str()));
    const double km = it == expected.end() ? 0 : it->second;
    const std::string want = "Km parcursi: " + std::to_string(static_cast<long long>(km)) + ", prima foaie: ";
    EXPECT_EQ(remarks.str().substr(0, want.size()), want) << plate.str();
    // A vehicle with trip sheets shows the date of its first one.
    if (km > 0) {
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(remarks.str()[want.size()]))) << remarks.str();
    }
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

// The trip sheets' kilometres and fuel by plate as the sheets stand now.
std::map<std::string, std::pair<double, double>> sheets_by_plate() {
  std::map<std::string, std::pair<double, double>> out;
  vd::AliasGuard open({"n6"}, "SR");
  dbf::Table* t = vd::nl::areas().table(vd::catalog_entry("n6"));
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value plate, km, fuel;
    (void)t->get("SN6A0", &plate), (void)t->get("SN6A6", &km), (void)t->get("SN6A8", &fuel);
    if (t->deleted()) continue;
    auto& sums = out[vd::nl::rtrim(plate.str())];
    sums.first += km.n(), sums.second += fuel.n();
  }
  for (auto& [plate, sums] : out)
    sums = {std::round(sums.first * 100) / 100, std::round(sums.second * 100) / 100};
  return out;
}

// An operation of the trip sheets whose formula before the records is the
// call, run through the operations' own entry.
void run_trip_operation(const std::string& call) {
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    vd::AliasGuard open({"tfl"}, "S");
    dbf::Table* t = vd::nl::areas().table(vd::catalog_entry("tfl"));
    ASSERT_TRUE(vd::H_ADDREC());
    const std::pair<const char*, Value> row[] = {{"FIS", Value("N6")},         {"ORD", Value("1")},
                                                 {"TIP", Value("OPERATIE")},   {"NR", Value("09")},
                                                 {"DENUM", Value("Centralizare")}, {"OPER1", Value(call)}};
    for (const auto& [field, v] : row) ASSERT_TRUE(t->put(field, v).ok());
    ASSERT_TRUE(t->commit().ok());
    vd::H_UNLOCK();
  }
  (void)vd::ref::detail::call_named("OP_SAL", {Value("O"), Value("09"), Value(true)});
}

class TripConsolidation : public LibraryDemo, public ::testing::WithParamInterface<const char*> {};

TEST_P(TripConsolidation, LeavesOneRowForEachVehicleAndFuel) {
  // List 02 keys the sheets by vehicle and fuel and sums the distance and
  // the consumption: the four vehicles run on one fuel each.
  const auto expected = sheets_by_plate();
  ASSERT_EQ(expected.size(), 4u);
  ASSERT_GT(select_kind("N6"), 0);
  run_trip_operation(GetParam());
  EXPECT_EQ(sheets_by_plate(), expected);
  vd::AliasGuard open({"n6"}, "SR");
  dbf::Table* t = vd::nl::areas().table(vd::catalog_entry("n6"));
  int rows = 0;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) rows += t->deleted() ? 0 : 1;
  EXPECT_EQ(rows, 4) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(FromAFormulaOrTheOperations, TripConsolidation,
                         ::testing::Values("FIS_CENTRALIZARE(2)", "X_CENTRALIZARE('N6', 2)", "FIS_CENTRALIZARE('2')"));

}  // namespace
}  // namespace vdtest
