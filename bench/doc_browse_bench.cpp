// The issue documents' browse as a station opens it all day: the invoices
// table with its indexes, opened shared and unlocked, N documents of one
// journal over a year, the program's own browse (OP_FAC) on a 25 x 80
// virtual console fed with keys each time it waits.
//
//   BM_DocBrowseFirstScreen  OP_FAC() up to its first screen (the latest
//                            documents), then Esc
//   BM_DocBrowsePaging       the same, then 10 PgUp, Home, 10 PgDn, End
//                            (22 more screens), then Esc
// Each at 2,000, 20,000 and 200,000 documents: a screen should cost the
// same whatever the table's size.
//
//   build/bench/doc_browse_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/scratch_database.h"
#include "framework/data/journal.h"
#include "framework/session/batch.h"
#include "tests/issues/fac/fac_fixture.h"
#include "tests/issues/fac/fac_valid_station_fixture.h"

namespace vd {
namespace {

using reftest::rt;
using xb::Value;

std::string number(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06d", i + 1);
  return buf;
}

// N invoices of type STV, their dates spread over 2025 and March 2026,
// partners and states varied as a real journal's.
bool build_database(const std::string& dir, int n) {
  (void)dbf::WorkAreas::of(rt());
  if (!facvalidstation::build_database(dir, {}, facvalidstation::script("", "", ""), {})) return false;
  std::vector<vdinit::Record> headers;
  headers.reserve(n);
  const xb::Date first = xb::Date::from_ymd(2025, 1, 1);
  for (int i = 0; i < n; ++i) {
    vdinit::Record r = facvalidstation::header_record("STV", number(i));
    for (auto& [field, v] : r) {
      if (std::string(field) == "DATAFAC") v = Value(xb::Date{first.jd + static_cast<int32_t>(static_cast<long>(i) * 450 / n)});
      if (std::string(field) == "CODBENEF") v = Value(i % 3 ? "1001" : "1002");
      if (std::string(field) == "STARE") v = Value(i % 5 ? "V  " : "   ");
    }
    r.emplace_back("VALINC", Value::num(100 + i % 997, 2));
    headers.push_back(std::move(r));
  }
  return vdinit::add_records(dir, schema::fac(), headers).ok();
}

struct Station {
  con::VirtualBackend* vb = nullptr;
  explicit Station(const std::string& dir) {
    auto backend = std::make_unique<con::VirtualBackend>(25, 80);
    vb = backend.get();
    con::set_console(std::make_unique<con::Console>(std::move(backend)));
    factest::start_issues(dir);
    rt().registry().add("GET_TVAISOC", [](xb::Args&) { return Value("N"); });
  }
  ~Station() {
    vb->set_idle_hook(nullptr);
    reftest::stop_program();
    reset_journal_state();
    con::set_console(nullptr);
  }
  // OP_FAC with these keys, one at each wait, Esc once they run out; the
  // number of waits seen.  With screens, the screen of every wait is kept.
  int browse(const std::vector<std::string>& keys, std::vector<std::string>* screens = nullptr) {
    size_t next = 0;
    int waits = 0;
    vb->set_idle_hook([&](con::VirtualBackend& v) {
      if (++waits > 100) return;
      if (screens) screens->push_back(screen() + (shared_unlocked() ? "" : "[fac not shared and unlocked]"));
      v.push_script(next < keys.size() ? keys[next++] : "Esc");
    });
    benchmark::DoNotOptimize(rt().eval("OP_FAC()"));
    vb->set_idle_hook(nullptr);
    return waits;
  }
  static bool shared_unlocked() {
    const dbf::Table* t = reftest::areas().table(reftest::areas().area_of("fac"));
    return t && !t->exclusive() && !t->table_locked();
  }
  static std::string screen() {
    std::string out;
    for (int r = 0; r < con::console().screen().rows(); ++r) out += con::console().screen().row_text(r) + "\n";
    return out;
  }
};

// Before timing: the browse opens on the latest documents, and paging
// moves them (each PgUp and Home a new screen, End back to the latest).
std::string check(Station& station, const std::vector<std::string>& keys, const std::string& latest) {
  std::vector<std::string> s;
  (void)station.browse(keys, &s);
  if (s.size() < keys.size() + 1) return "the browse did not take every key";
  for (const std::string& one : s)
    if (one.find("[fac not shared and unlocked]") != std::string::npos) return "the invoices are not shared and unlocked";
  if (s[0].find(" STV ") == std::string::npos) return "no document on the first screen:\n" + s[0];
  for (size_t i = 1; i < s.size() && i <= 11; ++i)
    if (s[i] == s[i - 1]) return "a page key left the screen as it was:\n" + s[i];
  if (s[0].find(latest) == std::string::npos) return "the first screen is not on the latest document";
  if (s[keys.size()].find(latest) == std::string::npos) return "End did not come back to the latest document";
  return "";
}

void run(benchmark::State& state, const std::vector<std::string>& keys) {
  const int n = static_cast<int>(state.range(0));
  bench::over_database<Station>(
      state, "docbrowse", [](const std::string& dir, long size) { return build_database(dir, static_cast<int>(size)); },
      [&](Station& s) { return check(s, keys, number(n - 1)); },
      [&](Station& s) { benchmark::DoNotOptimize(s.browse(keys)); });
  state.counters["screens"] = static_cast<double>(keys.size() + 1);
}

std::vector<std::string> paging() {
  std::vector<std::string> k(10, "PgUp");
  k.push_back("Home");
  k.insert(k.end(), 10, "PgDn");
  k.push_back("End");
  return k;
}

void BM_DocBrowseFirstScreen(benchmark::State& state) { run(state, {}); }
void BM_DocBrowsePaging(benchmark::State& state) { run(state, paging()); }

BENCHMARK(BM_DocBrowseFirstScreen)
    ->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::o1);
BENCHMARK(BM_DocBrowsePaging)
    ->Arg(2000)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::o1);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
