// A station on a disk that fails: its tables reach the disk through the
// fault layer, whose nth sync or write from a given moment fails with a
// system error and returns, as a failing disk's call does.  The station
// side answers one command; the test side runs one operation on a fresh
// copy of a database with each sync (or write) of it failing in turn.
//
//   disk KIND N ERRNO   the tables opened from now on go through the layer;
//                       its Nth sync (KIND "sync") or write ("write") from
//                       now fails with ERRNO (N 0: none): "OK"
//   disk count 0 0      the syncs and writes seen so far: "OK <syncs> <writes>"
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/data/schema.h"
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
  } else if (kind == "write") {
    fault->fail_write(nth, false, error);
  } else {
    return "ERR unknown disk fault " + kind;
  }
  areas->install();
  return "OK";
}

// One operation run on a failing disk: the station's answer, and whether
// the operation reached the failing call at all.
struct FailedRun {
  std::string answer;
  bool reached = false;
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
    return kind == "sync" ? syncs : writes;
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
// (every kFailingCallStride-th call);
// `failed` sees each run that reached its failing call, `whole` the run
// past the operation's last call, which must succeed.
inline void each_failing_call(const std::string& station_program, const std::string& clean, const std::string& dir,
                              const std::string& begin, const std::vector<std::string>& setup, const std::string& op,
                              const std::function<void(const FailedRun&)>& failed,
                              const std::function<void(const FailedRun&)>& whole) {
  const std::pair<const char*, int> faults[] = {{"sync", EIO}, {"write", ENOSPC}};
  for (const auto& [kind, error] : faults) {
    for (int n = 1;; n += kFailingCallStride) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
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
