// Printed-form templates: a document of N lines printed through a compiled
// form, one "#RIND" request per line with page-end and page-start
// sections, as the document modules do.  The time per line should stay
// flat as N grows (nothing is re-parsed per line or per document).
//
//   build/bench/template_bench --benchmark_min_time=0.5
#include <benchmark/benchmark.h>

#include <string>

#include "documents/journals/template.h"
#include "platform/xbase/runtime.h"

namespace vd {
namespace {

const char* const kForm =
    "#INCEPUT 3\r\n"
    "Factura {NR   } din {DATA    }\r\n"
    "\xB3" "Nr \xB3" "Denumire  \xB3" " Cantitate\xB3" "   Valoare\xB3" "\r\n"
    "#INCEPUTPAGINA 1\r\n"
    "Pagina {PAG}\r\n"
    "#SFIRSITPAGINA 2\r\n"
    "----------\r\n"
    " Transport {TOT      }\r\n"
    "#RIND 1\r\n"
    "\xB3" "{NRC}\xB3" "{DENW    }\xB3" "{CANT    }\xB3" "{VAL     }\xB3" "\r\n"
    "# {SUMA}\r\n"
    "#DACA {MARE}\r\n"
    "\xB3" "   \xB3" "  (mare) \xB3" "          \xB3" "          \xB3" "\r\n"
    "#SFIRSITDACA\r\n"
    "#SFIRSIT 2\r\n"
    "Total {TOT      }\r\n";

const char* const kFields =
    "NR;Numar;NRDOC;C6\r\n"
    "DATA;Data;DATADOC;D10\r\n"
    "NRC;Nr.;I;N3\r\n"
    "DENW;Denumire;DEN[1 + I % 3];C10;;\" \"\r\n"
    "CANT;Cantitate;I * 2;N10.3\r\n"
    "VAL;Valoare;I * 2 * 1.5;N10.2\r\n"
    "SUMA;;TOT := TOT + I * 3;N10\r\n"
    "MARE;;I % 7 == 0;L6\r\n"
    "TOT;Total;TOT;N11.2\r\n"
    "PAG;Pagina;FCall[2];N5\r\n";

void BM_PrintDocument(benchmark::State& state) {
  xb::Runtime rt;
  register_template_functions(rt.registry());
  rt.exec("NRDOC := '1234', DATADOC := STOD('20260305'), TOT := 0, I := 0");
  rt.exec("DEN := {'Surub M8x40', 'Piulita hexagonala M8 zincata', 'Saiba'}");
  CompiledForm form;
  compile_form(kForm, read_field_list(rt, kFields), form);
  const int lines = static_cast<int>(state.range(0));
  for (auto _ : state) {
    PageState page = PageState::create(field_list_value(form.fields), 56, 78);
    StringSink sink;
    TemplatePrinter printer(rt, form, page, sink);
    rt.exec("TOT := 0");
    printer.section("#INCEPUT");
    for (int i = 1; i <= lines; ++i) {
      rt.assign("I", xb::Value::num(i));
      printer.section("#RIND", "#SFIRSITPAGINA", "#INCEPUTPAGINA");
    }
    printer.section("#SFIRSIT", "#SFIRSITPAGINA", "#INCEPUTPAGINA");
    benchmark::DoNotOptimize(sink.text);
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetComplexityN(lines);
}
BENCHMARK(BM_PrintDocument)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace
}  // namespace vd

BENCHMARK_MAIN();
