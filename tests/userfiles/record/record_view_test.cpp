// Viewing records through the record window: moving within the window's
// filter, the memo window, and the record operations of F10.
#include "tests/userfiles/record/record_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

KindDef notes() {
  KindDef k{"X6", "Note test", "Nota test", {}, {}};
  k.fields = {
      {"X6A1", 'C', 6, 0, "Cod", "XX"},
      {"X6A2", 'C', 10, 0, "Grupa", "XM"},
      {"X6M1", 'M', 40, 4, "Observatii", " M"},
  };
  WindowDef view;
  view.name = "Nota";
  view.letters = "V";
  view.filc = "X6A2";
  view.filv = "'G1'";
  WindowDef memo;
  memo.nr = "02";
  memo.name = "Cu observatii";
  memo.letters = "VM#";
  WindowDef op;
  op.ord = "1";
  op.name = "Recalculare";
  op.letters = "AR";
  k.windows = {view, memo, op};
  k.records = {{{"X6A1", Value("N1")}, {"X6A2", Value("G1")}},
               {{"X6A1", Value("N2")}, {"X6A2", Value("G2")}},
               {{"X6A1", Value("N3")}, {"X6A2", Value("G1")}}};
  return k;
}

using RecordView = KindTest<notes>;

// A label of the full twenty characters, the colon right after it.
KindDef long_label() {
  KindDef k{"X6", "Note test", "Nota test", {{"X6A1", 'C', 6, 0, "Numarul documentului", "X"}}, {}};
  WindowDef view;
  view.letters = "V";
  k.windows = {view};
  k.records = {{{"X6A1", Value("N1")}}};
  return k;
}

using LongLabelView = KindTest<long_label>;

TEST_F(LongLabelView, ALabelKeepsItsTwentyCharacters) {
  then({});
  run("SAL_VIEW('01')");
  ASSERT_FALSE(screens_.empty());
  EXPECT_NE(screens_[0].find("Numarul documentului: N1"), std::string::npos) << screens_[0];
}

TEST_F(RecordView, OutsideTheFileWindowAnyKeyEndsTheView) {
  // Paging belongs to the file window of the x-file (its browse follows);
  // called from elsewhere the page keys end the view like any other.
  rt().make_public("H_MESANYKEY");
  rt().assign("H_MESANYKEY", Value("Tastati orice pentru continuare"));
  then({"PgDn"});
  run("SAL_VIEW('01')");
  ASSERT_EQ(screens_.size(), 1u) << "PgDn ended the view";
  EXPECT_NE(screens_[0].find(": N1"), std::string::npos) << screens_[0];
  EXPECT_NE(seen_.find("Tastati orice pentru continuare"), std::string::npos);
  EXPECT_EQ(seen_.find("PgDn,PgUp"), std::string::npos);
  EXPECT_EQ(table()->recno(), 1u);
}

TEST_F(RecordView, TheMemoIsEditedBelowTheFormAndSavedWithCtrlW) {
  keys("Ctrl-Y \"G7\" Enter \"Nota noua\"");
  then({"Ctrl-W"});
  run("SAL_EDIT(1, '02')");
  ASSERT_FALSE(screens_.empty());
  EXPECT_NE(screens_[0].find("Nota noua"), std::string::npos) << screens_[0];
  EXPECT_NE(screens_[0].find("MODIFICARE NOTA TEST / Cu observatii"), std::string::npos) << screens_[0];
  EXPECT_EQ(stored_text(1, "X6A2"), "G7");
  EXPECT_EQ(stored_text(1, "X6M1"), "Nota noua");
}

TEST_F(RecordView, F6GrowsTheMemoToTheWholeScreenAndBack) {
  // The memo of a view is read only: typing changes nothing; F6 switches
  // it between its four lines below the form and the whole screen.
  then({"F6", "F6", "\"x\" Esc"});
  run("SAL_VIEW('02')");
  ASSERT_GE(screens_.size(), 3u);
  auto memo_top = [](const std::string& screen) { return where(screen, "Observatii").first; };
  EXPECT_NE(screens_[0].find("VIZUALIZARE NOTA TEST / Cu observatii"), std::string::npos) << screens_[0];
  EXPECT_LE(memo_top(screens_[1]), 2) << "the whole screen, titled with the label\n" << screens_[1];
  EXPECT_EQ(memo_top(screens_[0]), -1) << "four lines are too few for a title\n" << screens_[0];
  EXPECT_EQ(memo_top(screens_[2]), -1) << screens_[2];
  EXPECT_EQ(stored_text(1, "X6M1"), "");
}

TEST_F(RecordView, AnOperationRunsFromTheFormsMenu) {
  then({"F10", "Enter", "Enter", "Esc"});
  run("SAL_VIEW('01')");
  EXPECT_NE(seen_.find("Operatii / Nota test"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("01 Recalculare"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("nu este disponibila in acest program"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("Modificari de alt utilizator"), std::string::npos);
}

}  // namespace
}  // namespace vdtest
