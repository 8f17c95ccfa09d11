// A station that dies in the middle of a validation: started on a data
// directory with a receipt number, it validates the receipt; the type's
// script calls STATION_PAUSE() at its end, which puts what the run wrote
// so far on disk, answers "PAUSED <pid>" and waits to be killed.
//
// Started without arguments it reads one command a line instead:
//   disk ...                 a failing disk (tests/support/failing_disk.h)
//   validate DIR NUMBER      starts on DIR and validates the receipt:
//                            "OK" and the messages shown
//   quit
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>

#include "documents/functions.h"
#include "goods/catalog/functions.h"
#include "receipts/functions.h"
#include "receipts/tranv/tran_valid.h"
#include "tests/reference/refpattern_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/station_docs.h"
#include "tests/support/station_loop.h"
#include "tests/support/station_pause.h"

namespace {

using xb::Value;
using vd::reftest::areas;
using vd::reftest::rt;

Value pause_here(xb::Args&) { vdtest::pause_for_kill({"tran", "lotm"}); }

void buffer(const char* name, Value v) { vdtest::set_public(name, std::move(v)); }

int validate(const std::string& dir, const std::string& number) {
  vd::reftest::start_program(dir);
  vd::register_documents_functions(rt().registry());
  vd::register_catalog_functions(rt().registry());
  vd::register_receipts_functions(rt().registry());
  rt().registry().add("STATION_PAUSE", pause_here);
  buffer("DATAMARFA", Value(xb::Date::from_ymd(2025, 3, 1)));
  buffer("DATAARHIVA", Value(xb::Date::from_ymd(2025, 2, 28)));
  vd::H_SETBAT(true);
  if (!vd::H_USEALIAS(vd::AliasList{"tran", "lotm", "tdoc", "tjur", "nomm"})) return 2;
  dbf::Table* t = areas().table(areas().area_of("tran"));
  if (!t->set_order(1).ok() || !t->seek(Value(number), false).ok() || !t->found()) return 3;
  (void)areas().select(areas().area_of("tran"));
  Value stare, nb;
  (void)t->get("STARE", &stare);
  (void)t->get("NB_UPD", &nb);
  buffer("TRAN_STARE", stare);
  buffer("TRAN_NB_UPD", nb);
  buffer("TRAN_NRTRAN", Value(number));
  buffer("TRAN_FL", Value("C"));
  (void)vd::TRAN_VALID("V  ");
  return 0;
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, dir, number;
  in >> cmd;
  if (cmd == "disk") return vdtest::failing_disk(in);
  if (cmd != "validate") return "ERR unknown command " + cmd;
  in >> dir >> number;
  const size_t seen = vd::batch_lines().size();
  const int rc = validate(dir, number);
  return (rc ? "ERR " + std::to_string(rc) : std::string("OK")) + vdtest::told_since(seen, " | ");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return vdtest::serve_commands(run);
  if (argc < 3) return 1;
  const int rc = validate(std::string(argv[1]), argv[2]);
  if (rc == 0) std::cout << "DONE" << std::endl;  // the pause never came
  return rc;
}
