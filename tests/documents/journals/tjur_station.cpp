// Another station of the journal-type tests: a program on the same data
// directory that reads one command per line and answers one line ("OK" or
// "ERR <why>").
//
//   begin DIR             catalogue the event log, tjur and tdoc of DIR
//   edit CODE NAME        read the journal's counter and save a new name
//   quit
#include <sstream>
#include <string>

#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "tests/documents/tdoc/doc_station.h"

namespace {

using namespace vd;

std::string start(const std::string& dir) {
  vdtest::start_document_station(dir, {&schema::hlog(), &schema::tjur(), &schema::tdoc()});
  return H_USEALIAS("tjur") ? "OK" : "ERR cannot open tjur";
}

std::string edit(const std::string& code, const std::string& name) {
  int nb = 0;
  if (!VF_TJUR(code, nullptr, &nb)) return "ERR no journal " + code;
  std::string refusal = tjur_save_edit({code, name, "", "", "", ""}, nb);
  return refusal.empty() ? "OK" : "ERR " + refusal;
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, a, b;
  in >> cmd >> a >> b;
  if (cmd == "begin") return start(a);
  if (cmd == "edit") return edit(a, b);
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  const int rc = vdtest::serve_commands(run);
  H_CLOSEALIAS();
  return rc;
}
