// Another station of the buffer tests: a program on the same data
// directory that reads one command per line and answers one line ("OK" or
// "ERR <why>").
//
//   begin DIR         catalogue the event log and the buffer of DIR
//   open              open the buffer shared, without waiting
//   bump NRDOC        change the explanation of the entry with that
//                     document number and raise its counter, under a lock
//   quit
#include <sstream>
#include <string>

#include "documents/cexp/cexp_schema.h"
#include "framework/data/hlog.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "platform/xbase/text.h"
#include "tests/documents/tdoc/doc_station.h"

namespace {

using namespace vd;

std::string start(const std::string& dir) {
  vdtest::start_document_station(dir, {&schema::hlog(), &schema::cexp()});
  return "OK";
}

std::string open_shared() {
  if (!H_USEALIAS("cexp", xb::Value(), "S", 0)) return "ERR busy";
  H_CLOSEALIAS("cexp");
  return "OK";
}

std::string bump(const std::string& number) {
  vd::gate::Unjournaled seeding("another station's change, made straight in the files");
  if (!H_USEALIAS("cexp", xb::Value(), "S", 0)) return "ERR busy";
  dbf::Table* t = dbf::WorkAreas::of(xb::Runtime::current()).table();
  std::string answer = "ERR no entry " + number;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    xb::Value nr, nb;
    (void)t->get("NRDOC", &nr);
    if (t->deleted() || !nr.is_string() || xb::text::trim(nr.str()) != number) continue;
    if (!t->lock_record(t->recno()).ok()) return "ERR locked";
    (void)t->get("NB_UPD", &nb);
    (void)t->put("REF", xb::Value("Schimbat de alta statie"));
    (void)t->put("NB_UPD", xb::Value::num((static_cast<int>(nb.n()) + 1) % 1000));
    (void)t->commit();
    (void)t->unlock_record(t->recno());
    answer = "OK";
    break;
  }
  H_CLOSEALIAS("cexp");
  return answer;
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, a;
  in >> cmd >> a;
  if (cmd == "begin") return start(a);
  if (cmd == "open") return open_shared();
  if (cmd == "bump") return bump(a);
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  const int rc = vdtest::serve_commands(run);
  H_CLOSEALIAS();
  return rc;
}
