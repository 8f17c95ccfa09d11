// Browse windows on a 200,000-row table: the time to the first screen
// (creating the window paints it) and to the last page (End), with and
// without a filter typed on the index column.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/console/console.h"
#include "platform/console/virtual_backend.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/functions.h"
#include "ui/window/palette.h"
#include "ui/window/window.h"

namespace {

constexpr int kRows = 200000;

struct Demo {
  std::string dir;
  Demo() {
    char tmpl[] = "/tmp/vdbrowse-XXXXXX";
    dir = std::string(mkdtemp(tmpl)) + "/";
    auto b = std::make_unique<con::VirtualBackend>();
    con::set_console(std::make_unique<con::Console>(std::move(b)));
    xb::Runtime& rt = xb::Runtime::current();
    vd::register_ui_functions(rt.registry());
    vd::Palette p;
    for (auto& c : p.colours) c = "W/B";
    vd::set_palettes({p});
    make_table(rt);
  }
  ~Demo() {
    (void)dbf::WorkAreas::of(xb::Runtime::current()).close_all();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void make_table(xb::Runtime& rt) {
    std::vector<dbf::Field> f{{"CODE", 'C', 7, 0}, {"NAME", 'C', 20, 0}, {"QTY", 'N', 10, 2}};
    (void)dbf::Table::create(dir + "BIG", f);
    dbf::WorkAreas& wa = dbf::WorkAreas::of(rt);
    (void)wa.use(1, dir + "BIG", "BIG", {true, false});
    dbf::Table& t = *wa.table();
    char code[16];
    for (int i = 0; i < kRows; ++i) {
      (void)t.append_blank();
      std::snprintf(code, sizeof code, "%c%06d", 'A' + i % 26, i);
      (void)t.put("CODE", xb::Value(code));
      (void)t.put("NAME", xb::Value("NUME " + std::to_string(i)));
      (void)t.put("QTY", xb::Value::num(i % 100, 2));
    }
    (void)t.create_index({dir + "BIGC", "CODE"});
    (void)t.set_order(1);
  }
};

Demo& demo() {
  static Demo d;
  return d;
}

xb::Value field(const char* name) {
  return vd::native_block([name](xb::Runtime& rt, std::span<xb::Value>) {
    xb::Value v;
    (void)dbf::WorkAreas::of(rt).table()->get(name, &v);
    return v;
  });
}

xb::Value name_filter() {
  return vd::native_block([](xb::Runtime&, std::span<xb::Value> a) {
    return xb::Value(vd::H_FNAME(a[0], a[1].deref().is_string() ? a[1].deref().str() : ""));
  });
}

vd::Window new_browse(const char* code_filter) {
  xb::Value cols = xb::Value::array({
      vd::H_NEWFCOLUMN(xb::Value("Cod    "), field("CODE"), {}, {}, name_filter(), xb::Value(code_filter),
                       xb::Value::num(1)),
      vd::H_NEWFCOLUMN(xb::Value("Nume                "), field("NAME"), {}, {}, name_filter()),
      vd::H_NEWFCOLUMN(xb::Value("Cantitate"), field("QTY"), xb::Value("9999999.99")),
  });
  return vd::H_NEWFILEWINDOW("", 1, 0, 22, {}, {}, {}, cols, xb::Value::array({xb::Value("BIG"), xb::Value::num(1),
                                                                            xb::Value::num(1), {}}));
}

void run(benchmark::State& state, const char* code_filter, bool to_end) {
  demo();
  for (auto _ : state) {
    vd::Window w = new_browse(code_filter);
    vd::H_CREATEWINDOW(w);
    vd::H_ACTWINDOW(w);
    if (to_end) vd::HF_END(w, false);
    vd::H_DEACTWINDOW();
    vd::H_DESTROYWINDOW(w);
  }
}

void BM_FirstScreen(benchmark::State& s) { run(s, "", false); }
void BM_LastPage(benchmark::State& s) { run(s, "", true); }
void BM_FirstScreenIndexFilter(benchmark::State& s) { run(s, "Q1", false); }
void BM_LastPageIndexFilter(benchmark::State& s) { run(s, "Q1", true); }

BENCHMARK(BM_FirstScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScreenIndexFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastPageIndexFilter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
