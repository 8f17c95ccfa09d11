// Another station of the journal-type tests: a program on the same data
// directory that reads one command per line and answers one line ("OK" or
// "ERR <why>").
//
//   begin DIR             catalogue the event log, tjur and tdoc of DIR
//   edit CODE NAME        read the journal's counter and save a new name
//   quit
#include <iostream>
#include <sstream>
#include <string>

#include "documents/functions.h"
#include "documents/tdoc.h"
#include "documents/tjur.h"
#include "framework/catalog.h"
#include "framework/hlog.h"
#include "framework/netlib.h"
#include "platform/dbf/workareas.h"
#include "framework/functions.h"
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
  for (const schema::TableLayout* t : {&schema::hlog(), &schema::tjur(), &schema::tdoc()}) {
    std::vector<std::string> idx;
    for (const auto& i : t->indexes) idx.push_back(dir + i.file);
    idx.resize(kIndexSlots);
    catalog_append({t->alias, dir, dir + t->file, t->user, idx, t->key, "W", {}});
  }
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
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    std::cout << run(line) << std::endl;
  }
  H_CLOSEALIAS();
  return 0;
}
