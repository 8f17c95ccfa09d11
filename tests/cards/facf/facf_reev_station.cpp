// A station of the period-end runs' crash test: a program on a data
// directory that reads one command per line and answers one.
//
//   begin DIR     start on the data directory DIR, the client cards open
//   revalue       the client revaluation by method 2, confirmed: "OK"
//   recover       the start's offer to roll back an interrupted update,
//                 answered "DA": "OK <outcome>"
//   quit
//
// In the middle of a run the users' command may call STATION_PAUSE():
// what the run wrote so far is put on disk, the station says
// "PAUSED <pid>" and waits to be killed.
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

#include "cards/facf/facf_reev.h"
#include "cards/functions.h"
#include "documents/functions.h"
#include "framework/data/journal_recovery.h"
#include "goods/catalog/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "issues/functions.h"
#include "payments/functions.h"
#include "platform/console/keys.h"
#include "receipts/functions.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/station_loop.h"
#include "tests/support/station_pause.h"

namespace {

using vd::reftest::areas;
using vd::reftest::rt;
using xb::Value;

con::VirtualBackend* screen = nullptr;

Value pause_here(xb::Args&) { vdtest::pause_for_kill({"fac", "inc", "facf"}); }

std::string start_on(const std::string& dir) {
  vd::reftest::start_program(dir);
  vd::register_documents_functions(rt().registry());
  vd::register_taxes_functions(rt().registry());
  vd::register_stocklib_functions(rt().registry());
  vd::register_catalog_functions(rt().registry());
  vd::register_receipts_functions(rt().registry());
  vd::register_issues_functions(rt().registry());
  vd::register_payments_functions(rt().registry());
  vd::register_cards_functions(rt().registry());
  rt().registry().add("STATION_PAUSE", pause_here);
  vdtest::set_public("DATAMARFA", Value(xb::Date::from_ymd(2030, 1, 1)));
  vdtest::set_public("DATACURENTA", Value(xb::Date::from_ymd(2030, 1, 31)));
  return vd::H_USEALIAS("facf", Value(), "E") ? "OK" : "ERR cannot open the client cards";
}

std::string revalue() {
  screen->push_key(con::K_LEFT);  // " Da " in the confirmation
  screen->push_key(13);
  return vd::facfl::revalue(vd::facfl::client_side(), 2) ? "OK" : "OK stopped";
}

std::string recover() {
  screen->push_key(13);  // "DA"
  const vd::RecoveryOutcome r = vd::offer_journal_recovery("JURMARFA");
  return "OK " + std::to_string(static_cast<int>(r));
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd == "begin") {
    std::string dir;
    in >> dir;
    return start_on(dir);
  }
  if (cmd == "revalue") return revalue();
  if (cmd == "recover") return recover();
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  // The revaluation's lock retries really wait for the other station.
  screen = vdtest::silent_screen(true);
  const int rc = vdtest::serve_commands(run);
  vd::reftest::stop_program();
  return rc;
}
