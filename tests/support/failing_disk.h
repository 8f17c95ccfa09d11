// A station on a disk that fails: its tables reach the disk through the
// fault layer, whose nth sync or write from a given moment fails with a
// system error and returns, as a failing disk's call does.  The station
// side answers one command; the test side runs one operation on a fresh
// copy of a database with each sync (or write) of it failing in turn.
//
//   disk KIND N ERRNO   the tables opened from now on go through the layer;
//                       its Nth sync (KIND "sync") or write ("write") from
//                       now fails with ERRNO (N 0: none): "OK"
//   disk syncs N ERRNO  as sync, and every sync after the Nth fails too
//   disk logsync N ERRNO  the Nth sync of the event log's file (HLOG.DBF)
//                       from now fails with ERRNO: "OK"
//   disk count 0 0      the syncs and writes seen so far: "OK <syncs> <writes>"
//
// A station whose operations run on its screen (forms) has nobody to
// answer a message: watch_disk_messages answers its waits and keeps what
// the screen said about the disk, for the station's answer.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "framework/data/schema.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/env/fault_env.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"
#include "tests/support/process.h"

namespace vdtest {

// The station's side: the rest of a "disk ..." command line.
inline std::string failing_disk(std::istream& in) {
  std::string kind;
  int nth = 0, error = 0;
  in >> kind >> nth >> error;
  // Both live as long as the program: its tables are closed at its end.
  static auto* fault = new dbf::FaultEnv(dbf::Env::posix());
  static auto* areas = new dbf::WorkAreas(xb::Runtime::current(), fault);
  if (kind == "count") return "OK " + std::to_string(fault->syncs()) + " " + std::to_string(fault->writes());
  if (kind == "sync") {
    fault->fail_sync(nth, error);
  } else if (kind == "syncs") {
    fault->fail_sync(nth, error, true);
  } else if (kind == "logsync") {
    fault->fail_sync_of("HLOG.DBF", nth, error);
  } else if (kind == "write") {
    fault->fail_write(nth, false, error);
  } else {
    return "ERR unknown disk fault " + kind;
  }
  areas->install();
  return "OK";
}

// What the screen said about the disk since the last call: " | <row>" for
// each message seen; emptied by the call.
inline std::string& disk_messages_seen() {
  static std::string seen;
  return seen;
}
inline std::string disk_messages() {
  std::string out;
  out.swap(disk_messages_seen());
  return out;
}

// The disk's messages the screen shows now kept, and with `also` the rows
// that hold that text too: a notice left on the status row after the
// operation's last wait is seen by no wait.
inline void keep_disk_messages(con::VirtualBackend& v, const std::string& also = "") {
  const std::string screen = v.dump();
  for (const std::string& text : {std::string("Eroare de disc"), also}) {
    if (text.empty()) continue;
    for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1)) {
      const size_t from = screen.rfind('\n', at) == std::string::npos ? 0 : screen.rfind('\n', at) + 1;
      const size_t start = text == also ? from : at;
      const std::string row = " | " + screen.substr(start, screen.find('\n', at) - start);
      if (disk_messages_seen().find(row) == std::string::npos) disk_messages_seen() += row;
    }
  }
}

// From now on each wait of the station's screen is answered Esc (at most
// `limit` of them) and the disk's messages it shows are kept, and with
// `also` the rows that hold that text too.
inline void watch_disk_messages(con::VirtualBackend& vb, int limit = 50, const std::string& also = "") {
  auto idles = std::make_shared<int>(0);
  vb.set_idle_hook([idles, limit, also](con::VirtualBackend& v) {
    keep_disk_messages(v, also);
    if (++*idles < limit) v.push_key(27);
  });
}

// Installed for as long as it lives, in this process: the program started
// afterwards opens its tables through the fault layer; from arm() its nth
// sync ("sync") or write ("write") fails with the error and returns.  The
// program must be stopped (its tables closed) before this goes.
class FailingDisk {
 public:
  FailingDisk() : fault_(dbf::Env::posix()), areas_(xb::Runtime::current(), &fault_) { areas_.install(); }
  void arm(const std::string& kind, int nth, int error) {
    kind_ = kind;
    from_ = calls();
    if (kind == "sync") fault_.fail_sync(nth, error);
    else fault_.fail_write(nth, false, error);
  }
  // The armed kind's calls since arm().
  int calls_since_armed() const { return calls() - from_; }

 private:
  int calls() const { return kind_ == "sync" ? fault_.syncs() : fault_.writes(); }
  dbf::FaultEnv fault_;
  dbf::WorkAreas areas_;
  std::string kind_ = "sync";
  int from_ = 0;
};

