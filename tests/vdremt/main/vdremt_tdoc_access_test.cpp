// The document types under Configurare on the demo, through the real
// menus: outside the troubleshooting mode they are viewed, printed and
// their page formats edited, and nothing else; in it every operation
// reaches its form.
#include "tests/vdremt/vdremt_fixture.h"

namespace vd::test {
namespace {

class VdremtTdocAccessTest : public VdremtRunTest {
 protected:
  // The browse starts on the first type in code order; "Down"s to the
  // demo's own type of this program's journal, T601 A.
  std::string down_to_t601() {
    std::unique_ptr<dbf::Table> t;
    EXPECT_TRUE(dbf::Table::open(dir_ + "TDOC", {false, true}, &t).ok());
    if (!t) return "";
    EXPECT_TRUE(t->attach_index(dir_ + "TDOC").ok());
    std::string keys;
    for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
      xb::Value code;
      if (t->get("COD", &code).ok() && code.is_string() && trimmed(code.str()) == "T601") break;
      keys += "Down ";
    }
    (void)t->close();
    return keys;
  }
};

TEST_F(VdremtTdocAccessTest, OperationsAllowedOutsideAndInsideTheTroubleshootingMode) {
  ASSERT_NO_FATAL_FAILURE(build());
  // Configurare is the pad left of Terminare; its first item opens the
  // browse, whose bar reads Vizual., Modif., Adaugare, Export, Import,
  // Desch/inch, Stergere, Listare.  The script ends on the operation's
  // first question, whose screen is dumped.
  const std::string open = "Left Left Enter Wait 0.5 " + down_to_t601() + "Wait 0.3 ";
  struct Case {
    const char* name;
    const char* keys;
    bool allowed_outside;
  } cases[] = {
      {"view", "Enter Wait 0.5 Enter Wait 0.5", true},
      {"print", "Right Right Right Right Right Right Right Enter Wait 0.5 Enter Wait 0.5", true},
      // The pop-up reads "Tip document", "Text liber", "Format pagina",
      // "Formular", "Formule" (its headings are passed over).
      {"edit page format", "Right Enter Wait 0.5 Down Down Enter Wait 0.5", true},
      {"edit printed form", "Right Enter Wait 0.5 Down Down Down Enter Wait 0.5", true},
      {"edit form formulas", "Right Enter Wait 0.5 Down Down Down Down Enter Wait 0.5", false},
      {"edit type", "Right Enter Wait 0.5 Enter Wait 0.5", false},
      {"add", "Right Right Enter Wait 0.5 Enter Wait 0.5", false},
      {"open/close", "Right Right Right Right Right Enter Wait 0.5", false},
      {"delete", "Right Right Right Right Right Right Enter Wait 0.5", false},
  };
  for (const bool dollar : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (dollar ? " in $" : ""));
      Outcome r = run(open + c.keys, dollar ? "$" : "");
      const std::vector<std::string> screens = screens_of(r.screens);
      ASSERT_FALSE(screens.empty()) << r.out << r.err;
      const std::string& last = screens.back();
      const bool refused = last.find("ACCES INTERZIS") != std::string::npos;
      // The full-screen editors cover the browse; a refusal stands on it.
      if (refused) {
        EXPECT_NE(last.find("Tipuri de documente"), std::string::npos) << last;
      }
      EXPECT_EQ(refused, !(dollar || c.allowed_outside)) << last;
    }
  }
}

}  // namespace
}  // namespace vd::test
