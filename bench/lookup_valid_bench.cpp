// A lookup-heavy validation script, as a station runs an invoice's
// calculation: the receipts' demo database with 10,000 stock lots, one
// invoice of N lines spread over them, the tables open shared and unlocked,
// FAC_VALID("C  ") called by name from a compiled expression.  Every line
// of the type's script reads, through the evaluator, the catalogue
// (VF_NOMM on the line's article), the VAT chain in force on the invoice's
// date (GET_TVAC on the article's VAT type, walking icm) and the line's
// lot (VF_LOTM on receipt + article + store), and prices the line from
// them.
//
//   BM_PlainScript    the same invoice with a script that only prices the
//                     line from the variables the validation fills
//   BM_LookupScript   the lookups above on every line
//   BM_LookupsOnly    the lookups alone: the line's variables set and the
//                     three lookups evaluated for each of the N lines,
//                     without the calculation around them (no writes)
// The difference is what the script's lookups cost; the time per line
// should stay flat from 10 to 1,000 lines.  Times are wall-clock: every
// line's write goes through the synced transaction journal (the CPU
// column shows the rest).
//
//   build/bench/lookup_valid_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/data/journal.h"
#include "framework/session/batch.h"
#include "issues/facv/fac_valid.h"
#include "bench/fac_lots_db.h"

