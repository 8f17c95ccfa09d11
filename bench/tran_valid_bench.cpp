// A receipt's calculation ("C  ") over N lots, as the receipt dialog runs
// it: the demo database with one domestic receipt of N lots in place of
// the demo's receipts, the tables open shared and unlocked as on a
// station, the receipt current and its buffer filled.  The calculation
// prices every lot through the type's validation script, writes the lots
// and the header, and leaves the receipt unvalidated, so it repeats.
// BM_ValidateReceipt is the final validation ("V  ") of the same receipt,
// cancelled again after each run outside the timing.  The time per line
// should stay flat as N grows.  Times are wall-clock: each
// lot's write goes through the synced transaction journal, so the disk's
// flush latency is most of the figure (the CPU column shows the rest).
//
//   build/bench/tran_valid_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "documents/functions.h"
#include "documents/journals/tjur.h"
#include "framework/session/batch.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/submemo.h"
#include "goods/catalog/functions.h"
#include "receipts/functions.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "receipts/tranv/tran_valid.h"
#include "tests/reference/refpattern_fixture.h"
#include "tools/vdinit/demo_db.h"

namespace vd {
namespace {

using reftest::areas;
using reftest::rt;
using vdinit::Record;
using xb::Value;

const char* const kReceipt = "250001";
const char* const kArticles[] = {"ALIM001", "ALIM002", "BAUT003", "BIRO002", "CURAT01"};

xb::Date day(int y, int m, int d) { return xb::Date::from_ymd(y, m, d); }

Record receipt() {
  return {{"NRJUR", Value(tjur_key("MRF"))}, {"NRTRAN", Value(kReceipt)},      {"TIPDCM", Value("NIRC ")},
          {"MODEL", Value("A")},             {"DATAINT", Value(day(2025, 3, 10))}, {"GEST", Value("D1")},
          {"TIPFURN", Value("F")},           {"FURNIZOR", Value("1002")},      {"NRDOC", Value("1FB 100")},
          {"DATADOC", Value(day(2025, 3, 10))}, {"OPTVA", Value("1Aa")},       {"CONT", Value("401")},
          {"CODL", Value("F")},              {"STARE", Value("   ")},          {"NB_UPD", Value::num(0)},
          {"TVAIFURN", Value("D")}};  // the supplier's VAT-on-receipt status, as the final validation asks
}

std::vector<Record> lots(int n) {
  std::vector<Record> out;
  for (int i = 0; i < n; ++i) {
    const double purchase = 1.25 + i % 17;
    out.push_back({{"NRTRAN", Value(kReceipt)}, {"CODMAT", Value(kArticles[i % 5])}, {"GEST", Value("D1")},
                   {"GRUPA", Value("ALIM")},     {"CONT", Value("371")},             {"TIPGEST", Value("MF")},
                   {"TIP", Value("C")},          {"STOCI", Value::num(1 + i % 9, 3)}, {"PACH", Value::num(purchase, 4)},
                   {"PCHELT", Value::num(i % 3 ? 0 : 0.10, 4)}, {"PLIV", Value::num(purchase * 1.3, 4)},
                   {"NB_UPD", Value::num(0)}});
  }
  return out;
}

// The demo database with the receipt of n lots; false when a step failed.
bool build_database(const std::string& dir, int n) {
  (void)dbf::WorkAreas::of(rt());
  vdinit::Options o;
  o.force = true;
  o.working_month = day(2025, 3, 1);
  return vdinit::build(dir, o).ok() && schema::create_table(schema::tran(), dir).ok() &&
         schema::create_table(schema::lotm(), dir).ok() &&
         vdinit::add_records(dir, schema::tran(), {receipt()}).ok() &&
         vdinit::add_records(dir, schema::lotm(), lots(n)).ok();
}

void buffer(const char* name, Value v) {
  if (!rt().var(name)) rt().make_public(name);
  rt().assign(name, std::move(v));
}

// The program started on the database, the receipt current and its buffer
// as the dialog holds it.
bool start(const std::string& dir) {
  con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
  reftest::start_program(dir);
  register_documents_functions(rt().registry());
  register_catalog_functions(rt().registry());
  register_receipts_functions(rt().registry());
  buffer("DATAMARFA", Value(day(2025, 3, 1)));
  buffer("DATAARHIVA", Value(day(2025, 2, 28)));
  H_SETBAT(true);
  H_LOGSTATE(true);
  if (!H_USEALIAS(AliasList{"tran", "lotm", "tdoc", "tjur", "nomm"})) return false;
  dbf::Table* t = areas().table(areas().area_of("tran"));
  if (!t || !t->set_order(1).ok() || !t->seek(Value(kReceipt), false).ok() || !t->found()) return false;
  (void)areas().select(areas().area_of("tran"));
  Value nb;
  (void)t->get("NB_UPD", &nb);
  buffer("TRAN_STARE", Value("   "));
  buffer("TRAN_NB_UPD", nb);
  buffer("TRAN_NRTRAN", Value(kReceipt));
  buffer("X_OPER", Value("E"));
  dbf::Table* d = areas().table(areas().area_of("tdoc"));
  for (dbf::Status s = d ? d->go_top() : dbf::Status{}; d && s.ok() && !d->eof(); s = d->skip(1)) {
    Value c, m;
    (void)d->get("COD", &c);
    (void)d->get("DESCR", &m);
    if (c.is_string() && c.str() == "NIRC " && m.is_string())
      buffer("TRAN_FL", Value(H_GETSUBMEMO(m.str(), "MACHETA")));
  }
  return true;
}

void stop() {
  H_SETBAT(false);
  reftest::stop_program();
  reset_journal_state();
  con::set_console(nullptr);
}

// The receipt's state and change counter as the dialog rereads them after
// each run (a run writes the header, so another run would otherwise see a
// change by someone else).
void reread_header() {
  Value nb, st;
  if (dbf::Table* t = areas().table(areas().area_of("tran"))) (void)t->get("NB_UPD", &nb), (void)t->get("STARE", &st);
  buffer("TRAN_NB_UPD", nb);
  buffer("TRAN_STARE", st);
}

// The receipt's state as stored.
std::string stored_state() {
  dbf::Table* t = areas().table(areas().area_of("tran"));
  Value s;
  return t && t->get("STARE", &s).ok() && s.is_string() ? s.str() : "?";
}

// One run of TRAN_VALID(state) as the dialog starts it.
void validate(const std::string& state, const xb::CompiledPtr& by_name) {
  H_SETBAT(false);  // the collected messages emptied every run
  H_SETBAT(true);
  reread_header();
  if (by_name)
    benchmark::DoNotOptimize(rt().run(*by_name));
  else
    benchmark::DoNotOptimize(TRAN_VALID(state));
}

void run(benchmark::State& state, const std::string& mode, bool through_evaluator) {
  const int lines = static_cast<int>(state.range(0));
  char tmpl[] = "/tmp/tranvalid-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) return state.SkipWithError("no temporary folder");
  const std::string root = tmpl, dir = root + "/data/";
  if (!build_database(dir, lines) || !start(dir)) {
    state.SkipWithError("database not built or receipt not found");
  } else {
    xb::CompiledPtr code = through_evaluator ? rt().compile("TRAN_VALID(\"" + mode + "\")") : nullptr;
    const bool final = mode == "V  ";
    // "" while every run leaves the receipt in the state it asked for.
    auto refused = [](const std::string& wanted) {
      if (stored_state() == wanted && batch_lines().empty()) return std::string();
      std::string why = "the receipt was refused [state " + stored_state() + "]:";
      for (const std::string& l : batch_lines()) why += " " + l;
      return why;
    };
    for (auto _ : state) {
      validate(mode, code);
      std::string why = refused(final ? mode : "   ");
      if (why.empty() && final) {
        state.PauseTiming();
        validate("   ", nullptr);
        why = refused("   ");
        state.ResumeTiming();
      }
      if (!why.empty()) {
        state.SkipWithError(why.c_str());
        break;
      }
    }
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

void BM_CalculateReceipt(benchmark::State& state) { run(state, "C  ", false); }
void BM_CalculateReceiptEvaluator(benchmark::State& state) { run(state, "C  ", true); }
void BM_ValidateReceipt(benchmark::State& state) { run(state, "V  ", false); }

#define TRAN_VALID_SIZES(bm) \
  BENCHMARK(bm)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Complexity(benchmark::oN)
TRAN_VALID_SIZES(BM_CalculateReceipt);
TRAN_VALID_SIZES(BM_CalculateReceiptEvaluator);
TRAN_VALID_SIZES(BM_ValidateReceipt);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
