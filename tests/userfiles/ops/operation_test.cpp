// The operations of a kind: the run over the whole file with its per-record
// formulas, the count of records left with messages, and one operation on
// the current record.
#include "tests/support/process.h"
#include "tests/support/refusing_gate.h"
#include "tests/support/source_dir.h"
#include "tests/userfiles/ops/ops_fixture.h"

namespace vdtest {
namespace {

using xb::Value;

// Kind X6 has three records with values 4, 7 and 1. X603 holds each record's code, which the
// progress display shows.
KindDef doubled() {
  KindDef k{"X6", "Dublari test", "Dublare", {}, {}};
  k.fields = {{"X6A1", 'C', 6, 0, "Cod", "M"},
              {"X6N1", 'N', 8, 2, "Valoare", "M"},
              {"X603", 'C', 6, 0, "Progres", "M"},
              {"X6Z1", 'C', 30, 0, "Mesaj", "M"}};
  k.windows = {WindowDef{}};
  auto row = [](const char* a, double n) { return Row{{"X6A1", Value(a)}, {"X6N1", Value::num(n, 8, 2)}, {"X603", Value(a)}}; };
  k.records = {row("A", 4), row("B", 7), row("C", 1)};
  return k;
}

// SetUp reuses one OperationDef for several rows, so each later row inherits what the earlier ones
// set. Operations 03 through 05 keep 01's formulas, 04 and 05 keep 03's explanation, and 05 keeps
// 04's filter on code 'B'.
class Operation : public OpsTest<doubled> {
 protected:
  void SetUp() override {
    OpsTest::SetUp();
    if (HasFatalFailure()) return;
    OperationDef o{"X6"};
    // Slot 1 runs before the records and slot 6 after them. Slots 2 and 3 run per record, in
    // order, and the message formula sees the doubled value.
    o.oper = {"X6_START := 'pornit'", "X6N1 := X6N1 * 2", "X6Z1 := IIF(X6N1 > 10, '** mare', '')",
              "", "", "X6_END := X6_START + ' gata'"};
    add_operation(o);
    o.nr = "02", o.letters = "-R", o.name = "Doar citire";
    add_operation(o);
    // An empty letters string makes operation 03 ask before running, showing EXPL1.
    o.nr = "03", o.letters = "", o.name = "Cu intrebare", o.expl1 = "Dubleaza valorile";
    add_operation(o);
    o.nr = "04", o.letters = "-", o.name = "Filtrata", o.filc = "X6A1", o.filv = "'B'";
    add_operation(o);
    // 05 swaps the start formula for an export and clears the end formula, but keeps the filter on
    // 'B'.
    o.nr = "05", o.oper[0] = "OPEXPORT('')", o.oper[5] = "";
    add_operation(o);
    // The initial operation sits under ORD "0" and has only a per-record formula adding 1.
    OperationDef initial{"X6", "0", "01", "Initializare", ""};
    initial.oper = {"", "X6N1 := X6N1 + 1"};
    add_operation(initial);
    // The start and end formulas assign these names, so they are made public and can be read after
    // the run.
    for (const char* name : {"X6_START", "X6_END"}) rt().make_public(name);
  }
  // OP_SAL's variables around one run.
  void operation(const std::string& nr, const std::string& call, const char* letter = "O") {
    xb::Runtime::PrivateScope scope(rt());
    rt().make_private("X_OPER", Value(letter));
    rt().make_private("X_NROPER", Value(nr));
    rt().make_private("X_ARTCALC", Value(true));
    vd::AliasGuard tfl({"tfl"}, "SR");
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    // The file window's opening locks the file for an operation.
    if (call.rfind("SAL_OPERATIE", 0) == 0 || call.rfind("SAL_CALCN", 0) == 0) {
      ASSERT_TRUE(vd::H_FILLOCK());
    }
    run(call);
    (void)vd::nl::areas().select(vd::sal::X_FIL());
    vd::H_UNLOCK();
  }
  // Reads X6N1 as stored for records 1 to 3.
  std::vector<double> values() {
    std::vector<double> out;
    for (uint32_t r = 1; r <= 3; ++r) out.push_back(stored(r, "X6N1").n());
    return out;
  }
};

TEST_F(Operation, RunsItsFormulasOverEveryRecordAndCountsTheMessages) {
  then({"Enter"});
  operation("01", "SAL_OPERATIE('O', '01', .T.)");
  // Every value is doubled: 4, 7 and 1 become 8, 14 and 2.
  EXPECT_EQ(values(), (std::vector<double>{8, 14, 2}));
  EXPECT_EQ(stored_text(2, "X6Z1"), "** mare") << "each formula sees what the one before wrote";
  EXPECT_EQ(var("X6_END").str(), "pornit gata") << "start and end formulas";
  // Only B's 14 exceeds 10, so exactly one record is counted with a message.
  EXPECT_NE(seen_.find("Nr. articole cu erori/avertismente in Dublari test:   1"), std::string::npos) << seen_;
  // Record 1 was written by two formulas, the doubling and the message.
  EXPECT_EQ(stored(1, "NB_UPD").n(), 2) << "written once per formula";
  EXPECT_NE(seen_.find("\xB3 Progres             : C"), std::string::npos) << "the last record's progress\n" << seen_;
}

TEST_F(Operation, AReadOnlyOperationNeverWrites) {
  // Letters "-R" skip every record write, yet the start and end formulas still run.
  operation("02", "SAL_OPERATIE('O', '02', .T.)");
  EXPECT_EQ(values(), (std::vector<double>{4, 7, 1}));
  EXPECT_EQ(stored(1, "NB_UPD").n(), 0);
  EXPECT_EQ(var("X6_END").str(), "pornit gata");
}

TEST_F(Operation, UnattendedRunsCollectTheCountsAndTheFilterLimitsTheRecords) {
  rt().make_public("APELBAT");
  rt().make_public("APELBATERR");
  rt().assign("APELBAT", Value(true));
  rt().assign("APELBATERR", Value::array());
  // The filter on 'B' doubles only 7 to 14. The unattended run appends one entry {prefix, name,
  // count} to APELBATERR instead of showing the count.
  operation("04", "SAL_OPERATIE('O', '04', .T.)");
  EXPECT_EQ(values(), (std::vector<double>{4, 14, 1})) << "only B";
  const Value errs = var("APELBATERR");
  ASSERT_EQ(errs.arr().size(), 1u);
  EXPECT_EQ(errs.arr()[0].arr()[0].str(), "X6");
  EXPECT_EQ(errs.arr()[0].arr()[1].str(), "Dublari test");
  EXPECT_EQ(errs.arr()[0].arr()[2].n(), 1);
}

TEST_F(Operation, AnExportRunInTheStartFormulaLeavesTheFilterToTheRecords) {
  then({"Enter", "Enter"});
  // Two Enters answer the export's prompts in the start formula. The run then still applies the
  // operation's own filter.
  operation("05", "SAL_OPERATIE('O', '05', .T.)");
  EXPECT_EQ(values(), (std::vector<double>{4, 14, 1})) << "only B, after the export dropped its own filter";
}

TEST_F(Operation, AnInitialOperationIsNeverAsked) {
  // No keys are queued, so a prompt would stop the run. The run adds 1 to each value: 5, 8, 2.
  operation("01", "SAL_OPERATIE('I', '01', .F.)", "I");
  EXPECT_EQ(values(), (std::vector<double>{5, 8, 2}));
}

TEST_F(Operation, AskedFirstUnlessConfirmedOrMissing) {
  // Esc refuses the question and nothing changes.
  then({"Esc"});
  operation("03", "SAL_OPERATIE('O', '03', .F.)");
  EXPECT_NE(seen_.find("Dubleaza valorile"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Executati ?"), std::string::npos);
  EXPECT_EQ(values(), (std::vector<double>{4, 7, 1})) << "refused";
  // Enter alone takes the default answer, which also refuses.
  then_afresh({"Enter"});
  operation("03", "SAL_OPERATIE('O', '03', .F.)");
  EXPECT_EQ(values(), (std::vector<double>{4, 7, 1})) << "the default is \" Nu \" without D";
  // Left moves to the other answer, and the run doubles every value.
  then_afresh({"Left Enter", "Enter"});
  operation("03", "SAL_OPERATIE('O', '03', .F.)");
  EXPECT_EQ(values(), (std::vector<double>{8, 14, 2})) << "\" Da \" chosen";
  then_afresh({"Enter"});
  // No operation 09 exists, and that case ends with this message.
  operation("09", "SAL_OPERATIE('O', '09', .T.)");
  EXPECT_NE(seen_.find("Modificari de alt utilizator. Operatie abandonata !"), std::string::npos) << seen_;
}

TEST_F(Operation, OneRecordAtATime) {
  then({"Enter", "Enter"});
  // SAL_CALCA works on the current record, here B, which becomes 14.
  ASSERT_TRUE(table()->go_to(2).ok());
  operation("01", "SAL_CALCA('01', .F.)");
  EXPECT_EQ(values(), (std::vector<double>{4, 14, 1}));
  EXPECT_NE(seen_.find("** mare"), std::string::npos) << "the record's message shown";
  EXPECT_TRUE(table()->locked_records().empty()) << "the record lock is released";
  ASSERT_TRUE(table()->go_to(3).ok());
  // The number 2 finds operation 02 like '02'. It is read-only, so record 3 stays at 1.
  operation("02", "SAL_CALCA(2, .F.)");
  EXPECT_EQ(values(), (std::vector<double>{4, 14, 1})) << "read-only";
  // From a form: its buffer is calculated, the record neither reread nor written.
  xb::Runtime::PrivateScope scope(rt());
  // With .T. the formulas run on the form's buffer: 30 becomes 60 there, and the stored records
  // are untouched.
  vd::sal::create_buffer();
  vd::sal::set_buffer_value("X6N1", Value::num(30, 8, 2));
  operation("01", "SAL_CALCA('01', .T.)");
  EXPECT_EQ(vd::sal::buffer_value("X6N1").n(), 60);
  EXPECT_EQ(values(), (std::vector<double>{4, 14, 1}));
  then_afresh({"Enter"});
  // No operation 07 exists, and the one-record route reports it in capitals.
  operation("07", "SAL_CALCA('07', .F.)");
  EXPECT_NE(seen_.find("Modificari de alt utilizator. OPERATIE ABANDONATA !"), std::string::npos) << seen_;
}

// Under a gate that refuses every change of a shared table made outside an
// update, each road of an operation still writes: it writes inside one.
TEST_F(Operation, EveryRoadWritesInsideAJournaledUpdate) {
  // Each case checks each record's value against before * times + plus. For example, the
  // one-record case doubles only record 2, and the script case sets record 3 to 0 * before + 50.
  const struct {
    const char* what;
    uint32_t at;
    const char* call;
    const char* letter;
    std::vector<double> times, plus;  // each record's value after: before * times + plus
  } cases[] = {
      {"the run over the file", 1, "SAL_OPERATIE('O', '01', .T.)", "O", {2, 2, 2}, {0, 0, 0}},
      {"an initial operation", 1, "SAL_OPERATIE('I', '01', .F.)", "I", {1, 1, 1}, {1, 1, 1}},
      {"one record", 2, "SAL_CALCA('01', .F.)", "O", {1, 2, 1}, {0, 0, 0}},
      {"the per-record run called by a script", 1, "SAL_CALCN()", "O", {2, 2, 2}, {0, 0, 0}},
      {"a script's write of the record read", 3, "(SAL_READ(), X6N1 := 50, SAL_WRITE())", "O", {1, 1, 0}, {0, 0, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<double> before = values();
    // Keys are requeued for each case, because earlier cases may have used them.
    then_afresh({"Enter", "Enter"});
    const RefusingGate gate;
    ASSERT_TRUE(table()->go_to(c.at).ok());
    // The script case reads and writes the record itself, so the test takes the record lock that
    // the script's write needs.
    if (c.call[0] == '(') {
      ASSERT_TRUE(vd::H_RECLOCK());
    }
    operation("01", c.call, c.letter);
    // The gate lists every refused change; an empty list means every route wrote inside an update.
    EXPECT_EQ(RefusingGate::refused(), std::vector<std::string>{});
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(values()[i], before[i] * c.times[i] + c.plus[i]) << "record " << i + 1;
  }
}

// A write the file refuses halfway through a run takes back what the run
// wrote before it: the records stand as they were, and the end formula
// does not run.
TEST_F(Operation, ARunWithARefusedWriteIsTakenBackWhole) {
  OperationDef o{"X6"};
  o.nr = "06";
  // A and B are doubled first. C's 1000000 needs more room than an N 8,2 field (at most 99999.99),
  // so its write fails.
  o.oper = {"X6_START := 'pornit'", "X6N1 := IIF(X6A1 = 'C', 1000000, X6N1 * 2)", "", "", "", "X6_END := 'gata'"};
  add_operation(o);
  // The end variable is cleared, so the later check shows that the end formula did not run.
  rt().assign("X6_END", Value(""));
  then({"Enter", "Enter", "Enter"});
  operation("06", "SAL_OPERATIE('O', '06', .T.)");
  EXPECT_NE(seen_.find("Eroare de disc"), std::string::npos) << "C's value is too wide for its field\n" << seen_;
  EXPECT_EQ(values(), (std::vector<double>{4, 7, 1})) << "A and B, written before C, are back";
  // NB_UPD returning to 0 on every record shows the earlier writes were taken back too.
  for (uint32_t r = 1; r <= 3; ++r) EXPECT_EQ(stored(r, "NB_UPD").n(), 0) << r;
  EXPECT_EQ(var("X6_END").str(), "");
  EXPECT_EQ(vd::current_transaction(), "") << "the update is over";
}

#ifdef RECORD_STATION
// A second process locks the X6 file, so the record lock fails. The keys answer the retry prompt
// so that the operation is abandoned.
TEST_F(Operation, ARecordAnotherStationHoldsIsLeftAlone) {
  CommandStation other(RECORD_STATION);
  ASSERT_EQ(other("flock " + dir_ + "X6"), "OK");
  ASSERT_TRUE(table()->go_to(2).ok());
  then({"Right Enter", "Enter"});
  operation("01", "SAL_CALCA('01', .F.)");
  EXPECT_NE(seen_.find("Incerc sa blochez un articol"), std::string::npos) << seen_;
  EXPECT_EQ(values(), (std::vector<double>{4, 7, 1})) << "abandoned: nothing written";
  // After the other station unlocks, the same call doubles B.
  ASSERT_EQ(other("unlock"), "OK");
  then_afresh({"Enter"});
  operation("01", "SAL_CALCA('01', .F.)");
  EXPECT_EQ(values(), (std::vector<double>{4, 14, 1})) << "free again";
}
#endif

}  // namespace
}  // namespace vdtest
