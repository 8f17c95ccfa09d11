// A benchmark over a database of state.range(0) records built afresh in a
// temporary folder and removed afterwards, driven by one station: what is
// wrong with the station is said before timing (the timed body is then
// skipped), the time is reported against the database's size.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>

namespace vd::bench {

// build(dir, n) makes the database; Station(dir) starts on it; check(station)
// is "" when the station is ready, else what is wrong; body(station) is timed.
template <typename Station, typename Build, typename Check, typename Body>
void over_database(benchmark::State& state, const std::string& name, Build build, Check check, Body body) {
  const long n = static_cast<long>(state.range(0));
  std::string tmpl = "/tmp/" + name + "-bench-XXXXXX";
  if (!::mkdtemp(tmpl.data())) return state.SkipWithError("no temporary folder");
  const std::string root = tmpl, dir = root + "/data/";
  if (!build(dir, n)) {
    state.SkipWithError("database not built");
  } else {
    Station station(dir);
    const std::string wrong = check(station);
    if (!wrong.empty()) state.SkipWithError(wrong.c_str());
    for (auto _ : state)
      if (wrong.empty()) body(station);
    state.SetComplexityN(n);
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

// Databases kept for the whole run, one a size, so that the benchmarks of
// one size share theirs: build(dir, n) makes one; all are removed when the
// run ends.
class DatabasesBySize {
 public:
  using Build = std::function<bool(const std::string& dir, int n)>;
  DatabasesBySize(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}
  ~DatabasesBySize() {
    std::error_code ec;
    for (const auto& [n, root] : roots_) std::filesystem::remove_all(root, ec);
  }
  DatabasesBySize(const DatabasesBySize&) = delete;
  DatabasesBySize& operator=(const DatabasesBySize&) = delete;

  // The data folder of the database of size n; "" when it could not be built.
  std::string of(int n) {
    auto it = dirs_.find(n);
    if (it != dirs_.end()) return it->second;
    std::string tmpl = "/tmp/" + name_ + "-bench-XXXXXX";
    std::string dir;
    if (::mkdtemp(tmpl.data())) {
      roots_[n] = tmpl;
      dir = tmpl + "/data/";
      if (!build_(dir, n)) dir.clear();
    }
    return dirs_[n] = dir;
  }

 private:
  std::string name_;
  Build build_;
  std::map<int, std::string> dirs_, roots_;
};

}  // namespace vd::bench
