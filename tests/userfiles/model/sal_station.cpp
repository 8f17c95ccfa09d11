// The other station of the record-reading tests: it rewrites a record of a
// user file as another program would, raising the update counter and
// storing the counter's value in a field too, so that a reader can tell a
// record read whole from one read half old, half new.
//
//   open PATH        the table, shared
//   bump N FIELD     one rewrite of record N
//   spin N FIELD MS  rewrites of record N, one after the other, for MS ms
//   quit
// Each command answers one line: "OK [rewrites]" or "ERR <message>".
#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/dbf/table.h"

namespace {

using dbf::Status;

std::unique_ptr<dbf::Table> table;

Status rewrite(uint32_t recno, const std::string& field) {
  Status s = table->lock_record(recno);
  if (s.ok()) s = table->go_to(recno);
  xb::Value counter;
  if (s.ok()) s = table->get("NB_UPD", &counter);
  const int next = s.ok() && counter.is_number() ? (static_cast<int>(counter.n()) + 1) % 1000 : 0;
  if (s.ok()) s = table->put("NB_UPD", xb::Value::num(next));
  if (s.ok()) s = table->put(field, xb::Value::num(next));
  if (s.ok()) s = table->commit();
  Status u = table->unlock();
  return s.ok() ? u : s;
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string op, field;
  in >> op;
  if (op == "open") {
    std::string path;
    in >> path;
    Status s = dbf::Table::open(path, dbf::TableMode{false, false}, &table);
    return s.ok() ? "OK" : "ERR " + s.to_string();
  }
  if (!table) return "ERR no table";
  uint32_t recno = 0;
  long ms = 0;
  in >> recno >> field >> ms;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  long done = 0;
  do {
    Status s = rewrite(recno, field);
    if (!s.ok() && !(s.code() == Status::kLocked)) return "ERR " + s.to_string();
    done += s.ok();
  } while (op == "spin" && std::chrono::steady_clock::now() < until);
  return "OK " + std::to_string(done);
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line) && line != "quit") std::cout << run(line) << std::endl;
  return 0;
}
