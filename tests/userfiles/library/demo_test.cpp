// The demo's operation over the vehicles: each vehicle's remarks get the
// kilometres its trip sheets add up to and the date of its first sheet.
#include <cctype>
#include <map>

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

}  // namespace
}  // namespace vdtest
