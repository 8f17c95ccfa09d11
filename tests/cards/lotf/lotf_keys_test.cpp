// The period text and the card keys as scripts call them.
#include "tests/cards/lotf/lotf_fixture.h"

namespace vd::lotftest {
namespace {

// Each case gives the period set in the card state, the text LOTF_PER must return and the kind it
// must leave in its by-reference argument.
struct PeriodCase {
  xb::Date start, end;
  const char* text;
  int kind;
};

TEST_F(LotfTest, PeriodTextNamesWholeMonths) {
  build(1);
  start();
  const PeriodCase cases[] = {
      {day(2030, 1, 1), day(2030, 1, 31), "ianuarie 2030", 1},
      {day(2030, 2, 1), day(2030, 2, 28), "februarie 2030", 1},
      {day(2030, 1, 1), day(2030, 3, 31), "ianuarie-martie 2030", 0},
      {day(2030, 1, 5), day(2030, 1, 20), "05/01/30-20/01/30", 0},
      {day(2029, 12, 1), day(2030, 1, 31), "01/12/29-31/01/30", 0},
  };
  rt().make_public("NKIND");
  for (const PeriodCase& c : cases) {
    lotf::card_state().start = c.start;
    lotf::card_state().end = c.end;
    // Resetting to -1 before each call means a kind left over from the previous case cannot pass.
    rt().assign("NKIND", Value::num(-1));
    EXPECT_EQ(rt().eval("LOTF_PER(@NKIND)").str(), c.text);
    EXPECT_EQ(rt().eval("NKIND").n(), c.kind) << c.text;
  }
}

struct KeyCase {
  const char* flags;
  const char* identity;  // positions 1-48, trimmed
};

TEST_F(LotfTest, CardKeysFollowTheFourFlags) {
  build(1);
  add({{"000007", day(2030, 1, 5)}}, {{"000007", "A001", "D1", 1, 12.345, "371", "G1"}}, {{"000010", day(2030, 1, 9)}},
      {{"000010", "A001", "D1", "000007", 1, 12.5, "G1"}});
  start();
  open_cards();
  ASSERT_TRUE(H_USEALIAS("facr", Value(), "S"));
  // From the results, the first three flags add the account, location and group; a fourth flag 'P'
  // appends the price rounded to two decimals (12.345 shows as 12.35), and 'L' appends the lot
  // number.
  const KeyCase cases[] = {
      {"DDD ", "371        D1  G1    A001"},
      {"NDNP", "D1  A001                  12.35"},
      {"DNNL", "371        A001           000007"},
      {"NNN ", "A001"},
  };
  for (const KeyCase& c : cases) {
    lotf::card_state().flags = c.flags;
    const std::string lot = rt().eval("LOTM_CHEIE()").str();
    // 52 characters: a 48-character identity followed by the four flags.
    ASSERT_EQ(lot.size(), 52u);
    EXPECT_EQ(xb::text::rtrim(lot.substr(0, 48)), c.identity) << c.flags;
    EXPECT_EQ(lot.substr(48), c.flags);
  }
  // The issue line's key takes the account and group given and its own
  // price.
  lotf::card_state().flags = "DNDP";
  EXPECT_EQ(xb::text::rtrim(rt().eval("FACR_CHEIE(Replicate('?', 3), 'G9')").str().substr(0, 48)),
            "???        G9    A001                  12.50");
}

}  // namespace
}  // namespace vd::lotftest
