// The repairs kept as general commands run by their codes; a database
// without them says so; the repairs no longer done are harmless.
#include "framework/data/schema.h"
#include "tests/vdremu/corrections/corrections_fixture.h"

namespace vd::cortest {
namespace {

TEST_F(CorrectionsTest, TheDemoCommandsRunByTheirCodes) {
  const struct {
    bool (*run)();
    const char* says;
  } cases[] = {{vdremu::COR_DIFSTOC, "Loturi cu iesiri peste stoc: 0"},
               {vdremu::DELREC, "Nu sint definite receptii de renumerotat."},
               {vdremu::TRA_FIRM, "Nu sint definite coduri de firma de recodificat."}};
  for (const auto& c : cases) {
    seen_.clear();
    then({"Enter"});
    EXPECT_TRUE(c.run()) << c.says;
    // The line waits for a key, so it is read before the menu comes back.
    EXPECT_NE(seen_.find(std::string(c.says) + " ..."), std::string::npos) << seen_;
  }
  EXPECT_TRUE(vdremu::COR_DIFINC());
  EXPECT_TRUE(vdremu::COR_DIFPLA());
  EXPECT_TRUE(vdremu::TRA_GRM());
}

class NoCommandsTest : public CorrectionsTest {
 protected:
  void SetUp() override {
    CorrectionsTest::SetUp();
    ASSERT_TRUE(schema::create_table(schema::gcmd(), dir_).ok());
  }
};

TEST_F(NoCommandsTest, AMissingCommandIsReported) {
  then({"Enter"});
  EXPECT_FALSE(vdremu::COR_DIFSTOC());
  EXPECT_NE(seen_.find("UC_STO - comanda generala inexistenta sau inchisa !"), std::string::npos) << seen_;
}

}  // namespace
}  // namespace vd::cortest
