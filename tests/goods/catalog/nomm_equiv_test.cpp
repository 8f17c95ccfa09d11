// Equivalence groups kept by the saves: founding a group with an article
// that had none, joining one, leaving one, and deleting members.  The
// fixture holds group "    3" (G1, G2) and group "    2" (H1, H2, H3).
#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "tests/goods/catalog/nomm_test_base.h"

namespace vd::nommtest {
namespace {

const std::string kNone = "     ";

TEST_F(NommTest, NamingAnArticleWithoutAGroupFoundsOneAndClearingItUndoesIt) {
  run("A1", "NOMM_EDIT()", "Ctrl-Y \"B1\" Enter Ctrl-W Enter");
  EXPECT_EQ(key_of("A1"), "    4") << seen_;
  EXPECT_EQ(key_of("B1"), "    4");
  // The other article's counter moves on with its key.
  EXPECT_EQ(number_of("B1", "NB_UPD"), 2);
  run("A1", "NOMM_EDIT()", "Ctrl-Y Enter Ctrl-W Enter");
  EXPECT_EQ(key_of("A1"), kNone) << seen_;
  EXPECT_EQ(key_of("B1"), kNone);
  EXPECT_EQ(logged("E"), 2);
}

TEST_F(NommTest, NamingAMemberOfAGroupJoinsIt) {
  run("A1", "NOMM_EDIT()", "Ctrl-Y \"G2\" Enter Ctrl-W Enter");
  EXPECT_EQ(key_of("A1"), "    3") << seen_;
  EXPECT_EQ(key_of("G1"), "    3");
  EXPECT_EQ(key_of("G2"), "    3");
  // Moving to another group leaves two behind: they stay grouped.
  run("A1", "NOMM_EDIT()", "Ctrl-Y \"H1\" Enter Ctrl-W Enter");
  EXPECT_EQ(key_of("A1"), "    2") << seen_;
  EXPECT_EQ(key_of("G1"), "    3");
  EXPECT_EQ(key_of("G2"), "    3");
}

TEST_F(NommTest, AnAddNamingAnEquivalentFoundsTheGroup) {
  run("", "NOMM_ADD(\"r\")",
      "\"N2\" Enter \"B1\" Enter \"Biscuiti cu ciocolata\" Enter Enter Enter \"BUC\" Enter Enter Ctrl-W Enter");
  EXPECT_EQ(key_of("N2"), "    4") << seen_;
  EXPECT_EQ(key_of("B1"), "    4");
}

TEST_F(NommTest, DeletingAMemberKeepsGroupsOfTwoOrMoreOnly) {
  struct Row {
    const char* deleted;
    std::vector<std::pair<const char*, std::string>> keys_after;
  };
  const Row rows[] = {
      {"G1", {{"G2", kNone}}},
      {"H1", {{"H2", "    2"}, {"H3", "    2"}}},
  };
  for (const Row& r : rows) {
    run(r.deleted, "NOMM_DELETE()", "\"D\"");
    EXPECT_TRUE(deleted(r.deleted)) << r.deleted << "\n" << seen_;
    for (const auto& [code, key] : r.keys_after) EXPECT_EQ(key_of(code), key) << r.deleted << " " << code;
  }
}

// A key that no longer fits its field stops the program before anything
// is written: the keys must be renumbered first.
TEST_F(NommTest, AGroupKeyOverflowStopsTheProgram) {
  dbf::Table* t = areas().table(areas().area_of("nomm"));
  ASSERT_TRUE(stand_on_article("H3"));
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->lock_record().ok() && t->put("COD_ECH", Value("99999")).ok() && t->commit().ok() && t->unlock().ok());
  }
  ASSERT_TRUE(stand_on_article("A1"));
  keys("Ctrl-Y \"B1\" Enter Ctrl-W Enter");
  try {
    eval("NOMM_EDIT()");
    ADD_FAILURE() << "the overflow did not end the program";
  } catch (const ProgramEnd& e) {
    EXPECT_EQ(e.message, "Executati Reordonare coduri echivalente din VDREMU !");
  }
  EXPECT_EQ(key_of("A1"), kNone);
  EXPECT_EQ(key_of("B1"), kNone);
}

}  // namespace
}  // namespace vd::nommtest
