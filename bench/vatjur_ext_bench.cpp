// The VAT journals' extraction over a month of N invoices with ten lines
// each (half at each rate) and N / 5 receipts with three lots each (one in
// ten with a separate expenses invoice), on the demo database's partners
// and articles: JV_EXT into T2 and JC_EXT into T1, called from C++ and
// through the evaluator ("JV_EXT()"), with the goods tables opened shared
// and the extraction's progress window drawn on a virtual console.  The
// journal is emptied before each run, outside the timing.  The time per
// document should stay flat as N grows (the reported complexity is O(N)).
// Each size's database is built once per run, in a temporary folder.
//
//   build/bench/vatjur_ext_bench --benchmark_min_time=0
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/scratch_database.h"
#include "framework/data/netlib.h"
#include "goods/taxes/functions.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tests/reference/refpattern_fixture.h"
#include "tools/vdinit/demo_db.h"
#include "vdremt/functions.h"
#include "vdremt/vatjur/vatjur.h"

namespace vd {
namespace {

using reftest::areas;
using reftest::rt;
using xb::Value;

// Sink buffers this many records before handing them to one add_records call, so memory stays
// bounded while the writes are still batched.
constexpr size_t kChunk = 20000;
// Each invoice gets ten lines: even j at the 19 rate, odd j at the 9 rate, so half are at each
// rate.
constexpr int kLinesPerInvoice = 10;
constexpr int kLotsPerReceipt = 3;

// Zero-padded to six digits, e.g. 42 gives "000042", so document numbers sort and compare as text
// of one width.
std::string number(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06d", n);
  return buf;
}

// Spreads document i of n over March 2025 as day 1 + i*31/n, computed in long. Since i < n, the
// day is at most 31; e.g. n = 10000 and i = 5000 give day 16.
xb::Date march(int i, int n) { return xb::Date::from_ymd(2025, 3, 1 + static_cast<int>(static_cast<long>(i) * 31 / n)); }

// Appends records a chunk at a time.
class Sink {
 public:
  // Only a reference to the layout is kept, so the layout must outlive the Sink.
  Sink(const std::string& dir, const schema::TableLayout& l) : dir_(dir), l_(l) {}
  // Rows are only buffered until the kChunk-th arrives, so a caller must still call flush at the
  // end. The result is false only when that chunk's write fails.
  bool add(vdinit::Record r) {
    rows_.push_back(std::move(r));
    return rows_.size() < kChunk || flush();
  }
  // An empty buffer counts as success. The buffer is cleared even when the write fails.
  bool flush() {
    const bool ok = rows_.empty() || vdinit::add_records(dir_, l_, rows_).ok();
    rows_.clear();
    return ok;
  }

