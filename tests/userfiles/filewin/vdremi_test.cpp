// VDREMI's main menu reaches the demo's user files: each kind's item opens
// the kind's pull-down, whose first entry opens the file window; the demo's
// trip sheets print their grouped list.
#include <algorithm>

#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "output/print/lst.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "tests/support/golden.h"
#include "tests/support/userfile_db.h"
#include "tests/userfiles/filewin/main_menu_fixture.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "userfiles/filewin/columns.h"
#include "userfiles/model/sal.h"

namespace vd::test {
namespace {

using V = xb::Value;

using VdremiKindsTest = MainMenuTest;

TEST_F(VdremiKindsTest, EachKindsItemOpensItsFileWindow) {
  struct Case {
    const char* prefix;
    const char* title;  // the file window's: list name / first window
  } cases[] = {{"X2", nullptr}, {"N5", "Autovehicule / Autovehicule"}, {"N6", "Foi de parcurs / Foi de parcurs"},
               {"J_", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    ASSERT_GT(select_kind(c.prefix), 0);
    const std::string name = xb::text::rtrim(call("GET_XFISOBJ", {V(c.prefix), V::num(2)}).str());
    ASSERT_FALSE(name.empty());
    const V action = item_action(name);
    ASSERT_TRUE(action.is_block()) << name;
    seen_.clear();
    idles_ = 0;
    then({"Enter", "Esc", "Esc", "Esc"});
    (void)eval_action(action);
    // The kind's pull-down, then its file window under the bar.
    EXPECT_NE(seen_.find(name), std::string::npos);
    EXPECT_NE(seen_.find("Descriere: cimpuri"), std::string::npos);
    const std::string title = c.title ? c.title : name + " / ";
    EXPECT_NE(seen_.find(title), std::string::npos) << seen_;
  }
}

// The trip sheets' message field: a one-letter status column titled "?" in
// the sheets' window, shown whole under its label where the window of the
// sheets in error filters on it.
TEST_F(VdremiKindsTest, TheMessageFieldIsTitledByItsUse) {
  ASSERT_GT(select_kind("N6"), 0);
  ASSERT_TRUE(H_USEALIAS({"n6", "tfl"}, V(), "", 0));
  ASSERT_TRUE(sal::CMPS_BLDCMPLIST());
  const int message = sal::field_position("N6Z1");
  ASSERT_GT(message, 0);
  struct Case {
    int window, position;
    const char* heading;
  } cases[] = {{1, message, "?"}, {4, 0, "Mesaj"}};
  for (const Case& c : cases) {
    const filewin::Layout l = filewin::build_layout(c.window, true);
    const auto at = std::find(l.positions.begin(), l.positions.end(), c.position);
    ASSERT_NE(at, l.positions.end()) << c.window;
    const V column = l.columns.arr()[static_cast<size_t>(at - l.positions.begin())];
    EXPECT_EQ(xb::text::trim(column.arr()[FC_HEADING - 1].str()), c.heading) << c.window;
  }
}

// The customs codes' description column is searched in the capitals copy
// the file keeps of it, not in the text the column shows.
TEST_F(VdremiKindsTest, TheTariffCodesDescriptionIsSearchedInItsCapitalsCopy) {
  ASSERT_GT(select_kind("U3"), 0);
  ASSERT_TRUE(H_USEALIAS("u3", V(), "", 0));
  dbf::Table* t = nl::areas().table(nl::areas().area_of("u3"));
  ASSERT_NE(t, nullptr);
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->go_top().ok() && t->lock_record(t->recno()).ok() && t->put("SU3M", V("CUVANT CAUTAT")).ok() &&
                t->unlock().ok());
  }
  const uint32_t marked = t->recno();
  const filewin::Layout l = filewin::build_layout(1, true);
  const int position = sal::field_position("U3A21");
  ASSERT_GT(position, 0);
  const auto at = std::find(l.positions.begin(), l.positions.end(), position);
  ASSERT_NE(at, l.positions.end());
  const V column = l.columns.arr()[static_cast<size_t>(at - l.positions.begin())];
  const V filter = column.arr()[FC_FILTER - 1];
  ASSERT_TRUE(filter.is_block());
  int found = 0;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    V shown;
    ASSERT_TRUE(t->get("SU3A21", &shown).ok());
    std::vector<V> args{shown, V("UVANT CAUT")};
    if (vd::reftest::rt().call(filter, args).logical()) {
      ++found;
      EXPECT_EQ(t->recno(), marked);
    }
    std::vector<V> own{shown, V(xb::text::upper_ascii(xb::text::trim(shown.str())).substr(0, 8))};
    EXPECT_EQ(vd::reftest::rt().call(filter, own).logical(), t->recno() != marked) << t->recno();
  }
  EXPECT_EQ(found, 1);
}

// The demo's trip sheets by vehicle and driver: each group headed by its
// field's label and value, closed by its totals, continued on the next
// page.  (The demo's dates follow the current month: no golden file.)
TEST_F(VdremiKindsTest, TheTripSheetsListGroupsAndTotals) {
  set_clock([] { return local_time(2026, 3, 5, 10, 20, 30); });
  ASSERT_GT(select_kind("N6"), 0);
  ASSERT_TRUE(H_USEALIAS({"n6", "tfl"}, V(), "", 0));
  ASSERT_TRUE(sal::CMPS_BLDCMPLIST());
  keys("\"DISC\" Enter");
  EXPECT_TRUE(call("SAL_PRINT", {V("01")}).logical());
  set_clock(nullptr);
  std::string got;
  for (const auto& [name, text] : listings_in(listing_path("x").substr(0, listing_path("x").rfind('/') + 1)))
    got += text;
  ASSERT_FALSE(got.empty());
  for (const char* part : {"Foi de parcurs pe autovehicule", " Autovehicul: B-101-ALF", " Sofer: P0001",
                           " Total P0001:", " Total B-101-ALF:", " Autovehicul: CJ-10-ALF", " Sofer: P0002 (continuare)",
                           "\xB3Nr. foaie\xB3", " TOTAL:", "Intocmit"})
    EXPECT_NE(got.find(part), std::string::npos) << part << "\n" << visible(got);
}

}  // namespace
}  // namespace vd::test
