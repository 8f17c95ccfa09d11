// Adding records through the record window, deleting them, and the form's
// layouts on the screen.
#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tests/userfiles/record/record_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

KindDef tools() {
  KindDef k{"X9", "Scule test", "Scula test", {}, {}};
  k.fields = {
      {"X9A1", 'C', 6, 0, "Cod", "MM"},
      {"X9A2", 'C', 20, 0, "Grupa", "CC"},
      {"X9N1", 'N', 10, 2, "Cantitate", "MM"},
  };
  WindowDef w;
  w.name = "Scula";
  w.letters = "VMAaS";
  WindowDef limited;
  limited.nr = "02";
  limited.name = "Cu limita";
  limited.letters = "VAa#S";
  limited.oper1 = "IIF(X_SUBOPER == '<' .OR. X9N1 < 1000, .T., (X_MESERR := 'Cantitate peste limita', .F.))";
  k.windows = {w, limited};
  return k;
}

using RecordAdd = KindTest<tools>;

TEST_F(RecordAdd, AddingSeveralCopiesTheCopiedFieldsIntoTheNextForm) {
  // The second form starts with the group of the first record ("C") but
  // not its code or quantity ("M"); leaving the third form ends the adds.
  keys("\"S1\" Enter \"Chei\" Enter \"3\" Enter");
  then({"Enter", "\"S2\" Enter Enter", "Ctrl-W", "Enter", "Esc"});
  run("SAL_ADD(2, '01')");
  ASSERT_EQ(last_record(), 2u);
  EXPECT_EQ(stored_text(1, "X9A1"), "S1");
  EXPECT_EQ(stored_text(1, "X9A2"), "CHEI");
  EXPECT_DOUBLE_EQ(stored(1, "X9N1").n(), 3);
  EXPECT_EQ(stored_text(2, "X9A1"), "S2");
  EXPECT_EQ(stored_text(2, "X9A2"), "CHEI") << "copied from the record added before";
  EXPECT_DOUBLE_EQ(stored(2, "X9N1").n(), 0);
  EXPECT_NE(seen_.find("ADAUGARE SCULA TEST / Scula"), std::string::npos);
}

TEST_F(RecordAdd, AddingOneRecordDoesNotLoop) {
  keys("\"S1\" Enter \"Chei\" Enter \"3\" Enter");
  then_afresh({"Enter"});
  run("SAL_ADD(1, '01')");
  ASSERT_EQ(last_record(), 1u);
  EXPECT_EQ(idles_, 1) << "no second form after the question";
  // A second add starts empty: nothing is copied across operations.
  keys("\"S2\" Enter Enter");
  then_afresh({"Ctrl-W", "Enter"});
  run("SAL_ADD(1, '01')");
  ASSERT_EQ(last_record(), 2u);
  EXPECT_EQ(stored_text(2, "X9A2"), "");
}

TEST_F(RecordAdd, AnAddRefusedByTheRecordFormulaLeavesNoRecord) {
  // Refused after its write: the record appended under the journal goes
  // again and the formula's message is shown; the next add goes through.
  keys("\"S1\" Enter \"Chei\" Enter \"1500\" Enter");
  then({"Enter"});
  run("SAL_ADD(1, '02')");
  EXPECT_NE(seen_.find("Cantitate peste limita"), std::string::npos) << seen_;
  EXPECT_EQ(seen_.find("ADAUGARE ABANDONATA"), std::string::npos) << "the formula's own message is the one shown\n"
                                                                     << seen_;
  bool any = false;
  for (dbf::Status s = table()->go_top(); s.ok() && !table()->eof(); s = table()->skip(1)) any = true;
  EXPECT_FALSE(any) << "no record left";
  keys("\"S2\" Enter \"Chei\" Enter \"15\" Enter");
  then_afresh({});
  run("SAL_ADD(1, '02')");
  ASSERT_TRUE(table()->go_top().ok());
  ASSERT_FALSE(table()->eof());
  EXPECT_EQ(stored_text(table()->recno(), "X9A1"), "S2");
}

#ifdef RECORD_STATION
TEST_F(RecordAdd, AnAddThatCannotLockAFileWrittenWithItLeavesNoRecord) {
  // X5 is written with X9 (slot 6) and another station holds it locked:
  // the save gives up before appending anything.
  define(KindDef{"X5", "Legate test", "Legata test", {{"X5A1", 'C', 6, 0, "Cod", "M"}}, {WindowDef{}}});
  xb::Value kinds = var("X_FISIERE");
  kinds.arr()[0].arr().push_back(Value::array({Value("X5")}));
  rt().assign("X_FISIERE", kinds);
  ASSERT_GT(vd::sal::X_SETFIS(1), 0);
  CommandStation other(RECORD_STATION);
  ASSERT_EQ(other("flock " + dir_ + "X5"), "OK");
  keys("\"S1\" Enter \"Chei\" Enter \"3\" Enter");
  then({"Enter"});
  run("SAL_ADD(1, '01')");
  EXPECT_NE(seen_.find("Incerc sa blochez fisierul"), std::string::npos) << seen_;
  EXPECT_EQ(last_record(), 0u);
  // Let go, the same add goes through.  The keys the session typed during
  // the first add's waits were kept for what came after its question; they
  // are not this add's keys.
  ASSERT_EQ(other("unlock"), "OK");
  con::console().drop_typeahead();
  keys("\"S1\" Enter \"Chei\" Enter \"3\" Enter");
  then_afresh({"Enter"});
  run("SAL_ADD(1, '01')");
  EXPECT_EQ(last_record(), 1u);
  EXPECT_EQ(stored_text(1, "X9A1"), "S1");
}
#endif