 private:
  std::string dir_;
  const schema::TableLayout& l_;
  std::vector<vdinit::Record> rows_;
};

// Writes n invoices numbered from 000001. Bases run 10 to 19, so the standard lines carry 70 *
// 0.19 = 13.30 of VAT and the others 75 * 0.09 = 6.75, giving VALINC 145 + 20.05 = 165.05 and
// VALICM 20.05 on each invoice.
bool add_invoices(const std::string& dir, int n) {
  Sink docs(dir, schema::fac()), lines(dir, schema::facr());
  for (int i = 0; i < n; ++i) {
    const std::string nr = number(i + 1);
    double base = 0, vat = 0;
    for (int j = 0; j < kLinesPerInvoice; ++j) {
      const bool standard = j % 2 == 0;
      // E.g. j = 0 gives 10 * 19 / 100 = 1.90, and j = 1 gives 11 * 9 / 100 = 0.99.
      const double b = 10 + j, v = b * (standard ? 19 : 9) / 100;
      base += b, vat += v;
      if (!lines.add({{"TIP", Value("FACT ")}, {"NRFAC", Value(nr)}, {"CODMAT", Value(standard ? "BAUT003" : "ALIM001")},
                      {"GEST", Value("D1")}, {"TVAPOZ", Value(standard ? "AS" : "AR")},
                      {"ICM", Value::num(standard ? 19 : 9, 2)}, {"VBAZA", Value::num(b, 2)},
                      {"VTVA", Value::num(v, 2)}}))
        return false;
    }
    // The header is written after its lines so its totals are known. The partner alternates
    // between 1002 for even i and 1001 for odd i.
    if (!docs.add({{"NRJUR", Value("MVF")}, {"TIP", Value("FACT ")}, {"NRFAC", Value(nr)}, {"NRRS", Value(nr)},
                   {"DATAFAC", Value(march(i, n))}, {"TIPBENEF", Value("F")}, {"CODBENEF", Value(i % 2 ? "1001" : "1002")},
                   {"STARE", Value("V  ")}, {"VALINC", Value::num(base + vat, 2)}, {"VALICM", Value::num(vat, 2)},
                   {"OPTVA", Value("1Ax")}, {"NB_UPD", Value::num(0)}}))
      return false;
  }
  // Writes the last partial chunks. If the documents' flush fails, the lines are never flushed.
  return docs.flush() && lines.flush();
}

// Receipt numbers run from 900000 - n to 899999, e.g. n = 2000 gives 898000 to 899999.
bool add_receipts(const std::string& dir, int n) {
  Sink docs(dir, schema::tran()), lots(dir, schema::lotm());
  for (int i = 0; i < n; ++i) {
    const std::string nr = number(900000 - n + i);
    // Lot 0 is BAUT003 in D1, lot 1 is ALIM001 in M1 and lot 2 is BAUT003 in M1, with quantity 10
    // + l and price 5 + l.
    for (int l = 0; l < kLotsPerReceipt; ++l)
      if (!lots.add({{"NRTRAN", Value(nr)}, {"CODMAT", Value(l % 2 ? "ALIM001" : "BAUT003")},
                     {"GEST", Value(l ? "M1" : "D1")}, {"STOCI", Value::num(10 + l, 3)},
                     {"PACH", Value::num(5 + l, 4)}}))
        return false;
    // Every receipt has supplier 1002, value 200 and VAT 30.
    vdinit::Record r = {{"NRJUR", Value("MRF")},        {"NRTRAN", Value(nr)},         {"TIPDCM", Value("NIRC ")},
                        {"DATAINT", Value(march(i, n))}, {"TIPFURN", Value("F")},       {"FURNIZOR", Value("1002")},
                        {"NRDOC", Value("FF " + nr)},    {"DATADOC", Value(march(i, n))}, {"VAL", Value::num(200, 2)},
                        {"TVA", Value::num(30, 2)},      {"OPTVA", Value("1Ax")},       {"CODL", Value("1")},
                        {"STARE", Value("V  ")},         {"NB_UPD", Value::num(0)}};
    // Receipts 0, 10, 20 and so on get the separate expenses invoice from supplier 1001, appended
    // as extra fields.
    if (i % 10 == 0)
      for (auto f : std::vector<std::pair<const char*, Value>>{{"FURCHEL", Value("1001")}, {"NRCHEL", Value("CH " + nr)},
                                                               {"DATACHEL", Value(march(i, n))},
                                                               {"VALCHEL", Value::num(119, 2)},
                                                               {"TVACHEL", Value::num(19, 2)}})
        r.push_back(f);
    if (!docs.add(std::move(r))) return false;
  }
  return docs.flush() && lots.flush();
}

// The databases of the run, one a size, removed when the run ends.
vd::bench::DatabasesBySize& databases() {
  // Static, so the databases are built lazily on first use and shared by all four benchmarks. The
  // builder makes the demo database and only then adds the documents, stopping at the first
  // failure.
  static vd::bench::DatabasesBySize d("vdvatjur", [](const std::string& dir, int n) {
    vdinit::Options o;
    o.force = true;
    // The working month matches the March dates the documents are given.
    o.working_month = xb::Date::from_ymd(2025, 3, 1);
    (void)areas();
    std::fprintf(stderr, "building %d invoices, %d lines, %d receipts ...\n", n, n * kLinesPerInvoice, n / 5);
    return vdinit::build(dir, o).ok() && add_invoices(dir, n) && add_receipts(dir, n / 5);
  });
  return d;
}

// Sets up one program session per benchmark. The virtual 25x80 console is installed before the
// program starts so the progress window has a screen, and the destructor stops the program before
// removing that console.
class Station {
 public:
  explicit Station(const std::string& dir) {
    con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
    reftest::start_program(dir);
    register_taxes_functions(rt().registry());
    register_issues_functions(rt().registry());
    register_receipts_functions(rt().registry());
    register_vdremt_functions(rt().registry());
    // The variables are made public before they are assigned. The dates bracket the generated
    // documents, 1 to 31 March 2025.
    for (const char* v : {"PERIOADA", "DATA_INC", "DATA_SF", "X_1"}) rt().make_public(v);
    rt().assign("PERIOADA", Value("2025.03"));
    rt().assign("DATA_INC", Value(xb::Date::from_ymd(2025, 3, 1)));
    rt().assign("DATA_SF", Value(xb::Date::from_ymd(2025, 3, 31)));
    rt().assign("X_1", Value::num(0.05, 2));
    // ok_ reflects only whether t1 and t2 were opened exclusively.
    ok_ = H_USEALIAS({"t1", "t2"}, Value(), "E");
  }
  ~Station() {
    reftest::stop_program();
    con::set_console(nullptr);
  }
  bool ok() const { return ok_; }
  // Reads the record count through lastrec, giving 0 when the alias has no table or the call
  // fails.
  uint32_t rows(const char* journal) const {
    uint32_t n = 0;
    dbf::Table* t = areas().table(areas().area_of(journal));
    return t && t->lastrec(&n).ok() ? n : 0;
  }
  // Selects the journal's area and zaps it. It is called with the timing paused.
  void empty(const char* journal) {
    (void)areas().select(areas().area_of(journal));
    H_ZAP();
  }

