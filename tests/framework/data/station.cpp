// Another station of the table-access tests: a framework program that
// reads one command per line on stdin and answers one line on stdout
// ("OK [value]" or "ERR <why>").  It runs unattended, so it never waits
// for a person, and every call makes one attempt (wait 0).
//
//   begin DIR          start on the data directory DIR
//   use ALIAS [MODE]   open a catalogued table (selects its area)
//   goto N             go to record N of the current table
//   rlock | flock      lock the current record / table
//   append             append a record (left locked)
//   delete             delete the current record (locked first)
//   unlock             release the current table's locks
//   close ALIAS        close a table
//   quit
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/data/catalog.h"
#include "framework/data/journal_gate.h"
#include "framework/functions.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "framework/session/vsolbeg.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "tests/support/station_loop.h"

namespace {

xb::Runtime& rt() { return xb::Runtime::current(); }
dbf::Table* current() { return dbf::WorkAreas::of(rt()).table(); }

std::string answer(bool ok) { return ok ? "OK" : "ERR refused"; }

std::string start(const std::string& dir) { return vdtest::start_station(dir); }

std::string on_table(const std::string& op, const std::string& arg) {
  vd::gate::Unjournaled seeding("another station's change, made straight in the files");
  dbf::Table* t = current();
  if (!t) return "ERR no table";
  if (op == "goto") return answer(t->go_to(static_cast<uint32_t>(std::stoul(arg))).ok());
  if (op == "rlock") return answer(vd::H_RECLOCK(0));
  if (op == "flock") return answer(vd::H_FILLOCK(0));
  if (op == "append") return answer(vd::H_ADDREC(0));
  if (op == "unlock") return answer(vd::H_UNLOCK());
  if (op == "delete") return answer(vd::H_RECLOCK(0) && t->mark_deleted().ok() && t->commit().ok());
  return "ERR unknown command " + op;
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string op, arg, mode;
  in >> op;
  in >> arg >> mode;
  if (op == "begin") return start(arg);
  if (op == "use") return answer(vd::H_USEALIAS(arg, xb::Value(), mode, 0));
  if (op == "close") {
    vd::H_CLOSEALIAS(arg);
    return "OK";
  }
  return on_table(op, arg);
}

}  // namespace

int main() {
  // A silent terminal: nothing but the answers may reach stdout.
  con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
  vd::register_framework_functions(rt().registry());
  dbf::register_table_functions(rt().registry());
  return vdtest::serve_commands(run);
}
