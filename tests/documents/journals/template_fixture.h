// A runtime with the template functions and a small invoice as named
// variables: NRDOC, DATADOC, CLIENT and, per line I, DEN[I], CANT[I],
// PRET[I], OBS[I].  Messages are collected (batch mode) for the tests to
// read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/journals/template.h"
#include "platform/xbase/runtime.h"
#include "ui/window/messages.h"

namespace vd::test {

// The field list most cases print with.
inline const char* const kInvoiceFields =
    "NR;Numar;NRDOC;C6\r\n"
    "DATA;Data;DATADOC;D10\r\n"
    "CLIENT;Client;CLIENT;C20\r\n"
    "NRC;Nr.crt;I;N5\r\n"
    "DEN;Denumire;DEN[I];C15\r\n"
    "DENW;Denumire;DEN[I];C10;;\" \"\r\n"
    "CANT;Cantitate;CANT[I];N6\r\n"
    "PRET;Pret;PRET[I];N8.2\r\n"
    "VAL;Valoare;\r\n"
    "    CANT[I] * PRET[I];N10.2\r\n"
    "// page number, use counter, page breaks\r\n"
    "PAG;Pagina;FCall[2];N5\r\n"
    "UZ;Utilizare;FCall[1];N4\r\n"
    "RND;Rind;FCall[3];N5\r\n"
    "NP;Pagina noua;XF_NEWPG(5);C4\r\n"
    "NP0;Pagina noua;XF_NEWPG();C5\r\n"
    "OBS;Observatii;IIF(EMPTY(OBS[I]), NIL, OBS[I]);C5;;\" \"\r\n"
    "AREOBS;Are obs.;!EMPTY(OBS[I]);L8\r\n"
    "BIG;Mare;12345.67;N8.2\r\n"
    "TXT;Text;\"abcdefgh\";C5;@T\r\n"
    "SUMA;Suma;TOT := TOT + CANT[I] * PRET[I];N6\r\n"
    "TOT;Total;TOT;N10.2;999,999.99\r\n"
    "B;B;\"xyz\";C3\r\n";

// One section request; line > 0 sets I first, row > 0 moves the page
// state to that row first.
struct Request {
  Request(std::string s, std::string end = "", std::string start = "", int l = 0, int r = 0)
      : section(std::move(s)), page_end(std::move(end)), page_start(std::move(start)), line(l),
        row(r) {}
  std::string section;
  std::string page_end;
  std::string page_start;
  int line = 0;
  int row = 0;
};

// The small invoice as the runtime's variables.
inline void set_invoice(xb::Runtime& rt) {
  rt.exec("NRDOC := '1234', DATADOC := STOD('20260305'), CLIENT := 'SC Alfa SRL', TOT := 0");
  rt.exec("DEN := {'Surub M8x40', 'Piulita hexagonala M8 zincata', 'Saiba', "
          "'ABCDEFGHIJKLMNOPQRSTUVWXY'}");
  rt.exec("CANT := {100, 100, 200, 3}, PRET := {0.35, 0.12, 0.05, 10}, "
          "OBS := {'', 'de la furnizor nou', '', ''}, I := 1");
}

class TemplateFixture : public ::testing::Test {
 protected:
  xb::Runtime rt;

  TemplateFixture() {
    register_template_functions(rt.registry());
    scope_ = std::make_unique<xb::Runtime::PrivateScope>(xb::Runtime::current());
    xb::Runtime::current().make_private("ApelBat", xb::Value(false));
    H_SETBAT(true);
    set_invoice(rt);
  }

  ~TemplateFixture() override {
    H_SETBAT(false);
    scope_.reset();
  }

  // Compiles the form (a failure fails the test) and runs the requests
  // with one page state, as one cache entry would.
  std::string print(const std::string& model, const std::string& fields, int lines,
                    const std::vector<Request>& requests) {
    rt.exec("TOT := 0, I := 1");
    CompiledForm form;
    auto error = compile_form(model, read_field_list(rt, fields), form);
    EXPECT_FALSE(error) << error->compile_text() << " line " << error->line;
    PageState page = PageState::create(field_list_value(form.fields), lines, 78);
    StringSink sink;
    TemplatePrinter printer(rt, form, page, sink);
    for (const Request& r : requests) {
      if (r.line > 0) rt.exec("I := " + std::to_string(r.line));
      if (r.row > 0) page.set(kPageRow, r.row);
      printer.section(r.section, r.page_end, r.page_start);
    }
    return sink.text;
  }

  const std::vector<std::string>& messages() { return batch_lines(); }

 private:
  std::unique_ptr<xb::Runtime::PrivateScope> scope_;
};

// The requests of a whole document: "#INCEPUT", "#RIND" for each line,
// "#SFIRSIT", the last two with the page sections.
inline std::vector<Request> document(int lines, const std::string& end = "#SFIRSITPAGINA",
                                     const std::string& start = "#INCEPUTPAGINA") {
  std::vector<Request> r{{"#INCEPUT"}};
  for (int i = 1; i <= lines; ++i) r.push_back({"#RIND", end, start, i});
  r.push_back({"#SFIRSIT", end, start});
  return r;
}

}  // namespace vd::test
