// The field editor on the screen: opened on a kind, a field added through
// its form and found in its browse.
#include "tests/userfiles/fields/fields_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

// The kind's prefix stands fixed before a new code: the clerk types the
// rest, and no key reaches back into the prefix.
TEST_F(FieldsTest, ANewCodeKeepsTheKindsPrefixWhileTheRestIsTyped) {
  struct Case {
    const char* typed;
    const char* shown;    // the code as the form shows it while typing
    const char* refusal;  // the message Enter meets, "" none
  } cases[] = {
      {"\"D1\"", "Cimp          : X9D1  ", ""},
      {"\"d1\"", "Cimp          : X9D1  ", ""},
      {"Left Left Backspace \"Q\"", "Cimp          : X9Q   ", ""},
      {"\"Q\" Left Left Left Ctrl-Y \"R\"", "Cimp          : X9R   ", ""},
      {"\"B1\"", "Cimp          : X9B1  ", "Cimp EXISTENT !"},
      {"\"D\" Backspace", "Cimp          : X9    ", "Cimp vid!"},
  };
  for (const Case& c : cases) {
    then_afresh({"Right Right Right Enter", "Enter", c.typed, "Enter", "Esc", "Esc", "Esc", "Esc"});
    run("OP_CMPS()");
    ASSERT_GE(screens_.size(), 5u) << c.typed;
    EXPECT_NE(screens_[3].find(c.shown), std::string::npos) << c.typed << "\n" << screens_[3];
    for (const char* refusal : {"Cimp EXISTENT !", "Cimp vid!"})
      EXPECT_EQ(screens_[4].find(refusal) != std::string::npos, std::string(c.refusal) == refusal)
          << c.typed << "\n" << screens_[4];
  }
  EXPECT_EQ(described("X9B1", "DENUM"), "Suma") << "an existing code is refused, not overwritten";
}

