// The goods catalogue's packages over N articles, the demo's own commands
// as a station runs them unattended: ENOMMT writes the catalogue (the
// demo's articles and N more) to TMP/NOMM.TXT, one article a line, and
// INOMMT adds the N new articles of TMP/NOMMIMP.TXT, each checked against
// the groups, units and VAT types and appended under one journaled
// transaction for the whole package.  After each import the catalogue's
// files are put back as they were, outside the timing, so every run
// imports the same N articles into the same catalogue.  The time per
// article should stay flat as N grows (the reported complexity is O(N)).
//
//   build/bench/pac_bench
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/scratch_database.h"
#include "framework/data/journal.h"
#include "framework/session/batch.h"
#include "goods/catalog/nomm_schema.h"
#include "goods/packages/functions.h"
#include "goods/packages/pac.h"
#include "tests/reference/refpattern_fixture.h"
#include "tools/vdinit/demo_db.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using reftest::rt;
using xb::Value;

std::string article_code(char prefix, int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%07d", prefix, i);
  return buf;
}

// The catalogue's own articles: n of them beside the demo's.
std::vector<vdinit::Record> articles(int n) {
  std::vector<vdinit::Record> out;
  for (int i = 0; i < n; ++i)
    out.push_back({{"COD", Value(article_code('E', i))}, {"DENUM", Value("Articol " + std::to_string(i))},
                   {"GRUPA", Value("ALIM")}, {"UM", Value("BUC")}, {"PVIN", Value::num(5 + i % 50, 2)},
                   {"TVAPOZ", Value(i % 3 ? "AS" : "AR")}, {"TVA", Value::num(i % 3 ? 21 : 11)},
                   {"VAMAPOZ", Value("0901")}});
  return out;
}

// The text file INOMMT reads: n articles new to the catalogue.
bool write_import_file(const std::string& dir, int n) {
  std::ofstream out(dir + "TMP/NOMMIMP.TXT", std::ios::binary);
  for (int i = 0; i < n; ++i)
    out << article_code('I', i) << ";Articol importat " << i << ";ALIM;BUC;" << 5 + i % 50 << ".25;"
        << (i % 3 ? "AS" : "AR") << ";;0901;0\r\n";
  return static_cast<bool>(out);
}

bool build(const std::string& dir, int n) {
  (void)dbf::WorkAreas::of(rt());  // index keys need the evaluator
  vdinit::Options o;
  o.force = true;
  return vdinit::build(dir, o).ok() && vdinit::add_records(dir, schema::nomm(), articles(n)).ok() &&
         write_import_file(dir, n);
}

vd::bench::DatabasesBySize databases("pac", build);

// The catalogue's files (the table and its indexes), found by name in dir.
std::vector<fs::path> catalogue_files(const std::string& dir) {
  std::vector<std::string> stems{schema::nomm().file};
  for (const auto& i : schema::nomm().indexes) stems.push_back(i.file);
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string stem = e.path().stem().string();
    for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& s : stems)
      if (stem == s) out.push_back(e.path());
  }
  return out;
}

// Keeps a copy of the catalogue's files and puts them back on demand.
class CatalogueCopy {
 public:
  explicit CatalogueCopy(const std::string& dir) : files_(catalogue_files(dir)), saved_(dir + "../saved/") {
    fs::create_directories(saved_);
    for (const fs::path& f : files_) fs::copy_file(f, saved_ / f.filename(), fs::copy_options::overwrite_existing);
  }
  void restore() const {
    for (const fs::path& f : files_) fs::copy_file(saved_ / f.filename(), f, fs::copy_options::overwrite_existing);
  }

 private:
  std::vector<fs::path> files_;
  fs::path saved_;
};

// The program on the database of n articles, unattended; "" when it
// started, else what is wrong.
std::string start(int n) {
  const std::string dir = databases.of(n);
  if (dir.empty()) return "the database could not be built";
  con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
  reftest::start_program(dir);
  register_packages_functions(rt().registry());
  rt().assign("ApelBat", Value(true));
  H_SETBAT(true);
  return "";
}

void stop() {
  H_SETBAT(false);
  reftest::stop_program();
  reset_journal_state();
  con::set_console(nullptr);
}

std::string refusals() {
  std::string why;
  for (const std::string& l : batch_lines()) why += " " + l;
  return why;
}

// Records of the catalogue, deleted ones too.
uint32_t catalogue_records(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  uint32_t n = 0;
  if (dbf::Table::open(dir + schema::nomm().file, {false, true}, &t).ok()) (void)t->lastrec(&n);
  if (t) (void)t->close();
  return n;
}

// Lines of a text file.
long lines_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  long n = 0;
  for (std::string l; std::getline(in, l);) ++n;
  return n;
}

void report(benchmark::State& state, int n) {
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_article"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ExportCatalogue(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (const std::string wrong = start(n); !wrong.empty()) return state.SkipWithError(wrong.c_str());
  const std::string file = databases.of(n) + "TMP/NOMM.TXT";
  for (auto _ : state)
    if (!pac::NOMM_EXPORT("ENOMMT")) {
      state.SkipWithError(("the export stopped:" + refusals()).c_str());
      break;
    }
  if (lines_of(file) < n) state.SkipWithError("the export file lacks articles");
  report(state, n);
  stop();
}

void BM_ImportArticles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (const std::string wrong = start(n); !wrong.empty()) return state.SkipWithError(wrong.c_str());
  const std::string dir = databases.of(n);
  const CatalogueCopy before(dir);
  const uint32_t records = catalogue_records(dir);
  for (auto _ : state) {
    bool done = pac::NOMM_IMPORT("INOMMT");
    state.PauseTiming();
    if (done && catalogue_records(dir) != records + static_cast<uint32_t>(n)) done = false;
    before.restore();
    state.ResumeTiming();
    if (!done) {
      state.SkipWithError(("the import stopped:" + refusals()).c_str());
      break;
    }
  }
  report(state, n);
  stop();
}

BENCHMARK(BM_ExportCatalogue)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN);
// The catalogue's files are put back after every run, outside the timing.
BENCHMARK(BM_ImportArticles)
    ->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
