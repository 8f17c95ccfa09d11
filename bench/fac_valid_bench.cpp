// An invoice of N lines validated over 10,000 stock lots, as the invoice
// dialog runs it: the receipts' demo database with the lots and one
// invoice whose lines are spread over them, the tables open shared and
// unlocked as on a station, the invoice current and its buffer filled.
//
//   BM_CalculateInvoice  the calculation ("C  "): every line priced by the
//                        type's validation script and rewritten, the
//                        header written; the invoice stays unvalidated,
//                        so it repeats
//   BM_ValidateInvoice   the final validation ("V  "): the same and every
//                        line's lot written; each run is cancelled again
//                        outside the timing
// Each also through the evaluator, FAC_VALID called by name from a
// compiled expression.  The time per line should stay flat as N grows.
// Times are wall-clock: each line's and lot's write goes through the
// synced transaction journal, so the disk's flush latency is most of the
// figure (the CPU column shows the rest).
//
//   build/bench/fac_valid_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/session/batch.h"
#include "issues/facv/fac_valid.h"
#include "bench/fac_lots_db.h"

namespace vd {
namespace {

using facvalidstation::Invoice;
using namespace faclots;
using reftest::areas;
using reftest::rt;
using xb::Value;

// Delivery value and VAT per line, the header's totals from them.
const char* const kPricing =
    "#INCEPUT\r\n"
    "    # XF_1 := 0; XF_2 := 0\r\n"
    "#RIND\r\n"
    "    # XF_PULIV := XF_PULIVCAT; XF_VLIV := ROUND(XF_CANTIT * XF_PULIV, 2)\r\n"
    "    # XF_PUVINZ := ROUND(XF_PULIV * (100 + XF_TVA) / 100, 2)\r\n"
    "    # XF_1 := XF_1 + XF_VLIV; XF_2 := XF_2 + ROUND(XF_VLIV * XF_TVA / 100, 2)\r\n"
    "#SFIRSIT\r\n"
    "    # XF_TOTLIV := XF_1; XF_TOTVINZ := XF_1; XF_TOTTVA := XF_2; XF_TOTFAC := XF_1 + XF_2\r\n";

Value stored(const char* field) {
  Value v;
  if (dbf::Table* t = areas().table(areas().area_of("fac"))) (void)t->get(field, &v);
  return v;
}

std::string stored_state() {
  const Value s = stored("STARE");
  return s.is_string() ? s.str() : "?";
}

// One run of FAC_VALID(state); the messages it showed, "" when none.
std::string validate(const std::string& state, const xb::CompiledPtr& by_name) {
  H_SETBAT(false);  // the collected messages emptied every run
  H_SETBAT(true);
  if (!read_invoice()) return "the invoice is not found";
  if (by_name)
    benchmark::DoNotOptimize(rt().run(*by_name));
  else
    benchmark::DoNotOptimize(FAC_VALID(state));
  std::string why;
  for (const std::string& l : batch_lines()) why += " " + l;
  return why;
}

void run(benchmark::State& state, const std::string& mode, bool through_evaluator) {
  const int lines = static_cast<int>(state.range(0));
  char tmpl[] = "/tmp/facvalid-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) return state.SkipWithError("no temporary folder");
  const std::string root = tmpl, dir = root + "/data/";
  if (!build_database(dir, lines, kPricing) || !start(dir)) {
    state.SkipWithError("database not built or tables not opened");
  } else {
    xb::Runtime::PrivateScope scope(rt());
    const xb::CompiledPtr code = through_evaluator ? rt().compile("FAC_VALID(\"" + mode + "\")") : nullptr;
    const xb::CompiledPtr cancel = rt().compile("FAC_VALID(\"   \")");
    std::string refused;
    for (auto _ : state) {
      refused += validate(mode, code);
      if (stored_state() != (mode == "V  " ? "V  " : "   ")) refused += " [state " + stored_state() + "]";
      if (mode != "V  ") continue;
      state.PauseTiming();
      refused += validate("   ", cancel);
      state.ResumeTiming();
      if (!refused.empty()) break;
    }
    const Value total = stored("VALLIV");
    if (!total.is_number() || total.n() <= 0) refused += " [no delivery total written]";
    if (!refused.empty()) state.SkipWithError(("the validation refused the invoice:" + refused).c_str());
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["per_line"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.SetComplexityN(lines);
  }
  stop();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

void BM_CalculateInvoice(benchmark::State& state) { run(state, "C  ", false); }
void BM_CalculateInvoiceEvaluator(benchmark::State& state) { run(state, "C  ", true); }
void BM_ValidateInvoice(benchmark::State& state) { run(state, "V  ", false); }
void BM_ValidateInvoiceEvaluator(benchmark::State& state) { run(state, "V  ", true); }

#define FAC_VALID_SIZES(bm) \
  BENCHMARK(bm)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN)
FAC_VALID_SIZES(BM_CalculateInvoice);
FAC_VALID_SIZES(BM_CalculateInvoiceEvaluator);
FAC_VALID_SIZES(BM_ValidateInvoice);
FAC_VALID_SIZES(BM_ValidateInvoiceEvaluator);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
