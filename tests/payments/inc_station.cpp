// A station of the cash documents' numbering race: a program on the data
// directory that reads one command per line and answers one.
//
//   begin DIR                    start on the data directory DIR
//   propose JOURNAL SHEET TYPE [PARTNER]
//                                begins a document of the type in the
//                                journal's open sheet, for the partner
//                                ("F-1001") when one is given, and keeps
//                                it: "OK <number>"
//   save                         saves the kept document as the form's
//                                add does: "OK <number>" or "ERR <messages>"
//   add N JOURNAL SHEET TYPE     N documents begun and saved one after the
//                                other: "OK <numbers stored>"
//   watch                        the next command says "WAITING" when it
//                                first waits for another station: "OK"
//   disk ...                     a failing disk (tests/support/failing_disk.h)
//   quit
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "documents/tdoc/tdoc.h"
#include "payments/inc/inc.h"
#include "payments/incf/inc_form_internal.h"
#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/station_docs.h"
#include "tests/support/station_loop.h"

namespace {

using namespace vd::incvalidtest;

std::string trimmed(const char* name) { return xb::text::trim(rt().eval(name).str()); }

std::string save() {
  const size_t seen = vd::batch_lines().size();
  bool number_refused = false;
  const bool stored = vd::incform::save_add(&number_refused);
  if (stored) return "OK " + trimmed("INC_NRDOC");
  return "ERR" + vdtest::told_since(seen, " ");
}

std::string add(int count, const std::string& journal, const std::string& sheet, const std::string& type) {
  std::string numbers;
  for (int i = 0; i < count; ++i) {
    xb::Runtime::PrivateScope scope(rt());
    if (!begin_cash_document(journal, sheet, type)) return "ERR no type " + type;
    // A number offered blank would take whatever the user types next.
    if (trimmed("INC_NRDOC").empty()) return "ERR refused after" + numbers + " offered a blank number";
    const std::string answer = save();
    if (answer.rfind("OK ", 0) != 0) return "ERR refused after" + numbers + " " + answer;
    numbers += answer.substr(2);
  }
  return "OK" + numbers;
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, journal, sheet, type;
  in >> cmd;
  const vdtest::CommandWatch watch(cmd);
  if (watch.asked) return "OK";
  if (cmd == "begin") {
    std::string dir;
    in >> dir;
    return start_payments(dir) ? "OK" : "ERR cannot open the cash documents";
  }
  if (cmd == "propose") {
    std::string partner;
    in >> journal >> sheet >> type >> partner;
    vdtest::keep_new_document();
    if (!begin_cash_document(journal, sheet, type)) return "ERR no type " + type;
    if (partner.size() > 2) {
      rt().assign("INC_TIPPART", Value(partner.substr(0, 1)));
      rt().assign("INC_PARTENER", Value(xb::text::padr(partner.substr(2), rt().eval("INC_PARTENER").str().size())));
    }
    return "OK " + trimmed("INC_NRDOC");
  }
  if (cmd == "save") {
    if (!vdtest::kept_document()) return "ERR nothing proposed";
    const std::string answer = save();
    vdtest::kept_document().reset();
    return answer;
  }
  if (cmd == "disk") return vdtest::failing_disk(in);
  if (cmd == "add") {
    int count = 0;
    in >> count >> journal >> sheet >> type;
    return add(count, journal, sheet, type);
  }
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
