// A benchmark over a database of state.range(0) records built afresh in a
// temporary folder and removed afterwards, driven by one station: what is
// wrong with the station is said before timing (the timed body is then
// skipped), the time is reported against the database's size.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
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

}  // namespace vd::bench
