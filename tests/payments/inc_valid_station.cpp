// A station of the cash validation's multi-station test: a program on the
// data directory that reads one command per line and answers one.
//
//   begin DIR            start on the data directory DIR
//   validate NUMBER      INC_VALID("V  ") on the cash document NUMBER as
//                        the form runs it: answers "OK <state stored>"
//                        and the messages shown
//   quit
//
// Besides the answers it says, in the middle of a validation:
//   "WAITING"  once, when it first waits for a lock another station holds
//   "HOLDING"  the type's script called STATION_HOLD(): it goes on when it
//              reads a line
#include <iostream>
#include <sstream>
#include <string>

#include "tests/payments/inc_valid_fixture.h"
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

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, arg;
  in >> cmd >> arg;
  if (cmd == "begin") return start_on(arg);
  if (cmd == "validate") return validate(arg);
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  // A silent terminal whose lock retries really wait for the other station.
  vdtest::silent_screen(true)->set_idle_hook(vdtest::watch_lock_waits);
  const int rc = vdtest::serve_commands(run);
  vd::reftest::stop_program();
  return rc;
}
