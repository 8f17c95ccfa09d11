// The identity validators: tables of valid and invalid codes with the
// exact messages, directly and through the script names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/session/hend.h"
#include "reference/functions.h"
#include "reference/pattern/valid.h"

namespace vd {
namespace {

// Input code, expected result and message, then the text before the digits (prefix, kept in its
// own case) and the digits themselves.
struct CifCase {
  const char* code;
  bool ok;
  const char* err;
  const char* attribute;
  const char* digits;
};

// Surrounding spaces are trimmed. A lone "0" passes while "1" fails on length, and any other
// leading zero is "eronat". The length in the message is padded to two columns, as in "lungime
// 1".
TEST(ValCif, CodesAndMessages) {
  const std::vector<CifCase> cases = {
      {"19", true, "", "", "19"},
      {"RO 12345674", true, "", "RO", "12345674"},
      {"RO123456789", true, "", "RO", "123456789"},
      {"  9876543216  ", true, "", "", "9876543216"},
      {"1090", true, "", "", "1090"},  // a control sum of 10 counts as 0
      {"RO0", true, "", "RO", "0"},
      {"0", true, "", "", "0"},
      {"ro123453", true, "", "ro", "123453"},
      {"", false, "CIF: absent", "", ""},
      {"   ", false, "CIF: absent", "", ""},
      {"RO", false, "CIF: absent", "RO", ""},
      {"ROABC", false, "CIF: eronat", "ROABC", ""},  // letters: a wrong code, not a missing one
      {"X", false, "CIF: eronat", "X", ""},
      {"012", false, "CIF: eronat", "", "012"},
      {"RO 0123", false, "CIF: eronat", "RO", "0123"},
      {"1", false, "CIF: lungime  1", "", "1"},
      {"12345678901", false, "CIF: lungime 11", "", "12345678901"},
      {"123A5", false, "CIF: eronat", "", "123A5"},
      {"18", false, "CIF: cifra de control eronata", "", "18"},
      {"RO12345675", false, "CIF: cifra de control eronata", "RO", "12345675"},
  };
  for (const CifCase& c : cases) {
    // The outputs start as "?" so the test shows each one is written on every path, failures
    // included.
    std::string attribute = "?", digits = "?", err = "?";
    EXPECT_EQ(H_VALCIF(c.code, &attribute, &digits, &err), c.ok) << c.code;
    EXPECT_EQ(err, c.err) << c.code;
    EXPECT_EQ(attribute, c.attribute) << c.code;
    EXPECT_EQ(digits, c.digits) << c.code;
  }
}

struct CnpCase {
  const char* code;
  CnpExpect expect;
  const char* err;  // "" when valid
};

xb::Date ymd(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

// 1950 is the window year: the 7/8/9 first digits take their century from it, reading year 50 as
// 1950 and 04 as 2004, while the other first digits fix the century themselves.
TEST(ValCnp, CenturyDigitsLeapYearsAndComparisons) {
  const std::vector<CnpCase> cases = {
      // Each first digit with its century; 29 February only in leap years.
      {"1800101400016", {}, ""},
      {"2800229400022", {}, ""},                          // 1980
      {"3991231400010", {}, ""},                          // 1899
      {"3000229400031", {}, "CNP: data eronata 000229"},  // 1800 is no leap year
      {"4000301123452", {}, ""},
      {"5000229400051", {}, ""},                          // 2000 is one
      {"6000229400061", {}, ""},
      {"7500229400073", {}, "CNP: data eronata 500229"},  // the window reads 1950
      {"4520229400074", {}, ""},                          // 1852
      {"8040229520016", {}, ""},                          // the window reads 2004
      {"9700229400071", {}, "CNP: data eronata 700229"},
      {"0400229120024", {}, ""},
      {"1970229400120", {}, "CNP: data eronata 970229"},
      {"1960229400114", {}, ""},
      // A foreigner without a known birth date: no date test.
      {"9000040123451", {}, ""},
      {"9000040123451", {"", ymd(2000, 4, 1), ""}, "CNP: data eronata 000040"},
      // A control sum of 10 counts as 1.
      {"1800101400181", {}, ""},
      {"1800101400017", {}, "CNP: cifra de control eronata"},
      {"180010140001", {}, "CNP: lungime 12"},
      {"", {}, "CNP: lungime  0"},
      {"18001014000-6", {}, "CNP: nu este cifra -"},
      // Comparisons with what the caller knows.
      {"1800101400016", {"M", ymd(1980, 1, 1), "40"}, ""},
      {"1800101400016", {"F", {}, ""}, "CNP: cifra sex incorecta 1"},
      {"2800229400022", {"M", {}, ""}, "CNP: cifra sex incorecta 2"},
      {"2800229400022", {"F", {}, ""}, ""},
      {"9500229400093", {"M", {}, ""}, "CNP: data eronata 500229"},  // 9: no sex test
      {"1800101400016", {"", ymd(1980, 1, 2), ""}, "CNP: data eronata 800101"},
      {"1800101400016", {"", {}, "12"}, "CNP: judet 40"},
  };
  for (const CnpCase& c : cases) {
    std::string err = "?";
    // The call succeeds exactly when the expected message is empty, and the message is then
    // cleared to "".
    EXPECT_EQ(H_VALCNP(c.code, c.expect, 1950, &err), c.err[0] == '\0') << c.code;
    EXPECT_EQ(err, c.err) << c.code;
  }
}

// Spaces between groups are ignored, lowercase letters are rejected, and a wrong length is
// reported as found#expected.
TEST(VerifIban, CountriesLengthsAndCharacters) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"RO49AAAA1B31007593840000", ""},
      {"RO49 AAAA 1B31 0075 9384 0000", ""},
      {"RO48AAAA1B31007593840000", "Cifra de control eronata"},
      {"RO49AAAA1B3100759384000", "Lungime 23#24"},
      {"", "Lungime  0#24"},
      {"ro49aaaa1b31007593840000", "Nu este cifra sau litera: a"},
      {"RO49AAAA1B31-07593840000", "Nu este cifra sau litera: -"},
      // Other countries at their own lengths.
      {"DE89370400440532013000", ""},
      {"GB29 NWBK 6016 1331 9268 19", ""},
      {"NO9386011117947", ""},
      {"MT84MALT011000012345MTLCAST001S", ""},
      {"DE88370400440532013000", "Cifra de control eronata"},
      {"DE8937040044", "Lungime 12#24"},
      {"1234567890123456", "Lungime 16#24"},
  };
  for (const auto& [iban, message] : cases) {
    std::string err = "?";
    EXPECT_EQ(H_VERIFIBAN(iban, &err), message[0] == '\0') << iban;
    EXPECT_EQ(err, message) << iban;
  }
}