TEST_F(RecordAdd, ADeleteRefusedByTheRecordFormulaKeepsTheRecord) {
  add_record({{"X9A1", Value("S1")}, {"X9N1", Value::num(1500, 2)}});
  add_record({{"X9A1", Value("S2")}, {"X9N1", Value::num(15, 2)}});
  ASSERT_TRUE(table()->go_to(1).ok());
  then({"Enter", "Enter"});
  run("SAL_DELETE('02')");
  EXPECT_NE(seen_.find("Cantitate peste limita"), std::string::npos) << seen_;
  ASSERT_TRUE(table()->go_to(2).ok());
  then_afresh({"Enter", "Enter"});
  run("SAL_DELETE('02')");
  ASSERT_TRUE(table()->go_to(1).ok());
  EXPECT_FALSE(table()->deleted()) << "refused on the formula's second run";
  ASSERT_TRUE(table()->go_to(2).ok());
  EXPECT_TRUE(table()->deleted());
}

TEST_F(RecordAdd, DeletingAsksAndMarksTheRecord) {
  add_record({{"X9A1", Value("S1")}, {"X9A2", Value("Chei")}});
  ASSERT_TRUE(table()->go_to(1).ok());
  then({"Enter"});
  run("SAL_DELETE('01')");
  EXPECT_NE(seen_.find("STERGERE SCULA TEST / Scula"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Stergeti ?"), std::string::npos) << seen_;
  ASSERT_TRUE(table()->go_to(1).ok());
  EXPECT_TRUE(table()->deleted());
}

// Periods: the one in use cannot be deleted.
TEST_F(RecordAdd, TheCurrentPeriodIsNotDeleted) {
  define(periods());
  rt().assign("PERIOADA", Value("2024.01"));
  then({"Enter", "Enter"});
  run("SAL_DELETE('01')");
  EXPECT_NE(seen_.find("Perioada curenta nu se poate sterge !"), std::string::npos) << seen_;
  ASSERT_TRUE(table()->go_to(1).ok());
  EXPECT_FALSE(table()->deleted());
  ASSERT_TRUE(table()->go_to(2).ok());
  then_afresh({"Enter"});
  run("SAL_DELETE('01')");
  ASSERT_TRUE(table()->go_to(2).ok());
  EXPECT_TRUE(table()->deleted());
}

// A kind of 24 text fields, the third one wide: more fields than rows.
KindDef many() {
  KindDef k{"X7", "Multe test", "Multa test", {}, {}};
  for (int i = 1; i <= 24; ++i) {
    char code[8], label[16];
    std::snprintf(code, sizeof code, "X7C%02d", i);
    std::snprintf(label, sizeof label, "Camp %02d", i);
    k.fields.push_back({code, 'C', i == 3 ? 40 : 8, 0, label, "XX"});
  }
  WindowDef two;
  two.letters = "V";
  WindowDef mixed;
  mixed.nr = "02";
  mixed.letters = "V";
  mixed.layout = "m";
  k.windows = {two, mixed};
  return k;
}

TEST_F(RecordAdd, MoreFieldsThanRowsTakeASecondColumn) {
  define(many());
  add_record({{"X7C01", Value("UNU")}, {"X7C03", Value(std::string(30, 'W') + "SFARSIT")}, {"X7C20", Value("DOUAZECI")}});
  ASSERT_TRUE(table()->go_to(1).ok());
  then({"Esc"});
  run("SAL_VIEW('01')");
  ASSERT_FALSE(screens_.empty());
  const std::string& s = screens_.front();
  const auto first = where(s, "Camp 01"), wide = where(s, "Camp 03"), second = where(s, "Camp 20"),
             last = where(s, "Camp 19");
  EXPECT_EQ(first.second, 2) << s;
  EXPECT_EQ(second.first, first.first) << "the second column starts on the first row\n" << s;
  EXPECT_EQ(second.second, 41) << s;
  EXPECT_EQ(where(s, "DOUAZECI").second, 41 + 22);
  EXPECT_EQ(last.second, 2);
  EXPECT_EQ(where(s, "SFARSIT").first, -1) << "the wide field scrolls in half the screen\n" << s;
  EXPECT_EQ(where(s, ": " + std::string(15, 'W')).first, wide.first);
  EXPECT_NE(s.find("VIZUALIZARE MULTA TEST / Fereastra"), std::string::npos) << s;

  // Layout "m": the wide field spans the width, the second column starts
  // below it.
  then_afresh({"Esc"});
  run("SAL_VIEW('02')");
  ASSERT_FALSE(screens_.empty());
  const std::string& m = screens_.front();
  EXPECT_EQ(where(m, "Camp 20").first, where(m, "Camp 04").first) << m;
  EXPECT_EQ(where(m, "Camp 20").second, 41) << m;
  EXPECT_EQ(where(m, "SFARSIT").first, where(m, "Camp 03").first) << m;
}

}  // namespace
}  // namespace vdtest
