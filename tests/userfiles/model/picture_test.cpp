// Display masks of the fields by use and room, and the formatted table
// field of group and index keys.
#include "tests/userfiles/model/sal_fixture.h"

namespace vd::saltest {
namespace {

using namespace vd::sal;

// Builds a field coded K1Q of the given type, width and decimals; a rubric name sets ref_kind 'D',
// so the mask is drawn from that rubric's terms in the fixture's dict table, where "Tip partener"
// has terms of length 3.
Field make(char type, int width, int dec = 0, const char* rubric = nullptr) {
  Field f;
  f.code = "K1Q   ";
  f.type = type;
  f.width = width;
  f.decimals = dec;
  if (rubric) f.ref_kind = 'D', f.ref_name = rubric;
  return f;
}

// Use '3' is a form, '2' a browse column and '5' a listing; room 0 keeps the field's own width. A
// form whose room is smaller than the mask gets an "@S<room> " scroll prefix. A browse column cuts
// text to the room and pads numbers to it, so N 8,2 in room 10 gives "9999999.99". With terms of
// 3, width 12 holds three "XXX," groups and width 11 drops the last comma, while width 10 fits no
// whole list and falls back to plain X's.
TEST_F(SalTest, MasksFollowTypeUseAndRoom) {
  const std::string x11 = "XXX,XXX,XXX";
  struct Case {
    const char* name;
    Field f;
    char use;
    int room;
    std::string mask;
  } cases[] = {
      {"text in a form", make('C', 10), '3', 0, "!!!!!!!!!!"},
      {"text wider than the form's room", make('C', 10), '3', 5, "@S5 !!!!!!!!!!"},
      {"text in a browse column", make('C', 10), '2', 5, "!!!!!"},
      {"text in a listing", make('C', 4), '5', 0, "!!!!"},
      {"number with decimals", make('N', 8, 2), '3', 0, "99999.99"},
      {"number wider than the form's room", make('N', 8, 2), '3', 6, "@S6 99999.99"},
      {"number padded to the column", make('N', 8, 2), '2', 10, "9999999.99"},
      {"whole number in a listing", make('N', 5), '5', 0, "99999"},
      {"date", make('D', 8), '3', 0, "@D"},
      {"terms of a rubric, width a multiple", make('T', 12, 0, "Tip partener"), '3', 0, x11 + ","},
      {"terms of a rubric, one less", make('T', 11, 0, "Tip partener"), '2', 8, "@S8 " + x11},
      {"a width that is no list of terms", make('T', 10, 0, "Tip partener"), '3', 0, "XXXXXXXXXX"},
      {"a rubric that does not exist", make('F', 12, 0, "Nu exista   "), '3', 0, "XXXXXXXXXXXX"},
      {"free text wider than the form's room", make('F', 20), '3', 10, "@S10 " + std::string(20, 'X')},
      {"free text in a browse column", make('T', 20), '2', 10, std::string(10, 'X')},
  };
  for (const Case& c : cases) EXPECT_EQ(SAL_PICTURE(c.f, c.use, c.room), c.mask) << c.name;
}

// SAL_IFLD returns script text rather than a value: a number is wrapped in TRANSFORM with its
// mask, and an unknown code such as K9A gives an empty string literal. Evaluating it on record 1
// formats 12.5 as "   12.50".
TEST_F(SalTest, FormattedTableFieldsForKeys) {
  use(1, "k1");
  EXPECT_EQ(SAL_IFLD("K1N"), "TRANSFORM(SK1N,\"99999.99\")");
  EXPECT_EQ(SAL_IFLD("K9A"), "\"\"");
  ASSERT_TRUE(table("k1")->go_to(1).ok());
  EXPECT_EQ(rt().eval(SAL_IFLD("K1N")).str(), "   12.50");
  EXPECT_EQ(rt().eval(SAL_IFLD("K1A")).str(), "0001");
  EXPECT_EQ(rt().eval("SAL_PICTURE(X_FISIERE[1][4][5], '2', 10)").str(), "9999999.99");
  // From scripts the use may also be passed as the number 3, and it gives the same form mask.
  EXPECT_EQ(rt().eval("SAL_PICTURE(X_FISIERE[1][4][1], 3)").str(), "!!!!");
}

}  // namespace
}  // namespace vd::saltest
