// The partner cards' extraction over N invoices of three months, each with
// one collection, on the demo database's partners: the invoices read in
// date order, their collections either in one pass over the cash
// documents in date order (no criterion besides the period) or sought per
// invoice through the invoice-number order (a currency-kind criterion),
// the cards closed and written with their index.  Cards are one per
// invoice (levels D, F), so the written rows grow with N too.  The time per
// document should stay flat as N grows (the reported complexity is O(N)).
//
//   build/bench/facf_extract_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "cards/facf/facf_extract.h"
#include "cards/facf/facf_schema.h"
#include "cards/functions.h"
#include "documents/functions.h"
#include "documents/journals/tjur.h"
#include "framework/data/netlib.h"
#include "framework/functions.h"
#include "framework/session/vsolbeg.h"
#include "issues/fac/fac_schema.h"
#include "issues/functions.h"
#include "output/functions.h"
#include "payments/functions.h"
#include "payments/inc/inc_schema.h"
#include "platform/console/console.h"
#include "platform/console/functions.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/functions.h"
#include "platform/dbf/workareas.h"
#include "receipts/functions.h"
#include "reference/functions.h"
#include "tools/vdinit/demo_db.h"
#include "ui/functions.h"
#include "ui/window/palette.h"

namespace vd {
namespace {

using xb::Value;

// The runtime that is current for the calling thread, and the work areas of that runtime; every
// helper below reaches tables and globals through these two.
xb::Runtime& rt() { return xb::Runtime::current(); }
dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }

// Day i of a 90-day cycle from 1 January 2025: i = 59 gives 1 March (31 + 28 days on), i = 89
// gives 31 March, and i = 90 starts again at 1 January.
xb::Date day_of(int i) { return xb::Date{xb::Date::from_ymd(2025, 1, 1).jd + i % 90}; }

// Console, function registries, colour hook and public variables are set up once per process (the
// static flag), while H_BEGIN runs on every call because each argument gets a new database folder.
void start_program(const std::string& dir) {
  static bool registered = false;
  if (!registered) {
    con::set_console(std::make_unique<con::Console>(std::make_unique<con::VirtualBackend>(25, 80)));
    register_framework_functions(rt().registry());
    dbf::register_table_functions(rt().registry());
    con::register_console_functions(rt().registry());
    register_ui_functions(rt().registry());
    register_output_functions(rt().registry());
    register_reference_functions(rt().registry());
    register_documents_functions(rt().registry());
    register_issues_functions(rt().registry());
    register_receipts_functions(rt().registry());
    register_payments_functions(rt().registry());
    register_cards_functions(rt().registry());
    set_load_colors_hook([](const std::string&, const std::string&) {});
    rt().make_public("H_APPLCODE");
    rt().assign("H_APPLCODE", Value("M"));
    rt().make_public("ApelBat");
    rt().assign("ApelBat", Value(false));
    registered = true;
  }
  H_BEGIN(dir);
}

// A demo database in a fresh temporary folder with n generated invoices and collections; it exists
// for one benchmark argument.
class Database {
 public:
  explicit Database(int n) {
    char tmpl[] = "/tmp/vdfacf-XXXXXX";
    dir_ = std::string(mkdtemp(tmpl)) + "/data/";
    (void)areas();
    vdinit::Options o;
    o.force = true;
    o.working_month = xb::Date::from_ymd(2025, 3, 1);
    // The documents are only added when the demo build succeeded, and ok_ stays false if either
    // step fails.
    ok_ = vdinit::build(dir_, o).ok() && documents(n);
  }
  // The data folder is dir_ ending in "data/", so the first parent_path only drops the trailing
  // slash and the second reaches the temporary root; for example "/tmp/vdfacf-X/data/" removes
  // "/tmp/vdfacf-X".
  ~Database() {
    (void)areas().close_all();
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(dir_).parent_path().parent_path(), ec);
  }
  bool ok() const { return ok_; }
  const std::string& dir() const { return dir_; }

