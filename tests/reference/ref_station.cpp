// Another station of the reference-table tests: a program on the same
// data directory that reads one command per line and answers one line
// ("OK [value]" or "ERR <why>").  Record operations run the real entry
// (OP_<X>) with keys scripted into its own virtual console.
//
//   begin DIR                   start on the data directory DIR
//   edit ALIAS KEY NAME         OP_<ALIAS>("E") on KEY, the name replaced
//   add ALIAS KEY NAME          OP_<ALIAS>("A") of a new record
//   hold ALIAS                  open a table exclusively (kept until quit)
//   recover                     the start's offer to roll back a journal a
//                               dead run left, answered "DA": "OK <outcome>"
//   disk ...                    a failing disk (tests/support/failing_disk.h):
//                               the waits are answered Esc from then on and
//                               the operations' answers end with the disk's
//                               messages the screen showed
//   quit
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/data/journal_recovery.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/station_loop.h"

namespace {

using namespace vd::reftest;

con::VirtualBackend* screen = nullptr;

// Runs OP_<alias>(op) with the keys; the updated record's counter.
std::string run_op(const std::string& alias, const std::string& op, const std::string& key,
                   const std::string& keys) {
  if (!vd::H_USEALIAS(alias)) return "ERR cannot open " + alias;
  dbf::Table* t = areas().table();
  if (op == "E" && !(t->set_order(1).ok() && t->seek(xb::Value(key), false).ok() && t->found()))
    return "ERR no record " + key;
  std::string error;
  if (!screen->push_script(keys, &error)) return "ERR script " + error;
  rt().eval(vdtest::entry_of(alias) + "(\"" + op + "\")");
  xb::Value n;
  (void)t->get("NB_UPD", &n);
  return "OK " + std::to_string(n.is_number() ? static_cast<int>(n.n()) : -1) + vdtest::disk_messages();
}

std::string recover() {
  screen->push_key(13);  // "DA"
  return "OK " + std::to_string(static_cast<int>(vd::offer_journal_recovery("JURMARFA")));
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd == "disk") {
    vdtest::watch_disk_messages(*screen);
    return vdtest::failing_disk(in);
  }
  std::string a, b, c;
  in >> a >> b >> c;
  if (cmd == "begin") {
    start_program(a);
    vd::H_LOGSTATE(true);
    return "OK";
  }
  if (cmd == "edit") return run_op(a, "E", b, "Ctrl-Y \"" + c + "\" Ctrl-W Enter");
  if (cmd == "recover") return recover();
  if (cmd == "hold") return vd::H_USEALIAS(a, xb::Value(), "E", 0) ? "OK" : "ERR refused";
  if (cmd == "add") return run_op(a, "A", b, "\"" + b + "\" Enter \"" + c + "\" Ctrl-W Enter");
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  screen = vdtest::silent_screen();
  const int rc = vdtest::serve_commands(run);
  stop_program();
  return rc;
}
