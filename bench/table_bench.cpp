// The table engine's workload: 200,000 records of 7 fields with a memo on
// every tenth and two indexes attached, in shared mode under the table lock,
// in exclusive mode and (reading) shared without locks: append, 200,000
// random seeks, one ordered pass, and building an index on a 50-byte key;
// and an unlocked pass of 10,000 records in tables of 10,000 to 1,000,000;
// and appends of a station holding only record locks (each append locks its
// record and lets the one before go), at once or, as inside an update,
// every lock kept until the end.  Files live in a scratch folder on disk
// and are byte-compatible with other xBase tools.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/dbf/change_hook.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workareas.h"

namespace {

using dbf::Status;
using dbf::Table;

constexpr int kRecords = 200000;

void must(const Status& s, const char* what) {
  if (s.ok()) return;
  std::fprintf(stderr, "%s: %s\n", what, s.to_string().c_str());
  std::abort();
}

const std::string& scratch() {
  static std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "tablebench.XXXXXX").string();
    if (!::mkdtemp(t.data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(scratch()); });
    return t;
  }();
  return dir;
}

std::string path(const char* name) { return scratch() + "/" + name; }

// CODE C(10) unique, NAME C(50), QTY N(12,3), PRICE N(12,2), WHEN D, OK L, NOTE M.
std::vector<dbf::Field> fields() {
  return {{"CODE", 'C', 10, 0}, {"NAME", 'C', 50, 0}, {"QTY", 'N', 12, 3}, {"PRICE", 'N', 12, 2},
          {"WHEN", 'D', 8, 0},  {"OK", 'L', 1, 0},    {"NOTE", 'M', 10, 0}};
}

struct Row {
  std::string code, name;
  double qty, price;
  xb::Date when;
};

Row make_row(std::mt19937& rng) {
  Row r;
  char code[11];
  std::snprintf(code, sizeof code, "%010u", unsigned(rng()) % 1000000000u);
  r.code = code;
  r.name.assign(50, ' ');
  for (int k = 0; k < 30; ++k) r.name[k] = char('A' + rng() % 26);
  r.qty = double(rng() % 2000000) / 1000 - 1000;
  r.price = double(rng() % 10000000) / 100;
  r.when = xb::Date::from_ymd(2000 + int(rng() % 25), 1 + int(rng() % 12), 1 + int(rng() % 28));
  return r;
}

const std::vector<Row>& rows() {
  static std::vector<Row> r = [] {
    std::mt19937 rng(42);
    std::vector<Row> v;
    v.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) v.push_back(make_row(rng));
    return v;
  }();
  return r;
}

void put_row(Table& t, const Row& r, int i) {
  must(t.put(0, xb::Value(r.code)), "put CODE");
  must(t.put(1, xb::Value(r.name)), "put NAME");
  must(t.put(2, xb::Value::num(r.qty, 12, 3)), "put QTY");
  must(t.put(3, xb::Value::num(r.price, 12, 2)), "put PRICE");
  must(t.put(4, xb::Value(r.when)), "put WHEN");
  must(t.put(5, xb::Value(i % 2 == 0)), "put OK");
  if (i % 10 == 0) must(t.put(6, xb::Value("memo of record " + std::to_string(i + 1) + std::string(300, '.'))), "put NOTE");
}

// Index keys go through the xBase evaluator, as in the programs.
void install_evaluator() {
  static bool done = [] {
    dbf::set_expr_compiler(dbf::evaluator_compiler(xb::Runtime::current()));
    return true;
  }();
  (void)done;
}

// A fresh table with its two indexes (CODE, and DTOS(WHEN)+CODE), empty.
void create_empty(const std::string& name) {
  install_evaluator();
  must(Table::create(path(name.c_str()), fields()), "create");
  std::unique_ptr<Table> t;
  must(Table::open(path(name.c_str()), dbf::TableMode{true, false}, &t), "open");
  dbf::IndexSpec code;
  code.path = path((name + "_C").c_str());
  code.key = "CODE";
  must(t->create_index(code), "index CODE");
  dbf::IndexSpec when;
  when.path = path((name + "_W").c_str());
  when.key = "DTOS(WHEN)+CODE";
  must(t->create_index(when), "index WHEN");
  must(t->close(), "close");
}

// How a station holds the table: shared under the table lock, exclusive,
// or shared without any lock (how stations read all day).
enum Mode { kSharedLocked = 0, kExclusive = 1, kSharedUnlocked = 2 };

std::unique_ptr<Table> open_in_mode(const std::string& name, int mode) {
  std::unique_ptr<Table> t;
  must(Table::open(path(name.c_str()), dbf::TableMode{mode == kExclusive, false}, &t), "open");
  must(t->attach_index(path((name + "_C").c_str())), "attach CODE");
  must(t->attach_index(path((name + "_W").c_str())), "attach WHEN");
  if (mode == kSharedLocked) must(t->lock_table(), "lock");
  return t;
}

void append_all(Table& t) {
  const auto& r = rows();
  for (int i = 0; i < kRecords; ++i) {
    must(t.append_blank(), "append");
    put_row(t, r[i], i);
  }
}