 private:
  // Invoice i and its collection share the number i + 1 written as six digits (i = 0 gives
  // "000001"). The collection is dated five days after the invoice and pays 50 of the invoice's
  // 100 + i % 97. Odd i bills partner "1001" and even i bills "1002".
  bool documents(int n) {
    if (!schema::create_table(schema::fac(), dir_).ok() || !schema::create_table(schema::inc(), dir_).ok()) return false;
    std::vector<vdinit::Record> invoices, cash;
    for (int i = 0; i < n; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%06d", i + 1);
      const xb::Date d = day_of(i);
      invoices.push_back({{"NRJUR", Value(tjur_key("MVF"))}, {"TIP", Value("FACT ")}, {"NRFAC", Value(number)},
                          {"NRRS", Value(number)}, {"DATAFAC", Value(d)}, {"DSCAD", Value(xb::Date{d.jd + 30})},
                          {"TIPBENEF", Value("F")}, {"CODBENEF", Value(i % 2 ? "1001" : "1002")},
                          {"STARE", Value("V  ")}, {"VALINC", Value::num(100 + i % 97, 2)}, {"CONT", Value("4111")},
                          {"CODL", Value("F")}, {"NB_UPD", Value::num(0)}});
      cash.push_back({{"NRJUR", Value(tjur_key("MIC"))}, {"NRFILA", Value("250001")},
                      {"DATA", Value(xb::Date{d.jd + 5})}, {"TIPIP", Value("I")}, {"TIPDOC", Value("INCN ")},
                      {"NRDOC", Value(number)}, {"DATADOC", Value(xb::Date{d.jd + 5})}, {"NRFAC", Value(number)},
                      {"TIPFACT", Value(" ")}, {"SUMA", Value::num(50, 2)}, {"SUMAFAC", Value::num(50, 2)},
                      {"STARE", Value("V  ")}, {"NB_UPD", Value::num(0)}});
    }
    // Each table gets all its records in one call, and the result fails if either append fails.
    return vdinit::add_records(dir_, schema::fac(), invoices).ok() && vdinit::add_records(dir_, schema::inc(), cash).ok();
  }
  std::string dir_;
  bool ok_ = false;
};

void extraction(benchmark::State& state, const std::string& currency_kind) {
  const int n = static_cast<int>(state.range(0));
  // Building happens here, outside the timed loop. The destructor also runs on the early returns
  // below, so the folder is removed either way.
  Database db(n);
  if (!db.ok()) {
    state.SkipWithError("the database could not be built");
    return;
  }
  start_program(db.dir());
  if (!H_USEALIAS("facf", Value(), "E") || !H_USEALIAS({"fac", "inc", "firm", "per"}, Value(), "S")) {
    state.SkipWithError("the tables could not be opened");
    return;
  }
  // The period covers March only, while invoice dates span January to March, so only the invoices
  // with i % 90 of 59 or more are dated inside it.
  facf::Criteria c;
  c.start = xb::Date::from_ymd(2025, 3, 1);
  c.end = xb::Date::from_ymd(2025, 3, 31);
  c.levels = " D F";
  c.currency_kind = currency_kind;
  facf::ExtractOptions o;
  o.show_errors = false;
  // Each iteration is a full extraction over the same database, so the cards are rewritten on
  // every run.
  for (auto _ : state)
    if (facf::extract(facf::Side::kClient, c, o) != facf::ExtractResult::kDone) state.SkipWithError("extraction failed");
  (void)areas().close_all();
  state.SetComplexityN(n);
  // Items are iterations times n, so the reported rate is invoices per second.
  state.SetItemsProcessed(state.iterations() * n);
}

// An empty currency kind and "L" select the two collection strategies that the same extraction is
// timed with.
void BM_ExtractOneCashPass(benchmark::State& state) { extraction(state, ""); }
void BM_ExtractCollectionsPerInvoice(benchmark::State& state) { extraction(state, "L"); }

// Each argument builds its own database, so the 100,000 case also pays that build time outside the
// timing.
BENCHMARK(BM_ExtractOneCashPass)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ExtractCollectionsPerInvoice)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
