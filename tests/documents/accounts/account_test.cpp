// The chart of accounts' link check, existence test and units, and the
// stock account functions' lookup by warehouse and goods group.
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "tests/documents/accounts/account_fixture.h"

namespace vd::test {
namespace {

class AccountTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    add_rows("cont", {account("371", "A"), account("371", "", true, "KG "), account("371", "", true, "BUC"),
                      account("401", "P"), account("4111", "A")});
    add_rows("cnts", {stock("D1", "", "MF", "371"), stock("D1", "30", "PF", "345"), stock("D1", "301", "MX", "3711"),
                      stock("M1", "", "MF", "3712")});
  }
  // GESED is the account with "9" in front, e.g. "371" gives "9371"; the lookup test expects it in
  // accounts[7].
  static Row stock(const char* gest, const char* group, const char* type, const char* account) {
    return {{"GEST", xb::Value(gest)}, {"GRUPA", xb::Value(group)}, {"TIP", xb::Value(type)},
            {"CONT", xb::Value(account)}, {"GESED", xb::Value(std::string("9") + account)}};
  }
};

TEST_F(AccountTest, StockAccountsOfTheMostSpecificGroup) {
  struct Case {
    const char *gest, *group;
    bool found;
    std::string type, account;
  };
  // The most specific seeded group wins: "3012" falls back to "301" (MX 3711), "302" to "30" (PF
  // 345), "40" to the empty group (MF 371); M1 has only the empty group, and X9 has no rows at
  // all.
  const std::vector<Case> cases = {
      {"D1", "3012", true, "MX", "3711"}, {"D1", "301", true, "MX", "3711"}, {"D1", "302", true, "PF", "345"},
      {"D1", "40", true, "MF", "371"},    {"D1", "", true, "MF", "371"},     {"M1", "301", true, "MF", "3712"},
      {"X9", "301", false, "??", "???????????"},
  };
  ASSERT_TRUE(H_USEALIAS("cnts", xb::Value(), "S", 0));
  for (const Case& c : cases) {
    StockAccounts out;
    EXPECT_EQ(CNTS_GETCONT(c.gest, c.group, out), c.found) << c.gest << "/" << c.group;
    EXPECT_EQ(out.type, c.type) << c.gest << "/" << c.group;
    EXPECT_EQ(acct_trim(out.accounts[0]), c.account) << c.gest << "/" << c.group;
    // When nothing is found, accounts[7] is compared untrimmed with the case's account text.
    EXPECT_EQ(c.found ? acct_trim(out.accounts[7]) : out.accounts[7], c.found ? "9" + c.account : c.account);
  }
  // Through the script name, results by reference.
  program().make_private("T", xb::Value(""));
  program().make_private("C1", xb::Value(""));
  // The @ arguments are passed by reference, so T receives the type found for D1/3012.
  EXPECT_TRUE(program().eval("CNTS_GETCONT(\"D1\", \"3012\", @T, @C1)").logical());
  EXPECT_EQ(program().var("T")->str(), "MX");
  // The key is the warehouse and the group as padded text; group 30 is seeded for D1, group 40 is
  // not.
  EXPECT_TRUE(program().eval("VF_CNTS(\"D1  30    \")").logical());
  EXPECT_FALSE(program().eval("VF_CNTS(\"D1  40    \")").logical());
}

TEST_F(AccountTest, ChartLinkAndUnits) {
  ASSERT_TRUE(VPLAXVER());
  EXPECT_TRUE(X_INREGUM());
  ASSERT_TRUE(H_USEALIAS("cont", xb::Value(), "S", 0));
  // The unit records follow the main record in unit order.
  EXPECT_EQ(CONT_UM1("371"), "BUC");
  EXPECT_EQ(CONT_UM2("371"), "KG ");
  // An account without units and an unknown account both give three spaces.
  EXPECT_EQ(CONT_UM1("401"), "   ");
  EXPECT_EQ(CONT_UM1("999"), "   ");
  std::string title;
  EXPECT_TRUE(VF_CONT("4111", &title));
  EXPECT_EQ(acct_trim(title), "Cont 4111");
  EXPECT_FALSE(VF_CONT("4112"));
  // An 11-wide account followed by a unit finds that unit's own record.
  EXPECT_TRUE(VF_CONT("371        KG "));
  // Forms call it with their own table selected: the chart is searched
  // all the same and the form's table stays selected.
  ASSERT_TRUE(H_USEALIAS("cbal", xb::Value(), "S", 0));
  // The current work area is saved so the checks below can show VF_CONT leaves it selected.
  const int form_area = dbf::WorkAreas::of(program()).current();
  EXPECT_TRUE(VF_CONT("4111", &title));
  EXPECT_FALSE(VF_CONT("4112"));
  EXPECT_EQ(dbf::WorkAreas::of(program()).current(), form_area);
  // Eleven '!' characters, the width of the padded account codes used throughout.
  EXPECT_EQ(X_CONTPICTURE(), "!!!!!!!!!!!");
  EXPECT_TRUE(X_CONTEMPTY(X_CONTINIT()));
  EXPECT_FALSE(X_CONTEMPTY("371"));
}

TEST_F(AccountTest, MissingChartEndsTheProgram) {
  reset_account_state();
  // With the state reset, the link check has not yet run, so X_INREGUM ends the program.
  EXPECT_THROW(X_INREGUM(), ProgramEnd);  // called before the link check
  // Each catalogue entry removed makes the next link check end the program with a message naming
  // that table.
  catalog_remove(catalog_entry("cbal"));
  try {
    VPLAXVER("O");
    ADD_FAILURE() << "no end";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.message, "fisier \"cbal\" nedefinit !");
  }
  catalog_remove(catalog_entry("cont"));
  try {
    VPLAXVER();
    ADD_FAILURE() << "no end";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.message, "fisier \"cont\" nedefinit !");
  }
}

}  // namespace
}  // namespace vd::test
