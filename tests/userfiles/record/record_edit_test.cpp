// The record window edits, adds and deletes records of a user file through
// its generated form on the virtual console; what it saved is read back
// from the table.
#include <fstream>
#include <iterator>

#include "tests/support/process.h"
#include "tests/support/source_dir.h"
#include "tests/userfiles/record/record_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

// The record's message field: an error to correct, a warning, and a text
// without asterisks (an error).
const char* const kMessage =
    "IIF(X9N1 > 5000, '** Cantitate prea mare', IIF(X9N1 > 500, '* Cantitate mare', IIF(X9N1 < 0, 'negativa', '')))";

KindDef articles() {
  KindDef k{"X9", "Articole test", "Articol test", {}, {}};
  k.fields = {
      {"X9A1", 'C', 6, 0, "Cod", "MM"},
      {"X9A2", 'C', 20, 0, "Denumire", "CM"},
      {"X9N1", 'N', 10, 2, "Cantitate", "MM"},
      {"X9N2", 'N', 10, 2, "Valoare", "XX", {{"~", "X9N1 * 1.2345"}}},
      {"X9Z1", 'C', 40, 0, "Mesaj", "X ", {{"~", kMessage}}},
      {"X9M1", 'M', 40, 4, "Note", " M"},
  };
  WindowDef plain;
  plain.name = "Articol";
  plain.letters = "VMmAaS";
  plain.filt = "LEFT(X9A1, 1)";
  WindowDef journaled;
  journaled.nr = "02";
  journaled.name = "Cu actiune";
  journaled.letters = "VM#";
  journaled.oper1 = "X_SUBOPER == '<' .OR. X9N1 < 1000";
  k.windows = {plain, journaled};
  k.records = {{{"X9A1", Value("A1")}, {"X9A2", Value("Surub")}, {"X9N1", Value::num(10, 2)},
                {"X9M1", Value("Nota veche, scrisa pe larg")}},
               {{"X9A1", Value("A2")}, {"X9A2", Value("Piulita")}, {"X9N1", Value::num(5, 2)}}};
  return k;
}

using RecordEdit = KindTest<articles>;