// One operation run on a failing disk: the station's answer, and whether
// the operation reached the failing call at all.
struct FailedRun {
  std::string answer;
  bool reached = false;
  std::string kind;  // the "disk" command's kind: "sync", "syncs" or "write"
};

// A fresh copy of `clean` in `dir`, a station started on it (`begin` the
// line that starts it, `setup` lines after), then `op` with the nth sync
// or write of the operation failing with `error`.
inline FailedRun run_on_failing_disk(const std::string& station_program, const std::string& clean,
                                     const std::string& dir, const std::string& begin,
                                     const std::vector<std::string>& setup, const std::string& op,
                                     const std::string& kind, int nth, int error) {
  std::filesystem::remove_all(dir);
  std::filesystem::copy(clean, dir, std::filesystem::copy_options::recursive);
  FailedRun r;
  r.kind = kind;
  CommandStation station(station_program);
  if (station("disk sync 0 0") != "OK" || station(begin) != "OK") {
    r.answer = "ERR the station did not start";
    return r;
  }
  for (const std::string& line : setup) station(line);
  station("disk " + kind + " " + std::to_string(nth) + " " + std::to_string(error));
  const auto count = [&] {
    std::istringstream in(station("disk count 0 0").substr(3));
    int syncs = 0, writes = 0;
    in >> syncs >> writes;
    return kind.rfind("sync", 0) == 0 ? syncs : writes;
  };
  const int before = count();
  r.answer = station(op);
  r.reached = count() - before >= nth;
  return r;
}

// Under the sanitizers a station's run costs several times as much; the
// optimised build fails every call, and every third one is enough there to
// find a bad access on the error roads.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int kFailingCallStride = 3;
#else
inline constexpr int kFailingCallStride = 1;
#endif

// The operation run once for each sync of it failing with EIO, then once
// for each write failing with ENOSPC (a full disk), each on a fresh copy
// (every kFailingCallStride-th call), or for each call of the `faults`
// given (a "disk" command's kind and error);
// `failed` sees each run that reached its failing call, `whole` the run
// past the operation's last call, which must succeed.
inline void each_failing_call(const std::string& station_program, const std::string& clean, const std::string& dir,
                              const std::string& begin, const std::vector<std::string>& setup, const std::string& op,
                              const std::function<void(const FailedRun&)>& failed,
                              const std::function<void(const FailedRun&)>& whole,
                              const std::vector<std::pair<std::string, int>>& faults = {{"sync", EIO},
                                                                                        {"write", ENOSPC}}) {
  for (const auto& [kind, error] : faults) {
    for (int n = 1;; n += kFailingCallStride) {
      SCOPED_TRACE(kind + " " + std::to_string(n));
      const FailedRun r = run_on_failing_disk(station_program, clean, dir, begin, setup, op, kind, n, error);
      if (r.reached) {
        failed(r);
        continue;
      }
      ASSERT_GT(n, 1) << "the operation never reached the disk: " << r.answer;
      whole(r);
      break;
    }
  }
}

// A failing disk is told at once ("Eroare de disc"), or the program ends
// naming the file the disk refused ("ERR end ...", "Eroare DOS"); then
// the next start, begun with `begin`, is offered the roll-back of the
// update left half done and takes it.
inline void expect_told_or_rolled_back(const FailedRun& r, const std::string& station_program,
                                       const std::string& begin) {
  const bool fatal = r.answer.rfind("ERR end ", 0) == 0;
  EXPECT_NE(r.answer.find(fatal ? "Eroare DOS" : "Eroare de disc"), std::string::npos)
      << "a failing disk not told: " << r.answer;
  if (!fatal) return;
  CommandStation next(station_program);
  ASSERT_EQ(next(begin), "OK");
  EXPECT_EQ(next("recover").rfind("OK", 0), 0u);
}

// What the engine's check finds wrong in a table of dir with every index
// of its layout: a record without its keys, a key past the table's end, a
// header that counts what the file does not hold.  Empty when sound.
inline std::vector<std::string> table_problems(const std::string& dir, const vd::schema::TableLayout& layout) {
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(dir + layout.file, {false, true}, &t);
  for (const auto& i : layout.indexes)
    if (s.ok()) s = t->attach_index(dir + i.file);
  if (!s.ok()) return {layout.file + ": " + s.to_string()};
  std::vector<std::string> out = dbf::check(*t);
  if (!t->close().ok()) out.push_back(layout.file + ": not closed");
  return out;
}

}  // namespace vdtest
