// The pick lists of units and groups: a choice types its code for the
// caller, and from a form field Alt A adds a unit and leaves the list on it.
#include <gtest/gtest.h>

#include "platform/console/keys.h"
#include "tests/goods/catalog/umgrm_console.h"
#include "ui/input/keys.h"

namespace vd::umgrmtest {
namespace {

class UmGrmPickTest : public CatalogConsoleTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(true, false)); }

  std::vector<int> typed() {
    std::vector<int> out;
    for (int k; (k = H_INKEY(std::nullopt)) != 0;) out.push_back(k);
    return out;
  }
};

TEST_F(UmGrmPickTest, AChoiceTypesItsCode) {
  struct Case {
    const char* call;
    const char* keys;
    std::vector<int> typed;
    std::vector<const char*> shown;
  } cases[] = {
      // The list takes the first Down as it opens.
      {"HLP_UM(3, 10, 20, .F.)", "Down Down Enter", {con::K_CTRL_Y, 'K', 'G'},
       {"Unitati de masura", "Cod UN/ECE", "kilogram"}},
      {"HLP_GRM(3, 10, 20, .T.)", "Down Down Down Enter", {con::K_CTRL_Y, 'B', 'I', 'R', 'O', con::K_ENTER},
       {"Grupe de articole", "Papetarie"}},
      {"HLP_GRM(3, 10, 20, .F.)", "Esc", {}, {"Bauturi"}},
  };
  for (const Case& c : cases) {
    restart();
    then({c.keys, "F1"});
    (void)rt().eval(c.call);
    EXPECT_EQ(typed(), c.typed) << c.call;
    for (const char* part : c.shown) EXPECT_NE(seen_.find(part), std::string::npos) << part << "\n" << seen_;
  }
}

// F1 on the group's unit, Alt A adds the unit CUT, the list stands on it
// and Enter takes it into the group being added.
TEST_F(UmGrmPickTest, FromAFieldANewUnitIsAddedAndChosen) {
  keys("\"CURAT\" Enter \"Curatenie\" Enter F1");
  then({"Alt-A", "\"CUT\" \"BX\" Enter \"cutie\" Enter", "Enter", "Enter", "\"707\" Enter \"15\" Enter \"25\" Enter",
        "Enter"});
  EXPECT_TRUE(rt().eval("OP_GRM(\"A\")").logical());
  EXPECT_NE(seen_.find("ADAUGARE UNITATE DE MASURA"), std::string::npos) << seen_;
  EXPECT_NE(rows(schema::um(), {"COD", "CODN"}).find("CUT|BX |0"), std::string::npos) << rows(schema::um(), {"COD", "CODN"});
  EXPECT_NE(rows(schema::grm(), {"COD", "UM"}).find("CURAT |CUT|0"), std::string::npos)
      << rows(schema::grm(), {"COD", "UM"}) << seen_;
}

}  // namespace
}  // namespace vd::umgrmtest
