// Another station of the document-type tests: a program on the same data
// directory that reads one command per line and answers one line ("OK" or
// "ERR <why>").
//
//   begin DIR             catalogue the event log, tjur and tdoc of DIR
//   read KEY              stand on the type (journal+code+model, "_" for
//                         a blank) and read it into the buffer
//   save NAME             save the buffer with a new name
//   quit
#include <sstream>
#include <string>

#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_rec.h"
#include "documents/journals/tjur.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "tests/documents/tdoc/doc_station.h"

namespace {

using namespace vd;

std::string start(const std::string& dir) {
  xb::Runtime::current().make_public("ApelBat");  // batch mode: a refusal is collected, not shown
  xb::Runtime::current().assign("ApelBat", xb::Value(false));
  vdtest::start_document_station(dir, {&schema::hlog(), &schema::tjur(), &schema::tdoc()});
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
  const int rc = vdtest::serve_commands(run);
  H_CLOSEALIAS();
  return rc;
}