TEST_F(FieldsTest, TheEditorAddsAFieldThroughItsForm) {
  then({"Right Right Right Enter", "Enter", "\"D1\" Enter", "\"Numar de test\" Enter", "Enter", "\"6\" Enter",
        "\"0\" Enter", "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter", "Esc", "Esc",
        "Esc"});
  run("OP_CMPS()");
  std::string all;
  for (const std::string& s : screens_) all += s;
  EXPECT_NE(all.find("Cimpuri / Relatii"), std::string::npos) << all;
  const size_t added = all.find("ADAUGARE CIMP / Relatii");
  EXPECT_NE(added, std::string::npos) << all;
  // Saved, the form goes on as the new field's edit.
  EXPECT_NE(all.find("MODIFICARE CIMP / Relatii", added), std::string::npos) << all;
  EXPECT_EQ(described("X9D1", "DENUM"), "Numar de test");
  EXPECT_EQ(described("X9D1", "LGE"), "6");
  ASSERT_TRUE(has_column("SX9D1"));
  ASSERT_FALSE(screens_.empty());
  EXPECT_NE(screens_.back().find("X9     X9D1   Numar de test"), std::string::npos) << screens_.back();
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// A view saves nothing: Tab shows the formulas and their window only views.
TEST_F(FieldsTest, InAViewTabShowsTheFormulasWithoutSaving) {
  then({"Right Enter", "Enter", "Tab", "Alt-A", "Esc", "Esc", "Esc", "Esc"});
  run("OP_CMPS()");
  EXPECT_NE(seen_.find("VIZUALIZARE CIMP / Relatii"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Formula calcul"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("ADAUGARE FORMULA"), std::string::npos) << seen_;
  EXPECT_EQ(described("X9A1", "NB_UPD"), "0");
}

// End goes to the form's last input, the list title's fourth line, which
// is numbered under "Titlu:" like the second and third.
TEST_F(FieldsTest, TheListTitlesLinesAreNumberedAndEndReachesTheLast) {
  then({"Right Right Enter", "Enter", "End \"Rindul 4\" Ctrl-W", "Esc", "Esc", "Esc"});
  run("OP_CMPS()");
  EXPECT_NE(seen_.find("MODIFICARE CIMP / Relatii"), std::string::npos) << seen_;
  for (const char* line : {"    2: ", "    3: ", "    4: "})
    EXPECT_NE(seen_.find(line), std::string::npos) << line << "\n" << seen_;
  EXPECT_EQ(described("X9A1", "TL4"), "Rindul 4");
  EXPECT_EQ(described("X9A1", "DENUM"), "Cod") << "the name stays";
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

TEST_F(FieldsTest, ANewCodeIsAskedWarnedAboutAndConfirmed) {
  // X9M, the fifth row: Modificare / Cod cimp.
  then({"Down", "Down Down Down", "Enter", "Esc", "Right Right", "Enter", "Down Down Enter", "\"MM\" Enter", "D",
        "Esc", "Esc", "Esc"});
  run("OP_CMPS()");
  EXPECT_NE(seen_.find("MODIFICARE COD CIMP"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("ATENTIE ! Operatie critica, in caz de incident restaurati !"), std::string::npos);
  EXPECT_EQ(described("X9MM", "DENUM"), "Text");
  EXPECT_EQ(stored_text(1, "X9MM"), "primul text\r\nrindul doi");
}

TEST_F(FieldsTest, TheDeletionFormAsksAndNamesWhatRefersToTheField) {
  // X9T, the last row, is X9C1's condition.
  then({"Down", "Down Down Down Down Down", "Enter", "Esc", "Right Right Right Right", "Enter", "D", "Esc", "Esc", "Esc",
        "Esc"});
  run("OP_CMPS()");
  EXPECT_NE(seen_.find("STERGERE CIMP / Relatii"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("X9T referit din descrierea cimpului X9C1"), std::string::npos) << seen_;
  EXPECT_EQ(described("X9T", "DENUM"), "Titlu");
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

TEST_F(FieldsTest, AMemoAddedThroughTheFormTakesItsWindowAndNoFileWindowFlag) {
  then({"Right Right Right Enter", "Enter", "\"N\" Enter", "\"Observatii\" Enter", "\"M\" Enter",
        "Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter", "Esc", "Esc", "Esc"});
  run("OP_CMPS()");
  EXPECT_NE(seen_.find("Latime text        :  78  Lung.fer.text: 10"), std::string::npos) << seen_;
  EXPECT_EQ(described("X9N", "LGE"), "78");
  EXPECT_EQ(described("X9N", "LGZ"), "10");
  EXPECT_EQ(described("X9N", "FF"), "");
  ASSERT_NE(column("SX9N"), nullptr);
  EXPECT_EQ(column("SX9N")->type, 'M');
  EXPECT_EQ(stored_text(1, "X9M"), "primul text\r\nrindul doi");
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// A per-field export of X9 into the export file E1, which the program lists.
class ExportMenusTest : public FieldsTest {
 protected:
  void SetUp() override {
    FieldsTest::SetUp();
    if (HasFatalFailure()) return;
    append_row("tfl", {{"FIS", Value("X9")}, {"ORD", Value("7")}, {"TIP", Value("EXPORT")}, {"NR", Value("01")},
                       {"DENUM", Value("Export")}, {"TIPL", Value("C")}});
    append_row("tfl", {{"FIS", Value("X9")}, {"ORD", Value("7")}, {"TIP", Value("EXPORT")}, {"NR", Value("02")},
                       {"DENUM", Value("Pe articol")}, {"TIPL", Value("A")}});
    Value kinds = var("X_FISIERE");
    kinds.arr().push_back(Value::array({Value("E1"), Value("Declaratie unu"), Value("Declaratie"), Value(), Value::num(0)}));
    rt().assign("X_FISIERE", kinds);
  }
};

TEST_F(ExportMenusTest, EveryPerFieldExportHasItsEntries) {
  then({"Right Enter", "Esc", "Right Enter", "Esc", "Right Right Right Right Enter", "Esc", "Esc", "Esc"});
  run("OP_CMPS()");
  ASSERT_GE(screens_.size(), 5u);
  for (size_t shot : {1u, 3u, 5u}) {
    EXPECT_NE(screens_[shot].find("Declaratie unu"), std::string::npos) << shot << "\n" << screens_[shot];
    EXPECT_EQ(screens_[shot].find("Pe articol"), std::string::npos) << shot;
  }
  EXPECT_NE(screens_[3].find("Atasare cimp la ferestre/liste"), std::string::npos) << screens_[3];
  EXPECT_NE(screens_[5].find("Descriere completa"), std::string::npos) << screens_[5];
}

TEST_F(ExportMenusTest, AnExportsFormHoldsItsOwnConditionField) {
  then({"Right Right Enter", "Down Down Down Enter", "Esc", "Esc", "Esc", "Esc"});
  run("OP_CMPS()");
  EXPECT_NE(seen_.find("MODIFICARE CIMP / Relatii"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("Formula validare"), std::string::npos) << "only the export's inputs";
  EXPECT_NE(seen_.find("Cimp conditie :"), std::string::npos);
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

TEST_F(FieldsTest, F1OnTheCodeListsTheKindsFieldsAndTypesTheChosenOne) {
  then({"Right Right Right Enter", "Enter", "F1", "Down Down Enter", "Enter", "Esc", "Esc", "Esc", "Esc", "Esc"});
  run("OP_CMPS()");
  EXPECT_NE(seen_.find("X9B12  Suma mare"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Cimp EXISTENT !"), std::string::npos) << seen_;
  EXPECT_EQ(described("X9B12", "NB_UPD"), "0");
}

}  // namespace
}  // namespace vdtest

namespace vdtest {
namespace {

// Outside the troubleshooting mode the descriptions are read-only: the
// editor shows them, and a change is refused before anything is written.
TEST_F(FieldsTest, ReadOnlyDescriptionsRefuseAChangeInsteadOfWriting) {
  vd::set_catalog_access_mode(vd::catalog_entry("cmps"), "R");
  auto rows_of = [this] {
    uint32_t n = 0;
    (void)cmps()->lastrec(&n);
    return n;
  };
  const uint32_t rows = rows_of();
  then({"Right Right Right Enter", "Enter", "Enter", "Esc", "Esc", "Esc"});
  run("OP_CMPS()");
  std::string all;
  for (const std::string& s : screens_) all += s;
  EXPECT_NE(all.find("ACCES INTERZIS"), std::string::npos) << all;
  EXPECT_EQ(all.find("ADAUGARE CIMP"), std::string::npos) << all;
  EXPECT_EQ(rows_of(), rows);
}

}  // namespace
}  // namespace vdtest