// The table the reading benchmarks share, filled once.
const std::string& filled() {
  static std::string name = [] {
    create_empty("FILLED");
    auto t = open_in_mode("FILLED", kExclusive);
    append_all(*t);
    must(t->close(), "close");
    return std::string("FILLED");
  }();
  return name;
}

void BM_Append(benchmark::State& state) {
  int mode = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    create_empty("APPEND");
    auto t = open_in_mode("APPEND", mode);
    state.ResumeTiming();
    append_all(*t);
    must(mode == kSharedLocked ? t->unlock() : t->commit(), "flush");
    state.PauseTiming();
    must(t->close(), "close");
    state.ResumeTiming();
  }
}

// range(0) records appended shared under record locks; range(1) 1: inside
// an update, whose locks the engine keeps until release_due().
void BM_AppendHoldingLocks(benchmark::State& state) {
  const int n = int(state.range(0));
  const bool hold = state.range(1) == 1;
  dbf::set_release_hold(hold ? [](Table&) { return true; } : dbf::ReleaseHold(nullptr));
  for (auto _ : state) {
    state.PauseTiming();
    create_empty("HOLD");
    auto t = open_in_mode("HOLD", kSharedUnlocked);
    state.ResumeTiming();
    const auto& r = rows();
    for (int i = 0; i < n; ++i) {
      must(t->append_blank(true), "append");
      put_row(*t, r[i], i);
    }
    must(t->commit(), "commit");
    must(t->release_due(), "release");
    must(t->unlock(), "unlock");
    state.PauseTiming();
    must(t->close(), "close");
    state.ResumeTiming();
  }
  dbf::set_release_hold(nullptr);
  state.SetComplexityN(n);
}

void BM_RandomSeeks(benchmark::State& state) {
  int mode = int(state.range(0));
  const std::string& name = filled();
  std::mt19937 rng(7);
  std::vector<int> picks(kRecords);
  for (int& p : picks) p = int(rng() % kRecords);
  for (auto _ : state) {
    state.PauseTiming();
    auto t = open_in_mode(name, mode);
    state.ResumeTiming();
    for (int p : picks) {
      must(t->seek(xb::Value(rows()[p].code), false), "seek");
      if (!t->found()) std::abort();
    }
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}

void BM_OrderedPass(benchmark::State& state) {
  int mode = int(state.range(0));
  const std::string& name = filled();
  for (auto _ : state) {
    state.PauseTiming();
    auto t = open_in_mode(name, mode);
    state.ResumeTiming();
    int n = 0;
    xb::Value v;
    for (Status s = t->go_top(); !t->eof(); s = t->skip(1), ++n) must(t->get(2, &v), "get");
    if (n != kRecords) std::abort();
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}

void BM_IndexBuild50(benchmark::State& state) {
  int mode = int(state.range(0));
  const std::string& name = filled();
  for (auto _ : state) {
    state.PauseTiming();
    auto t = open_in_mode(name, mode);
    dbf::IndexSpec spec;
    spec.path = path("NAME50");
    spec.key = "NAME";
    state.ResumeTiming();
    must(t->create_index(spec), "index NAME");
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}

// A table of `records` rows like the others, filled once per size.
const std::string& filled_of(int records) {
  static std::map<int, std::string> names;
  auto it = names.find(records);
  if (it != names.end()) return it->second;
  std::string name = "SIZE" + std::to_string(records);
  create_empty(name);
  auto t = open_in_mode(name, kExclusive);
  std::mt19937 rng(records);
  for (int i = 0; i < records; ++i) {
    must(t->append_blank(), "append");
    put_row(*t, make_row(rng), i);
  }
  must(t->close(), "close");
  return names[records] = name;
}

// 10,000 records in DTOS(WHEN)+CODE order, shared and unlocked, in tables
// of growing size: the cost of a step must not grow with the table.
void BM_SharedPassBySize(benchmark::State& state) {
  const std::string& name = filled_of(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto t = open_in_mode(name, kSharedUnlocked);
    must(t->set_order(2), "order");
    state.ResumeTiming();
    int n = 0;
    xb::Value v;
    for (Status s = t->go_top(); !t->eof() && n < 10000; s = t->skip(1), ++n) must(t->get(2, &v), "get");
    if (n != 10000) std::abort();
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}

// mode: 0 shared under the table lock, 1 exclusive, 2 shared without locks.
void write_modes(benchmark::internal::Benchmark* b) {
  b->ArgName("mode")->Arg(kSharedLocked)->Arg(kExclusive)->Unit(benchmark::kMillisecond)->Iterations(3);
}

void read_modes(benchmark::internal::Benchmark* b) {
  write_modes(b);
  b->Arg(kSharedUnlocked);
}

BENCHMARK(BM_Append)->Apply(write_modes);
BENCHMARK(BM_AppendHoldingLocks)
    ->ArgNames({"records", "held"})
    ->ArgsProduct({{5000, 20000, 50000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_RandomSeeks)->Apply(read_modes);
BENCHMARK(BM_OrderedPass)->Apply(read_modes);
BENCHMARK(BM_IndexBuild50)->Apply(write_modes);
BENCHMARK(BM_SharedPassBySize)
    ->ArgName("records")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
