// The other station of the journal tests, in a process of its own:
//
//   journal_station update DIR    a journaled update of two tables; with
//                                 JOURNAL_KILL_AT=n it kills itself
//                                 (SIGKILL) right after step n
//   journal_station recover DIR   a new start: offers the roll-back and
//                                 answers DA; prints the outcome
//   journal_station hold DIR      begins the transaction, prints READY,
//                                 waits for a line, ends it
//   journal_station lock DIR ALIAS RECNO
//                                 locks a record, prints READY, waits for a
//                                 line
//   journal_station enter-then-lock DIR ALIAS RECNO
//                                 begins the transaction, prints READY,
//                                 waits for a line, prints WAITING and asks
//                                 for the record's lock with the retries on
//                                 the real clock; prints LOCKED or REFUSED
//                                 and ends the transaction
//
// Exit codes: 0 done, 3 a call answered otherwise than expected, or the
// level of the program's orderly end.
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "framework/functions.h"
#include "framework/session/hend.h"
#include "framework/data/journal_recovery.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "tests/framework/data/journal_fixture.h"
#include "ui/window/prompts.h"

namespace {

using vd::test::catalogue_journal_db;
using xb::Value;

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }

void step(int n) {
  static const int kill_at = std::getenv("JOURNAL_KILL_AT") ? std::atoi(std::getenv("JOURNAL_KILL_AT")) : -1;
  if (n == kill_at) ::raise(SIGKILL);
}

using Values = std::vector<std::pair<const char*, Value>>;

bool put(const char* alias, uint32_t recno, const Values& values) {
  dbf::Table* t = areas().table(areas().area_of(alias));
  bool ok = t && t->go_to(recno).ok();
  for (const auto& [field, v] : values) ok = ok && t->put(field, v).ok();
  return ok && t->commit().ok();
}

bool journal_and_put(const char* alias, uint32_t recno, const Values& values, int at) {
  vd::H_WRITETRANSACTION(alias, recno, "E");
  step(at);
  bool ok = put(alias, recno, values);
  step(at + 1);
  return ok;
}

// Edits (a record with blank fields gets a number and a longer memo), a
// deletion, and an append journaled before it happens (with the number it
// will take) then edited.
bool update() {
  if (!vd::H_USEALIAS({"stoc", "mis"}) || vd::H_BEGTRANSACTION("JURMARFA") != true) return false;
  areas().select(areas().area_of("mis"));
  if (!vd::H_FILLOCK()) return false;
  areas().select(areas().area_of("stoc"));
  dbf::Table& stoc = *areas().table();
  if (!vd::H_FILLOCK()) return false;
  step(0);
  const Value memo("a memo longer than the first one, so that it is written in blocks of its own");
  bool ok = journal_and_put("stoc", 2, {{"QTY", Value::num(99.125, 3)}, {"NOTE", memo}}, 1) &&
            journal_and_put("mis", 1, {{"NAME", Value("CHANGED")}}, 3);
  vd::H_WRITETRANSACTION("stoc", 3, "D");
  step(5);
  ok = ok && stoc.go_to(3).ok() && stoc.mark_deleted().ok() && stoc.commit().ok();
  step(6);
  uint32_t last = 0;
  ok = ok && stoc.lastrec(&last).ok();
  vd::H_WRITETRANSACTION("stoc", last + 1, "A");
  step(7);
  ok = ok && stoc.append_blank().ok() && stoc.put("CODE", Value("NEW")).ok() && stoc.commit().ok();
  step(8);
  ok = ok && journal_and_put("stoc", last + 1, {{"QTY", Value::num(5, 3)}}, 9);
  ok = ok && areas().commit_all().ok();
  step(11);
  vd::H_ENDTRANSACTION();
  step(12);
  return ok;
}

int recover() {
  auto* vt = dynamic_cast<con::VirtualBackend*>(&con::console().backend());
  if (vt) vt->push_key(13);  // DA
  vd::H_LOGSTATE(true);
  vd::RecoveryOutcome r = vd::offer_journal_recovery("JURMARFA");
  std::printf("%d\n", static_cast<int>(r));
  return 0;
}

int wait_for_go(bool ready) {
  std::printf(ready ? "READY\n" : "REFUSED\n");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  return ready ? 0 : 3;
}

int hold() {
  bool ready = vd::H_BEGTRANSACTION("JURMARFA") == true;
  int rc = wait_for_go(ready);
  if (ready) vd::H_ENDTRANSACTION();
  return rc;
}

int lock(const std::string& alias, uint32_t recno) {
  bool ready = vd::H_USEALIAS(alias);
  dbf::Table* t = areas().table(areas().area_of(alias));
  ready = ready && t && t->go_to(recno).ok() && t->lock_record().ok();
  return wait_for_go(ready);
}

// The station inside the journal that then needs a record another station
// may hold: the other one, asking for the journal while it holds the
// record, must give way, or both would wait for good.
int enter_then_lock(const std::string& alias, uint32_t recno) {
  const bool begun = vd::H_BEGTRANSACTION("JURMARFA") == true;
  std::printf(begun ? "READY\n" : "REFUSED\n");
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  if (!begun) return 3;
  dbf::Table* t = vd::H_USEALIAS(alias) ? areas().table(areas().area_of(alias)) : nullptr;
  if (!t || !t->go_to(recno).ok()) return 3;
  std::printf("WAITING\n");
  std::fflush(stdout);
  const bool locked = vd::H_RECLOCK(20);
  std::printf(locked ? "LOCKED\n" : "REFUSED\n");
  std::fflush(stdout);
  vd::H_ENDTRANSACTION();
  return locked ? 0 : 3;
}

int run(int argc, char** argv) {
  std::string mode = argv[1], dir = argv[2];
  xb::Runtime& rt = xb::Runtime::current();
  vd::register_framework_functions(rt.registry());
  auto backend = std::make_unique<con::VirtualBackend>();
  // Waits for another station are waits on the real clock.
  if (mode == "enter-then-lock") backend->fake_clock().set_real_time(true);
  con::set_console(std::make_unique<con::Console>(std::move(backend)));
  catalogue_journal_db(dir);
  if (mode != "recover") {
    rt.make_public("ApelBat");
    rt.assign("ApelBat", Value(true));
  }
  if (mode == "update") return update() ? 0 : 3;
  if (mode == "recover") return recover();
  if (mode == "hold") return hold();
  if (mode == "lock" && argc > 4) return lock(argv[3], uint32_t(std::atoi(argv[4])));
  if (mode == "enter-then-lock" && argc > 4) return enter_then_lock(argv[3], uint32_t(std::atoi(argv[4])));
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 3;
  vd::install_ui_prompts();  // the roll-back question is answered on the screen
  try {
    return run(argc, argv);
  } catch (const vd::ProgramEnd& e) {
    std::fprintf(stderr, "%s\n", e.message.c_str());
    return e.level;
  }
}
