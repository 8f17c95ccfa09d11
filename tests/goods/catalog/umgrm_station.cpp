// The other station of the units' and groups' two-station tests: a
// program on the same data directory that reads one command per line and
// answers one line ("OK [value]" or "ERR <why>").  Operations run the real
// entry OP_<X> with keys scripted into its own virtual console.
//
//   begin DIR                   start on the data directory DIR
//   edit ALIAS KEY N NAME       OP_<ALIAS>("E") on KEY, the name (N fields
//                               down from the first) replaced
//   delete ALIAS KEY            OP_<ALIAS>("D") on KEY, answered "D"
//   screen                      the station's screen, its rows joined by "|"
//   quit
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/goods/catalog/umgrm_fixture.h"
#include "tests/support/station_loop.h"

namespace {

using namespace vd::umgrmtest;

con::VirtualBackend* screen = nullptr;

std::string run_op(const std::string& alias, const std::string& op, const std::string& key,
                   const std::string& keys) {
  if (!vd::H_USEALIAS(alias)) return "ERR cannot open " + alias;
  dbf::Table* t = areas().table();
  if (!(t->set_order(1).ok() && t->seek(xb::Value(key), false).ok() && t->found())) return "ERR no record " + key;
  std::string error;
  if (!screen->push_script(keys, &error)) return "ERR script " + error;
  rt().eval(vdtest::entry_of(alias) + "(\"" + op + "\")");
  // The record as the operation left it on disk.
  const bool there = t->set_order(1).ok() && t->seek(xb::Value(key), false).ok() && t->found() && !t->deleted();
  if (!there) return "OK deleted";
  xb::Value n;
  (void)t->get("NB_UPD", &n);
  return "OK " + std::to_string(n.is_number() ? static_cast<int>(n.n()) : -1);
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, a, b, c, d;
  in >> cmd >> a >> b >> c >> d;
  if (cmd == "begin") {
    start(a);
    vd::H_LOGSTATE(true);
    return "OK";
  }
  if (cmd == "edit") {
    std::string downs;
    for (int i = 0; i < std::atoi(c.c_str()); ++i) downs += "Down ";
    return run_op(a, "E", b, downs + "Ctrl-Y \"" + d + "\" Ctrl-W Enter");
  }
  if (cmd == "delete") return run_op(a, "D", b, "\"D\" Enter");
  if (cmd == "screen") {
    std::string out;
    for (int r = 0; r < 25; ++r) out += con::console().screen().row_text(r) + "|";
    return out;
  }
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  screen = vdtest::silent_screen();
  const int rc = vdtest::serve_commands(run);
  stop_program();
  return rc;
}
