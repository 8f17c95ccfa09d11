// Another station of the catalogue's multi-station tests: a program on the
// same data directory that reads one command per line and answers one line
// ("OK <counter>" or "ERR <why>").  Each record operation runs the real
// function with its keys scripted into the station's own virtual console;
// a wait after the keys are used up gets Esc.
//
//   begin DIR                 start on the data directory DIR
//   edit CODE KEYS...         NOMM_EDIT() on article CODE
//   add KEYS...               NOMM_ADD("r")
//   disk ...                  a failing disk (tests/support/failing_disk.h):
//                             the answers end with the disk's messages and
//                             the refusals ("ABANDONATA") the screen showed
//   recover                   the start's offer to roll back an interrupted
//                             update, answered "DA": "OK <outcome>"
//   quit
//
// A write the engine refuses reaches the program's own error handler,
// which ends the run as the program does ("ERR end ...").
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/data/journal_recovery.h"
#include "framework/session/herror.h"
#include "tests/goods/catalog/nomm_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/station_loop.h"

namespace {

using namespace vd::nommtest;

con::VirtualBackend* screen = nullptr;

std::string counter_of_current() {
  dbf::Table* t = areas().table(areas().area_of("nomm"));
  xb::Value n;
  if (t) (void)t->get("NB_UPD", &n);
  return "OK " + std::to_string(n.is_number() ? static_cast<int>(n.n()) : -1) + vdtest::disk_messages();
}

std::string run_op(const std::string& code, const std::string& call, const std::string& keys) {
  if (!code.empty() && !stand_on_article(code)) return "ERR no article " + code;
  std::string error;
  if (!screen->push_script(keys, &error)) return "ERR script " + error;
  (void)areas().select(areas().area_of("nomm"));
  rt().eval(call);
  return counter_of_current();
}

std::string recover() {
  screen->push_key(13);  // "DA"
  return "OK " + std::to_string(static_cast<int>(vd::offer_journal_recovery("JURMARFA")));
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, arg;
  in >> cmd;
  if (cmd == "disk") {
    vdtest::watch_disk_messages(*screen, 50, "ABANDONATA");
    return vdtest::failing_disk(in);
  }
  if (cmd == "begin") {
    in >> arg;
    start_goods(arg);
    vd::install_error_handler(rt());
    vd::H_LOGSTATE(true);
    return open_goods() ? "OK" : "ERR cannot open the catalogue";
  }
  if (cmd == "recover") return recover();
  std::string code;
  if (cmd == "edit" || cmd == "delete") in >> code;
  std::string keys;
  std::getline(in, keys);
  if (cmd == "edit") return run_op(code, "NOMM_EDIT()", keys);
  if (cmd == "add") return run_op("", "NOMM_ADD(\"r\")", keys);
  if (cmd == "delete") return run_op(code, "NOMM_DELETE()", keys);
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  screen = vdtest::silent_screen();
  vdtest::escape_waits(*screen, 50);
  const int rc = vdtest::serve_commands(run);
  stop_program();
  return rc;
}
