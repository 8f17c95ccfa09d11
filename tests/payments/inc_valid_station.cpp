// A station of the cash validation's multi-station test: a program on the
// data directory that reads one command per line and answers one.
//
//   begin DIR            start on the data directory DIR
//   validate NUMBER [hold TEXT]
//                        INC_VALID("V  ") on the cash document NUMBER as
//                        the form runs it: answers "OK <state stored>"
//                        and the messages shown; with hold, the first
//                        message holding TEXT stops it ("HOLDING") as a
//                        clerk reading it would
//   recover              the start's offer to roll back an interrupted
//                        update, answered "DA": "OK <outcome>"
//   disk ...             a failing disk (tests/support/failing_disk.h)
//   quit
//
// Besides the answers it says, in the middle of a validation:
//   "WAITING"  once, when it first waits for a lock another station holds
//   "HOLDING"  the type's script called STATION_HOLD(), or the message
//              asked for was told: it goes on when it reads a line
#include <iostream>
#include <sstream>
#include <string>

#include "framework/data/journal_recovery.h"
#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/station_docs.h"
#include "tests/support/station_loop.h"

namespace {

using namespace vd::incvalidtest;
using vd::reftest::areas;


std::string start_on(const std::string& dir) {
  if (!start_payments(dir)) return "ERR cannot open the cash documents";
  rt().registry().add("STATION_HOLD", vdtest::hold_here);
  return "OK";
}

std::string validate(const std::string& number) {
  xb::Runtime::PrivateScope scope(rt());
  if (!stand_on_cash(number)) return "ERR no cash document " + number;
  const size_t seen = vd::batch_lines().size();
  vdtest::watching_locks() = true;
  (void)vd::INC_VALID("V  ");
  vdtest::watching_locks() = false;
  (void)stand_on_cash(number);
  std::string answer = "OK " + rt().var("INC_STARE")->deref().str();
  answer += vdtest::told_since(seen, " | ");
  return answer;
}

con::VirtualBackend* screen = nullptr;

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
  if (cmd == "recover") return recover();
  std::string arg;
  in >> arg;
  if (cmd == "begin") return start_on(arg);
  if (cmd == "validate") {
    std::string word, text;
    if (in >> word && word == "hold" && std::getline(in >> std::ws, text)) vdtest::hold_at_message(text);
    return validate(arg);
  }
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
