// The tfl definitions as the engine reads them, and the user-group filter
// of the menus built from them.
#include "tests/userfiles/model/sal_fixture.h"
#include "userfiles/model/tfl_defs.h"

namespace vd::saltest {
namespace {

using namespace vd::sal;

// Five tfl rows are added: K1 windows of ORD 3 numbered 02 and 01 (02 first), an ORD 1 row whose
// name starts with '<', a K2 window, and an ORD 5 row with an empty name. tfl is then opened
// shared.
class TflTest : public SalTest {
 protected:
  void SetUp() override {
    SalTest::SetUp();
    ASSERT_TRUE(append(dir_, schema::tfl(),
                       {{{"FIS", V("K1")}, {"ORD", V("3")}, {"NR", V("02")}, {"DENUM", V("Fisa")},
                         {"TIPF", V("VM")}, {"OPER1", V("K1B:='x'")}, {"GRUT_DA", V(" B ")}},
                        {{"FIS", V("K1")}, {"ORD", V("1")}, {"NR", V("01")}, {"DENUM", V("<ascunsa")}},
                        {{"FIS", V("K1")}, {"ORD", V("3")}, {"NR", V("01")}, {"DENUM", V("Articol")},
                         {"FILC", V(" K1A  ")}, {"NCOL", V::num(3)}},
                        {{"FIS", V("K2")}, {"ORD", V("3")}, {"NR", V("01")}, {"DENUM", V("Cod")}},
                        {{"FIS", V("K1")}, {"ORD", V("5")}, {"NR", V("01")}, {"DENUM", V("")}}})
                    .ok());
    ASSERT_TRUE(H_USEALIAS("tfl", V(), "S"));
  }
};

TEST_F(TflTest, FindsDefinitionsAndLeavesTflWhereItWas) {
  dbf::Table* t = table("tfl");
  ASSERT_TRUE(t->set_order(0).ok());
  ASSERT_TRUE(t->go_to(4).ok());
  // Asked for number "2", the row numbered "02" is found; it is record 1 because it was appended
  // first. TIPF "VM" holds 'M' but not 'A', and GRUT_DA " B " comes back trimmed as "B".
  const std::optional<Definition> d = find_definition("K1", '3', "2");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->recno, 1);
  EXPECT_EQ(d->name, "Fisa");
  EXPECT_EQ(d->num(), 2);
  EXPECT_TRUE(d->has('M'));
  EXPECT_FALSE(d->has('A'));
  EXPECT_EQ(d->oper[0], "K1B:='x'");
  EXPECT_EQ(d->groups_yes, "B");
  EXPECT_FALSE(find_definition("K1", '3', "03").has_value());
  EXPECT_FALSE(find_definition("K2", '1', "01").has_value());
  // The windows come back in number order, 01 before 02, although 02 was appended first; FILC "
  // K1A  " comes back trimmed.
  const std::vector<Definition> windows = definitions("K1", '3');
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows[0].number, "01");
  EXPECT_EQ(windows[0].filter_field, "K1A");
  EXPECT_EQ(windows[0].ncol, 3);
  EXPECT_EQ(windows[1].number, "02");
  EXPECT_TRUE(definitions("K3", '3').empty());
  // The order 0 and record 4 set before the lookups are back after them.
  EXPECT_EQ(t->order(), 0);
  EXPECT_EQ(t->recno(), 4u);
  // A name starting with '<' and an empty name both count as hidden, and a hidden definition is
  // not offered.
  EXPECT_TRUE(find_definition("K1", '1', "01")->hidden());
  EXPECT_TRUE(find_definition("K1", '5', "01")->hidden());
  EXPECT_FALSE(offered(*find_definition("K1", '1', "01")));
  EXPECT_TRUE(offered(windows[0]));
}

// The groups in H_GRUPEUTIL are matched against the yes and no lists, with spaces ignored. Groups
// AB pass through yes B despite no A, but yes A with no A refuses. With no groups, or the variable
// absent, a no list alone never refuses, while any yes list does.
TEST_F(TflTest, UserGroupsFilterWhatIsOffered) {
  struct Case {
    const char* groups;  // nullptr: H_GRUPEUTIL absent
    const char* yes;
    const char* no;
    bool allowed;
  } cases[] = {
      {"AB", "B", "A", true},        {"AB", "A", "A", false},     {"AB", "", "", true},
      {"AB", "", "AB", false},       {"AB", "C", "", false},      {"AB", " C  ", " B ", false},
      {"", "", "AB", true},          {"", "", "", true},          {"", "A", "", false},
      {"   ", "A", "B", false},      {nullptr, "", "Z", true},    {nullptr, "B", "", false},
      {"C", "  ", "   ", true},      {"C", " C ", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.groups ? c.groups : "<absent>") + "/" + c.yes + "/" + c.no);
    // Releasing the variable tests the case where it is absent, not just empty.
    if (c.groups) set_var("H_GRUPEUTIL", V(c.groups));
    else rt().release("H_GRUPEUTIL");
    EXPECT_EQ(TFL_ISGRUPEUTIL(c.yes, c.no), c.allowed);
    // The same answers must come through the script registry.
    EXPECT_EQ(rt().eval(std::string("TFL_ISGRUPEUTIL('") + c.yes + "','" + c.no + "')").logical(), c.allowed);
  }
}

}  // namespace
}  // namespace vd::saltest