// Format: a letter with a county code, '/', a number of at most five digits, '/', a four-digit
// year. Trailing spaces and a lowercase first letter are accepted.
TEST(ExtCrc, TradeRegisterNumbers) {
  struct Case {
    const char* code;
    const char* err;
    CrcParts parts;
  };
  const std::vector<Case> cases = {
      {"J40/1234/2001", "", {"J40", 1234, 2001}},
      {"J40/12345/2001", "", {"J40", 12345, 2001}},
      {"c12/7/1998   ", "", {"c12", 7, 1998}},
      {"J40/123456/2001", "CRC: cod reg.lung (max.5 car.)", {}},
      {"140/1234/2001", "CRC: nu incepe cu litera", {}},
      {"", "CRC: nu incepe cu litera", {}},
      {"J4X/1234/2001", "CRC: cod judet eronat J4X", {}},
      {"J", "CRC: cod judet eronat J", {}},
      {"J401234/2001", "CRC: '/' absent dupa cod judet", {}},
      {"J40//2001", "CRC: cod reg. absent", {}},
      {"J40/12A/2001", "CRC: cod reg.eronat", {}},
      {"J40/1234", "CRC: cod reg.eronat", {}},
      {"J40/12345-2001", "CRC: '/' absent dupa cod reg.", {}},
      {"J40/1234/01", "CRC: an eronat", {}},
      {"J40/1234/2001X", "CRC: an eronat", {}},
  };
  for (const Case& c : cases) {
    // Preset values show that a failure resets the parts to an empty county and zeros.
    CrcParts parts{"?", 9, 9};
    std::string err = "?";
    EXPECT_EQ(EXT_CRC(c.code, &parts, &err), c.err[0] == '\0') << c.code;
    EXPECT_EQ(err, c.err) << c.code;
    EXPECT_EQ(parts.county, c.parts.county) << c.code;
    EXPECT_EQ(parts.number, c.parts.number) << c.code;
    EXPECT_EQ(parts.year, c.parts.year) << c.code;
  }
}

