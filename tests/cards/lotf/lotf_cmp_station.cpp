// A station of the monthly average's crash test: a program on the data
// directory that reads one command per line and answers one.
//
//   begin DIR     start on DIR with the card window's tables open
//   join DIR      start on DIR with no table open (another station)
//   run PHASE N   the monthly average, confirmed, journaled a record at
//                 a time; after N reports of progress in the phase (1 the
//                 cards, 2 the issue documents; each record written is
//                 one) it commits what it wrote and says "PAUSED <pid>",
//                 then waits to be killed.  Answers "OK <result>" if it
//                 ends.
//   lock ALIAS    opens the table shared and locks its first record,
//                 holding it until the station quits: "OK"
//   recover       the start's offer to roll back an interrupted update,
//                 answered "DA": "OK <outcome>"
//   quit
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

#include "cards/functions.h"
#include "cards/lotf/lotf.h"
#include "cards/lotf/lotf_cmp.h"
#include "framework/data/journal_recovery.h"
#include "framework/data/netlib.h"
#include "framework/session/batch.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/station_pause.h"
#include "tests/support/station_loop.h"

namespace {

using vd::reftest::areas;
using vd::reftest::rt;
using xb::Value;

con::VirtualBackend* screen = nullptr;

std::string join(const std::string& dir) {
  vd::reftest::start_program(dir);
  vd::register_cards_functions(rt().registry());
  vd::H_LOGSTATE(true);
  return "OK";
}

std::string start_on(const std::string& dir) {
  (void)join(dir);
  const bool ok = vd::H_USEALIAS(vd::AliasList{"lotf"}, Value(), "E") && vd::H_USEALIAS(vd::AliasList{"tran", "lotm"}) &&
                  areas().select(areas().area_of("lotf")).ok();
  if (ok) vd::lotf::load_card_state();
  return ok ? "OK" : "ERR cannot open the cards";
}

[[noreturn]] void pause_here() { vdtest::pause_for_kill({"fac", "facr", "lotf"}); }

std::string run_average(int phase, int blocks) {
  vd::CmplOptions o;
  o.block = 1;
  int written = 0;
  o.progress = [&](const vd::CmplProgress& p) {
    if (p.phase == phase && ++written > blocks) pause_here();
  };
  screen->push_script("Left Enter");
  return "OK " + std::string(vd::LOTF_CMPL(o) ? "T" : "F");
}

std::string lock(const std::string& alias) {
  dbf::Table* t = nullptr;
  const bool ok = vd::H_USEALIAS(vd::AliasList{alias}, Value(), "S") &&
                  areas().select(areas().area_of(alias)).ok() && (t = areas().table(areas().area_of(alias))) &&
                  t->go_top().ok() && vd::H_RECLOCK(0);
  return ok ? "OK" : "ERR cannot lock " + alias;
}

std::string recover() {
  screen->push_key(13);  // "DA"
  return "OK " + std::to_string(static_cast<int>(vd::offer_journal_recovery("JURMARFA")));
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
  if (cmd == "join") {
    std::string dir;
    in >> dir;
    return join(dir);
  }
  if (cmd == "run") {
    int phase = 0, blocks = 0;
    in >> phase >> blocks;
    return run_average(phase, blocks);
  }
  if (cmd == "lock") {
    std::string alias;
    in >> alias;
    return lock(alias);
  }
  if (cmd == "recover") return recover();
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  screen = vdtest::silent_screen();
  const int rc = vdtest::serve_commands(run);
  vd::reftest::stop_program();
  return rc;
}
