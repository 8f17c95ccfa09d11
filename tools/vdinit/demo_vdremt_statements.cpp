// The reports program's customer and supplier statements (C1, F1): the
// open invoices of every partner at a date, one total row per fiscal code
// with the partner's identification.  Operation 01 takes the statement
// over from the partner card, refreshes it from the documents and totals
// it; 02 refreshes and totals again.  Operation 01 extracts the card
// first ("pentru extras de cont", the dialog of the partner cards), so
// that a statement needs nothing from the goods program's menus.
#include "tools/vdinit/demo_parts.h"
#include "tools/vdinit/demo_userfiles.h"
#include "userfiles/model/sal_schema.h"

namespace vdinit {

namespace {

using xb::Value;
using uf::Field;

Field text(const std::string& p, const char* code, const char* name, int width) {
  Field f{.code = p + code, .name = name, .type = 'C', .width = width};
  f.fg = "X";
  f.tg = name;
  return f;
}

Field amount(const std::string& p, const char* code, const char* name, int width = 15, int decimals = 2) {
  Field f{.code = p + code, .name = name, .type = 'N', .width = width, .decimals = decimals};
  f.fg = "X";
  f.tg = name;
  return f;
}

Field day(const std::string& p, const char* code, const char* name) {
  Field f{.code = p + code, .name = name, .type = 'D', .width = 10};
  f.fg = "X";
  f.tg = name;
  return f;
}

// A column of the list, and of the file window when it fits the screen.
Field shown(Field f, const char* title, bool in_window) {
  f.ll = "X", f.tl = {title};
  if (in_window) f.ff = "X", f.tf = title;
  return f;
}

std::vector<Field> statement_fields(const std::string& p, bool suppliers) {
  std::vector<Field> f = {
      shown(text(p, "0", "Tip rind (F document, C total)", 1), "T", true),
      text(p, "00", "Perioada", 10),
      day(p, "00P", "Data preluarii"),
      text(p, "01", "Denumire perioada", 20),
      day(p, "08", "Prima zi a perioadei"),
      day(p, "081", "Data extrasului"),
      text(p, "A1", "Jurnal document", 5),
      shown(text(p, "A2", "Numar document", 6), "Numar", true),
      shown(day(p, "A3", "Data document"), "Data", true),
  };
  if (suppliers) f.push_back(text(p, "A9", "Datorie (F, V vama, C chelt.)", 1));
  for (Field x : {text(p, "B1", "Tip document partener", 5), text(p, "B2", "Document partener", 42),
                  day(p, "B3", "Data document partener"), shown(day(p, "B4", "Scadenta"), "Scadenta", false),
                  text(p, "B5", "Cont", 11), text(p, "11", "Cod partener", 7),
                  amount(p, "110", "Numar denumiri", 3, 0), shown(text(p, "12", "Partener", 30), "Partener", true),
                  text(p, "121", "Denumire completa", 50),
                  shown(text(p, "122", "Cod fiscal (grupare)", 15), "Cod fiscal", false),
                  text(p, "1221", "Cod fiscal", 15), text(p, "123", "Nr. registrul comertului", 15),
                  text(p, "131", "Cod postal", 7), text(p, "132", "Localitate", 20), text(p, "133", "Judet", 15),
                  text(p, "141", "Adresa sediu", 81), text(p, "142", "Adresa postala", 81),
                  text(p, "151", "Telefon 1", 20), text(p, "152", "Telefon 2", 20), text(p, "153", "Fax", 20),
                  text(p, "154", "Telex", 40), shown(amount(p, "E1", "Valoare factura"), "Valoare", false),
                  shown(amount(p, "E5A", "Sold la preluare"), "Sold preluat", false),
                  shown(amount(p, "E5B", "Sold curent"), "Sold curent", true),
                  shown(text(p, "X1", "Preluat din alt extras (D)", 1), "X", true)})
    f.push_back(x);
  return f;
}

// Operation 01: the start formula extracts the card with its tables open,
// the end formula (the statement current again) closes them and builds the
// statement.  Each fits the 100 characters of a formula.
std::vector<std::string> extract_then_take_over(const std::string& p) {
  const bool suppliers = p[0] == 'F';
  const std::string tables = std::string("{\"") + (suppliers ? "furf\",\"tran" : "facf\",\"fac") +
                             "\",\"inc\",\"firm\",\"per\"}";
  return {"H_USEALIAS(" + tables + ",,\"S\") .AND. " + (suppliers ? "FURF" : "FACF") + "_EXTRAGE(\"N\",\"L\",\"E\")",
          "", "", "", "",
          "H_CLOSEALIAS(" + tables + "), PREL_FISAF() .AND. PREL_FISAS() .AND. PREL_FISAT()"};
}

uf::Kind statement_kind(const std::string& p) {
  const bool suppliers = p[0] == 'F';
  const char* list = suppliers ? "Extras furnizori" : "Extras clienti";
  uf::Kind k{.prefix = p, .user = list, .singular = suppliers ? "Extras furnizor" : "Extras client"};
  k.fields = statement_fields(p, suppliers);
  const std::string s = "S" + p;
  // A partner's rows together, its total row first.
  k.indexes = {{p, s + "122+" + s + "0+DTOS(" + s + "A3)+" + s + "A1+" + s + "A2"}};
  const std::string card = suppliers ? "fisa furnizorilor" : "fisa clientilor";
  // clang-format off
  k.defs = {
      // One statement a file: all its rows show, and its date is the period
      // while it is worked on.
      {.ord = ' ', .nr = "01", .name = "Inceput", .oper = {"(DBCLEARFILTER(), DBGOTOP(), SCH_PERF(\"<\"))"}},
      {.ord = ' ', .nr = "02", .name = "Sfirsit", .oper = {"SCH_PERF(\">\")"}},
      {.ord = '1', .nr = "01", .name = std::string("Extras din ") + card, .tipf = "D",
       .oper = extract_then_take_over(p),
       .expl = {"Extrage " + card + " pentru extras de cont,", "preia facturile neachitate, le actualizeaza",
                "si le totalizeaza pe parteneri."}},
      {.ord = '1', .nr = "02", .name = "Actualizare solduri", .tipf = "D",
       .oper = {"PREL_FISAS() .AND. PREL_FISAT()"},
       .expl = {"Actualizeaza soldurile din documente", "si reface totalurile pe parteneri."}},
      {.ord = '2', .nr = "01", .name = list},
      {.ord = '3', .nr = "01", .name = k.singular, .tipf = "V"},
      {.ord = '5', .nr = "01", .name = std::string(list) + " pe parteneri", .tipl = "L",
       .oper = {"\" - " + std::string(list) + "\""}, .gr1 = p + "122"},
  };
  // clang-format on
  return k;
}

const std::vector<uf::Kind>& statement_kinds() {
  static const std::vector<uf::Kind> all = {statement_kind("C1"), statement_kind("F1")};
  return all;
}

dbf::Status fill(const std::string& dir, const Options&) {
  namespace s = vd::schema;
  dbf::Status st;
  for (const uf::Kind& k : statement_kinds()) {
    if (st.ok()) st = add_records(dir, s::cmps(), uf::cmps_rows(k));
    if (st.ok()) st = add_records(dir, s::cmpf(), uf::cmpf_rows(k));
    if (st.ok()) st = add_records(dir, s::tfl(), uf::tfl_rows(k));
  }
  return st;
}

}  // namespace

DemoPart vdremt_statements_demo() {
  DemoPart part;
  for (const uf::Kind& k : statement_kinds()) {
    part.tables.push_back({&uf::layout_of(k), "", false});
    part.entries.push_back(uf::catalogue_entry_of(k));
  }
  part.fill = fill;
  return part;
}

}  // namespace vdinit