// Registers the reference functions in the current runtime, then opens a private scope holding A,
// B, C and E. The scope lives in scope_, so these variables go away with the fixture; registration
// has to come before the script calls.
class ValidScript : public ::testing::Test {
 protected:
  ValidScript() {
    register_reference_functions(rt.registry());
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(rt);
    for (const char* v : {"A", "B", "C", "E"}) rt.make_private(v, xb::Value());
  }
  // A missing or non-text variable gives a marker text, so a wrong type shows up as a failed
  // comparison.
  std::string text(const char* name) {
    const xb::Value* v = rt.var(name);
    return v && v->is_string() ? v->str() : "(not a text)";
  }
  // -1 marks a missing or non-numeric variable.
  double number(const char* name) {
    const xb::Value* v = rt.var(name);
    return v && v->is_number() ? v->n() : -1;
  }
  xb::Runtime& rt = xb::Runtime::current();
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

TEST_F(ValidScript, OutputsByReference) {
  EXPECT_TRUE(rt.eval("H_VALCIF('RO 12345674', @A, @B, @E)").logical());
  EXPECT_EQ(text("A"), "RO");
  EXPECT_EQ(text("B"), "12345674");
  EXPECT_EQ(text("E"), "");
  // Script argument order is code, sex, date, county, @error; arguments left out count as unknown.
  EXPECT_FALSE(rt.eval("H_VALCNP('1800101400016', 'F', , , @E)").logical());
  EXPECT_EQ(text("E"), "CNP: cifra sex incorecta 1");
  // The CNP may be passed as a number.
  EXPECT_TRUE(rt.eval("H_VALCNP(1800101400016, 'M', CTOD('01/01/1980'), '40', @E)").logical());
  // In script form the error variable comes before the IBAN.
  EXPECT_FALSE(rt.eval("H_VERIFIBAN(@E, 'RO49AAAA1B3100759384000')").logical());
  EXPECT_EQ(text("E"), "Lungime 23#24");
  EXPECT_TRUE(rt.eval("EXT_CRC('J40/1234/2001', @A, @B, @C, @E)").logical());
  EXPECT_EQ(text("A"), "J40");
  EXPECT_EQ(number("B"), 1234);
  EXPECT_EQ(number("C"), 2001);
}

// A whole number is checked as its plain digits; a number with a fraction is "eronat".
TEST_F(ValidScript, NumbersAreTheirPlainDigits) {
  EXPECT_TRUE(rt.eval("H_VALCIF(12345674, @A, @B, @E)").logical());
  EXPECT_EQ(text("B"), "12345674");
  EXPECT_FALSE(rt.eval("H_VALCIF(12345675, @A, @B, @E)").logical());
  EXPECT_EQ(text("E"), "CIF: cifra de control eronata");
  EXPECT_FALSE(rt.eval("H_VALCIF(1234.5, @A, @B, @E)").logical());
  EXPECT_EQ(text("E"), "CIF: eronat");
}

// A wrong argument type throws ProgramEnd at the config level, with a message naming the script
// function.
TEST_F(ValidScript, WrongArgumentTypesEndTheProgram) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"H_VALCIF(.T.)", "parametru in h_ValCIF()"},
      {"H_VALCNP(CTOD('01/01/1980'))", "parametru CNP in h_ValCNP()"},
      {"EXT_CRC(40)", "parametru cod de inmatriculare in registrul comertului in cit_CRC()"},
  };
  for (const auto& [call, message] : cases) {
    try {
      rt.eval(call);
      ADD_FAILURE() << call << " did not end the program";
    } catch (const ProgramEnd& e) {
      EXPECT_EQ(e.level, kEndConfig) << call;
      EXPECT_EQ(e.message, message) << call;
    }
  }
}

}  // namespace
}  // namespace vd
