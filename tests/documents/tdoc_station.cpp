// Another station of the document-type tests: a program on the same data
// directory that reads one command per line and answers one line ("OK" or
// "ERR <why>").
//
//   begin DIR             catalogue the event log, tjur and tdoc of DIR
//   read KEY              stand on the type (journal+code+model, "_" for
//                         a blank) and read it into the buffer
//   save NAME             save the buffer with a new name
//   quit
#include <iostream>
#include <sstream>
#include <string>

#include "documents/functions.h"
#include "documents/tdoc.h"
#include "documents/tdoc_rec.h"
#include "documents/tjur.h"
#include "framework/catalog.h"
#include "framework/functions.h"
#include "framework/hlog.h"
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
  rt.make_public("ApelBat");  // batch mode: a refusal is collected, not shown
  rt.assign("ApelBat", xb::Value(false));
  H_SETBAT(true);
  catalog_append({"file", dir, dir + "FILES", "CATALOG FISIERE", std::vector<std::string>(kIndexSlots), "ALIAS",
                  "W", {}});
  for (const schema::TableLayout* t : {&schema::hlog(), &schema::tjur(), &schema::tdoc()}) {
    std::vector<std::string> idx;
    for (const auto& i : t->indexes) idx.push_back(dir + i.file);
    idx.resize(kIndexSlots);
    catalog_append({t->alias, dir, dir + t->file, t->user, idx, t->key, "W", {}});
  }
  return H_USEALIAS({"tjur", "tdoc"}) ? "OK" : "ERR cannot open the tables";
}

std::string read(std::string key) {
  for (char& c : key)
    if (c == '_') c = ' ';
  if (!VF_TDOC(key)) return "ERR no type " + key;
  TDOC_READ();
  return "OK";
}

std::string save(const std::string& name) {
  xb::Runtime::current().assign("TDOC_DENUM", xb::Value(name));
  const size_t before = batch_lines().size();
  if (tdoc_save("Modificare")) return "OK";
  return "ERR " + (batch_lines().size() > before ? batch_lines().back() : std::string("lock"));
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, a;
  in >> cmd >> a;
  if (cmd == "begin") return start(a);
  if (cmd == "read") return read(a);
  if (cmd == "save") return save(a);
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