namespace vd {
namespace {

using namespace faclots;
using reftest::areas;
using reftest::rt;
using xb::Value;

const char* const kPlain =
    "#INCEPUT\r\n"
    "    # XF_1 := 0; XF_2 := 0\r\n"
    "#RIND\r\n"
    "    # XF_PULIV := XF_PULIVCAT; XF_VLIV := ROUND(XF_CANTIT * XF_PULIV, 2)\r\n"
    "    # XF_PUVINZ := ROUND(XF_PULIV * (100 + XF_TVA) / 100, 2)\r\n"
    "    # XF_1 := XF_1 + XF_VLIV; XF_2 := XF_2 + ROUND(XF_VLIV * XF_TVA / 100, 2)\r\n"
    "#SFIRSIT\r\n"
    "    # XF_TOTLIV := XF_1; XF_TOTVINZ := XF_1; XF_TOTTVA := XF_2; XF_TOTFAC := XF_1 + XF_2\r\n";

// The catalogue, the VAT chain and the lot read by the script itself;
// LOOKED_UP counts the lines whose article, VAT rate and lot were found.
const char* const kLookups =
    "#INCEPUT\r\n"
    "    # XF_1 := 0; XF_2 := 0\r\n"
    "#RIND\r\n"
    "    # XF_3 := VF_NOMM(XF_CODM); XF_4 := IIF(XF_3, GET_TVAC(XF_DATAFAC, nomm->TVAPOZ), 0)\r\n"
    "    # XF_5 := VF_LOTM(XF_NRREC + XF_CODM + XF_GEST); XF_PULIV := IIF(XF_5, lotm->PLIV, XF_PULIVCAT)\r\n"
    "    # LOOKED_UP(XF_3 .AND. XF_5 .AND. XF_4 > 0)\r\n"
    "    # XF_VLIV := ROUND(XF_CANTIT * XF_PULIV, 2); XF_PUVINZ := ROUND(XF_PULIV * (100 + XF_4) / 100, 2)\r\n"
    "    # XF_1 := XF_1 + XF_VLIV; XF_2 := XF_2 + ROUND(XF_VLIV * XF_4 / 100, 2)\r\n"
    "#SFIRSIT\r\n"
    "    # XF_TOTLIV := XF_1; XF_TOTVINZ := XF_1; XF_TOTTVA := XF_2; XF_TOTFAC := XF_1 + XF_2\r\n";

long looked_up = 0;

// The program with the lookups' tables open and their count kept.
bool start_counting(const std::string& dir) {
  if (!faclots::start(dir)) return false;
  rt().registry().add("LOOKED_UP", [](xb::Args& a) {
    if (a[1].is_logical() && a[1].logical()) ++looked_up;
    return Value(true);
  });
  return H_USEALIAS(AliasList{"nomm", "icm"}, Value(), "S");
}

// One calculation; the messages it showed, "" when none.
std::string calculate(const xb::CompiledPtr& code) {
  H_SETBAT(false);
  H_SETBAT(true);
  if (!read_invoice()) return " the invoice is not found";
  benchmark::DoNotOptimize(rt().run(*code));
  std::string why;
  for (const std::string& l : batch_lines()) why += " " + l;
  return why;
}

void run(benchmark::State& state, const char* script, bool lookups) {
  const int lines = static_cast<int>(state.range(0));
  char tmpl[] = "/tmp/lookupvalid-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) return state.SkipWithError("no temporary folder");
  const std::string root = tmpl, dir = root + "/data/";
  if (!build_database(dir, lines, script) || !start_counting(dir)) {
    state.SkipWithError("database not built or tables not opened");
  } else {
    xb::Runtime::PrivateScope scope(rt());
    const xb::CompiledPtr code = rt().compile("FAC_VALID(\"C  \")");
    std::string refused;
    looked_up = 0;
    for (auto _ : state) {
      refused += calculate(code);
      if (!refused.empty()) break;
    }
    if (lookups && looked_up != static_cast<long>(state.iterations()) * lines)
      refused += " [lines whose article, VAT rate and lot were found: " + std::to_string(looked_up) + "]";
    if (!refused.empty()) state.SkipWithError(("the calculation refused the invoice:" + refused).c_str());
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

// The lookups of every line of the invoice without the calculation.
void lookups_only(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  char tmpl[] = "/tmp/lookupvalid-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) return state.SkipWithError("no temporary folder");
  const std::string root = tmpl, dir = root + "/data/";
  if (!build_database(dir, lines, kPlain) || !start_counting(dir)) {
    state.SkipWithError("database not built or tables not opened");
  } else {
    // The line variables as the validation fills them: the fields as stored.
    std::vector<std::array<Value, 3>> line_vars;
    dbf::Table* r = areas().table(areas().area_of("facr"));
    for (dbf::Status st = r ? r->go_top() : dbf::Status(); r && st.ok() && !r->eof(); st = r->skip(1)) {
      Value type;
      std::array<Value, 3> v;
      if (!r->get("TIP", &type).ok() || !type.is_string() || type.str().rfind("STV", 0) != 0) continue;
      (void)r->get("CODMAT", &v[0]), (void)r->get("NRTRAN", &v[1]), (void)r->get("GEST", &v[2]);
      line_vars.push_back(v);
    }
    if (static_cast<int>(line_vars.size()) != lines) state.SkipWithError("the invoice's lines were not read");
    for (const char* alias : {"nomm", "lotm", "facr"}) {
      const dbf::Table* t = areas().table(areas().area_of(alias));
      if (!t || t->exclusive() || t->table_locked()) state.SkipWithError("a table is not shared and unlocked");
    }
    buffer("XF_DATAFAC", Value(xb::Date::from_ymd(2026, 3, 10)));
    for (const char* v : {"XF_CODM", "XF_NRREC", "XF_GEST"}) buffer(v, Value(""));
    const xb::CompiledPtr code = rt().compile(
        "VF_NOMM(XF_CODM) .AND. GET_TVAC(XF_DATAFAC, nomm->TVAPOZ) > 0 .AND. VF_LOTM(XF_NRREC + XF_CODM + XF_GEST)");
    long found = 0;
    for (auto _ : state)
      for (const auto& l : line_vars) {
        rt().assign("XF_CODM", l[0]), rt().assign("XF_NRREC", l[1]), rt().assign("XF_GEST", l[2]);
        found += rt().run(*code).logical() ? 1 : 0;
      }
    if (found != static_cast<long>(state.iterations()) * lines) state.SkipWithError("a line's lookups failed");
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetComplexityN(lines);
  }
  stop();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

void BM_PlainScript(benchmark::State& state) { run(state, kPlain, false); }
void BM_LookupScript(benchmark::State& state) { run(state, kLookups, true); }

#define LOOKUP_SIZES(bm) \
  BENCHMARK(bm)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN)
LOOKUP_SIZES(BM_PlainScript);
LOOKUP_SIZES(BM_LookupScript);
void BM_LookupsOnly(benchmark::State& state) { lookups_only(state); }
BENCHMARK(BM_LookupsOnly)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
