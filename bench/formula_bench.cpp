// A document type's validation script run over a whole document, as the
// receipt and issue modules run it: "#INCEPUT" once, "#RIND" for every
// line, "#SFIRSIT" once, through TDOC_VALPROCESS with the compiled script
// already in the caller's cache.  The time should grow linearly with the
// number of lines (the reported complexity is O(N)).
//
//   build/bench/formula_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include "documents/accounts/formula.h"
#include "documents/functions.h"
#include "framework/functions.h"
#include "platform/xbase/runtime.h"

namespace vd {
namespace {

const char* const kKey = "MR   NIR  A";

const char* const kValidation =
    "#INCEPUT\r\n"
    "    #EXECUTA TOTAL := 0; TVA := 0; NR := 0\r\n"
    "#RIND\r\n"
    "    #DACA CANT[LINIE] <= 0\r\n"
    "        #ABANDON\r\n"
    "    #EXECUTA VAL := ROUND(CANT[LINIE] * PRET[LINIE], 2); NR := NR + 1\r\n"
    "    #DACA COTA[LINIE] > 0\r\n"
    "        #EXECUTA TVA := TVA + ROUND(VAL * COTA[LINIE] / 100, 2)\r\n"
    "    #DACA LEFT(CONT[LINIE], 3) == '371'\r\n"
    "        # TOTAL := TOTAL + VAL\r\n"
    "#SFIRSIT\r\n"
    "    #EXECUTA TOTAL := TOTAL + TVA\r\n";

xb::Runtime& bench_runtime() {
  static bool ready = false;
  xb::Runtime& rt = xb::Runtime::current();
  if (!ready) {
    register_framework_functions(rt.registry());
    register_documents_functions(rt.registry());
    for (const char* name : {"CANT", "PRET", "COTA", "CONT", "LINIE", "TOTAL", "TVA", "NR", "VAL"})
      rt.make_public(name);
    ready = true;
  }
  return rt;
}

void fill_document(xb::Runtime& rt, int lines) {
  xb::Array cant, pret, cota, cont;
  for (int i = 0; i < lines; ++i) {
    cant.push_back(xb::Value::num(1 + i % 7));
    pret.push_back(xb::Value::num(10.25 + i % 13, 2));
    cota.push_back(xb::Value::num(i % 3 ? 19 : 0));
    cont.push_back(xb::Value(i % 4 ? "371.01" : "303"));
  }
  rt.assign("CANT", xb::Value::array(std::move(cant)));
  rt.assign("PRET", xb::Value::array(std::move(pret)));
  rt.assign("COTA", xb::Value::array(std::move(cota)));
  rt.assign("CONT", xb::Value::array(std::move(cont)));
}

void BM_ValidateDocument(benchmark::State& state) {
  xb::Runtime& rt = bench_runtime();
  const int lines = static_cast<int>(state.range(0));
  fill_document(rt, lines);
  formula::Fault fault;
  xb::Value cache = xb::Value::array();
  formula::ScriptPtr script = formula::compile(rt, kValidation, FormulaKind::Validare, &fault);
  if (!script) {
    state.SkipWithError(fault.text.c_str());
    return;
  }
  formula::cache_store(cache, kKey, script);
  for (auto _ : state) {
    bool ok = TDOC_VALPROCESS(kKey, "#INCEPUT", cache);
    for (int i = 1; i <= lines && ok; ++i) {
      rt.assign("LINIE", xb::Value::num(i));
      ok = TDOC_VALPROCESS(kKey, "#RIND", cache);
    }
    ok = ok && TDOC_VALPROCESS(kKey, "#SFIRSIT", cache);
    if (!ok) state.SkipWithError("document refused");
  }
  state.SetComplexityN(lines);
  state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_ValidateDocument)->Arg(250)->Arg(1000)->Arg(4000)->Complexity(benchmark::oN);

// Compiling the same script: what the cache saves per document.
void BM_CompileValidation(benchmark::State& state) {
  xb::Runtime& rt = bench_runtime();
  formula::Fault fault;
  for (auto _ : state) benchmark::DoNotOptimize(formula::compile(rt, kValidation, FormulaKind::Validare, &fault));
}
BENCHMARK(BM_CompileValidation);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