TEST_F(RecordEdit, EditedOnTheConsoleAndReadBack) {
  // The key kept, the name and the quantity typed; the value follows the
  // quantity as the form is left; the save is confirmed.
  keys("Enter Ctrl-Y \"Saiba\" Enter Ctrl-Y \"20\" Up");
  then({"Ctrl-W", "Enter"});
  run("SAL_EDIT(1, '01')");
  EXPECT_NE(seen_.find("MODIFICARE ARTICOL TEST / Articol"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Denumire"), std::string::npos);
  EXPECT_NE(seen_.find("Salvati ?"), std::string::npos) << seen_;
  EXPECT_EQ(stored_text(1, "X9A2"), "SAIBA") << "text fields take capitals";
  EXPECT_DOUBLE_EQ(stored(1, "X9N1").n(), 20);
  EXPECT_DOUBLE_EQ(stored(1, "X9N2").n(), 24.69) << "20 x 1.2345 rounded to the field's two decimals";
  EXPECT_EQ(stored(1, "NB_UPD").n(), 1);
  EXPECT_EQ(var("NRFER").str(), "  ");
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(RecordEdit, SaveRefusedByTheRecordFormulaLeavesTheFilesAsTheyWere) {
  // The window's formula lets the first run through and refuses the
  // written record on the second: the record comes back byte for byte and
  // no journal is left.  The memo, shortened, would fit its old blocks: it
  // went to new ones, so the old text and every byte of the memo file
  // before it stay (the file only grew by the blocks nothing points to).
  ASSERT_TRUE(table()->commit().ok());
  const std::string dbf_before = file_bytes(dir_ + "X9.DBF"), fpt_before = file_bytes(dir_ + "X9.FPT");
  ASSERT_GT(fpt_before.size(), 4u);
  keys("Enter Ctrl-Y \"Nou\" Enter Ctrl-Y \"1500\" Enter Ctrl-Y \"Scurta\"");
  then({"Ctrl-W", "Enter"});
  run("SAL_EDIT(1, '02')");
  EXPECT_NE(seen_.find("* Cantitate mare"), std::string::npos) << "the warning lets the save go on\n" << seen_;
  EXPECT_NE(seen_.find("MODIFICARE ABANDONATA !"), std::string::npos)
      << "the formula left no message of its own: the clerk still learns nothing was saved\n" << seen_;
  EXPECT_EQ(file_bytes(dir_ + "X9.DBF"), dbf_before);
  const std::string fpt_after = file_bytes(dir_ + "X9.FPT");
  ASSERT_GE(fpt_after.size(), fpt_before.size());
  EXPECT_EQ(fpt_after.substr(4, fpt_before.size() - 4), fpt_before.substr(4)) << "past the next-free pointer";
  EXPECT_EQ(stored_text(1, "X9A2"), "Surub");
  EXPECT_EQ(stored_text(1, "X9M1"), "Nota veche, scrisa pe larg");
  EXPECT_FALSE(std::filesystem::exists(vd::catalog_path(vd::catalog_entry("jrn")) + vd::sal::transaction_name() + ".JUR"));
  // Accepted by the formula, the same window saves.
  keys("Enter Ctrl-Y \"Nou\" Enter Ctrl-Y \"15\" Enter Ctrl-Y \"Scurta\"");
  then_afresh({"Ctrl-W"});
  run("SAL_EDIT(1, '02')");
  EXPECT_EQ(stored_text(1, "X9A2"), "NOU");
  EXPECT_DOUBLE_EQ(stored(1, "X9N2").n(), 18.52);
  EXPECT_EQ(stored_text(1, "X9M1").substr(0, 6), "Scurta");
}

TEST_F(RecordEdit, MessageFieldsGradeTheRecord) {
  // "**": an error, the form is read again; no asterisk: an error with
  // "*** " before it, read again; "*": a warning, the save goes on.
  keys("Enter Enter Ctrl-Y \"6000\" Up");
  then({"Ctrl-W", "Enter", "Down Down Ctrl-Y \"-5\" Up", "Ctrl-W", "Enter", "Down Down Ctrl-Y \"600\" Up", "Ctrl-W",
        "Enter", "Enter"});
  run("SAL_EDIT(1, '01')");
  const size_t error = seen_.find("** Cantitate prea mare"), without = seen_.find("*** negativa"),
               warning = seen_.find("* Cantitate mare");
  ASSERT_NE(error, std::string::npos) << seen_;
  ASSERT_NE(without, std::string::npos) << seen_;
  ASSERT_NE(warning, std::string::npos) << seen_;
  EXPECT_LT(error, without);
  EXPECT_LT(without, warning);
  EXPECT_DOUBLE_EQ(stored(1, "X9N1").n(), 600);
  EXPECT_EQ(stored(1, "NB_UPD").n(), 1);
}

TEST_F(RecordEdit, TheBeforeFormCommandPreparesTheRecord) {
  append_row("gcmd", {{"COD", Value("X9A02")}, {"NUME", Value("Pregatire")}, {"DESCH", Value(true)},
                      {"CMD", Value("X9A2 := 'DIN COMANDA'")}});
  then({"Esc"});
  run("SAL_VIEW('02')");
  EXPECT_NE(seen_.find(": DIN COMANDA"), std::string::npos) << seen_;
  then_afresh({"Esc"});
  run("SAL_VIEW('01')");
  EXPECT_NE(seen_.find(": SURUB"), std::string::npos) << "no command for window 01\n" << seen_;
}

TEST_F(RecordEdit, AnUnfinishedJournalRefusesTheSave) {
  const std::string journal = vd::catalog_path(vd::catalog_entry("jrn")) + vd::sal::transaction_name() + ".JUR";
  { std::ofstream(journal) << "ramas"; }
  keys("Enter Ctrl-Y \"Nou\" Up");
  then({"Ctrl-W", "Ctrl-W", "Enter"});
  run("SAL_EDIT(1, '02')");
  EXPECT_NE(seen_.find("Tranzactia " + vd::sal::transaction_name() + " neterminata ! MODIFICARE ABANDONATA"),
            std::string::npos) << seen_;
  EXPECT_EQ(stored_text(1, "X9A2"), "Surub");
  EXPECT_EQ(stored(1, "NB_UPD").n(), 0);
}

TEST_F(RecordEdit, TheOwnKeyOfABuiltInListIsNotEdited) {
  // The period's code is the periods list's own key: shown only, the
  // edit starts on the name.
  define(periods());
  keys("Ctrl-Y \"Luna intai\"");
  then({"Ctrl-W", "Enter"});
  run("SAL_EDIT(1, '01')");
  EXPECT_EQ(stored_text(1, "L_00"), "2024.01");
  EXPECT_EQ(stored_text(1, "L_01"), "LUNA INTAI");
}

TEST_F(RecordEdit, AnUndefinedWindowEndsTheProgram) {
  expect_end_ = true;
  run("SAL_VIEW('07')");
  EXPECT_EQ(ended_, "fereastra de articol nedefinita: 07");
}

TEST_F(RecordEdit, EditingGoesOnWhileTheCyclingKeyStaysTheSame) {
  // Mode 2 moves to the next record while the cycling key (the first
  // letter of the code) keeps its value; a third record of another letter
  // ends it.
  add_record({{"X9A1", Value("B1")}, {"X9A2", Value("Cui")}, {"X9N1", Value::num(1, 2)}});
  ASSERT_TRUE(table()->go_to(1).ok());
  keys("Enter Enter Ctrl-Y \"11\" Up");
  then({"Ctrl-W", "Enter", "Enter Enter Ctrl-Y \"22\" Up", "Ctrl-W", "Enter", "Enter"});
  run("SAL_EDIT(2, '01')");
  EXPECT_DOUBLE_EQ(stored(1, "X9N1").n(), 11);
  EXPECT_DOUBLE_EQ(stored(2, "X9N1").n(), 22);
  EXPECT_DOUBLE_EQ(stored(3, "X9N1").n(), 1) << "another cycling key";
  EXPECT_EQ(seen_.find(": B1"), std::string::npos) << "no form for it\n" << seen_;
  EXPECT_NE(seen_.find(": A2"), std::string::npos);
}

#ifdef RECORD_STATION
TEST_F(RecordEdit, ARecordChangedByAnotherStationMeanwhileIsRefused) {
  CommandStation other(RECORD_STATION);
  std::string answer;
  keys("Enter Ctrl-Y \"Al meu\" Up");
  on_idle_ = [&] {
    if (answer.empty()) answer = other("touch " + dir_ + "X9 1 SX9A2 ALTUL");
  };
  then({"Ctrl-W", "Enter", "Enter"});
  run("SAL_EDIT(1, '01')");
  EXPECT_EQ(answer, "OK");
  EXPECT_NE(seen_.find("Modificari de alt utilizator. MODIFICARE ABANDONATA !"), std::string::npos) << seen_;
  EXPECT_EQ(stored_text(1, "X9A2"), "ALTUL");
  EXPECT_EQ(stored(1, "NB_UPD").n(), 1);
}
#endif

}  // namespace
}  // namespace vdtest
