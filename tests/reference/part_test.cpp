// Partner codes without tables: the picture by kind and the partner
// column's filter.
#include <gtest/gtest.h>

#include "reference/functions.h"
#include "reference/partners/part.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"

namespace vd {
namespace {

using xb::Value;

// The code is cut to the kind's picture length and then blanked back to its own length. P's
// five-character picture turns "AB123XY" into "AB123  ", and an unknown or empty kind gets seven
// '!'.
TEST(PictPart, PictureAndCodeCutByKind) {
  struct Case {
    const char* kind;
    const char* code;
    const char* picture;
    const char* cut;
  };
  const Case cases[] = {
      {"F", "K001234", "!!!!!!!", "K001234"}, {"P", "AB123XY", "!XX!X", "AB123  "},
      {"G", "D1234  ", "!!!!", "D123   "},    {"S", "VNZ", "!!!!", "VNZ"},
      {"X", "1234567", "!!!!!!!", "1234567"}, {"", "", "!!!!!!!", ""},
  };
  for (const Case& c : cases) {
    std::string code = c.code;
    EXPECT_EQ(PICT_PART(c.kind, &code), c.picture) << c.kind;
    EXPECT_EQ(code, c.cut) << c.kind;
  }
}

// The column's picture follows the typed text. Nothing typed, or a lone letter, gives "!-XXXXXXX";
// a kind and dash give "!-" plus that kind's picture. A lone letter lets "G-D1" through, while
// "F-K0" filters by prefix.
TEST(FltPart, TypedKindChoosesThePictureAndThePrefix) {
  Value column = H_NEWFCOLUMN(Value("Partener"), constant_block(Value("")));
  auto picture = [&] { return column.arr()[FC_PICTURE - 1].str(); };
  struct Case {
    const char* value;
    const char* typed;
    bool passes;
    const char* picture;
  };
  const Case cases[] = {
      {"F-K001234", "", true, "!-XXXXXXX"},        {"G-D1", "F", true, "!-XXXXXXX"},
      {"F-K001234", "F-K0", true, "!-!!!!!!!"},    {"F-L001234", "F-K0", false, "!-!!!!!!!"},
      {"P-AB123", "P-A", true, "!-!XX!X"},         {"S-VNZ", "S-", true, "!-!!!!"},
      {"G-D1", "G-D2", false, "!-!!!!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FLT_PART(Value(c.value), c.typed, column), c.passes) << c.value << " " << c.typed;
    EXPECT_EQ(picture(), c.picture) << c.typed;
  }
}

// Through the script the code is passed by reference and cut in place; a nil variable reads back
// as empty text.
TEST(PartScript, PictureThroughTheScriptName) {
  xb::Runtime& rt = xb::Runtime::current();
  register_reference_functions(rt.registry());
  xb::Runtime::PrivateScope scope(rt);
  rt.make_private("C", Value("ABCDEFG"));
  EXPECT_EQ(rt.eval("PICT_PART('P', @C)").str(), "!XX!X");
  EXPECT_EQ(rt.var("C")->str(), "ABCDE  ");
  rt.make_private("N", Value());
  EXPECT_EQ(rt.eval("PICT_PART('G', @N)").str(), "!!!!");
  EXPECT_EQ(rt.var("N")->str(), "");
  rt.make_private("H_CAMPSUPL", Value(true));
  EXPECT_TRUE(rt.eval("PART_CSUPL()").logical());
  // PART_CSUPL is true for a logical true in H_CAMPSUPL but false for the text "DA".
  rt.assign("H_CAMPSUPL", Value("DA"));
  EXPECT_FALSE(rt.eval("PART_CSUPL()").logical());
}

}  // namespace
}  // namespace vd
