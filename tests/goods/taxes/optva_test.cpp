// VAT operation codes: their parts by character class, their check
// against the dictionary and the offered codes.
#include "goods/taxes/optva.h"
#include "platform/console/keys.h"
#include "tests/goods/taxes/taxes_fixture.h"

namespace vd::taxtest {
namespace {

// Every case below runs on the database and program that TaxesTest sets up fresh for it, so no
// case sees another's changes.
class OpTvaTest : public TaxesTest {};

TEST_F(OpTvaTest, PartsByCharacterClass) {
  // Each row gives a character class, a code and the part of the code in that class that GET_OPTVA
  // must return; "1AB" under "A" gives "AB", so one part can span several characters, and an
  // unknown class such as "x" gives an empty part.
  struct Row { const char* cls; const char* code; const char* part; };
  const Row rows[] = {
      {"1", "1Ab# ", "1"}, {"A", "1Ab#", "A"}, {"a", "1Ab#", "b"}, {"*", "1Ab#", "#"},
      {"*", "1Ab  ", ""},  // the blanks after a code are not its fourth part
      {"A", "1AB", "AB"},  {"x", "1Ab", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(taxes::GET_OPTVA(r.cls, r.code), r.part) << r.cls << " " << r.code;
}

TEST_F(OpTvaTest, APartReplacedOrAppended) {
  // PUT_OPTVA swaps in the part of the same class or, when the code has none, adds it after the
  // others; trailing blanks keep the code's width, so "c" into "1A   " gives "1Ac  ".
  struct Row { const char* part; const char* code; const char* result; };
  const Row rows[] = {
      {"B", "1Ab", "1Bb"},   {"c", "1A", "1Ac"},     {"2", "1Ab", "2Ab"},
      {"#", "1Ab", "1Ab#"},  {"z", "1Ia  ", "1Iz  "}, {"c", "1A   ", "1Ac  "},
  };
  for (const Row& r : rows) EXPECT_EQ(taxes::PUT_OPTVA(r.part, r.code), r.result) << r.part << " " << r.code;
  EXPECT_EQ(eval("PUT_OPTVA('B', '1Ab')").str(), "1Bb");
}

TEST_F(OpTvaTest, ACodeIsCheckedPartByPart) {
  // A code is checked against the dictionary terms of its kind ("E" or "I"): a missing digit or
  // capital part makes it incomplete, an unknown character is named in the message, and a valid
  // code's text joins the terms' names with ", ".
  struct Row { const char* kind; const char* code; bool valid; const char* text; };
  const Row rows[] = {
      {"E", "1Ab", true, "Livrari interne, Taxabile, Bunuri"},
      {"E", "1Ab#", true, "Livrari interne, Taxabile, Bunuri, Taxare inversa"},
      {"E", "1A", false, "Operatie TVA incompleta !"},
      {"E", "Ab", false, "Operatie TVA incompleta !"},
      {"E", "1Ab%", false, "% -Operatie TVA INEXISTENTA !"},
      {"E", "9Ab", false, "9 -Operatie TVA INEXISTENTA !"},
      {"I", "1Ab", false, "b -Operatie TVA INEXISTENTA !"},  // a term of issues only
      {"I", "1Aa", true, "Achizitii, Deductibile, Marfuri"},
      {"E", "     ", true, "Neinclus"},
  };
  // cText has to exist before the script passes @cText, so the call has a variable to write the
  // text into.
  rt().make_private("cText", V());
  for (const Row& r : rows) {
    std::string text;
    EXPECT_EQ(taxes::VAL_OPTVA(r.kind, r.code, &text), r.valid) << r.code;
    EXPECT_EQ(text, r.text) << r.code;
    // The same check through the script function; it must agree with the C++ call on both the
    // result and the text.
    V ok = eval(std::string("VAL_OPTVA('") + r.kind + "', '" + r.code + "', @cText)");
    EXPECT_EQ(ok.logical(), r.valid) << r.code;
    EXPECT_EQ(rt().var("cText")->deref().str(), r.text) << r.code;
  }
}

TEST_F(OpTvaTest, TheFirstValidOfferedCode) {
  struct Row { const char* list; const char* kind; const char* first; };
  const Row rows[] = {
      {"{'9Ab', '1Ab#', '1Ab'}", "E", "1Ab# "},
      {"{'9Ab'}", "E", "     "},
      {"{}", "E", "     "},
      {"{'1Aa'}", "I", "1Aa  "},
  };
  for (const Row& r : rows) {
    // The offered list is read from XF_LOPTVA for kind "E" and from XR_LOPTVA for "I"; READ_1OPTVA
    // returns the first valid code padded to five, or five blanks when none is valid or the list
    // is empty.
    rt().make_private(std::string(r.kind) == "E" ? "XF_LOPTVA" : "XR_LOPTVA", eval(r.list));
    EXPECT_EQ(eval(std::string("READ_1OPTVA('") + r.kind + "')").str(), r.first) << r.list;
  }
}

// The pull-down lists the valid offered codes with their text and types
// the chosen one followed by Enter.
TEST_F(OpTvaTest, TheOfferedCodesPickList) {
  // "9Ab" is not a valid code, so the pick list shows only "1Ab" and "1Ab#"; Down then Enter picks
  // "1Ab#".
  rt().make_private("XF_LOPTVA", eval("{'1Ab', '9Ab', '1Ab#'}"));
  then({"Down", "Enter"});
  EXPECT_TRUE(eval("HLP_OPTVA('E', '1Ab')").logical());
  EXPECT_NE(seen_.find("Operatii TVA"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("1Ab  - Livrari interne, Taxabile, Bunuri"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("9Ab"), std::string::npos) << seen_;
  // The chosen code comes back as Ctrl-Y, its characters one by one, and Enter.
  EXPECT_EQ(typed(), (std::vector<int>{con::K_CTRL_Y, '1', 'A', 'b', '#', con::K_ENTER}));
}

}  // namespace
}  // namespace vd::taxtest
