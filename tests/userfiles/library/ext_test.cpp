// Outside tables from formulas: reading into the caller's names, writing,
// appending, testing, deleting and copying out, and the wrong arguments
// that end the program.
#include "tests/support/refusing_gate.h"
#include "tests/userfiles/library/library_fixture.h"

namespace vdtest {
namespace {

class ExtTest : public LibraryTest {
 protected:
  // ext5 gets two rows keyed 0002 with 0001 between them, so record order differs from key order.
  // ext6 has no key. XDEN and XVAL are made public so the formulas can assign them by name.
  void SetUp() override {
    LibraryTest::SetUp();
    if (HasFatalFailure()) return;
    outside_row("ext5", "0002", "Doi", 2);
    outside_row("ext5", "0001", "Unu", 1);
    outside_row("ext5", "0002", "Doi bis", 22);
    outside_row("ext6", "A", "Fara cheie", 5);
    rt().make_public("XDEN");
    rt().make_public("XVAL");
  }
};

TEST_F(ExtTest, ReadsByKeyOrConditionIntoTheCallersNames) {
  // The quoted key finds Unu, whose VAL is 1. Each pair assigns its evaluated expression to the
  // named variable, and the result is the last pair's value, 1 * 10 = 10.
  EXPECT_EQ(eval("EXT_CIT('ext5', \"'0001'\", {{'XDEN', 'DEN'}, {'XVAL', 'VAL*10'}})").n(), 10);
  EXPECT_EQ(vd::nl::rtrim(vd::nl::var_text("XDEN")), "Unu");
  // A condition in place of a quoted key finds the record that meets it: only Doi bis has VAL 22 >
  // 20. The padded DEN is cut to its seven letters.
  EXPECT_EQ(eval("EXT_CIT('ext5', 'VAL > 20', 'XDEN', 'DEN')").str().substr(0, 7), "Doi bis");
  EXPECT_EQ(vd::nl::rtrim(vd::nl::var_text("XDEN")), "Doi bis");
  // The current record is kept when it meets the condition.
  EXPECT_EQ(vd::nl::rtrim(eval("EXT_CIT('ext5', \"COD = '0002'\", {{, 'DEN'}})").str()), "Doi bis");
  // A condition on a table without a key works; a key missing gives the empty values.
  EXPECT_EQ(vd::nl::rtrim(eval("EXT_CIT('ext6', \"COD = 'A'\", {{'XDEN', 'DEN'}})").str()), "Fara cheie");
  // A key that matches nothing gives 0 for a numeric expression and an empty text for DEN.
  EXPECT_EQ(eval("EXT_CIT('ext5', \"'0009'\", {{'XVAL', 'VAL'}})").n(), 0);
  EXPECT_EQ(vd::nl::rtrim(eval("EXT_CIT('ext5', \"'0009'\", 'XDEN', 'DEN')").str()), "");
  // A name that is a field of the caller's table gets the value there.
  add(k7_row("0010", " ", "A", "Zece", 10));
  // The new K7 record is locked so that a read naming its field SK7B can write into it.
  ASSERT_TRUE(vd::H_RECLOCK());
  {
    // RefusingGate records each change made outside an update, so an empty list shows the write
    // went through one.
    const RefusingGate gate;
    (void)eval("EXT_CIT('ext5', \"'0001'\", 'SK7B', 'DEN')");
    EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "written inside an update";
  }
  vd::H_UNLOCK();
  // The value read from ext5 reached the K7B column of the current record.
  EXPECT_EQ(stored_text(table()->recno(), "K7B"), "Unu");
}

TEST_F(ExtTest, WritesAppendsAndTells) {
  const RefusingGate gate;
  // A key, or a condition on the unkeyed ext6, tests for a record without reading it.
  EXPECT_TRUE(eval("EXT_EXISTA('ext5', \"'0001'\")").logical());
  EXPECT_FALSE(eval("EXT_EXISTA('ext5', \"'0009'\")").logical());
  EXPECT_TRUE(eval("EXT_EXISTA('ext6', 'VAL = 5')").logical());
  // With XVAL at 7, the write stores 14 in VAL of record 0001.
  rt().assign("XVAL", V::num(7));
  EXPECT_TRUE(eval("EXT_SCR('ext5', \"'0001'\", {{'DEN', \"'Nou'\"}, {'VAL', 'XVAL * 2'}})").logical());
  // A missing key writes nothing and returns false.
  EXPECT_FALSE(eval("EXT_SCR('ext5', \"'0009'\", 'DEN', \"'X'\")").logical());
  // An append naming only COD leaves DEN empty and VAL 0, shown as "0003  0".
  EXPECT_TRUE(eval("EXT_ADAUGA('ext5', 'COD', \"'0003'\")").logical());
  EXPECT_TRUE(eval("EXT_ADAUGA('ext6', {{'COD', \"'B'\"}, {'VAL', '3'}})").logical());
  // Rows come in record order, so the rewritten 0001 is second.
  EXPECT_EQ(outside_rows("ext5"), (std::vector<std::string>{"0002 Doi 2", "0001 Nou 14", "0002 Doi bis 22", "0003  0"}));
  EXPECT_EQ(outside_rows("ext6"), (std::vector<std::string>{"A Fara cheie 5", "B  3"}));
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
}

TEST_F(ExtTest, DeletesByKeyByConditionOrEverything) {
  const RefusingGate gate;
  // A key deletes every record it matches, both rows of 0002; the * marks a deleted row.
  EXPECT_TRUE(eval("EXT_STERGERE('ext5', \"'0002'\")").logical()) << "every record of the key";
  EXPECT_EQ(outside_rows("ext5"), (std::vector<std::string>{"*0002 Doi 2", "0001 Unu 1", "*0002 Doi bis 22"}));
  EXPECT_FALSE(eval("EXT_STERGERE('ext5', \"'0002'\")").logical()) << "nothing left to delete";
  EXPECT_TRUE(eval("EXT_STERGERE('ext5', 'VAL = 1')").logical());
  // Without a key or condition every record is deleted, and it stays in the table marked.
  EXPECT_TRUE(eval("EXT_STERGERE('ext6')").logical());
  EXPECT_EQ(outside_rows("ext6"), (std::vector<std::string>{"*A Fara cheie 5"}))
      << "opened exclusively here, every record deleted: a zap no roll-back could undo";
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
}

TEST_F(ExtTest, CopiesTheCurrentFilesRecordsOutAndKeepsItsRecord) {
  add(k7_row("0010", " ", "A", "Zece", 10));
  add(k7_row("0020", " ", "B", "Doua zeci", 20));
  add(k7_row("0030", " ", "A", "Trei zeci", 30));
  // Record 2 is made current so the test can check that the copy puts it back.
  ASSERT_TRUE(table()->go_to(2).ok());
  const RefusingGate gate;
  // Only the K7G = 'A' rows, 0010 and 0030, are copied, and VAL = K7N / 10 turns 10 and 30 into 1
  // and 3. The final .T. first empties ext6, so A is left marked.
  EXPECT_TRUE(eval("EXT_COPIERE('ext6', \"K7G = 'A'\", {{'COD', 'K7A'}, {'DEN', 'K7B'}, {'VAL', 'K7N / 10'}}, .T.)").logical());
  EXPECT_EQ(outside_rows("ext6"), (std::vector<std::string>{"*A Fara cheie 5", "0010 Zece 1", "0030 Trei zeci 3"}));
  EXPECT_EQ(table()->recno(), 2u);
  // Without .T. the three K7 rows go after the three already there, six in all with the deleted A.
  EXPECT_TRUE(eval("EXT_COPIERE('ext6', '', 'COD', 'K7A')").logical()) << "added after what is there";
  EXPECT_EQ(outside_rows("ext6").size(), 6u);
  EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{}) << "every write inside an update";
}

// A value the outside table refuses halfway through a copy takes back what
// the copy wrote before it, the emptying too.
TEST_F(ExtTest, ACopyWithARefusedValueIsTakenBackWhole) {
  add(k7_row("0010", " ", "A", "Zece", 10));
  add(k7_row("0030", " ", "A", "Trei zeci", 30));
  // The two Enter keys answer the messages the refused write raises.
  then({"Enter", "Enter"});
  // 0010 copies with VAL 10, but for 0030 the value 1000000 is too wide for VAL, so the copy
  // fails.
  EXPECT_FALSE(eval("EXT_COPIERE('ext6', '', {{'COD', 'K7A'}, {'VAL', \"IIF(K7A = '0030', 1000000, K7N)\"}}, .T.)").logical());
  EXPECT_NE(seen_.find("Eroare de disc"), std::string::npos) << "1000000 is too wide for VAL\n" << seen_;
  std::vector<std::string> live;
  // Deleted rows are skipped. Only A is live, so the emptying and the 0010 row were taken back.
  for (const std::string& r : outside_rows("ext6"))
    if (r[0] != '*') live.push_back(r);
  EXPECT_EQ(live, (std::vector<std::string>{"A Fara cheie 5"}));
  // No transaction is left open after the take-back.
  EXPECT_EQ(vd::current_transaction(), "");
}

TEST_F(ExtTest, WrongArgumentsEndTheProgramWithTheFunctionsMessage) {
  const struct {
    const char* call;
    const char* message;
  } cases[] = {
      {"EXT_CIT('nuexista', \"'1'\", 'A', 'B')", "fisier inexistent nuexista"},
      {"EXT_CIT('ext5', 5, 'XDEN', 'DEN')", "parametru cheie/conditie din ext_cit() !"},
      {"EXT_CIT('ext5', 'COD =', 'XDEN', 'DEN')", "parametru cheie/conditie din ext_cit() !"},
      {"EXT_CIT('ext5', \"'1'\", 5)", "lista de parametri incorecta pentru functia ext_cit() !"},
      {"EXT_CIT('ext5', \"'1'\", {{'XDEN'}})", "lista de parametri incorecta pentru functia ext_cit() !"},
      {"EXT_CIT('ext6', \"'A'\", 'XDEN', 'DEN')", "cheie eronata sau fisier extern fara index !"},
      {"EXT_CIT('ext5', '{1}', 'XDEN', 'DEN')", "cheie eronata sau fisier extern fara index !"},
      {"EXT_SCR('ext5', 1, 'DEN', '1')", "parametru cheie/conditie din ext_scr() !"},
      {"EXT_SCR('ext5', \"'0001'\", {'DEN'})", "lista de parametri incorecta pentru functia ext_scr() !"},
      {"EXT_SCR('ext5', \"'0001'\", 'NUEXISTA', '1')", "Cimpul NUEXISTA nu exista in fisierul Extern 5"},
      {"EXT_EXISTA('ext5', .T.)", "parametru cheie/conditie din ext_exista() !"},
      {"EXT_ADAUGA('ext5', 3)", "lista de parametri incorecta pentru functia ext_adauga() !"},
      {"EXT_ADAUGA('ext6', {{'COD', \"'Z'\"}, {'NUEXISTA', '1'}})", "Cimpul NUEXISTA nu exista in fisierul Extern 6"},
      {"EXT_STERGERE('ext5', 'COD ==')", "parametru cheie/conditie din ext_stergere() !"},
      {"EXT_COPIERE('ext6', 3, 'COD', 'K7A')", "parametru conditie din ext_copiere() !"},
      {"EXT_COPIERE('ext6', '', 3)", "lista de parametri incorecta pentru functia ext_copiere() !"},
      {"EXT_FIS_ADAUGARE('ext5', 3, 'K7A', 'COD')", "parametru conditie din ext_fis_adaugare() !"},
      {"EXT_FIS_ADAUGARE('ext5', '', 7)", "lista de parametri incorecta pentru functia ext_fis_adaugare !"},
      {"EXT_FIS_ADAUGARE('ext5', '', 'NUCOD', 'COD')", "lista de parametri incorecta pentru functia ext_fis_adaugare !"},
      {"EXT_FIST_ADAUGARE('txt5', 3, 'K7A', '1')", "parametru conditie din ext_fisT_adaugare() !"},
      {"EXT_FIST_ADAUGARE('txt5', '', 7)", "lista de parametri incorecta pentru functia ext_fisT_adaugare !"},
      {"TFLD(';', 1)", "tFLD() nu este apelat din ext_fisT_adaugare()"},
  };
  // Each call must end the program with its function's own message.
  for (const auto& c : cases) EXPECT_EQ(end_of(c.call), c.message) << c.call;
  // Even the EXT_ADAUGA case refused at its second field appends nothing to ext6.
  EXPECT_EQ(outside_rows("ext6"), (std::vector<std::string>{"A Fara cheie 5"})) << "no half-filled record appended";
}

}  // namespace
}  // namespace vdtest
