// The numbering ranges X2 described as a user file over the table the
// issue documents read (its layout is the partners' declaration's), with
// the company's ranges: customer invoices, delivery notes and returns.
//
// Windows: file 01 "Plaje de numerotare", file 02 the default pick list
// (returns the series), record 01 "Plaja de numerotare" (view, edit, add,
// delete), list 01 grouped by journal.
#include "reference/partners/d394t_schema.h"
#include "tools/vdinit/demo_userfiles.h"

namespace vdinit::uf {

namespace {

using xb::Value;

// Builds a date value from year, month and day.
Value day(int y, int m, int d) { return Value(xb::Date::from_ymd(y, m, d)); }

}  // namespace

Kind x2_kind() {
  Kind k;
  k.prefix = "X2";
  k.user = "Numerotare documente";
  k.singular = "Plaja de numerotare";
  // With a layout of its own, layout_of returns the declaration's X2 table and never derives one
  // from these fields. So the F-type formulas and the widths here only shape the cmps and tfl
  // rows.
  k.layout = &vd::schema::x2();
  // clang-format off
  k.fields = {
      {.code = "X2A1", .name = "Data inceput valabilitate", .type = 'D', .width = 10,
       .ff = "X", .tf = "Valabil de la", .fg = "M", .tg = "Valabil de la", .ll = "X", .tl = {"Valabil", "de la"},
       .fini = "DATE()"},
      {.code = "X2A2", .name = "Data sfirsit valabilitate", .type = 'D', .width = 10,
       .ff = "X", .tf = "Valabil pina la", .fg = "M", .tg = "Valabil pina la", .ll = "X", .tl = {"Valabil", "pina la"},
       .fval = ".AND. (EMPTY(X2A2) .OR. X2A2 >= X2A1)"},
      {.code = "X2B1", .name = "Jurnal", .type = 'C', .width = 4,
       .ff = "XX", .tf = "Jurnal", .fg = "M", .tg = "Jurnal", .ll = "X", .tl = {"Jurnal"}},
      {.code = "X2C0", .name = "Tip plaja", .type = 'C', .width = 2,
       .ff = "X", .tf = "Tip", .fg = "M", .tg = "Tip plaja", .ll = "X", .tl = {"Tip"}, .rubr = "Tip plaja"},
      {.code = "X2D0", .name = "Serie", .type = 'C', .width = 3,
       .ff = "XX", .tf = "Ser", .fg = "M", .tg = "Serie", .ll = "X", .tl = {"Serie"}},
      {.code = "X2D1", .name = "Numar regim special inceput", .type = 'C', .width = 12,
       .ff = "X", .tf = "RegSpecial 1", .fg = "M", .tg = "Nr.regim sp. inceput", .ll = "X", .tl = {"Nr. regim", "special", "inceput"}},
      {.code = "X2D2", .name = "Numar regim special sfirsit", .type = 'C', .width = 12,
       .ff = "X", .tf = "RegSpecial 2", .fg = "M", .tg = "Nr.regim sp. sfirsit", .ll = "X", .tl = {"Nr. regim", "special", "sfirsit"}},
      {.code = "X2E1", .name = "Numar factura inceput", .type = 'C', .width = 6,
       .ff = "XX", .tf = "NrFac1", .fg = "M", .tg = "Nr.factura inceput", .ll = "X", .tl = {"Nr. fact.", "inceput"}},
      {.code = "X2E2", .name = "Numar factura sfirsit", .type = 'C', .width = 6,
       .ff = "XX", .tf = "NrFac2", .fg = "M", .tg = "Nr.factura sfirsit", .ll = "X", .tl = {"Nr. fact.", "sfirsit"}},
      {.code = "X2EPI", .name = "Episod", .type = 'C', .width = 2,
       .fg = "M", .tg = "Episod"},
      {.code = "X2F1", .name = "Formula serie declaratie", .type = 'F', .width = 60,
       .fg = "M", .tg = "Formula serie D394"},
      {.code = "X2F2", .name = "Formula numar declaratie", .type = 'F', .width = 60,
       .fg = "M", .tg = "Formula numar D394"},
      {.code = "X2O", .name = "Explicatii", .type = 'T', .width = 50,
       .ff = "XX", .tf = "Explicatii", .fg = "M", .tg = "Explicatii", .ll = "X", .tl = {"Explicatii"}},
  };
  // Every list-flagged field has ll "X", so list 01 counts ten columns. Widened to their titles
  // (10, 10, 6, 3, 5, 12, 12, 9, 9, 50) they give LAT 126 + 10 + 11 = 147. X2EPI, X2F1 and X2F2
  // appear only in the record window.
  k.defs = {
      {.ord = '2', .nr = "01", .name = "Plaje de numerotare"},
      {.ord = '2', .nr = "02", .name = "Plaje de numerotare", .tipf = "H", .oper = {"X2D0"}},
      {.ord = '3', .nr = "01", .name = "Plaja de numerotare", .tipf = "VMAS"},
      {.ord = '5', .nr = "01", .name = "Plaje de numerotare pe jurnale", .tipl = "L",
       .oper = {"\" - Plaje de numerotare a documentelor\""}, .gr1 = "X2B1"},
  };
  // clang-format on
  return k;
}

// All three ranges start the same day. The first two get a default xb::Date as their end, while
// the third gets a closing day after its start, as X2A2's validation asks. Only the customer
// invoices carry a series formula.
std::vector<Record> x2_records() {
  auto range = [](Value from, Value to, const char* journal, const char* type, const char* series, const char* rs1,
                  const char* nr1, const char* nr2, const char* f1, const char* note) {
    // The numbers fill the widths their fields declare: 6 for X2E1 and X2E2, 12 for X2D1. SX2D2,
    // SX2F2 and SX2EPI are never set.
    return Record{{"SX2A1", std::move(from)}, {"SX2A2", std::move(to)}, {"SX2B1", Value(journal)},
                  {"SX2C0", Value(type)},     {"SX2D0", Value(series)}, {"SX2D1", Value(rs1)},
                  {"SX2E1", Value(nr1)},      {"SX2E2", Value(nr2)},    {"SX2F1", Value(f1)},
                  {"SX2O", Value(note)},      {"NB_UPD", Value::num(0)}};
  };
  // The issue documents seek their ranges under the family "MV", told
  // apart by series; numbers are as wide as the documents' own.
  return {
      range(day(2026, 1, 1), Value(xb::Date{}), "MV", "FC", "ALF", "000000000001", "000001", "005000",
            "ALLTRIM(LEFT(xF_NrRegSp, 3))", "Facturi clienti, seria ALF"),
      range(day(2026, 1, 1), Value(xb::Date{}), "MV", "FA", "AVZ", "", "000001", "009999", "",
            "Avize de insotire a marfii"),
      range(day(2026, 1, 1), day(2026, 12, 31), "MV", "FC", "ALR", "000000000001", "000001", "000500", "",
            "Facturi de retur catre clienti"),
  };
}

}  // namespace vdinit::uf
