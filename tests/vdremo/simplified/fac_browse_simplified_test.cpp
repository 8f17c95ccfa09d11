// The issue documents' listing pull-down in the second program: its
// simplified mode, read from its own parameters, stops the pull-down
// before the selective listings.
#include <algorithm>

#include "framework/data/journal_gate.h"
#include "goods/stock/stock.h"
#include "tests/issues/fac/fac_browse_fixture.h"
#include "tests/vdremo/simplified/second_program.h"
#include "vdremo/vdremo.h"

namespace vd::facbrowsetest {
namespace {

class FacBrowseSimplified : public FacBrowseTest {
 protected:
  // The second program's own switch, its section VDREMO added to the
  // parameters the database already holds.
  void second_program(bool simplified) {
    test::second_programs_own(rt().registry(), "X_FSIMPL");
    vd::gate::Unjournaled seeding("the fixture lays the tables out before the stations run");
    ASSERT_TRUE(H_USEALIAS("stat", Value(), "", 0));
    dbf::Table* t = areas().table(areas().area_of("stat"));
    ASSERT_TRUE(t->go_top().ok() && !t->eof() && t->lock_record().ok());
    Value memo;
    ASSERT_TRUE(t->get("DESCR", &memo).ok());
    std::string descr = memo.is_string() ? memo.str() : std::string();
    std::string params = H_GETSUBMEMO(descr, kParamSubmemo);
    params.erase(std::min(params.find("[VDREMO]"), params.size()));  // the earlier case's
    params += std::string("[VDREMO]\r\nSIMPLIFICAT = \"") + (simplified ? "DA" : "NU") + "\"\r\n";
    ASSERT_TRUE(H_PUTSUBMEMO(descr, kParamSubmemo, params));
    ASSERT_TRUE(t->put("DESCR", Value(descr)).ok() && t->commit().ok() && t->unlock().ok());
    H_CLOSEALIAS("stat");
    vdremo::reset_switches();
    reset_station_limits();
  }
  // The switches and the station's limits the simplified mode read are
  // the program's for its run: the next test reads its own.
  void TearDown() override {
    vdremo::reset_switches();
    reset_station_limits();
    FacBrowseTest::TearDown();
  }
};

TEST_F(FacBrowseSimplified, TheListingsStopBeforeTheSelectiveOnesInTheSimplifiedMode) {
  const char* const always[] = {"Factura/doc.iesire", "Trimitere email", "e-Factura", "e-Transport",
                                "F.neincasate-lei", "F.neincasate-valuta", "F.scadente-lei", "F.scadente-valuta"};
  const char* const selective[] = {"\xC4\xC4\xC4\xC4 Selectiv  \xC4\xC4\xC4\xC4", "Lista facturilor",
                                   "Liste utilizator", "Export in Excel"};
  for (bool simplified : {false, true}) {
    SCOPED_TRACE(simplified ? "simplified" : "full");
    start();
    ASSERT_NO_FATAL_FAILURE(second_program(simplified));
    run({"Right Right Right Right Right Enter"});
    for (const char* item : always) EXPECT_NE(seen_.find(item), std::string::npos) << item << "\n" << seen_;
    for (const char* item : selective)
      EXPECT_EQ(seen_.find(item) == std::string::npos, simplified) << item << "\n" << seen_;
    stop();
  }
}

}  // namespace
}  // namespace vd::facbrowsetest
