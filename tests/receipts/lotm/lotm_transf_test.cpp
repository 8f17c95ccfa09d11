// The transfer of part of a lot to another stock location: the window
// driven with keys, the quantities and counters it leaves, its journal
// and log entries, and every refusal leaving the lots as they were.
#include <sys/wait.h>
#include <unistd.h>

#include "framework/data/hlog.h"
#include "framework/data/journal_gate.h"
#include "receipts/lotm/lotm_transf.h"
#include "receipts/lotm/lotm_transf_internal.h"
#include "tests/receipts/lotm/lotm_transf_fixture.h"

namespace vd::lotmtest {
namespace {

using namespace lotm_transf;

// Fixture helpers that read one lot field at a time, so each case states a lot's quantity and
// counter by receipt number, article and location.
class LotTransferTest : public LotmTransfTest {
 protected:
  // Runs the transfer from the lot with keys; later waits get Esc.
  void transfer(const char* nrtran, const char* codmat, const char* gest, std::vector<std::string> keys) {
    open_lots();
    on_lot(nrtran, codmat, gest);
    then(std::move(keys));
    EXPECT_TRUE(LOTM_TRANSF());
    // Clears the idle hook once the run returns, so the queued keys and the Esc answers stop
    // feeding waits outside this call.
    vb_->set_idle_hook(nullptr);
  }
  double received(const char* nrtran, const char* codmat, const char* gest) {
    Value v = lot_field(nrtran, codmat, gest, "STOCI");
    // A field that is not a number comes back as -1, which no case expects, so a missing lot fails
    // the comparison.
    return v.is_number() ? v.n() : -1;
  }
  int counter(const char* nrtran, const char* codmat, const char* gest) {
    Value v = lot_field(nrtran, codmat, gest, "NB_UPD");
    return v.is_number() ? static_cast<int>(v.n()) : -1;
  }
  // The journal file stays on disk only while a transaction is unfinished; a finished save and a
  // rolled-back one must both leave it removed.
  bool journal_left() { return std::filesystem::exists(dir_ + "JURNAL/JURMARFA.JUR"); }
};

TEST_F(LotTransferTest, ThreeOfTenIssuedFourGoToTheLotAlreadyThere) {
  // Target M1, quantity 3, answer D to "Salvati ?". D1 goes from 10 to 7 and M1 from 2 to 5. Both
  // lot counters go from 7 to 8, and the receipt's counter from 5 to 6.
  transfer("000001", "A001", "D1", {"\"M1\" Enter", "\"3\" Enter", "\"D\""});
  EXPECT_NE(seen_.find("TRANSFER LOT"), std::string::npos) << seen_;
  EXPECT_NE(seen_.find("Salvati ?"), std::string::npos) << seen_;
  EXPECT_EQ(received("000001", "A001", "D1"), 7);
  EXPECT_EQ(received("000001", "A001", "M1"), 5);
  EXPECT_EQ(counter("000001", "A001", "D1"), 8);
  EXPECT_EQ(counter("000001", "A001", "M1"), 8);
  // The receipt now spans two locations: its own is emptied, its counter
  // moves on.
  EXPECT_EQ(xb::text::rtrim(receipt_field("000001", "GEST").str()), "");
  EXPECT_EQ(receipt_field("000001", "NB_UPD").n(), 6);
  EXPECT_FALSE(journal_left());
  EXPECT_EQ(log_entries(), std::vector<std::string>{"lotm/E/>/Transfer intre gestiuni"});
}

// "Transfer" of the stock-lot register moves from the lot under the cursor
// (the first of the article order).
TEST_F(LotTransferTest, TheRegistersMenuTransfersTheCurrentLot) {
  // The register needs X_INTSTOC set to "S" before LOTM_ALL runs, and the three Rights move the
  // bar to its transfer item.
  open_lots();
  rt().make_public("X_INTSTOC");
  rt().assign("X_INTSTOC", Value("S"));
  then({"Right Right Right Enter", "\"M1\" Enter", "\"3\" Enter", "\"D\""});
  EXPECT_TRUE(rt().eval("LOTM_ALL('')").logical());
  vb_->set_idle_hook(nullptr);
  EXPECT_EQ(received("000001", "A001", "D1"), 7);
  EXPECT_EQ(received("000001", "A001", "M1"), 5);
}

TEST_F(LotTransferTest, AMissingTargetLotIsCreatedAsACopyOfTheSource) {
  // Receipt 000002 has no M1 lot for C001, so one is created: 4 minus 1.5 leaves 2.5 at D1. The
  // new lot copies PLIV and OBS, but IESIRI, CIST and its counter start at 0.
  transfer("000002", "C001", "D1", {"\"M1\" Enter", "\"1.5\" Enter", "\"D\""});
  EXPECT_EQ(received("000002", "C001", "D1"), 2.5);
  EXPECT_EQ(received("000002", "C001", "M1"), 1.5);
  EXPECT_EQ(lot_field("000002", "C001", "M1", "IESIRI").n(), 0);
  EXPECT_EQ(lot_field("000002", "C001", "M1", "CIST").n(), 0);
  EXPECT_EQ(lot_field("000002", "C001", "M1", "NB_UPD").n(), 0);
  EXPECT_EQ(lot_field("000002", "C001", "M1", "PLIV").n(), 100);
  EXPECT_EQ(xb::text::rtrim(lot_field("000002", "C001", "M1", "OBS").str()), "obs C001");
  EXPECT_EQ(counter("000002", "C001", "D1"), 8);
  // A receipt without a location of its own is not touched.
  EXPECT_EQ(receipt_field("000002", "NB_UPD").n(), 5);
  EXPECT_EQ(log_entries(), std::vector<std::string>{"lotm/A/>/Transfer intre gestiuni"});
}

TEST_F(LotTransferTest, AProductionLotKeepsReceivedZeroAndGivesAnyQuantity) {
  // Although its received quantity is 0, the lot gives 50. Its STOCI stays 0 and the whole 50
  // arrives at M1.
  transfer("000002", "A001", "D1", {"\"M1\" Enter", "\"50\" Enter", "\"D\""});
  EXPECT_EQ(received("000002", "A001", "D1"), 0);
  EXPECT_EQ(lot_field("000002", "A001", "D1", "IESIRI").n(), 3);
  EXPECT_EQ(received("000002", "A001", "M1"), 50);
}

TEST_F(LotTransferTest, AnswerNoOrEscWritesNothing) {
  for (const char* answer : {"\"N\"", "Esc"}) {
    SCOPED_TRACE(answer);
    transfer("000001", "A001", "D1", {"\"M1\" Enter", "\"3\" Enter", answer});
    EXPECT_EQ(received("000001", "A001", "D1"), 10);
    EXPECT_EQ(received("000001", "A001", "M1"), 2);
    EXPECT_TRUE(log_entries().empty());
    // Closing the aliases at the end of each pass makes the next transfer open the tables afresh.
    H_CLOSEALIAS({"lotm", "nomm", "tran", "gest", "cnts"});
  }
}

// The window refuses a wrong value with its message and stays on it.
TEST_F(LotTransferTest, TheWindowShowsEachRefusal) {
  struct Case {
    const char *target, *quantity, *message;
  };
  // An empty quantity marks a refusal that comes at the target field, so no quantity key is queued
  // for it.
  const Case cases[] = {
      {"Q9", "", "Gestiune INEXISTENTA !"},
      {"D1", "", "Aceeasi gestiune !"},
      {"X1", "", "Conturile ar fi diferite in cele doua gestiuni !"},
      {"M1", "7", "Cantitate prea mare !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> keys = {"\"" + std::string(c.target) + "\" Enter"};
    if (*c.quantity) keys.push_back("\"" + std::string(c.quantity) + "\" Enter");
    // After the last key the window gets Esc, so it ends while still showing the refusal.
    transfer("000001", "A001", "D1", keys);
    EXPECT_NE(seen_.find(c.message), std::string::npos) << seen_;
    EXPECT_EQ(received("000001", "A001", "D1"), 10);
    H_CLOSEALIAS({"lotm", "nomm", "tran", "gest", "cnts"});
  }
}

TEST_F(LotTransferTest, TargetAndQuantityChecks) {
  open_lots();
  on_lot("000001", "A001", "D1");
  // Each case copies this source, because check_target writes the target's record and counters
  // into the Transfer it is given.
  const Transfer source = read_source();
  struct Case {
    const char* target;
    double quantity;
    const char* refusal;
  };
  // For this lot, 6 is accepted and 7 is refused as too much. 0 passes and -1 is refused. Z1 is
  // refused as having different accounts, like X1.
  const Case cases[] = {
      {"", 0, "Gestiune INEXISTENTA !"},
      {"Q9", 0, "Gestiune INEXISTENTA !"},
      {"D1", 0, "Aceeasi gestiune !"},
      {"X1", 0, "Conturile ar fi diferite in cele doua gestiuni !"},
      {"Z1", 0, "Conturile ar fi diferite in cele doua gestiuni !"},
      {"M1", -1, "Cantitate eronata !"},
      {"M1", 7, "Cantitate prea mare !"},
      {"M1", 6, ""},
      {"M1", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.quantity));
    Transfer t = source;
    std::string refusal = check_target(t, c.target);
    // As in the window, the quantity is checked only once the target has passed.
    if (refusal.empty()) refusal = check_quantity(t, c.quantity);
    EXPECT_EQ(refusal, c.refusal);
  }
  Transfer t = source;
  ASSERT_EQ(check_target(t, "M1"), "");
  // On M1 the check records the target lot's record number, its received 2 and its counter 7.
  // These are the values the save compares against later.
  EXPECT_NE(t.target_recno, 0u);
  EXPECT_EQ(t.target_received, 2);
  EXPECT_EQ(t.target_counter, 7);
  Transfer production = source;
  // With received 0 there is no upper bound, so even 1000 passes.
  production.received = 0;
  EXPECT_EQ(check_quantity(production, 1000), "");
}

// Between the window and the save another station may change things;
// each refusal leaves both lots and the receipt as they were.
TEST_F(LotTransferTest, SaveRefusals) {
  struct Case {
    const char* name;
    std::function<void(Transfer&)> meddle;
    const char* refusal;
  };
  // Each meddle runs between the checks and the save, imitating another station. A counter of 6 no
  // longer matches the stored 7. A target_recno of 0 claims there was no M1 lot, but one exists.
  const Case cases[] = {
      {"receipt gone",
       [this](Transfer&) {
         // Inside this scope the deletion is made without a journal entry.
         vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
         dbf::Table* t = table("tran");
         ASSERT_TRUE(t->set_order(1).ok() && t->seek(Value("000001"), false).ok() && t->found());
         ASSERT_TRUE(t->lock_record().ok() && t->mark_deleted().ok() && t->unlock().ok());
       },
       "000001 -receptie inexistenta !"},
      {"source changed", [](Transfer& t) { t.counter = 6; },
       "Modificari de alt utilizator. TRANSFER ABANDONAT !"},
      {"target changed", [](Transfer& t) { t.target_counter = 3; },
       "Modificari de alt utilizator. TRANSFER ABANDONAT !"},
      {"target lot appeared", [](Transfer& t) { t.target_recno = 0; },
       "Modificari de alt utilizator. TRANSFER ABANDONAT !"},
      {"unfinished journal",
       [this](Transfer&) { std::ofstream(dir_ + "JURNAL/JURMARFA.JUR") << "x"; },
       "Tranzactie JURMARFA neterminata ! ABANDONARE transfer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The database is rebuilt for every case, because a deleted receipt or a stray journal file
    // would otherwise carry into the next case.
    stop();
    std::filesystem::remove_all(root_);
    build_transfer_database();
    start();
    // The log is switched on, so the empty log at the end shows that the refusal wrote no entry.
    H_LOGSTATE(true);
    open_lots();
    on_lot("000001", "A001", "D1");
    Transfer t = read_source();
    ASSERT_EQ(check_target(t, "M1"), "");
    t.quantity = 3;
    c.meddle(t);
    EXPECT_EQ(save_transfer(t), c.refusal);
    EXPECT_EQ(received("000001", "A001", "D1"), 10);
    EXPECT_EQ(received("000001", "A001", "M1"), 2);
    EXPECT_EQ(counter("000001", "A001", "D1"), 7);
    // Once the receipt is deleted its counter cannot be read, so the check is skipped.
    if (std::string(c.name) != "receipt gone") {
      EXPECT_EQ(receipt_field("000001", "NB_UPD").n(), 5);
    }
    EXPECT_TRUE(log_entries().empty());
  }
}

// A write that fails half-way (the target's quantity no longer fits) is
// rolled back from the journal: the receipt's location and the source lot
// come back as they were.
TEST_F(LotTransferTest, AWriteFailingHalfWayIsRolledBack) {
  open_lots();
  on_lot("000001", "A001", "M1");
  dbf::Table* t = table("lotm");
  {
    vd::gate::Unjournaled seeding("the test lays its records out before the program runs");
    // M1 is given a received quantity so large that adding 3 no longer fits its field. The failure
    // comes only after earlier writes have been made.
    ASSERT_TRUE(t->lock_record().ok() && t->put("STOCI", Value::num(9999999999.0, 3)).ok() && t->unlock().ok());
  }
  on_lot("000001", "A001", "D1");
  Transfer tr = read_source();
  ASSERT_EQ(check_target(tr, "M1"), "");
  tr.quantity = 3;
  EXPECT_EQ(save_transfer(tr), "Transfer NEREUSIT ! Loturile au ramas neschimbate.");
  EXPECT_EQ(received("000001", "A001", "D1"), 10);
  EXPECT_EQ(counter("000001", "A001", "D1"), 7);
  // The target's oversized quantity is also back as it was.
  EXPECT_EQ(received("000001", "A001", "M1"), 9999999999.0);
  EXPECT_EQ(xb::text::rtrim(receipt_field("000001", "GEST").str()), "D1");
  EXPECT_EQ(receipt_field("000001", "NB_UPD").n(), 5);
  EXPECT_FALSE(journal_left());
}

// Another station holds the event log's lock: the user abandons the wait
// and the transfer is rolled back whole, the receipt's location included.
TEST_F(LotTransferTest, AnEventLogHeldElsewhereRollsTheTransferBack) {
  // The log table's lock has to be held by another process, so a child takes it. The ready pipe
  // reports whether it got the lock. The child then waits on release until the parent closes its
  // write end.
  int ready[2], release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(ready[0]);
    ::close(release[1]);
    std::unique_ptr<dbf::Table> t;
    const bool held = dbf::Table::open(dir_ + schema::hlog().file, {false, false}, &t).ok() && t->lock_table().ok();
    char c = held ? '1' : '0';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(release[0], &c, 1);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c = '0';
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // '0' means the child could not open or lock the table, and the test stops there.
  ASSERT_EQ(c, '1');
  // Keys beyond the three queued are answered with Esc, which ends the wait for the locked log.
  transfer("000001", "A001", "D1", {"\"M1\" Enter", "\"3\" Enter", "\"D\""});
  ::close(release[1]);
  ::close(ready[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_NE(seen_.find("Incerc sa blochez fisierul"), std::string::npos) << seen_;
  EXPECT_EQ(received("000001", "A001", "D1"), 10);
  EXPECT_EQ(received("000001", "A001", "M1"), 2);
  EXPECT_EQ(counter("000001", "A001", "D1"), 7);
  EXPECT_EQ(xb::text::rtrim(receipt_field("000001", "GEST").str()), "D1");
  EXPECT_EQ(receipt_field("000001", "NB_UPD").n(), 5);
  EXPECT_FALSE(journal_left());
  EXPECT_TRUE(log_entries().empty());
}

}  // namespace
}  // namespace vd::lotmtest
