// Another station of the receipts' multi-station test: a program on the
// same data directory that reads one command per line and answers one.
//
//   begin DIR                start on the data directory DIR
//   add N JOURNAL TYPE       N receipts added one after the other, each
//                            numbered as a new receipt is; answers
//                            "OK <numbers stored>" or "ERR <why>"
//   propose JOURNAL TYPE     begins a receipt and keeps it: "OK <number>"
//   save                     saves the kept receipt: "OK <number>" or
//                            "ERR <messages>"
//   holdlog / releaselog     takes / releases the event log's lock
//   disk ...                 a failing disk (tests/support/failing_disk.h)
//   quit
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/data/hlog.h"
#include "platform/xbase/text.h"
#include "receipts/tran/tran.h"
#include "tests/receipts/tran/tran_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/station_docs.h"
#include "tests/support/station_loop.h"
#include "ui/window/messages.h"

namespace {

using namespace vd::trantest;

// One receipt as a user adds it: begun and saved at once; a number
// another station took meanwhile moves on at the save, so none is
// refused.  A number offered blank would take whatever the user types
// next.
bool add_one(const std::string& journal, const std::string& type, int i, std::string* number, std::string* why) {
  xb::Runtime::PrivateScope scope(rt());
  const size_t seen = vd::batch_lines().size();
  if (!vd::tran_init_for(journal, type, "A")) {
    *why = " no type " + type;
    return false;
  }
  if (xb::text::trim(rt().eval("TRAN_NRTRAN").str()).empty()) {
    *why = " offered a blank number";
    return false;
  }
  rt().assign("X_OPER", Value("A"));
  rt().assign("TRAN_FURNIZOR", Value("1002   "));
  rt().assign("TRAN_VAL", Value::num(100 + i, 2));
  if (vd::TRAN_RECOP()) {
    *number = rt().eval("TRAN_NRTRAN").str();
    return true;
  }
  *why += vdtest::told_since(seen, " | ");
  return false;
}

std::string add(int count, const std::string& journal, const std::string& type) {
  return vdtest::add_documents(count, [&](int i, std::string* number, std::string* why) {
    return add_one(journal, type, i, number, why);
  });
}

// The receipt begun by "propose", saved by "save".
std::string propose(const std::string& journal, const std::string& type) {
  vdtest::keep_new_document();
  if (!vd::tran_init_for(journal, type, "A")) return "ERR no type " + type;
  rt().assign("TRAN_FURNIZOR", Value("1002   "));
  rt().assign("TRAN_VAL", Value::num(100, 2));
  return "OK " + rt().eval("TRAN_NRTRAN").str();
}

std::string save() { return vdtest::save_kept(vd::TRAN_RECOP, "TRAN_NRTRAN"); }

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd == "disk") return vdtest::failing_disk(in);
  if (cmd == "begin") {
    std::string dir;
    in >> dir;
    start_receipts(dir);
    rt().assign("ApelBat", Value(true));
    return open_receipts() ? "OK" : "ERR cannot open the receipts";
  }
  if (cmd == "add") {
    int count = 0;
    std::string journal, type;
    in >> count >> journal >> type;
    return add(count, journal, type);
  }
  if (cmd == "propose" || cmd == "save") {
    std::string journal, type;
    in >> journal >> type;
    return cmd == "save" ? save() : propose(journal, type);
  }
  if (cmd == "holdlog") return vd::H_LOGLOCK() ? "OK" : "ERR log lock refused";
  if (cmd == "releaselog") {
    vd::H_LOGUNLOCK();
    return "OK";
  }
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  // A silent terminal whose lock retries really wait for the other stations.
  (void)vdtest::silent_screen(true);
  const int rc = vdtest::serve_commands(run);
  vd::reftest::stop_program();
  return rc;
}
