// Another station of the chart-of-accounts tests: a program on the same
// data directory that reads one command per line and answers one line
// ("OK ..." or "ERR <why>").
//
//   begin DIR              catalogue the chart and the balance of DIR, link check
//   title ACCOUNT TEXT     read the whole account and save a new title
//   quit
#include <sstream>
#include <string>

#include "documents/accounts/account.h"
#include "documents/accounts/account_edit.h"
#include "framework/data/netlib.h"
#include "tests/documents/tdoc/doc_station.h"

namespace {

using namespace vd;

std::string start(const std::string& dir) {
  vdtest::start_document_station(dir, {&schema::cont(), &schema::cbal()});
  if (!VPLAXVER("O")) return "ERR link check";
  return H_USEALIAS("cont", xb::Value(), "S") ? "OK" : "ERR cannot open cont";
}

std::string title(const std::string& account, const std::string& text) {
  ChartRead r;
  if (!cont_read(account, r)) return "ERR no account " + account;
  ChartAccount after = r.values;
  after.title = text;
  std::string refusal = cont_save_edit(r, after);
  return refusal.empty() ? "OK" : "ERR " + refusal;
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, a, b;
  in >> cmd >> a;
  std::getline(in >> std::ws, b);
  if (cmd == "begin") return start(a);
  if (cmd == "title") return title(a, b);
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  const int rc = vdtest::serve_commands(run);
  H_CLOSEALIAS();
  return rc;
}
