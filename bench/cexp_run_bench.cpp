// The automatic posting run over N cash documents of one month: the run's
// work table and its index, the document step walking the documents
// through the run's period and criteria filters, three accounting lines a
// document (two of them identical, so the totalling sums them), the
// totalling and the write of the buffer.  The document step is a stand-in
// registered under the cash step's name, as the real one is called: it
// appends its lines either directly (the run's own cost) or through a
// compiled posting script in the evaluator, the way the document types'
// "CONTARE" sections write them.  The document tables are opened shared
// and read unlocked, as a station runs the posting while the others work
// (the lock answer "N", the form's default outside a closed month); the
// Locked variant answers "D" and holds the document tables locked for the
// step.  The time per document should stay flat as N grows (the reported
// complexity is O(N)).
//
//   build/bench/cexp_run_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "documents/accounts/formula.h"
#include "documents/cexp/cexp_run.h"
#include "documents/cexp/cexp_schema.h"
#include "documents/functions.h"
#include "framework/data/catalog.h"
#include "framework/data/schema.h"
#include "framework/functions.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"

namespace vd {
namespace {

using xb::Value;

const char* const kKey = "MIC  CHIT A";
const char* const kPosting =
    "#INCEPUT 1\r\n"
    "    inc->NRJUR;inc->TIPDOC;inc->NRDOC;inc->DATA;'Incasare';'5311';'4111';inc->SUMA\r\n"
    "    inc->NRJUR;inc->TIPDOC;inc->NRDOC;inc->DATA;'Incasare';'4111';'4427';ROUND(inc->SUMA * 0.19, 2)\r\n"
    "    inc->NRJUR;inc->TIPDOC;inc->NRDOC;inc->DATA;'Incasare';'5311';'4111';1\r\n";

xb::Runtime& rt() { return xb::Runtime::current(); }
dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }
dbf::Table* table(const char* alias) { return areas().table(areas().area_of(alias)); }

bool by_script = false;
bool expect_locked = false;
bool mode_seen_wrong = false;
Value script_cache;

// The three lines of the current document written straight into the work table.
void direct_lines(dbf::Table* inc, dbf::Table* w) {
  Value j, t, n, d, s;
  (void)inc->get("NRJUR", &j), (void)inc->get("TIPDOC", &t), (void)inc->get("NRDOC", &n);
  (void)inc->get("DATA", &d), (void)inc->get("SUMA", &s);
  const struct {
    const char *db, *cr;
    double v;
  } lines[] = {{"5311", "4111", s.n()}, {"4111", "4427", s.n() * 0.19}, {"5311", "4111", 1}};
  for (const auto& l : lines) {
    (void)w->append_blank();
    (void)w->put("NRJUR", j), (void)w->put("CODDCM", t), (void)w->put("NRDOC", n), (void)w->put("DATADOC", d);
    (void)w->put("REF", Value("Incasare"));
    (void)w->put("CONTDB", Value(l.db)), (void)w->put("CONTCR", Value(l.cr));
    (void)w->put("VAL", Value::num(l.v, 2));
  }
}

Value step(xb::Args&) {
  dbf::Table* inc = table("inc");
  dbf::Table* w = table("cexp1");
  if (!inc || inc->exclusive() || inc->table_locked() != expect_locked) mode_seen_wrong = true;
  Value d("D"), c("C");
  for (dbf::Status s = inc->go_top(); s.ok() && !inc->eof(); s = inc->skip(1)) {
    if (!rt().call("INC_FILTER", std::span<Value>(&d, 1)).logical() ||
        !rt().call("INC_FILTER", std::span<Value>(&c, 1)).logical())
      continue;
    if (by_script) (void)TDOC_CNTPROCESS(kKey, "#INCEPUT", script_cache);
    else direct_lines(inc, w);
  }
  return Value(true);
}

class Database {
 public:
  explicit Database(int documents) {
    char tmpl[] = "/tmp/vdcexp-XXXXXX";
    dir_ = std::string(mkdtemp(tmpl)) + "/";
    std::filesystem::create_directories(dir_ + "tmp");
    catalog_reset();
    catalog_append({"file", dir_, dir_ + "FILES", "CATALOG FISIERE", std::vector<std::string>(kIndexSlots), "ALIAS",
                    "W", {}});
    catalog_append({"tmp", dir_ + "tmp/", dir_ + "tmp/", "Temporare", std::vector<std::string>(kIndexSlots), "", "W",
                    {}});
    // The totalling replaces the buffer under the roll-back journal.
    const schema::TableLayout& j = schema::journal_semaphore();
    std::filesystem::create_directories(dir_ + "JURNAL");
    (void)schema::create_table(j, dir_ + "JURNAL/");
    catalog_append({"jrn", dir_ + "JURNAL/", dir_ + "JURNAL/" + j.file, j.user, std::vector<std::string>(kIndexSlots),
                    "", "W", {}});
    const schema::TableLayout& b = schema::cexp();
    (void)schema::create_table(b, dir_);
    std::vector<std::string> idx;
    for (const auto& i : b.indexes) idx.push_back(dir_ + i.file);
    idx.resize(kIndexSlots);
    catalog_append({b.alias, dir_, dir_ + b.file, b.user, idx, b.key, "W", {}});
    make_documents(documents);
    catalog_append({"inc", dir_, dir_ + "INC", "Incasari", std::vector<std::string>(kIndexSlots), "", "W", {}});
  }
  ~Database() {
    (void)areas().close_all();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

 private:
  void make_documents(int n) {
    const std::string path = dir_ + "INC.DBF";
    (void)dbf::Table::create(path, {{"NRJUR", 'C', 5, 0},
                                    {"TIPDOC", 'C', 5, 0},
                                    {"NRDOC", 'C', 6, 0},
                                    {"DATA", 'D', 8, 0},
                                    {"SUMA", 'N', 15, 2}});
    std::unique_ptr<dbf::Table> t;
    (void)dbf::Table::open(path, {true, false}, &t);
    for (int i = 0; i < n; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%06d", i + 1);
      (void)t->append_blank();
      (void)t->put("NRJUR", Value("MIC  ")), (void)t->put("TIPDOC", Value("CHIT "));
      (void)t->put("NRDOC", Value(number));
      (void)t->put("DATA", Value(xb::Date::from_ymd(2026, 3, 1 + i % 31)));
      (void)t->put("SUMA", Value::num(10 + i % 97, 2));
    }
    (void)t->close();
  }
  std::string dir_;
};

void setup_runtime() {
  static bool ready = false;
  if (ready) return;
  register_framework_functions(rt().registry());
  register_documents_functions(rt().registry());
  rt().registry().add("INC_CONTARE", step);
  rt().make_public("H_APPLCODE");
  rt().assign("H_APPLCODE", Value("M"));
  formula::Fault fault;
  script_cache = Value::array();
  formula::cache_store(script_cache, kKey, formula::compile(rt(), kPosting, FormulaKind::Contare, &fault));
  ready = true;
}

void posting_run(benchmark::State& state, bool script, bool lock = false) {
  setup_runtime();
  by_script = script;
  const int n = static_cast<int>(state.range(0));
  Database db(n);
  cexprun::Criteria c;
  c.from = xb::Date::from_ymd(2026, 3, 1);
  c.to = xb::Date::from_ymd(2026, 3, 31);
  c.journal = "MI";
  c.lock = lock;
  expect_locked = lock;
  mode_seen_wrong = false;
  for (auto _ : state) {
    const cexprun::Outcome o = cexprun::run(c);
    if (!o.completed || o.written != 2 * n) state.SkipWithError("run did not complete");
    if (mode_seen_wrong) state.SkipWithError("the documents were not opened shared, locked as asked");
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PostingRunDirectLines(benchmark::State& state) { posting_run(state, false); }
void BM_PostingRunContareScript(benchmark::State& state) { posting_run(state, true); }
void BM_PostingRunDirectLinesLocked(benchmark::State& state) { posting_run(state, false, true); }

BENCHMARK(BM_PostingRunDirectLines)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_PostingRunContareScript)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_PostingRunDirectLinesLocked)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
