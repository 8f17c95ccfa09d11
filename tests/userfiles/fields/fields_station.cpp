// Another station of the field editor's multi-station tests: a program on
// the same data directory that renames a field the way a writer does
// (record lock, name and update counter written, committed, unlocked).
// One command a line, one answer a line ("OK" or "ERR <why>").
//
//   name FILE RECNO TEXT   FILE the cmps table without ".DBF"
//   hold FILE              the table kept open (shared) until "release"
//   release
//   quit
#include <memory>
#include <sstream>
#include <string>

#include "platform/dbf/table.h"
#include "tests/support/station_loop.h"

namespace {

std::string rename_field(const std::string& file, uint32_t recno, const std::string& text) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(file, {false, false}, &t).ok()) return "ERR cannot open " + file;
  if (!t->go_to(recno).ok() || !t->lock_record(recno).ok()) return "ERR cannot lock";
  xb::Value counter;
  (void)t->get("NB_UPD", &counter);
  const int next = counter.is_number() ? (static_cast<int>(counter.n()) + 1) % 1000 : 1;
  dbf::Status s = t->put("DENUM", xb::Value(text));
  if (s.ok()) s = t->put("NB_UPD", xb::Value::num(next));
  if (s.ok()) s = t->commit();
  (void)t->unlock();
  (void)t->close();
  return s.ok() ? "OK" : "ERR " + s.message();
}

std::unique_ptr<dbf::Table> held;

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, file, text;
  uint32_t recno = 0;
  in >> cmd >> file >> recno;
  std::getline(in >> std::ws, text);
  if (cmd == "name") return rename_field(file, recno, text);
  if (cmd == "hold") return dbf::Table::open(file, {false, false}, &held).ok() ? "OK" : "ERR cannot open " + file;
  if (cmd == "release") {
    if (held) (void)held->close();
    held.reset();
    return "OK";
  }
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() { return vdtest::serve_commands(run); }
