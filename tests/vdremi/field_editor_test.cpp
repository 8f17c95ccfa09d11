// The field editor of the troubleshooting mode on the real program and a
// fresh demo: a new field of the vehicles whose formulas are typed wrong is
// answered on each input, and the program goes on and ends as usual
// instead of ending in an error it cannot leave; the formulas' help lists
// the kind's fields and types the one chosen.
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "tests/vdremi/vdremi_fixture.h"

namespace vd::test {
namespace {

// Main menu > Cataloage > Autovehicule > "Descriere: cimpuri", bar
// Adaugare > Creare: the new field's form on its code.
const char* const kNewField =
    "Up Up Enter Wait 0.5 Up Up Enter Wait 1 Right Right Right Enter Wait 0.3 Enter Wait 0.5 ";

class FieldEditor : public VdremiTest {};

// The troubleshooting mode makes the descriptions writable, but a field
// and its formulas are code every station runs: only the developer adds
// one.  An ordinary user, who cannot answer the developer's question, is
// refused before the form.
TEST_F(FieldEditor, OnlyTheDeveloperAddsAFieldInTheTroubleshootingMode) {
  build();
  set_developer_password("TAINA");
  // Esc at the question says so for a second, then the refusal waits for
  // its key; the run ends where its keys run out.
  const Outcome r = run(std::string(kNewField) + "Snap Esc Wait 2.5 Snap Enter Wait 0.5 Snap\n", "$");
  const std::vector<std::string> s = screens_of(r.screens);
  ASSERT_GE(s.size(), 3u) << r.screens;
  EXPECT_NE(s[0].find("Parola dezvoltator"), std::string::npos) << s[0];
  EXPECT_NE(s[1].find("ACCES INTERZIS"), std::string::npos) << s[1];
  EXPECT_EQ(s[2].find("Cimp          :"), std::string::npos) << s[2];
}

// The designer's road as the README gives it, on the demo as vdinit
// makes it (no password set by the test): the troubleshooting mode, then
// the demo's own developer password, a setting of its parameters, opens
// the new field's form and its formulas are taken in.
TEST_F(FieldEditor, TheDemosDeveloperPasswordOpensTheFieldEditor) {
  build();
  std::string keys = std::string(kNewField) + "\"DEMO\" Enter Wait 0.5 Snap\n";
  keys += "\"B1\" Wait 0.3 Enter \"Test\" Enter Enter Enter Enter Enter Wait 0.3 ";
  keys += "Enter \"N5A4 * 2\" Enter Wait 0.3 Snap\n";
  keys += "Esc Wait 1 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Snap Enter\n";
  const Outcome r = run(keys, "$");
  EXPECT_EQ(r.code, 0) << r.err << r.out;
  const std::vector<std::string> s = screens_of(r.screens);
  ASSERT_GE(s.size(), 3u) << r.screens;
  EXPECT_NE(s[0].find("ADAUGARE CIMP / Autovehicule"), std::string::npos) << s[0];
  EXPECT_EQ(r.screens.find("nu sunt configurate"), std::string::npos) << r.screens;
  EXPECT_EQ(r.screens.find("ACCES INTERZIS"), std::string::npos) << r.screens;
  EXPECT_NE(s[1].find("Formula initializare   : N5A4 * 2"), std::string::npos) << s[1];
  EXPECT_EQ(s[1].find("Formula eronata"), std::string::npos) << s[1];
  EXPECT_NE(s[2].find("Sfirsit program ?"), std::string::npos) << s[2];
}

TEST_F(FieldEditor, WrongFormulasAreRefusedOnTheirInputsAndTheProgramEndsAsUsual) {
  build();
  set_developer_password("TAINA");
  struct Step {
    const char* keys;
    const char* shows;
  };
  const Step steps[] = {
      // The code keeps the kind's prefix: only its rest is typed.
      {"\"B1\" Wait 0.3", "Cimp          : N5B1"},
      // The name, then Enter through type, width, decimals, condition and
      // reference to the validation formula, whose help lists the kind's
      // fields.
      {"Enter \"Test\" Enter Enter Enter Enter Enter F1 Wait 0.5 Enter Wait 0.5", "N5A0   Numar de inmatriculare"},
      {"Enter Wait 0.3", "Formula validare       : N5A0"},
      {"Ctrl-Y \".AND. N5B1 >\" Enter Wait 0.3", "Formula eronata !"},
      {"Ctrl-Y \".AND. N5B1 > 0\" Enter \"1 + (\" Enter Wait 0.3", "Formula eronata !"},
      {"Ctrl-Y \"N5A4 * 2\" Enter Wait 0.3", "Fereastra fisier"},
  };
  // The developer's question comes before the form.
  std::string keys = std::string(kNewField) + "\"TAINA\" Enter Wait 0.5 ";
  for (const Step& s : steps) keys += std::string(s.keys) + " Snap\n";
  // Esc leaves the form, the bar's pull-down, the editor, the kind's and the
  // catalogues' pull-downs; the main menu asks, Enter ends the program.
  keys += "Esc Wait 1 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Snap Enter\n";
  const Outcome r = run(keys, "$");
  EXPECT_EQ(r.code, 0) << r.err << r.out;
  const std::vector<std::string> s = screens_of(r.screens);
  ASSERT_GE(s.size(), std::size(steps) + 1) << r.screens;
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_NE(s[i].find(steps[i].shows), std::string::npos) << i << "\n" << s[i];
  EXPECT_NE(s[std::size(steps)].find("Sfirsit program ?"), std::string::npos) << s[std::size(steps)];
  EXPECT_EQ(r.out.find("EROARE"), std::string::npos) << r.out;
  EXPECT_FALSE(exists("error.log"));
  EXPECT_FALSE(exists("data/TMP/error.log"));
}

// The formulas' help types the field chosen where the cursor stands,
// followed by a blank, pushing the rest of the formula on (the program
// starts with insert mode off); a formula calling a function nobody
// defined is refused on its input, with the function's name.
TEST_F(FieldEditor, AFieldPickedFromTheHelpGoesInAtTheCursor) {
  build();
  set_developer_password("TAINA");
  // The developer's question comes before the form.
  std::string keys = std::string(kNewField) + "\"TAINA\" Enter Wait 0.5 ";
  keys += "\"B1\" Enter \"Test\" Enter Enter Enter Enter Enter ";
  keys += "\"LEFT(, 3) == 'B'\"";
  for (int i = 0; i < 11; ++i) keys += " Left";
  keys += " F1 Wait 0.5 Enter Wait 0.5 Enter Wait 0.3 Snap\n";
  keys += "Ctrl-Y \".AND. NUEXISTA(N5A4)\" Enter Wait 0.3 Snap\n";
  keys += "Esc Wait 1 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Esc Wait 0.5 Snap Enter\n";
  const Outcome r = run(keys, "$");
  EXPECT_EQ(r.code, 0) << r.err << r.out;
  const std::vector<std::string> s = screens_of(r.screens);
  ASSERT_GE(s.size(), 3u) << r.screens;
  EXPECT_NE(s[0].find("Formula validare       : LEFT(N5A0 , 3) == 'B'"), std::string::npos) << s[0];
  EXPECT_NE(s[1].find("Formula eronata ! Functie inexistenta: NUEXISTA"), std::string::npos) << s[1];
  EXPECT_NE(s[2].find("Sfirsit program ?"), std::string::npos) << s[2];
}

}  // namespace
}  // namespace vd::test
