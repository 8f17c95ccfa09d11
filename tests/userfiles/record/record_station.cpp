// Another station of the record window's tests: a program on the same data
// directory that saves a record of a user file the way every writer does
// (record lock, field and update counter written, committed, unlocked).
// One command a line, one answer a line ("OK" or "ERR <why>").
//
//   touch FILE RECNO FIELD TEXT   FILE without ".DBF"; TEXT the new value
//   flock FILE                    the table held locked until "unlock"
//   hold FILE                     the table held open (shared, unlocked) until "unlock"
//   own FILE                      the table held open exclusively until "unlock"
//   journal-then-lock SEMAPHORE FILE RECNO
//                                 holds the journal (its semaphore opened
//                                 exclusively), answers "WAITING", then
//                                 asks for the record's lock every 100 ms
//                                 for up to 20 s: "OK" when it got it (let
//                                 go again with the journal), else
//                                 "ERR cannot lock"
//   unlock
//   quit
#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/dbf/table.h"
#include "tests/support/station_loop.h"

namespace {

std::string touch(const std::string& file, uint32_t recno, const std::string& field, const std::string& text) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::open(file, {false, false}, &t).ok()) return "ERR cannot open " + file;
  if (!t->go_to(recno).ok() || !t->lock_record(recno).ok()) return "ERR cannot lock";
  xb::Value counter;
  (void)t->get("NB_UPD", &counter);
  const int next = counter.is_number() ? (static_cast<int>(counter.n()) + 1) % 1000 : 1;
  dbf::Status s = t->put(field, xb::Value(text));
  if (s.ok()) s = t->put("NB_UPD", xb::Value::num(next));
  if (s.ok()) s = t->commit();
  (void)t->unlock();
  (void)t->close();
  return s.ok() ? "OK" : "ERR " + s.message();
}

std::unique_ptr<dbf::Table> held;

std::string flock(const std::string& file) {
  if (!dbf::Table::open(file, {false, false}, &held).ok()) return "ERR cannot open " + file;
  return held->lock_table().ok() ? "OK" : "ERR cannot lock";
}

// The station inside an update that needs a record another station may
// hold.
std::string journal_then_lock(const std::string& semaphore, const std::string& file, uint32_t recno) {
  std::unique_ptr<dbf::Table> journal, t;
  if (!dbf::Table::open(semaphore, {true, false}, &journal).ok()) return "ERR cannot take the journal";
  if (!dbf::Table::open(file, {false, false}, &t).ok()) return "ERR cannot open " + file;
  std::cout << "WAITING" << std::endl;
  for (int tries = 0; tries < 200; ++tries) {
    if (t->lock_record(recno).ok()) return t->unlock().ok() ? "OK" : "ERR cannot unlock";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "ERR cannot lock";
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, file, field, text;
  uint32_t recno = 0;
  in >> cmd >> file;
  if (cmd == "flock") return flock(file);
  if (cmd == "hold") return dbf::Table::open(file, {false, false}, &held).ok() ? "OK" : "ERR cannot open " + file;
  if (cmd == "own") return dbf::Table::open(file, {true, false}, &held).ok() ? "OK" : "ERR cannot open " + file;
  if (cmd == "unlock") {
    if (held) (void)held->close();
    held.reset();
    return "OK";
  }
  if (cmd == "journal-then-lock") {
    in >> field >> recno;
    return journal_then_lock(file, field, recno);
  }
  in >> recno >> field;
  std::getline(in >> std::ws, text);
  if (cmd == "touch") return touch(file, recno, field, text);
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() { return vdtest::serve_commands(run); }
