// Document types: the checks a section's new text gets before it is
// stored, its export file in the temporary folder and the import back.
#include "framework/data/journal_gate.h"
#include "tests/documents/tdoc/tdoc_edit_fixture.h"
#include "ui/functions.h"
#include "ui/window/messages.h"

namespace vd::reftest {
namespace {

using xb::Value;

const char* const kForm = "{NR   } {DATA      }\r\n";
const char* const kFields = "NR;Numar;NRDOC;C7\r\nDATA;Data;DATADOC;D12\r\n";
const char* const kScript = "#INCEPUT\r\n    # X := 1\r\n#RIND\r\n    #DACA X > 0\r\n        # X := X + 1\r\n";

class TdocFileTest : public TdocEditTest {
 protected:
  void SetUp() override {
    TdocEditTest::SetUp();
    // The import goes through the real file dialog on the console.
    register_ui_functions(rt().registry());
    H_SETBAT(true);
  }
  void TearDown() override {
    H_SETBAT(false);
    TdocEditTest::TearDown();
  }
  std::string descriptor(std::initializer_list<std::pair<const char*, std::string>> sections) {
    std::string d;
    for (const auto& [name, text] : sections) EXPECT_TRUE(H_PUTSUBMEMO(d, name, text));
    return d;
  }
  // The dialog's answer: the keys typed once it is on the screen; the
  // screen it showed is kept.
  void answer_dialog(const char* typed) {
    then([this, typed] {
      dialog_screen_ = screen();
      keys(typed);
    });
  }
  std::string dialog_screen_;
  bool errors_contain(const std::string& text) {
    for (const std::string& l : batch_lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

// Each section is checked by its own rule; a new field list checks the
// stored form again, so a form naming a field the list dropped is marked.
TEST_F(TdocFileTest, StoreChecksEachSectionAndAFieldListRechecksTheForm) {
  struct Case {
    const char* what;
    const char* ok;  // status before
    const char* section;
    std::string text;
    const char* appl;
    const char* after;  // status after
  } cases[] = {
      {"form fits its fields", "   X      ", "MODEL", kForm, "M", "          "},
      {"form names an unknown field", "          ", "MODEL", "{NR   } {XX  }\r\n", "M", "   X      "},
      {"form with an unclosed block", "          ", "MODEL", "#DACA {NR   }\r\ntext\r\n", "M", "   X      "},
      {"field list still covers the form", "  XX      ", "FORMULE", std::string(kFields) + "T;T;1;N4\r\n", "M",
       "          "},
      {"field list drops a field of the form", "          ", "FORMULE", "NR;Numar;NRDOC;C7\r\n", "M", "   X      "},
      {"broken field list leaves the form's mark", "   X      ", "FORMULE", "NR;Numar;NRDOC(;C7\r\n", "M",
       "  XX      "},
      {"broken field list, form mark blank", "          ", "FORMULE", "NR;Numar;NRDOC(;C7\r\n", "M",
       "  X       "},
      {"a field twice passes here", "          ", "FORMULE", std::string(kFields) + "NR;Alt;1;C5\r\n", "M",
       "          "},
      {"a field twice in the reports program", "          ", "FORMULE", std::string(kFields) + "NR;Alt;1;C5\r\n",
       "t", "  X       "},
      {"broken validation script", "          ", "VALIDARE", "#DACA\r\n", "M", " X        "},
      {"posting script mended", "    X     ", "CONTARE", "// nimic\r\n", "M", "          "},
      {"free text is not checked", "X         ", "TXTLIBER", "#DACA {", "M", "X         "},
  };
  for (const Case& c : cases) {
    rt().assign("H_APPLCODE", Value(c.appl));
    std::string descr = descriptor({{"MODEL", kForm}, {"FORMULE", kFields}});
    std::string ok = c.ok;
    EXPECT_EQ(tdoc_store_section(descr, ok, c.section, c.text), "") << c.what;
    EXPECT_EQ(ok, c.after) << c.what;
    EXPECT_EQ(H_GETSUBMEMO(descr, c.section), c.text) << c.what;  // stored either way
  }
  rt().assign("H_APPLCODE", Value("M"));
  EXPECT_TRUE(errors_contain("XX nedef. in formule.")) << testing::PrintToString(batch_lines());
  EXPECT_TRUE(errors_contain("NR -cimp multiplu definit"));
}

TEST_F(TdocFileTest, ExportAndImportKeepTheTextByteForByte) {
  ASSERT_NO_FATAL_FAILURE(add_type("AB   ", "A", descriptor({{"VALIDARE", kScript}, {"MODEL", kForm}})));
  EXPECT_TRUE(rt().eval("TDOC_EXP('VALIDARE')").logical());
  EXPECT_EQ(tmp_file("AB___AV.TXT"), kScript);
  EXPECT_TRUE(rt().eval("TDOC_EXP('MODEL')").logical());
  EXPECT_EQ(tmp_file("AB___AM1.TXT"), kForm);
  EXPECT_FALSE(rt().eval("TDOC_EXP('MACHETA')").logical());  // no file for it

  // The file read back replaces a changed text with the same bytes.
  dbf::Table* t = areas().table();
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    ASSERT_TRUE(t->lock_record(t->recno()).ok());
    ASSERT_TRUE(t->put("DESCR", Value(descriptor({{"VALIDARE", "// alt text\r\n"}, {"MODEL", kForm}}))).ok());
    ASSERT_TRUE(t->commit().ok() && t->unlock().ok());
  }
  // Enter takes the file proposed: the section's own export file.
  answer_dialog("Enter");
  EXPECT_TRUE(rt().eval("TDOC_IMP('VALIDARE')").logical());
  EXPECT_NE(dialog_screen_.find("IMPORT FORMULE DE VALIDARE DIN FISIER EXTERN"), std::string::npos)
      << dialog_screen_;
  EXPECT_EQ(section("VALIDARE"), kScript);
  EXPECT_EQ(section("MODEL"), kForm);
  EXPECT_EQ(type_field("OK"), std::string(10, ' '));
  EXPECT_EQ(type_field("NB_UPD"), "1");
  EXPECT_EQ(log_texts(), (std::vector<std::string>{"Export Formule de validare", "Export Formular",
                                                   "Import Formule de validare"}));
}

// A long line is cut at the editor's width and trailing blanks go; the
// reports program writes the text as stored and logs nothing.
TEST_F(TdocFileTest, ExportWritesLinesAsTheEditorShowsThem) {
  const std::string text = "abc   \r\n" + std::string(300, 'x') + "\r\nend";
  ASSERT_NO_FATAL_FAILURE(add_type("C-1  ", "B", descriptor({{"FORMULE", text}})));
  EXPECT_TRUE(rt().eval("TDOC_EXP('formule')").logical());
  EXPECT_EQ(tmp_file("C_1__BM2.TXT"), "abc\r\n" + std::string(254, 'x') + "\r\n" + std::string(46, 'x') + "\r\nend");
  rt().assign("H_APPLCODE", Value("t"));
  EXPECT_TRUE(rt().eval("TDOC_EXP('FORMULE')").logical());
  rt().assign("H_APPLCODE", Value("M"));
  EXPECT_EQ(tmp_file("C_1__BM2.TXT"), text);
  EXPECT_EQ(log_texts(), std::vector<std::string>{"Export Formule de model"});
}

// A text that fails its check is still stored, marked "X", so the user can
// mend it; a cancelled pick changes nothing.
TEST_F(TdocFileTest, ABrokenImportIsStoredAndMarked) {
  ASSERT_NO_FATAL_FAILURE(add_type("AB   ", "A", descriptor({{"MODEL", kForm}, {"FORMULE", kFields}})));
  write_tmp("AB___AC.TXT", "#DACA\r\n");
  answer_dialog("Esc");
  EXPECT_FALSE(rt().eval("TDOC_IMP('CONTARE')").logical());
  EXPECT_EQ(type_field("NB_UPD"), "0");
  answer_dialog("Enter");
  EXPECT_TRUE(rt().eval("TDOC_IMP('CONTARE')").logical());
  EXPECT_EQ(section("CONTARE"), "#DACA\r\n");
  EXPECT_EQ(type_field("OK"), "    X     ");
  // A field list without DATA marks the stored form too.
  write_tmp("AB___AM2.TXT", "NR;Numar;NRDOC;C7\r\n");
  answer_dialog("Enter");
  EXPECT_TRUE(rt().eval("TDOC_IMP('FORMULE')").logical());
  EXPECT_EQ(type_field("OK"), "   XX     ");
  EXPECT_EQ(type_field("NB_UPD"), "2");
  EXPECT_EQ(log_texts(), (std::vector<std::string>{"Import Formule de contare", "Import Formule de model"}));
}

// A script read from a file is code as much as a typed one: without the
// developer password (a batch run is never asked) it is refused before
// the file is picked; the free text is no code and still comes in.
TEST_F(TdocFileTest, AScriptImportAsksTheDeveloperPassword) {
  ASSERT_NO_FATAL_FAILURE(add_type("AB   ", "A", descriptor({{"TXTLIBER", "vechi"}, {"CONTARE", "// vechi\r\n"}})));
  reset_developer_tools();
  write_tmp("AB___AC.TXT", "// nou\r\n");
  write_tmp("AB___AE1.TXT", "nou");
  EXPECT_FALSE(rt().eval("TDOC_IMP('CONTARE')").logical());
  EXPECT_TRUE(errors_contain("ACCES INTERZIS")) << testing::PrintToString(batch_lines());
  EXPECT_EQ(section("CONTARE"), "// vechi\r\n");
  EXPECT_EQ(type_field("NB_UPD"), "0");
  answer_dialog("Enter");
  EXPECT_TRUE(rt().eval("TDOC_IMP('TXTLIBER')").logical());
  EXPECT_NE(dialog_screen_.find("IMPORT TEXT LIBER"), std::string::npos) << dialog_screen_;
  EXPECT_EQ(section("TXTLIBER"), "nou");
  EXPECT_EQ(log_texts(), std::vector<std::string>{"Import Text liber"});
}

TEST_F(TdocFileTest, AnImportPastTheDescriptorLimitLeavesTheSection) {
  ASSERT_NO_FATAL_FAILURE(add_type("AB   ", "A", descriptor({{"TXTLIBER", "vechi"}, {"MODEL", kForm}})));
  write_tmp("AB___AE1.TXT", std::string(kSubmemoMax, 'y'));
  answer_dialog("Enter");
  EXPECT_FALSE(rt().eval("TDOC_IMP('TXTLIBER')").logical());
  EXPECT_TRUE(errors_contain("Depasire lungime sir descriptor !"));
  EXPECT_EQ(section("TXTLIBER"), "vechi");
  EXPECT_EQ(type_field("NB_UPD"), "0");
  EXPECT_TRUE(log_texts().empty());
}

}  // namespace
}  // namespace vd::reftest
