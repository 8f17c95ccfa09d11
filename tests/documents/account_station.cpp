// Another station of the chart-of-accounts tests: a program on the same
// data directory that reads one command per line and answers one line
// ("OK ..." or "ERR <why>").
//
//   begin DIR              catalogue the chart and the balance of DIR, link check
//   title ACCOUNT TEXT     read the whole account and save a new title
//   quit
#include <iostream>
#include <sstream>
#include <string>

#include "documents/account.h"
#include "documents/account_edit.h"
#include "documents/functions.h"
#include "framework/catalog.h"
#include "framework/functions.h"
#include "framework/netlib.h"
#include "platform/dbf/workareas.h"
#include "ui/messages.h"

namespace {

using namespace vd;

std::string start(const std::string& dir) {
  xb::Runtime& rt = xb::Runtime::current();
  register_framework_functions(rt.registry());
  register_documents_functions(rt.registry());
  (void)dbf::WorkAreas::of(rt);  // index keys need the evaluator
  rt.settings().deleted = true;
  H_SETBAT(true);
  catalog_append({"file", dir, dir + "FILES", "CATALOG FISIERE", std::vector<std::string>(kIndexSlots), "ALIAS",
                  "W", {}});
  for (const schema::TableLayout* t : {&schema::cont(), &schema::cbal()}) {
    std::vector<std::string> idx;
    for (const auto& i : t->indexes) idx.push_back(dir + i.file);
    idx.resize(kIndexSlots);
    catalog_append({t->alias, dir, dir + t->file, t->user, idx, t->key, "W", {}});
  }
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
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    std::cout << run(line) << std::endl;
  }
  H_CLOSEALIAS();
  return 0;
}
