// A package value against the table field it goes into: of the field's
// type or in the text form the table keeps, within its width.
#include <gtest/gtest.h>

#include "goods/packages/pac.h"

namespace vd::pactest {
namespace {

using xb::Value;

TEST(PacValues, AValueFitsItsFieldOrSaysWhyNot) {
  struct Case {
    const char* name;
    Value value;
    pac::FieldShape field;
    const char* why;  // "" when it fits
  };
  const pac::FieldShape qty{'N', 14, 3}, price{'N', 15, 4}, amount{'N', 5, 2}, code{'C', 15, 0}, day{'D', 8, 0},
      flag{'L', 1, 0};
  const Case cases[] = {
      {"not given", Value(), qty, ""},
      {"a number", Value::num(12.5), qty, ""},
      {"a number as text", Value(" 12.500"), qty, ""},
      {"a negative number", Value::num(-99.99), pac::FieldShape{'N', 6, 2}, ""},
      {"blank text for a number", Value("   "), qty, ""},
      {"text in a numeric field", Value("zece"), qty, "nu este numar"},
      {"a decimal comma", Value("12,5"), qty, "nu este numar"},
      {"a date in a numeric field", Value(xb::Date::from_ymd(2026, 3, 1)), qty, "nu este numar"},
      {"too wide a number", Value::num(12345678901.5), qty, "nu incape in 14,3 pozitii"},
      {"the widest that fits", Value::num(1234567890.123), qty, ""},
      {"decimals that round within the width", Value::num(12.344999), amount, ""},
      {"decimals that round past the width", Value::num(99.999), amount, "nu incape in 5,2 pozitii"},
      {"a negative past the width", Value::num(-100.5), amount, "nu incape in 5,2 pozitii"},
      {"a price with more decimals than kept", Value::num(2.123456), price, ""},
      {"a code", Value("ALIM001"), code, ""},
      {"a code padded past the width", Value("ALIM001              "), code, ""},
      {"a code too long", Value("ALIM001-ALIM002-X"), code, "mai lung de 15 caractere"},
      {"a number in a code", Value::num(260001), code, "nu este text"},
      {"a date", Value(xb::Date::from_ymd(2026, 3, 20)), day, ""},
      {"a date as text", Value("20260320"), day, ""},
      {"an empty date", Value(xb::Date{}), day, ""},
      {"a date that does not exist", Value("20260231"), day, "data inexistenta"},
      {"a date written otherwise", Value("20.03.2026"), day, "nu este data AAAALLZZ"},
      {"a number in a date field", Value::num(20260320), day, "nu este data"},
      {"a logical", Value(true), flag, ""},
      {"a logical as text", Value("T"), flag, ""},
      {"another text in a logical field", Value("DA"), flag, "nu este valoare logica"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pac::misfit(c.value, c.field), c.why);
  }
}

// A package text in the picture of the form field a clerk would type it
// in: "@!" upper-cases it whole (national letters too), a template only
// its "!" positions, and what lies past the template stays as given.
TEST(PacValues, ATextTakesItsFormsPicture) {
  struct Case {
    const char* name;
    std::string text, picture, expected;
  };
  const Case cases[] = {
      {"the whole text", "alim001", "@!", "ALIM001"},
      {"the whole text, scrolled", "alf12", "@!S5", "ALF12"},
      {"a national letter of the data's page", "m\xc7r", "@!", "M\xc6R"},  // a breve in code page 852
      {"a template's positions", "p0a2x", "!XX!X", "P0a2x"},
      {"a first letter alone", "ffb 2", "!", "Ffb 2"},
      {"no picture", "alim001", "", "alim001"},
      {"a scroll without upper case", "alim001", "@S5", "alim001"},
  };
  for (const Case& c : cases) EXPECT_EQ(pac::in_picture(c.text, c.picture), c.expected) << c.name;
}

}  // namespace
}  // namespace vd::pactest
