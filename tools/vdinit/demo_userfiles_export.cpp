// The export file E1 ("Export autovehicule"): one row per characteristic of
// each vehicle of N5, filled per field through the export formulas of N5's
// fields and CIMP(n), and its operations that fill it and write it out as
// delimited or fixed-width text beside it (catalogue entry e1x).
#include "tools/vdinit/demo_userfiles.h"

namespace vdinit::uf {

namespace {

using xb::Value;

// An export formula row of a source field: code E1, any condition value.
Record export_formulas(const char* code, const std::string& packed) {
  std::string padded = code;
  padded.resize(6, ' ');
  return {{"COMP", Value(padded)}, {"FEXP", Value("E1")}, {"TIPF", Value("~")}, {"FCALC", Value(packed)},
          {"NB_UPD", Value::num(0)}};
}

}  // namespace

Kind e1_kind() {
  Kind k{.prefix = "E1", .user = "Export autovehicule", .singular = "Rind export autovehicule"};
  // clang-format off
  k.fields = {
      {.code = "E1A1", .name = "Autovehicul", .type = 'C', .width = 10, .ff = "X", .tf = "Autovehicul",
       .fg = "X", .tg = "Autovehicul", .ll = "X", .tl = {"Autovehicul"}, .calc = {{"", "CIMP(1)"}}},
      {.code = "E1A2", .name = "Caracteristica", .type = 'C', .width = 20, .ff = "X", .tf = "Caracteristica",
       .fg = "X", .tg = "Caracteristica", .ll = "X", .tl = {"Caracteristica"}, .calc = {{"", "CIMP(2)"}}},
      {.code = "E1A3", .name = "Valoare", .type = 'C', .width = 30, .ff = "X", .tf = "Valoare",
       .fg = "X", .tg = "Valoare", .ll = "X", .tl = {"Valoare"}, .calc = {{"", "CIMP(3)"}}},
  };
  k.indexes = {{"E1", "SE1A1+SE1A2"}};
  k.defs = {
      {.ord = '2', .nr = "01", .name = "Export autovehicule"},
      {.ord = '3', .nr = "01", .name = "Rind export", .tipf = "V"},
      {.ord = '1', .nr = "01", .name = "Generare export text delimitat", .tipf = "D",
       .oper = {"OPEXPORT(\"E1\", 0, \"DEL\", \"AUTO\")"},
       .expl = {"Reface exportul din autovehicule si il scrie", "in fisierul AUTO.TXT (text delimitat)."}},
      {.ord = '1', .nr = "02", .name = "Generare export (text fix)", .tipf = "D",
       .oper = {"OPEXPORT(\"E1\", 0, \"TXT\")"},
       .expl = {"Reface exportul din autovehicule si il scrie", "in fisierul E1X.TXT (coloane fixe)."}},
  };
  // clang-format on
  return k;
}

std::vector<Record> export_definition_rows() {
  return {{{"FIS", Value("N5")},      {"ORD", Value("7")},    {"TIP", Value("EXPORT  ")},
           {"NR", Value("01")},       {"DENUM", Value("Export autovehicule")},
           {"TIPL", Value("C")},      {"FF1", Value("N")},    {"FF2", Value("N")},
           {"FF3", Value("N")},       {"NB_UPD", Value::num(0)}}};
}

std::vector<Record> export_formula_rows() {
  return {export_formulas("N5A2", "{N5A0}{\"Marca si modelul\"}{N5A2}"),
          export_formulas("N5A4", "{N5A0}{\"Consum l/100 km\"}{LTRIM(STR(N5A4,5,1))}"),
          export_formulas("N5A5", "{N5A0}{\"An fabricatie\"}{STR(N5A5,4)}")};
}

vd::schema::CatalogRecord export_outside_entry() {
  return {"e1x", "E1X", "", "Export autovehicule (fisier extern)", "", {}, ""};
}

vd::schema::CatalogRecord vehicles_sheet_entry() {
  return {"n5x", "N5X", "", "Autovehicule (foaie de calcul)", "", {}, ""};
}

}  // namespace vdinit::uf
