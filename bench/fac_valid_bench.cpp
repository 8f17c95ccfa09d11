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
#include "tests/issues/fac/fac_fixture.h"
#include "tests/issues/fac/fac_valid_station_fixture.h"

namespace vd {
namespace {

using facvalidstation::Invoice;
using reftest::areas;
using reftest::rt;
using xb::Value;

constexpr int kLots = 10000;
const char* const kArticles[] = {"ALIM001", "ALIM002", "BAUT003", "BIRO002", "CURAT01"};
constexpr int kArticleCount = 5;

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

std::string lot_number(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "B%05d", i / kArticleCount);
  return buf;
}

// The database with 10,000 lots and invoice 000001 of n lines, each on
// its own lot.
bool build_database(const std::string& dir, int n) {
  (void)dbf::WorkAreas::of(rt());
  if (!facvalidstation::build_database(dir, {}, kPricing, {{"000001", {}}})) return false;
  std::vector<vdinit::Record> lots, lines;
  for (int i = 0; i < kLots; ++i)
    lots.push_back(facvalidstation::lot_record(kArticles[i % kArticleCount], 1e6, lot_number(i)));
  for (int i = 0; i < n; ++i) {
    const int lot = static_cast<int>(static_cast<long>(i) * kLots / n);
    lines.push_back(facvalidstation::line_record("STV", "000001", kArticles[lot % kArticleCount], 1 + i % 5,
                                                 lot_number(lot)));
  }
  return vdinit::add_records(dir, schema::lotm(), lots).ok() && vdinit::add_records(dir, schema::facr(), lines).ok();
}

void buffer(const char* name, Value v) {
  if (!rt().var(name)) rt().make_public(name);
  rt().assign(name, std::move(v));
}

bool start(const std::string& dir) {
  con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
  factest::start_issues(dir);
  rt().registry().add("GET_TVAISOC", [](xb::Args&) { return Value("N"); });
  buffer("DATAMARFA", Value(xb::Date::from_ymd(2026, 3, 1)));
  buffer("DATAARHIVA", Value(xb::Date::from_ymd(2026, 2, 28)));
  H_SETBAT(true);
  return factest::open_issues();
}

void stop() {
  H_SETBAT(false);
  reftest::stop_program();
  reset_journal_state();
  con::set_console(nullptr);
}

// The invoice current and its buffer as the dialog reads it before each
// run (a run raises the header's change counter).
bool read_invoice() {
  dbf::Table* t = areas().table(areas().area_of("fac"));
  if (!t || !areas().select(areas().area_of("fac")).ok() || !t->set_order(1).ok() ||
      !t->seek(Value("STV  000001"), false).ok() || !t->found())
    return false;
  FAC_READ();
  buffer("X_OPER", Value("E"));
  return true;
}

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
  if (!build_database(dir, lines) || !start(dir)) {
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
