// The posting run from the screen on the demo month: the form "CONTARE
// AUTOMATA" reached by its registered name runs the posting after its
// checks and the user's agreement; the browse's item "Contare automata"
// shows the buffer the run left; the lock answer holds each step's
// document tables against another station.
#include <filesystem>

#include "documents/cexp/cexp_run_internal.h"
#include "tests/payments/cexp_demo_fixture.h"
#include "tests/support/process.h"
#include "tests/support/source_dir.h"

namespace vdtest {
namespace {

class CexpDemoScreen : public CexpDemoTest {
 protected:
  // An entry of the buffer from before (counter: typed by hand when not 0).
  void add_entry(const char* number, const char* ref, int nb_upd) {
    ASSERT_TRUE(vdinit::add_records(dir_, vd::schema::cexp(),
                                    {{{"AN", xb::Value("29")}, {"LUNA", xb::Value("12")},
                                      {"NRJUR", xb::Value("MVF  ")}, {"NRDOC", xb::Value(number)},
                                      {"REF", xb::Value(ref)}, {"CONTDB", xb::Value("607")},
                                      {"CONTCR", xb::Value("371")}, {"VAL", xb::Value::num(5, 2)},
                                      {"NB_UPD", xb::Value::num(nb_upd)}}})
                    .ok());
  }

