// A station of the validation's multi-station tests: a program on the
// data directory that reads one command per line and answers one.
//
//   begin DIR                  start on the data directory DIR
//   validate NUMBER STATE NEG  FAC_VALID(STATE, NEG) on invoice NUMBER of
//                              type STV as the document's dialog runs it
//                              (STATE "V", "P", "C" or "-" for blank; NEG
//                              "T", "F" or "-" for NIL): answers "OK
//                              <state stored>" and the messages shown
//   recover                    the start's offer to roll back an
//                              interrupted update, answered "DA": "OK
//                              <outcome>"
//   disk ...                 a failing disk (tests/support/failing_disk.h)
//   quit
//
// Besides the answers it says, in the middle of a validation:
//   "WAITING"       once, when it first waits for a lock another station holds
//   "HOLDING"       the type's script called STATION_HOLD(): it goes on when
//                   it reads a line
//   "PAUSED <pid>"  the script called STATION_PAUSE(): what the run wrote
//                   so far is on disk, and it waits to be killed
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

#include "framework/data/journal_recovery.h"
#include "issues/facv/fac_valid.h"
#include "tests/issues/fac/fac_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/station_docs.h"
#include "tests/support/station_loop.h"
#include "tests/support/station_pause.h"
#include "ui/window/messages.h"

namespace {

using namespace vd::factest;
using vd::reftest::areas;

con::VirtualBackend* screen = nullptr;

Value pause_here(xb::Args&) { vdtest::pause_for_kill({"fac", "facr", "lotm"}); }

void buffer(const char* name, Value v) { vdtest::set_public(name, std::move(v)); }

std::string start_on(const std::string& dir) {
  start_issues(dir);
  rt().registry().add("STATION_PAUSE", pause_here);
  rt().registry().add("STATION_HOLD", vdtest::hold_here);
  buffer("DATAMARFA", Value(day(2026, 3, 1)));
  buffer("DATAARHIVA", Value(day(2026, 2, 28)));
  vd::H_SETBAT(true);
  return open_issues() ? "OK" : "ERR cannot open the issue documents";
}

bool stand_on(const std::string& number) {
  dbf::Table* t = areas().table(areas().area_of("fac"));
  return t && areas().select(areas().area_of("fac")).ok() && t->set_order(1).ok() &&
         t->seek(Value("STV  " + number), false).ok() && t->found();
}

std::string stored_state() {
  Value s;
  if (dbf::Table* t = areas().table(areas().area_of("fac"))) (void)t->get("STARE", &s);
  return s.is_string() ? s.str() : "?";
}

std::string validate(const std::string& number, const std::string& state, const std::string& neg) {
  xb::Runtime::PrivateScope scope(rt());
  if (!stand_on(number)) return "ERR no invoice " + number;
  vd::FAC_READ();
  buffer("X_OPER", Value("E"));
  const size_t seen = vd::batch_lines().size();
  vdtest::watching_locks() = true;
  (void)vd::FAC_VALID(state == "-" ? "   " : state + "  ", neg == "-" ? Value() : Value(neg == "T"));
  vdtest::watching_locks() = false;
  (void)stand_on(number);
  std::string answer = "OK " + stored_state();
  answer += vdtest::told_since(seen, " | ");
  return answer;
}

std::string recover() {
  screen->push_key(13);  // "DA"
  vd::H_SETBAT(false);
  const vd::RecoveryOutcome r = vd::offer_journal_recovery("JURMARFA");
  vd::H_SETBAT(true);
  return "OK " + std::to_string(static_cast<int>(r));
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd == "disk") return vdtest::failing_disk(in);
  if (cmd == "begin") {
    std::string dir;
    in >> dir;
    return start_on(dir);
  }
  if (cmd == "validate") {
    std::string number, state, neg;
    in >> number >> state >> neg;
    return validate(number, state, neg);
  }
  if (cmd == "recover") return recover();
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  // A silent terminal whose lock retries really wait for the other station.
  screen = vdtest::silent_screen(true);
  screen->set_idle_hook(vdtest::watch_lock_waits);
  const int rc = vdtest::serve_commands(run);
  vd::reftest::stop_program();
  return rc;
}
