// Deleting cash documents: frozen sheets, balances and validated documents
// are refused; a confirmed delete goes, and deleting a balance reopens its
// sheet.
#include "framework/data/journal_gate.h"
#include "tests/payments/inc_fixture.h"

namespace vd::inctest {
namespace {

using IncDeleteTest = IncTest;

// Scans the inc table from the top in order 1 and returns true at the first undeleted record with
// the journal's key, the sheet and the wanted kind; for a balance (TIPIP "S") the number is not
// compared, so any live balance of the sheet counts.
bool live_record(const char* j, const char* sheet, const char* number, bool balance) {
  dbf::Table* t = areas().table(areas().area_of("inc"));
  (void)t->set_order(1);
  // A failed skip ends the scan like the end of file does, so the record then reads as gone.
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value jr, sh, nr, kind;
    (void)t->get("NRJUR", &jr);
    (void)t->get("NRFILA", &sh);
    (void)t->get("NRDOC", &nr);
    (void)t->get("TIPIP", &kind);
    if (!t->deleted() && jr.str() == tjur_key(j) && sh.str() == sheet && (kind.str() == "S") == balance &&
        (balance || xb::text::trim(nr.str()) == number))
      return true;
  }
  return false;
}

TEST_F(IncDeleteTest, RefusalsComeBeforeTheQuestion) {
  // The "V  " document 000003 on the open sheet 260002 is the one the validated row tries to
  // delete.
  add_cash({"MIC", "260002", day(2026, 3, 6), "I", "INCN ", "000003", 0, 70, "   ", "V  "});
  struct Row {
    const char *name, *sheet, *number;
    bool balance;
    const char *answer, *message;
    bool kept;
  };
  const std::vector<Row> rows = {
      {"balance followed by a closed sheet", "260000", "", true, "", "Fila urmatoare este inchisa, STERGERE INTERZISA !",
       true},
      {"document of a closed sheet", "260001", "000001", false, "", "Fila este inchisa, STERGERE INTERZISA !", true},
      {"validated document", "260002", "000003", false, "", "Incasare validata, STERGERE INTERZISA !", true},
      {"answered no", "260002", "000002", false, "\"N\"", "Stergeti ?", true},
      {"answered yes", "260002", "000002", false, "\"D\"", "Stergeti ?", false},
  };
  // The refusal rows give an empty answer because the question is never reached; kept says whether
  // the record must still be live afterwards.
  for (const Row& r : rows) {
    ASSERT_TRUE(r.balance ? stand_on_balance("MIC", r.sheet) : stand_on("MIC", r.sheet, r.number)) << r.name;
    run("INC_DELETE()", {r.answer});
    EXPECT_TRUE(saw(r.message)) << r.name << seen_;
    EXPECT_EQ(live_record("MIC", r.sheet, r.number, r.balance), r.kept) << r.name;
  }
}

// A balance before the archive date stays; once after it, deleting it
// reopens the sheet.
TEST_F(IncDeleteTest, DeletingABalanceReopensItsSheet) {
  // On 3 March the balance of 260001 is refused as archived; on 2 March the same "D" deletes it,
  // and 260000's balance stays.
  rt().assign("DATAARHIVA", Value(day(2026, 3, 3)));
  ASSERT_TRUE(stand_on_balance("MIC", "260001"));
  run("INC_DELETE()", {"\"D\""});
  EXPECT_TRUE(saw("Data <= data arhiva. STERGERE INTERZISA !")) << seen_;
  EXPECT_TRUE(INC_EXSOLD("MIC", "260001"));
  rt().assign("DATAARHIVA", Value(day(2026, 3, 2)));
  ASSERT_TRUE(stand_on_balance("MIC", "260001"));
  run("INC_DELETE()", {"\"D\""});
  EXPECT_FALSE(INC_EXSOLD("MIC", "260001"));
  EXPECT_TRUE(INC_EXSOLD("MIC", "260000"));
}

// Another station's save between the question and the lock abandons the
// delete: the save lands while the real form stands under the question.
TEST_F(IncDeleteTest, AChangeByAnotherUserAbandonsTheDelete) {
  ASSERT_TRUE(stand_on("MIC", "260002", "000002"));
  bool saved = false;
  seen_.clear();
  // At each idle screen the hook waits for "Stergeti ?"; a failed lock returns before saved is
  // set, so the change is tried again at the next idle.
  vdtest::give_steps(*vb_, {"\"D\""}, [&] {
    const std::string s = screen();
    seen_ += s;
    if (saved || s.find("Stergeti ?") == std::string::npos) return;
    dbf::Table* t = inc();
    {
      vd::gate::Unjournaled seeding("another station's change, made straight in the files");
      if (!H_RECLOCK()) return;
      (void)t->put("NB_UPD", Value::num(7));
      (void)t->commit();
      H_UNLOCK();
    }
    saved = true;
  }, nullptr);
  (void)rt().eval("INC_DELETE()");
  vdtest::end_steps(*vb_);
  // The hook captures locals by reference, so it is cleared before they go out of scope.
  vb_->set_idle_hook(nullptr);
  EXPECT_TRUE(saved) << seen_;
  EXPECT_TRUE(saw("STERGERE INCASARE / ")) << seen_;
  EXPECT_TRUE(saw("Modificari de alt Utilizator. STERGERE ABANDONATA !")) << seen_;
  EXPECT_TRUE(live_record("MIC", "260002", "000002", false));
}

}  // namespace
}  // namespace vd::inctest