  // The last screen kept before the call returned.
  std::string last_screen() const {
    const size_t end = seen_.rfind("---- ");
    if (end == std::string::npos || end == 0) return "";
    const size_t mark = seen_.rfind("---- ", end - 1);
    const size_t begin = mark == std::string::npos ? 0 : seen_.find('\n', mark) + 1;
    return seen_.substr(begin, end - begin);
  }
};

// The whole operation on the screen: the form's defaults and a refusal,
// then the question about the entries typed by hand.
TEST_F(CexpDemoScreen, TheFormRunsThePostingAfterItsChecksAndTheUsersAgreement) {
  ASSERT_NO_FATAL_FAILURE(add_entry("000099", "De mina", 1));
  // The document types and the journals open, as the buffer's browse holds
  // them when it offers the operation.
  ASSERT_TRUE(vd::H_USEALIAS(vd::AliasList{"tdoc", "tjur", "dict"}));
  const std::string log = vd::cexprun::RunLog::path_for_station();
  std::filesystem::remove(log);
  run("CEXP_MARFA()", {"Enter Enter Enter \"NIRC\" Enter Enter Enter", "Space \"MRF\" Enter Enter Enter Enter",
                       "\"N\""});
  for (const char* shown : {"CONTARE AUTOMATA", "CRITERII DE SELECTARE:", "01/01/2030 - 31/01/2030 --> ianuarie 2030",
                            "Blocare actualizare in timpul contarii ? [D/N] : D", "Jurnal necompletat !",
                            "Inregistrarile introduse manual se vor sterge. Continuati ?"})
    EXPECT_TRUE(saw(shown)) << shown << "\n" << tail();
  // Refused: nothing was run.
  EXPECT_EQ(posted_documents(), (std::set<std::string>{"MVF/000099"}));
  EXPECT_FALSE(std::filesystem::exists(log));

  // Agreed: the run replaces the buffer with the receipts of type NIRC
  // (not a whole month of all journals: no month on the entries).  The
  // last hook waits for a key: the progress rows of the form show the
  // totalling and the last entry written.
  ASSERT_NO_FATAL_FAILURE(add_commands({{"CEXP3", "H_INKEY(0)"}}));
  std::string progress;
  run("CEXP_MARFA()", {"Enter Enter \"MRF\" Enter \"NIRC\" Enter Enter Enter", "\"D\"", "Space"},
      [&] { progress = screen(); }, 2);
  for (const char* shown : {"Totalizare", "Jurnal:MRF", "Doc:NIRC /300002", "Data:05/01/30"})
    EXPECT_NE(progress.find(shown), std::string::npos) << shown << "\n" << progress;
  EXPECT_EQ(posted_documents(), (std::set<std::string>{"MRF/300001", "MRF/300002"}));
  for (const Row& r : stored(dir_, vd::schema::cexp())) {
    EXPECT_EQ(xb::text::trim(text_of(r, "AN") + text_of(r, "LUNA")), "");
    EXPECT_EQ(number_of(r, "NB_UPD"), 0);
  }
  // The log listed the receipt not validated and was shown.
  EXPECT_TRUE(saw("MRF  /300003 nu este validata")) << tail();
}

// "Contare automata" in the buffer's browse runs the posting by name; the
// browse then shows the buffer the run left, under the month of its first
// entry.
TEST_F(CexpDemoScreen, ThePostingItemShowsTheNewBuffer) {
  ASSERT_NO_FATAL_FAILURE(add_entry("000099", "Vinzare veche", 0));
  run("OP_CEXP('')", {"Right Right Enter", "Enter Enter Enter Enter Enter Enter"});
  const std::string browse = last_screen();
  EXPECT_NE(browse.find("1. Inregistrari valorice luna: ianuarie 2030"), std::string::npos) << tail();
  EXPECT_NE(browse.find("300001"), std::string::npos) << browse;
  EXPECT_EQ(browse.find("Vinzare veche"), std::string::npos) << browse;
  EXPECT_EQ(posted_documents(), (std::set<std::string>{"MRF/300001", "MRF/300002", "MIBRO/102/01"}));
}

#ifdef DBF_LOCKHELPER
// With the lock answer "D" the document tables are the run's for the length
// of their step: another station cannot lock a document meanwhile, and a
// document another station holds stops the run before anything is posted,
// the later steps not run.
TEST_F(CexpDemoScreen, TheLockAnswerHoldsTheDocumentTablesAgainstAnotherStation) {
  auto& rt = vd::reftest::rt();
  rt.make_public("PROBE");
  rt.assign("PROBE", xb::Value(true));
  // Each receipt line posted waits for a key while PROBE holds.
  ASSERT_NO_FATAL_FAILURE(add_commands({{"CEXP1R", "IIF(PROBE, H_INKEY(0), .T.)"}}));
  vdtest::CommandStation other(DBF_LOCKHELPER);
  ASSERT_EQ(other("open " + dir_ + "TRAN.DBF shared"), "OK");
  std::string during;
  vb_->set_idle_hook([&](con::VirtualBackend& v) {
    if (during.empty()) during = other("rlock 1");
    v.push_script("Space");
  });
  ASSERT_TRUE(run_january("MR", "", "", true).completed);
  vb_->set_idle_hook(nullptr);
  EXPECT_EQ(during.substr(0, 3), "ERR") << during;
  // After the step the documents are free again.
  EXPECT_EQ(other("rlock 1"), "OK");
  EXPECT_EQ(other("unlock"), "OK");
  const std::set<std::string> posted = posted_documents();
  ASSERT_EQ(posted, (std::set<std::string>{"MRF/300001", "MRF/300002"}));

  // The other station holds an invoice: the receipts are posted, then the
  // user is asked, abandons, and the locked run stops; the unlocked one
  // posts every family.
  rt.assign("PROBE", xb::Value(false));
  ASSERT_EQ(other("open " + dir_ + "FAC.DBF shared"), "OK");
  ASSERT_EQ(other("rlock 1"), "OK");
  std::string asked;
  // The lock is tried for ten seconds, then the question comes.
  vb_->set_idle_hook([&](con::VirtualBackend& v) {
    const std::string now = screen();
    if (!asked.empty() || now.find("Abandon") == std::string::npos) {
      v.push_script("Wait 1");
      return;
    }
    asked = now;
    v.push_script("Right Enter");
  });
  const vd::cexprun::Outcome stopped = run_january("", "", "", true);
  vb_->set_idle_hook(nullptr);
  EXPECT_FALSE(stopped.completed);
  EXPECT_NE(asked.find("Reluare"), std::string::npos) << asked;
  const std::string log = vd::test::slurp(stopped.log);
  EXPECT_NE(log.find("MRF  /300003 nu este validata"), std::string::npos) << log;
  EXPECT_EQ(log.find("Contare iesiri"), std::string::npos) << log;
  EXPECT_EQ(log.find("Contare incasari/plati"), std::string::npos) << log;
  EXPECT_EQ(posted_documents(), posted);

  const vd::cexprun::Outcome free = run_january("", "", "", false);
  EXPECT_TRUE(free.completed);
  EXPECT_NE(vd::test::slurp(free.log).find("Contare iesiri"), std::string::npos);
  EXPECT_EQ(posted_documents(), (std::set<std::string>{"MRF/300001", "MRF/300002", "MIBRO/102/01"}));
  EXPECT_EQ(other("unlock"), "OK");
}
#endif

}  // namespace
}  // namespace vdtest
