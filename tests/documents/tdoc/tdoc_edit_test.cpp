// Document types: the section editor on the virtual console (title, the
// field list typing a placeholder, the posting header, saving) and the
// protocol of the installation's external editor "TDOC_E".
#include "tests/documents/tdoc/tdoc_edit_fixture.h"

namespace vd::reftest {
namespace {

using xb::Value;

const char* const kFields = "NR;Numar;NRDOC;C7\r\nDATA;Data;DATADOC;D12\r\n";

std::string descriptor(std::initializer_list<std::pair<const char*, std::string>> sections) {
  std::string d;
  for (const auto& [name, text] : sections) EXPECT_TRUE(H_PUTSUBMEMO(d, name, text));
  return d;
}

class TdocEditorTest : public TdocEditTest {};

TEST_F(TdocEditorTest, F1OnTheFormTypesTheChosenFieldsPlaceholder) {
  ASSERT_NO_FATAL_FAILURE(add_type("AB   ", "A", descriptor({{"MODEL", "x\r\n"}, {"FORMULE", kFields}})));
  then([&] {
    EXPECT_TRUE(shown("Modificare/ MODEL/ Formular")) << screen();
    keys("F1");
  });
  then([&] {
    EXPECT_TRUE(shown("Lista de cimpuri") && shown("Lg.Cimp")) << screen();
    EXPECT_TRUE(shown("DATA") && shown("Data") && shown("12")) << screen();
    keys("Down, Enter");
  });
  then([&] {
    EXPECT_TRUE(shown("{DATA      }x")) << screen();
    keys("Ctrl-W");
  });
  EXPECT_TRUE(rt().eval("TDOC_OPFORM('MODEL', 'E')").logical());
  EXPECT_EQ(section("MODEL"), "{DATA      }x\r\n");
  EXPECT_EQ(type_field("OK"), std::string(10, ' '));
  EXPECT_EQ(type_field("NB_UPD"), "1");
  EXPECT_EQ(log_texts(), std::vector<std::string>{"Modificare/ MODEL/ Formular"});
}

// An empty posting script starts with its comment header; viewing stores
// nothing, and neither does Esc.
TEST_F(TdocEditorTest, AnEmptyPostingScriptStartsWithItsHeader) {
  ASSERT_NO_FATAL_FAILURE(add_type("AB   ", "A", descriptor({{"VALIDARE", "// v\r\n"}})));
  then([&] {
    EXPECT_TRUE(shown("Vizualizare/ VALIDARE/ Formule") && shown("// v")) << screen();
    keys("\"abc\", Esc");
  });
  EXPECT_FALSE(rt().eval("TDOC_OPFORM('VALIDARE', 'V')").logical());
  then([&] {
    EXPECT_TRUE(shown("Modificare/ CONTARE/ Formule") && shown("// Jurnal Tip doc Nr.doc")) << screen();
    keys("\"abc\", Esc");
  });
  EXPECT_FALSE(rt().eval("TDOC_OPFORM('CONTARE', 'E')").logical());
  EXPECT_EQ(type_field("NB_UPD"), "0");
  then([&] { keys("Ctrl-W"); });
  EXPECT_TRUE(rt().eval("TDOC_OPFORM('CONTARE', 'E')").logical());
  EXPECT_EQ(section("CONTARE"), tdoc_contare_header());
  EXPECT_EQ(section("VALIDARE"), "// v\r\n");
  EXPECT_EQ(type_field("OK"), std::string(10, ' '));
}

// F1 in a script hands the journal's variables file to "RUND" when the
// file exists.
TEST_F(TdocEditorTest, F1InAScriptOpensTheVariablesFile) {
  rt().make_public("EXT_SEEN");
  rt().assign("EXT_SEEN", Value(""));
  ASSERT_NO_FATAL_FAILURE(add_command("RUND", "EXT_SEEN := EXT_SEEN + X_1 + ';'\r\n"));
  ASSERT_NO_FATAL_FAILURE(add_type("AB   ", "A", descriptor({{"VALIDARE", "// v\r\n"}})));
  then([&] { keys("F1"); });
  then([&] {
    EXPECT_TRUE(shown("Car  Cod")) << screen();
    keys("Esc");
  });
  then([&] { keys("Esc"); });
  EXPECT_FALSE(rt().eval("TDOC_OPFORM('VALIDARE', 'E')").logical());
  EXPECT_EQ(rt().eval("EXT_SEEN").str(), "");  // no file: F1 is the editor's own help
  std::ofstream(dir_ + "VAR_MV.TXT") << "X_1 - nume fisier\r\n";
  then([&] { keys("F1"); });
  then([&] { keys("Esc"); });
  EXPECT_FALSE(rt().eval("TDOC_OPFORM('VALIDARE', 'E')").logical());
  EXPECT_EQ(rt().eval("EXT_SEEN").str(), dir_ + "VAR_MV.TXT;");
}

// The scripts are code every station runs when it validates, prints or
// posts a document: writing one asks the developer password (once a run),
// whatever the special password allowed; the form and the view do not.
TEST_F(TdocEditorTest, ScriptsAreWrittenOnlyWithTheDeveloperPassword) {
  ASSERT_NO_FATAL_FAILURE(
      add_type("AB   ", "A", descriptor({{"MODEL", "x\r\n"}, {"FORMULE", kFields}, {"VALIDARE", "// v\r\n"}})));
  reset_developer_tools();
  then([&] {
    EXPECT_TRUE(shown(" Parola dezvoltator: ")) << screen();
    keys("Esc");
  });
  then([&] { keys("Enter"); });  // "ESC apasat"
  then([&] {
    EXPECT_TRUE(shown("ACCES INTERZIS")) << screen();
    keys("Enter");
  });
  EXPECT_FALSE(rt().eval("TDOC_OPFORM('VALIDARE', 'E')").logical());
  then([&] {
    EXPECT_TRUE(shown("Vizualizare/ VALIDARE/ Formule")) << screen();
    keys("Esc");
  });
  EXPECT_FALSE(rt().eval("TDOC_OPFORM('VALIDARE', 'V')").logical());
  then([&] {
    EXPECT_TRUE(shown("Modificare/ MODEL/ Formular")) << screen();
    keys("\"y\", Ctrl-W");
  });
  EXPECT_TRUE(rt().eval("TDOC_OPFORM('MODEL', 'E')").logical());
  EXPECT_EQ(section("VALIDARE"), "// v\r\n");
  EXPECT_EQ(section("MODEL"), "yx\r\n");
  EXPECT_EQ(type_field("NB_UPD"), "1");
  // Given once, the password is not asked again in the run.
  then([&] {
    EXPECT_TRUE(shown(" Parola dezvoltator: ")) << screen();
    keys(std::string("\"") + kTdocDeveloper + "\", Enter");
  });
  then([&] {
    EXPECT_TRUE(shown("Modificare/ CONTARE/ Formule")) << screen();
    keys("Ctrl-W");
  });
  EXPECT_TRUE(rt().eval("TDOC_OPFORM('CONTARE', 'E')").logical());
  then([&] {
    EXPECT_TRUE(shown("Modificare/ MODEL/ Formule")) << screen();
    keys("Ctrl-W");
  });
  EXPECT_TRUE(rt().eval("TDOC_OPFORM('FORMULE', 'E')").logical());
  EXPECT_EQ(section("CONTARE"), tdoc_contare_header());
  EXPECT_EQ(type_field("NB_UPD"), "3");
}

// "TDOC_E" gets {mode, section, form, text or fields, done, variables
// file} and hands a text back by setting slot 5 true.
TEST_F(TdocEditorTest, TheExternalEditorGetsTheTextAndHandsItBack) {
  rt().make_public("EXT_SEEN");
  rt().assign("EXT_SEEN", Value(""));
  ASSERT_NO_FATAL_FAILURE(add_command(
      "TDOC_E",
      "EXT_SEEN := TDOC_PARAM[1] + '|' + TDOC_PARAM[2] + '|' + VALTYPE(TDOC_PARAM[3]) + '|' + VALTYPE(TDOC_PARAM[4])\r\n"
      "#IF TDOC_PARAM[2] == 'MODEL'\r\n"
      "EXT_SEEN := EXT_SEEN + '|' + TDOC_PARAM[4][2][4] + '|' + TDOC_PARAM[3]\r\n"
      "TDOC_PARAM[3] := '{NR   }' + CHR(13) + CHR(10)\r\n"
      "#ELSE\r\n"
      "EXT_SEEN := EXT_SEEN + '|' + TDOC_PARAM[4]\r\n"
      "TDOC_PARAM[4] := TDOC_PARAM[4] + '#DACA'\r\n"
      "#ENDIF\r\n"
      "EXT_SEEN := EXT_SEEN + '|' + TDOC_PARAM[6]\r\n"
      "TDOC_PARAM[5] := .T.\r\n"));
  ASSERT_NO_FATAL_FAILURE(
      add_type("AB   ", "A", descriptor({{"MODEL", "old\r\n"}, {"FORMULE", kFields}, {"VALIDARE", "// v\r\n"}})));
  // Esc in the choice leaves; the second button runs the command.
  then([&] {
    EXPECT_TRUE(shown("Jurn:     MV") && shown("Tip:      AB") && shown("Denumire: Factura")) << screen();
    EXPECT_TRUE(shown(" Editor intern ") && shown(" Editor extern ")) << screen();
    keys("Esc");
  });
  EXPECT_FALSE(rt().eval("TDOC_OPFORM('VALIDARE', 'E')").logical());
  EXPECT_EQ(rt().eval("EXT_SEEN").str(), "");
  then([&] { keys("Right, Enter"); });
  then([&] {
    EXPECT_TRUE(shown("EROARE: linie de expresii in formule de validare")) << screen();
    keys("Esc");
  });
  EXPECT_TRUE(rt().eval("TDOC_OPFORM('VALIDARE', 'E')").logical());
  EXPECT_EQ(rt().eval("EXT_SEEN").str(), "E|VALIDARE|U|C|// v\r\n|" + dir_ + "VAR_MV.TXT");
  EXPECT_EQ(section("VALIDARE"), "// v\r\n#DACA");
  EXPECT_EQ(type_field("OK"), " X        ");  // checked like a typed text
  // "X" goes to the command directly; the form comes back in slot 3.
  EXPECT_TRUE(rt().eval("TDOC_OPFORM('MODEL', 'X')").logical());
  EXPECT_EQ(rt().eval("EXT_SEEN").str(), "E|MODEL|C|A|{DATA      }|old\r\n|" + dir_ + "VAR_MV.TXT");
  EXPECT_EQ(section("MODEL"), "{NR   }\r\n");
  EXPECT_EQ(type_field("OK"), " X        ");
  // In view mode the command's text is not taken.
  EXPECT_FALSE(rt().eval("TDOC_OPFORM('MODEL', 'XV')").logical());
  EXPECT_EQ(section("MODEL"), "{NR   }\r\n");
  EXPECT_EQ(type_field("NB_UPD"), "2");
  EXPECT_EQ(log_texts(), (std::vector<std::string>{"Modificare/ VALIDARE/ Formule", "Modificare/ MODEL/ Formular"}));
}

}  // namespace
}  // namespace vd::reftest
