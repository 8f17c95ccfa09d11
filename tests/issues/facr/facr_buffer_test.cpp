// The issue line's buffer: a new line of the header in the buffer, and a
// line written and read back with its observations, its supplementary
// field and the lot's values shown beside it.
#include <gtest/gtest.h>

#include "framework/data/journal_gate.h"
#include "tests/issues/facr/facr_fixture.h"
#include "ui/form/form_supl.h"

namespace vd::facrtest {
namespace {

// Only the lv12 layout copies the header's centre CD1 into CENTLOT; the others leave it blank.
// Every layout takes TIP and NRFAC from FAC_TIP and FAC_NRFAC.
TEST_F(LineTest, ANewLineBelongsToTheHeaderAndMayTakeItsCentre) {
  const std::pair<const char*, const char*> cases[] = {
      {"lv12", "CD1        "}, {"lv1", "           "}, {"lv2", "           "}, {"", "           "}};
  for (const auto& [layout, centre] : cases) {
    header(layout);
    FACR_INIT();
    EXPECT_EQ(str("TIP"), "FACT ") << layout;
    EXPECT_EQ(str("NRFAC"), "000010") << layout;
    EXPECT_EQ(str("CENTLOT"), centre) << layout;
    const Value* obs = rt().var("FACR_OBS");
    ASSERT_TRUE(obs && obs->deref().is_array()) << layout;
    EXPECT_EQ(obs->deref().arr().size(), 3u);
    EXPECT_EQ(num("CANT"), 0);
  }
}

TEST_F(LineTest, ALineWrittenReadsBackWithTheLotBesideIt) {
  header("lv");
  FACR_INIT();
  put("CODMAT", Value("A1"));
  put("GEST", Value("D1"));
  put("NRTRAN", Value("000001"));
  put("CANT", Value::num(2, 3));
  put("PUINI", Value::num(8, 4));
  put("PULIV", Value::num(10, 5));
  put("PUVIN", Value::num(11.9, 4));
  // The second observation is written to the field OBS2, which is read back below.
  put("OBS", Value::array({Value("prima"), Value("a doua"), Value("a treia")}));
  Value* cs = rt().var("FACR_CS");
  ASSERT_TRUE(cs && cs->deref().is_array() && !cs->deref().arr().empty());
  // CS_VALUE counts from one. The first supplementary field's value is stored in CODPREL, the
  // column the fixture adds to the lines' layout.
  cs->deref().arr()[0].deref().arr()[CS_VALUE - 1] = Value("P-17");
  dbf::Table* t = table("facr");
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    // FACR_WRITE fills the blank record appended in the facr area, and the commit and unlock come
    // after it.
    ASSERT_TRUE(areas().select(areas().area_of("facr")).ok() && t->append_blank().ok());
    ASSERT_TRUE(FACR_WRITE());
    ASSERT_TRUE(t->commit().ok() && t->unlock().ok());
  }
  Value v;
  ASSERT_TRUE(t->get("OBS2", &v).ok());
  EXPECT_EQ(v.str().substr(0, 6), "a doua");
  ASSERT_TRUE(t->get("CODPREL", &v).ok());
  EXPECT_EQ(v.str().substr(0, 4), "P-17");

  // The buffer is reinitialised first, so everything checked next has to come from the record that
  // was read.
  FACR_INIT();
  // The fixture stores no lines, so the line just written is record 1.
  ASSERT_TRUE(t->go_to(1).ok());
  FACR_READ();
  const Value* obs = rt().var("FACR_OBS");
  ASSERT_TRUE(obs && obs->deref().is_array());
  EXPECT_EQ(obs->deref().arr()[2].str().substr(0, 7), "a treia");
  cs = rt().var("FACR_CS");
  EXPECT_EQ(cs->deref().arr()[0].deref().arr()[CS_VALUE - 1].str().substr(0, 4), "P-17");
  // From lot 000001: stock 10 - 4 = 6; VLIV 2 x 10 = 20; VVIN 2 x 11.9 = 23.8; PUICM 11.9 - 10 =
  // 1.9; PUADLIV 10 - 8 = 2; ADLIV 2 / 8 = 25 %.
  EXPECT_EQ(num("STOC"), 6);
  EXPECT_EQ(str("TIPL"), "INTERN");
  EXPECT_EQ(str("UM"), "BAX = 6.000 BUC");
  EXPECT_EQ(str("CENTST"), "C1         ");
  EXPECT_EQ(num("LPUINI"), 8);
  EXPECT_EQ(num("LPULIV"), 10);
  EXPECT_NEAR(num("VLIV"), 20, 1e-9);
  EXPECT_NEAR(num("VVIN"), 23.8, 1e-9);
  EXPECT_NEAR(num("PUICM"), 1.9, 1e-9);
  EXPECT_NEAR(num("ADLIV"), 25, 1e-9);
  EXPECT_NEAR(num("PUADLIV"), 2, 1e-9);
}

// The layout passed to header, which becomes FAC_FL, is the only value that varies between cases.
// LRV and an empty layout answer false to both tests.
TEST_F(LineTest, TheVariantTestsFollowTheHeadersType) {
  const std::tuple<const char*, bool, bool> cases[] = {
      {"lvt", true, false}, {"rav", true, false}, {"E", false, true}, {"LRV", false, false}, {"", false, false}};
  for (const auto& [layout, vat, exp] : cases) {
    header(layout);
    EXPECT_EQ(rt().eval("FACR_VARTVA()").logical(), vat) << layout;
    EXPECT_EQ(rt().eval("FACR_VAREXPORT()").logical(), exp) << layout;
  }
}

}  // namespace
}  // namespace vd::facrtest
