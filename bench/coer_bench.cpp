// The global database check over N invoices of ten lines each (10 N issue
// lines), N stock lots (ten to a receipt, each issued ten times) and the
// demo database's code tables, run unattended into its report with the
// progress window drawn on a virtual console.  The fixture agrees with
// itself, so the report holds only the demo's own finding.  The time per
// invoice should stay flat as N grows (the reported complexity is O(N)).
// Each size's database is built once per run, in a temporary folder.
//
//   build/bench/coer_bench --benchmark_min_time=0
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/scratch_database.h"
#include "issues/fac/fac_schema.h"
#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tests/reference/refpattern_fixture.h"
#include "tools/vdinit/demo_db.h"
#include "vdremu/checks/checks.h"
#include "vdremu/checks/report.h"
#include "vdremu/functions.h"

namespace vd {
namespace {

using reftest::areas;
using reftest::rt;
using xb::Value;

constexpr size_t kChunk = 20000;
constexpr int kLinesPerInvoice = 10;
constexpr int kLotsPerReceipt = 10;
const char* const kArticles[] = {"ALIM001", "ALIM002", "ALIM006", "ALIM008", "BAUT003"};
const char* const kUnits[] = {"D1", "M1"};

std::string number(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06d", n);
  return buf;
}

// Appends records a chunk at a time.
class Sink {
 public:
  Sink(const std::string& dir, const schema::TableLayout& l) : dir_(dir), l_(l) {}
  bool add(vdinit::Record r) {
    rows_.push_back(std::move(r));
    return rows_.size() < kChunk || flush();
  }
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

struct Lot {
  std::string receipt, article, unit;
};

// Lot i: receipt i / 10, one of the ten article and unit pairs.
Lot lot(int i) {
  const int pair = i % kLotsPerReceipt;
  return {number(800000 + i / kLotsPerReceipt), kArticles[pair / 2], kUnits[pair % 2]};
}

bool add_lots(const std::string& dir, int n) {
  Sink receipts(dir, schema::tran()), lots(dir, schema::lotm());
  for (int i = 0; i < n; ++i) {
    const Lot l = lot(i);
    if (!lots.add({{"NRTRAN", Value(l.receipt)}, {"CODMAT", Value(l.article)}, {"GEST", Value(l.unit)},
                   {"GRUPA", Value(l.article.substr(0, 4))}, {"STOCI", Value::num(100, 3)},
                   {"IESIRI", Value::num(kLinesPerInvoice, 3)}, {"PCONT", Value::num(5, 4)}}))
      return false;
    if (i % kLotsPerReceipt == 0 &&
        !receipts.add({{"NRJUR", Value("MRF")}, {"NRTRAN", Value(l.receipt)}, {"TIPFURN", Value("F")},
                       {"FURNIZOR", Value("1002")}, {"STARE", Value("V  ")}, {"NB_UPD", Value::num(0)}}))
      return false;
  }
  return receipts.flush() && lots.flush();
}

// Invoice j's line k issues one of lot (10 j + k) mod n: every lot ten times.
bool add_invoices(const std::string& dir, int n) {
  Sink docs(dir, schema::fac()), lines(dir, schema::facr());
  for (int j = 0; j < n; ++j) {
    const std::string nr = number(100000 + j);
    for (int k = 0; k < kLinesPerInvoice; ++k) {
      const Lot l = lot((j * kLinesPerInvoice + k) % n);
      if (!lines.add({{"TIP", Value("FACT ")}, {"NRFAC", Value(nr)}, {"CODMAT", Value(l.article)},
                      {"GEST", Value(l.unit)}, {"NRTRAN", Value(l.receipt)}, {"GRUPA", Value(l.article.substr(0, 4))},
                      {"CANT", Value::num(1, 3)}, {"PUCONT", Value::num(5, 4)}}))
        return false;
    }
    if (!docs.add({{"NRJUR", Value("MVF")}, {"TIP", Value("FACT ")}, {"NRFAC", Value(nr)}, {"TIPBENEF", Value("F")},
                   {"CODBENEF", Value(j % 2 ? "1001" : "1002")}, {"STARE", Value("V  ")}, {"CODL", Value("F")},
                   {"OPTVA", Value("1Ax")}, {"NB_UPD", Value::num(0)}}))
      return false;
  }
  return docs.flush() && lines.flush();
}

// The databases of the run, one a size, removed when the run ends.
vd::bench::DatabasesBySize& databases() {
  static vd::bench::DatabasesBySize d("vdcoer", [](const std::string& dir, int n) {
    vdinit::Options o;
    o.force = true;
    (void)areas();
    std::fprintf(stderr, "building %d invoices, %d lines, %d lots ...\n", n, n * kLinesPerInvoice, n);
    return vdinit::build(dir, o).ok() && add_lots(dir, n) && add_invoices(dir, n);
  });
  return d;
}

class Station {
 public:
  explicit Station(const std::string& dir) {
    con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
    reftest::start_program(dir);
    register_vdremu_functions(rt().registry());
  }
  ~Station() {
    vdremu::reset_report_state();
    reftest::stop_program();
    con::set_console(nullptr);
  }
};

void BM_GlobalCheck(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string dir = databases().of(n);
  if (dir.empty()) return state.SkipWithError("the database could not be built");
  Station station(dir);
  for (auto _ : state)
    if (!vdremu::VER_COER(false)) state.SkipWithError("the check was interrupted");
  state.counters["errors"] = vdremu::ERR_NRRW();
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_GlobalCheck)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Each phase alone over 10,000 invoices, into an open report: where the
// global check's time goes.
bool (*const kPhases[])(bool) = {vdremu::VER_COERU, vdremu::VER_STOC, vdremu::VER_IES, vdremu::VER_INCPL,
                                 vdremu::VER_PLA,   vdremu::VER_INC,  vdremu::VER_COERN};

void BM_Phase(benchmark::State& state) {
  const std::string dir = databases().of(10000);
  if (dir.empty()) return state.SkipWithError("the database could not be built");
  Station station(dir);
  if (!vdremu::X_SETMES()) return state.SkipWithError("no report");
  for (auto _ : state)
    if (!kPhases[state.range(0) - 1](false)) state.SkipWithError("the check was interrupted");
  (void)vdremu::X_SETMES();
}

BENCHMARK(BM_Phase)->DenseRange(1, 7)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
