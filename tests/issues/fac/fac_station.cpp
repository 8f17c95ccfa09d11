// Another station of the issue headers' multi-station test: a program on
// the same data directory that reads one command per line and answers one.
//
//   begin DIR                start on the data directory DIR
//   add N JOURNAL TYPE       N documents added one after the other, each
//                            numbered as a new document is; answers
//                            "OK <numbers stored>" or "ERR <why>"
//   propose JOURNAL TYPE     begins a document and keeps it: "OK <number>
//                            <special-regime number>"
//   save                     saves the kept document: "OK <number>" or
//                            "ERR <messages>"
//   watch                    the next command says "WAITING" when it first
//                            waits for another station: "OK"
//   disk ...                 a failing disk (tests/support/failing_disk.h)
//   quit
#include <iostream>
#include <sstream>
#include <string>

#include "platform/xbase/text.h"
#include "tests/issues/fac/fac_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/station_docs.h"
#include "tests/support/station_loop.h"
#include "ui/window/messages.h"

namespace {

using namespace vd::factest;

// One document as a user adds it: begun, its series field left (the
// numbering runs again), then saved; a number another station took
// meanwhile moves on at the save, so none is refused.  A number offered
// blank would take whatever the user types next.
bool add_one(const std::string& journal, const std::string& type, std::string* number, std::string* why) {
  xb::Runtime::PrivateScope scope(rt());
  const size_t seen = vd::batch_lines().size();
  if (!begin_document(journal, type)) {
    *why = " no type " + type;
    return false;
  }
  (void)rt().eval(vd::fac_range_mode() ? "VAL_INTRSG()" : "VAL_INTRS()");
  if (xb::text::trim(rt().eval("FAC_NRFAC").str()).empty()) {
    *why = " offered a blank number";
    return false;
  }
  rt().assign("FAC_CODBENEF", Value("1001   "));
  rt().assign("X_OPER", Value("A"));
  if (vd::FAC_RECOP()) {
    *number = rt().eval("FAC_NRFAC").str();
    return true;
  }
  *why += vdtest::told_since(seen, " | ");
  return false;
}

std::string add(int count, const std::string& journal, const std::string& type) {
  return vdtest::add_documents(count, [&](int, std::string* number, std::string* why) {
    return add_one(journal, type, number, why);
  });
}

// The document begun by "propose", saved by "save".
std::string propose(const std::string& journal, const std::string& type) {
  vdtest::keep_new_document();
  if (!begin_document(journal, type)) return "ERR no type " + type;
  rt().assign("FAC_CODBENEF", Value("1001   "));
  return "OK " + rt().eval("FAC_NRFAC").str() + " " + rt().eval("FAC_INTRS + FAC_NRRS").str();
}

std::string save() { return vdtest::save_kept(vd::FAC_RECOP, "FAC_NRFAC"); }

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  const vdtest::CommandWatch watch(cmd);
  if (watch.asked) return "OK";
  if (cmd == "disk") return vdtest::failing_disk(in);
  if (cmd == "begin") {
    std::string dir;
    in >> dir;
    start_issues(dir);
    rt().assign("ApelBat", Value(true));
    return open_issues() ? "OK" : "ERR cannot open the issue documents";
  }
  if (cmd == "add") {
    int count = 0;
    std::string journal, type;
    in >> count >> journal >> type;
    return add(count, journal, type);
  }
  if (cmd == "propose") {
    std::string journal, type;
    in >> journal >> type;
    return propose(journal, type);
  }
  if (cmd == "save") return save();
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  // A silent terminal whose lock retries really wait for the other stations.
  vdtest::silent_screen(true)->set_idle_hook(vdtest::watch_lock_waits);
  const int rc = vdtest::serve_commands(run);
  vd::reftest::stop_program();
  return rc;
}
