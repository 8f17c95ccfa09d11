// A second station of the partner cards' concurrency tests: a program on
// a data directory that reads one command per line and answers one.
//
//   begin DIR      start on the data directory DIR
//   cards          open the client cards as their browse does (exclusive)
//   lock           lock invoice 000001 and the whole cash-document table
//   release        close every table
//   quit
#include <iostream>
#include <sstream>
#include <string>

#include "cards/functions.h"
#include "documents/functions.h"
#include "goods/catalog/functions.h"
#include "issues/functions.h"
#include "payments/functions.h"
#include "receipts/functions.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/station_loop.h"

namespace {

using vd::reftest::areas;
using vd::reftest::rt;
using xb::Value;

std::string start_on(const std::string& dir) {
  vd::reftest::start_program(dir);
  vd::register_documents_functions(rt().registry());
  vd::register_catalog_functions(rt().registry());
  vd::register_receipts_functions(rt().registry());
  vd::register_issues_functions(rt().registry());
  vd::register_payments_functions(rt().registry());
  vd::register_cards_functions(rt().registry());
  return "OK";
}

std::string lock_documents() {
  if (!vd::H_USEALIAS({"fac", "inc"}, Value(), "S")) return "ERR open";
  dbf::Table* fac = areas().table(areas().area_of("fac"));
  dbf::Table* inc = areas().table(areas().area_of("inc"));
  (void)fac->set_order(1);
  if (!fac->seek(Value("FACT 000001"), false).ok() || !fac->found()) return "ERR no invoice 000001";
  if (!fac->lock_record(fac->recno()).ok()) return "ERR record lock";
  return inc->lock_table().ok() ? "OK" : "ERR table lock";
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, arg;
  in >> cmd >> arg;
  if (cmd == "begin") return start_on(arg);
  if (cmd == "cards") return vd::H_USEALIAS("facf", Value(), "E", 0) ? "OK" : "ERR cards";
  if (cmd == "lock") return lock_documents();
  if (cmd == "release") return areas().close_all().ok() ? "OK" : "ERR close";
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  (void)vdtest::silent_screen();
  const int rc = vdtest::serve_commands(run);
  vd::reftest::stop_program();
  return rc;
}
