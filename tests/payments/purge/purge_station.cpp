// A station killed in the middle of a purge: started on a data directory,
// it runs the purge with the date 15/02/2026 and confirms the first four
// stages; when the fifth one's question shows, it puts what the run wrote
// on disk, answers "PAUSED <pid>" and waits to be killed.
//
// With "hold" after the directory it only works in the cash documents:
// it opens them shared, answers "HOLDING" and ends when it reads a line.
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib_util.h"
#include "goods/catalog/functions.h"
#include "goods/stock/functions.h"
#include "goods/taxes/functions.h"
#include "issues/functions.h"
#include "payments/functions.h"
#include "payments/purge/purge.h"
#include "receipts/functions.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/station_pause.h"

namespace {

using xb::Value;
using vd::reftest::areas;
using vd::reftest::rt;

bool shows(con::VirtualBackend& vb, const std::string& text) {
  for (int row = 0; row < 25; ++row)
    if (vb.shown_row(row).find(text) != std::string::npos) return true;
  return false;
}

void pause_here() { vdtest::pause_for_kill({"tran", "lotm", "fac", "facr", "inc", "hlog"}); }

int purge(const std::string& dir) {
  auto backend = std::make_unique<con::VirtualBackend>(25, 80);
  con::VirtualBackend* vb = backend.get();
  con::set_console(std::make_unique<con::Console>(std::move(backend)));
  std::vector<std::string> steps = {"\"150226\" Enter Enter Enter", "\"D\"", "\"D\"", "\"D\"", "\"D\""};
  vb->set_idle_hook([&steps](con::VirtualBackend& v) {
    if (shows(v, "ETAPA 5.")) pause_here();
    (void)v.push_script(steps.empty() ? "Esc" : steps.front());
    if (!steps.empty()) steps.erase(steps.begin());
  });
  vd::reftest::start_program(dir);
  vd::H_LOGSTATE(true);
  xb::Registry& r = rt().registry();
  vd::register_documents_functions(r);
  vd::register_taxes_functions(r);
  vd::register_stocklib_functions(r);
  vd::register_catalog_functions(r);
  vd::register_receipts_functions(r);
  vd::register_issues_functions(r);
  vd::register_payments_functions(r);
  vd::nl::set_public("DATACURENTA", Value(xb::Date::from_ymd(2026, 3, 15)));
  vd::nl::set_public("DATAMARFA", Value(xb::Date::from_ymd(2026, 3, 1)));
  vd::nl::set_public("DATAARHIVA", Value(xb::Date::from_ymd(2026, 2, 15)));
  (void)vd::DELMARFAM();
  std::cout << "DONE" << std::endl;  // the fifth stage never came
  return 0;
}

}  // namespace

int hold(const std::string& dir) {
  vd::reftest::start_program(dir);
  if (!vd::H_USEALIAS("inc", Value(), "S")) return 2;
  std::cout << "HOLDING" << std::endl;
  std::string line;
  std::getline(std::cin, line);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  if (argc > 2 && std::string(argv[2]) == "hold") {
    con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
    return hold(argv[1]);
  }
  return purge(argv[1]);
}