 private:
  bool ok_ = false;
};

// documents_per_invoices_5 is the number of documents per five invoices: 5 for the sales journal
// (one per invoice) and 1 for the purchases journal (n / 5 receipts).
template <typename Run>
void extraction(benchmark::State& state, const char* journal, int documents_per_invoices_5, Run run) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = databases().of(n);
  // An empty folder means the database could not be built.
  if (dir.empty()) return state.SkipWithError("the database could not be built");
  Station station(dir);
  if (!station.ok()) return state.SkipWithError("the journals could not be opened");
  for (auto _ : state) {
    // Only the extraction is timed; emptying the journal is not.
    state.PauseTiming();
    station.empty(journal);
    state.ResumeTiming();
    if (!run()) state.SkipWithError("extraction failed");
  }
  // E.g. n = 10000 gives 10000 documents for JV_EXT and 2000 for JC_EXT.
  const int documents = n * documents_per_invoices_5 / 5;
  // Every document wrote its row (receipts: one in ten a second one).
  state.counters["rows"] = station.rows(journal);
  state.SetComplexityN(documents);
  state.SetItemsProcessed(state.iterations() * documents);
}

void BM_JvExt(benchmark::State& s) { extraction(s, "t2", 5, [] { return vdremt::JV_EXT(); }); }
// Same run as BM_JvExt, but through the evaluator; the result is read as a logical.
void BM_JvExtScript(benchmark::State& s) { extraction(s, "t2", 5, [] { return rt().eval("JV_EXT()").logical(); }); }
void BM_JcExt(benchmark::State& s) { extraction(s, "t1", 1, [] { return vdremt::JC_EXT(); }); }
void BM_JcExtScript(benchmark::State& s) { extraction(s, "t1", 1, [] { return rt().eval("JC_EXT()").logical(); }); }

// Two sizes, reported in milliseconds, with an O(N) fit over the documents count.
#define SIZES ->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
BENCHMARK(BM_JvExt) SIZES;
BENCHMARK(BM_JvExtScript) SIZES;
BENCHMARK(BM_JcExt) SIZES;
BENCHMARK(BM_JcExtScript) SIZES;

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
