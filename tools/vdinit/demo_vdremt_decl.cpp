// The declaration side of the reports program's demo: the journal columns
// P_ that the VAT correspondences (P1) name, the primary rows N_ of the
// VAT return 300 and the declaration E3, whose operation fills it from the
// period's journals through the general command D300.
//
// A primary row says where the journals' amounts land: the journal ("JV"
// sales, "JC" purchases), the journal row code (TR, blank: every row), the
// operation's digits (E1: "1" domestic, "2" import or export, "3" intra-
// community) and the journal column; a purchase row may name a second row
// that its tax is also declared on.  Rows of journal "TO" are totals of
// the rows they list; rows of journal "SO" the balance of two totals
// ("17-27": the first less the second, when that is more than nothing).
#include "tools/vdinit/demo_vdremt_decl.h"

#include <cstdio>

#include "framework/data/schema.h"
#include "tools/vdinit/demo_parts.h"
#include "tools/vdinit/demo_vdremt_journals.h"
#include "userfiles/model/sal_schema.h"

namespace vdinit::uf {

namespace {

using xb::Value;

Field text(const std::string& code, const std::string& name, int width, const std::string& title,
           bool listed = true) {
  return {.code = code, .name = name, .type = 'C', .width = width, .ff = listed ? "X" : "", .tf = title,
          .fg = "M", .tg = name, .ll = listed ? "X" : "", .tl = {title}};
}

Field words(const std::string& code, const std::string& name, int width, const std::string& title,
            bool listed = true) {
  Field f = text(code, name, width, title, listed);
  f.type = 'T';
  return f;
}

Field amount(const std::string& code, const std::string& name, int width, int decimals, const std::string& title) {
  return {.code = code, .name = name, .type = 'N', .width = width, .decimals = decimals, .ff = "X", .tf = title,
          .fg = "M", .tg = name, .ll = "T", .tl = {title}};
}

struct Column {
  const char *code, *journal, *split, *p1_field, *name1, *name2;
};

// The columns the correspondences of P1 send amounts to.
// clang-format off
const Column kColumns[] = {
    {"L1",  "JV", "D", "C1",  "Livrari taxabile", "cota standard"},
    {"L1I", "JV", "D", "C1",  "Livrari taxabile cota standard", "TVA la incasare"},
    {"L2",  "JV", "D", "C2",  "Livrari taxabile", "cota redusa"},
    {"L2I", "JV", "D", "C2",  "Livrari taxabile cota redusa", "TVA la incasare"},
    {"LS",  "JV", " ", "C31", "Livrari scutite", "cu drept de deducere"},
    {"LF",  "JV", " ", "C32", "Livrari scutite", "fara drept de deducere"},
    {"LN",  "JV", " ", "C4",  "Livrari neimpozabile", ""},
    {"LI",  "JV", "D", "C8",  "Livrari cu taxare inversa", ""},
    {"E1",  "JV", " ", "C31", "Exporturi", "scutite cu drept de deducere"},
    {"E3",  "JV", " ", "C31", "Livrari intracomunitare", "scutite"},
    {"A1",  "JC", "D", "D1",  "Achizitii taxabile", "cota standard"},
    {"A1I", "JC", "D", "D1",  "Achizitii cota standard", "TVA la incasare"},
    {"A2",  "JC", "D", "D2",  "Achizitii taxabile", "cota redusa"},
    {"A2I", "JC", "D", "D2",  "Achizitii taxabile cota redusa", "TVA la incasare"},
    {"AS",  "JC", " ", "D3",  "Achizitii scutite", ""},
    {"AN",  "JC", " ", "D4",  "Achizitii neimpozabile", ""},
    {"AI",  "JC", "D", "D8",  "Achizitii cu taxare inversa", ""},
    {"M1",  "JC", "D", "D1",  "Importuri de bunuri", "cota standard"},
    {"M2",  "JC", "D", "D2",  "Importuri de bunuri", "cota redusa"},
    {"MS",  "JC", " ", "D3",  "Importuri scutite", ""},
    {"MN",  "JC", " ", "D4",  "Importuri neimpozabile", ""},
};
// clang-format on

struct Row {
  const char *code, *journal, *part, *column, *name1, *name2, *totals, *tax_row = "";
};

// Codes sort so that a column that begins another one ("L1" of "L1I")
// comes first: the journals' functions take the first row that fits.
// clang-format off
const Row kRows[] = {
    {"01",  "JV", "3", "E3",  "Livrari intracomunitare de bunuri, scutite", "conform art. 294 alin. (2) lit. a) si d)", ""},
    {"02",  "JV", "2", "E1",  "Livrari de bunuri scutite cu drept de deducere", "(exporturi)", ""},
    {"09",  "JV", "1", "L1",  "Livrari de bunuri si prestari de servicii taxabile", "cu cota standard", ""},
    {"09A", "JV", "1", "L1I", "Livrari taxabile cu cota standard", "in regim de TVA la incasare", ""},
    {"10",  "JV", "1", "L2",  "Livrari de bunuri si prestari de servicii taxabile", "cu cota redusa", ""},
    {"10A", "JV", "1", "L2I", "Livrari taxabile cu cota redusa", "in regim de TVA la incasare", ""},
    {"13",  "JV", "1", "LI",  "Livrari de bunuri si prestari de servicii", "cu taxare inversa", ""},
    {"14",  "JV", "1", "LS",  "Livrari de bunuri si prestari de servicii scutite", "cu drept de deducere", ""},
    {"15",  "JV", "1", "LF",  "Livrari de bunuri si prestari de servicii scutite", "fara drept de deducere", ""},
    {"16",  "JV", "1", "LN",  "Livrari de bunuri si prestari de servicii", "neimpozabile", ""},
    {"17",  "TO", "",  "",    "Total taxa colectata", "(rd. 01 la 16)", "01,02,09,09A,10,10A,13,14,15,16"},
    {"20",  "JC", "2", "M1",  "Importuri de bunuri taxabile", "cu cota standard", ""},
    {"20A", "JC", "2", "M2",  "Importuri de bunuri taxabile", "cu cota redusa", ""},
    {"21",  "JC", "2", "MS",  "Importuri de bunuri scutite", "", ""},
    {"21N", "JC", "2", "MN",  "Importuri de bunuri neimpozabile", "", ""},
    {"22",  "JC", "1", "A1",  "Achizitii de bunuri si servicii taxabile", "cu cota standard", ""},
    {"22A", "JC", "1", "A1I", "Achizitii taxabile cu cota standard", "in regim de TVA la incasare", ""},
    {"23",  "JC", "1", "A2",  "Achizitii de bunuri si servicii taxabile", "cu cota redusa", ""},
    {"23A", "JC", "1", "A2I", "Achizitii taxabile cu cota redusa", "in regim de TVA la incasare", ""},
    // The buyer owes the reverse-charge VAT and deducts it: the tax of
    // row 25 is also collected, on row 13.
    {"25",  "JC", "1", "AI",  "Achizitii de bunuri si servicii", "cu taxare inversa", "", "13"},
    {"26",  "JC", "1", "AS",  "Achizitii de bunuri si servicii scutite", "de taxa", ""},
    {"26N", "JC", "1", "AN",  "Achizitii de bunuri si servicii", "neimpozabile", ""},
    {"27",  "TO", "",  "",    "Total taxa dedusa", "(rd. 20 la 26)", "20,20A,21,21N,22,22A,23,23A,25,26,26N"},
    {"33",  "SO", "",  "",    "Sold negativ de TVA - TVA de recuperat", "(rd. 27 - rd. 17)", "27-17"},
    {"34",  "SO", "",  "",    "Taxa de plata", "(rd. 17 - rd. 27)", "17-27"},
};
// clang-format on

}  // namespace

Kind p_kind() {
  Kind k{.prefix = "P_", .user = "Coloane jurnale TVA", .singular = "Coloana jurnal"};
  // One row describes either a column of the legal journal and of its
  // spreadsheet (journal in P_020) or a column of the layout listings
  // (journal in P_0201); P_030, P_A1, P_A2 and P_A3 mean different things
  // in the two, as the listings read them.
  k.fields = {text("P_03", "Cod coloana", 6, "Cod"),
              words("P_031", "Denumire coloana", 40, "Denumire"),
              words("P_032", "Detaliere", 30, "Detaliere"),
              text("P_04", "Ordine", 3, "Ord"),
              text("P_020", "Jurnal legal (JV, JC)", 2, "Jur"),
              text("P_0201", "Jurnal lista (JV, JC)", 2, "JurL"),
              text("P_030", "Tip (C,N,D,S) / sufix", 3, "Tip"),
              text("P_C0", "In uz (D)", 1, "Uz", false),
              text("P_C1", "Lista 1 (D)", 1, "L1", false),
              text("P_C2", "Lista 2 (D)", 1, "L2", false),
              text("P_C3", "Lista 3 (D)", 1, "L3", false),
              text("P_C4", "Lista 4 (D)", 1, "L4", false),
              text("P_A1", "Tiparit (D) / latime", 3, "Tip."),
              text("P_A2", "Baza si taxa (D) / zecimale", 1, "B/T"),
              amount("P_A21", "Latime baza", 2, 0, "LB"),
              amount("P_A22", "Latime taxa", 2, 0, "LT"),
              text("P_A3", "Totalizat (D) / cimp P1", 3, "P1"),
              words("P_B1", "Expresie valoare / grupare", 60, "Expresie", false),
              words("P_0331", "Antet 1", 30, "Antet 1", false),
              words("P_0332", "Antet 2", 30, "Antet 2", false),
              words("P_0333", "Antet 3", 30, "Antet 3", false),
              words("P_0334", "Antet 4", 30, "Antet 4", false),
              words("P_0335", "Antet 5", 30, "Antet 5", false),
              words("P_0336", "Antet 6", 30, "Antet 6", false),
              words("P_0337", "Antet 7", 30, "Antet 7", false),
              words("P_0338", "Antet 8 (baza|taxa)", 30, "Antet 8", false)};
  // Order 2 is the order of the columns in the listings.
  k.indexes = {{"P_", "SP_03"}, {"P_D", "SP_04+SP_03"}};
  k.defs = {{.ord = '2', .nr = "01", .name = "Coloane jurnale TVA"},
            {.ord = '3', .nr = "01", .name = "Coloana jurnal", .tipf = "VMAS"},
            {.ord = '5', .nr = "01", .name = "Coloanele jurnalelor de TVA", .tipl = "L"}};
  return k;
}

Kind n_kind() {
  Kind k{.prefix = "N_", .user = "Randuri D300 primare", .singular = "Rand primar decont"};
  k.fields = {text("N_05", "Cod rand decont", 6, "Rand"),
              words("N_051", "Denumire rand", 50, "Denumire"),
              words("N_052", "Denumire (continuare)", 40, "Continuare", false),
              text("N_A1", "Jurnal (JV,JC,TO tot.,SO sold)", 2, "Jur"),
              text("N_A2", "Cod rand jurnal (TR)", 4, "TR"),
              text("N_A3", "Operatie TVA (cifre)", 5, "Op."),
              text("N_A4", "Coloana jurnal", 6, "Col."),
              text("N_A6", "Rand pentru taxa (cumparari)", 6, "Rand 2", false),
              words("N_A8", "Randuri totalizate", 60, "Totalizeaza", false)};
  k.indexes = {{"N_", "SN_05"}, {"N_D", "SN_051"}};
  k.defs = {{.ord = '2', .nr = "01", .name = "Randuri D300 primare"},
            {.ord = '3', .nr = "01", .name = "Rand primar decont", .tipf = "VMAS"},
            {.ord = '5', .nr = "01", .name = "Randurile decontului 300", .tipl = "L"}};
  return k;
}

Kind e3_kind() {
  Kind k{.prefix = "E3", .user = "Declaratia 300-TVA", .singular = "Rand"};
  // The amounts come before the name, so that the window shows them whole.
  // Each row carries the period it declares: the window shows the working
  // period's, and a closed period's rows stay as they were filed.
  k.fields = {text("E300", "Perioada", 7, "Perioada"),
              text("E305", "Rand decont", 6, "Rand"),
              text("E3A2", "Total (T)", 1, "T", false),
              amount("E3VA", "Numar documente", 6, 0, "Nr.doc"),
              amount("E3VB", "Baza impozabila", 15, 2, "Baza"),
              amount("E3VT", "TVA", 15, 2, "TVA"),
              words("E3W1", "Denumire rand", 90, "Denumire"),
              text("E3Z1", "Observatii", 50, "Observatii", false)};
  k.indexes = {{"E3", "SE300+SE305"}};
  k.defs = {{.ord = '1', .nr = "01", .name = "Calcul decont 300 din jurnale", .tipf = "D",
             .oper = {"!EMPTY(PERIOADA) .AND. FIS_STERGERE() .AND. GCMD_EXEC(\"D300\", \"EXTRAGERE\")", "", "", "", "",
                      "GCMD_EXEC(\"D300\", \"TOTALURI\")"},
             .filc = "E300", .filv = "PERIOADA",
             .expl = {"Reface randurile decontului din jurnalele de", "cumparari si vanzari ale perioadei curente",
                      "(coloanele P_, randurile primare N_)."}},
            {.ord = '2', .nr = "01", .name = "Declaratia 300-TVA"},
            {.ord = '3', .nr = "01", .name = "Rand decont", .tipf = "V"},
            {.ord = '5', .nr = "01", .name = "Decont de TVA 300", .tipl = "L", .oper = {"\" - Decont de TVA\""}}};
  return k;
}

const std::vector<Kind>& declaration_kinds() {
  static const std::vector<Kind> all = {p_kind(), n_kind(), e3_kind()};
  return all;
}

// A base of 11 (8 digits), a tax of 9 and an undivided column of 10 keep
// the purchase journal, the wider of the two with its import columns,
// within the 330 columns of the A3 paper the print dialog proposes.
std::vector<Record> p_records() {
  std::vector<Record> out;
  int order = 0;
  for (const Column& c : kColumns) {
    const bool split = c.split[0] == 'D';
    char ord[8];
    std::snprintf(ord, sizeof ord, "%03d", order += 10);
    out.push_back({{"SP_03", Value(c.code)}, {"SP_031", Value(c.name1)}, {"SP_032", Value(c.name2)},
                   {"SP_04", Value(ord)}, {"SP_020", Value(c.journal)}, {"SP_A1", Value("D")},
                   {"SP_A2", Value(c.split)}, {"SP_A21", Value::num(split ? 11 : 10)},
                   {"SP_A22", Value::num(split ? 9 : 0)},
                   {"SP_A3", Value(c.p1_field)}, {"SP_0331", Value(c.name1)}, {"SP_0332", Value(c.name2)},
                   {"SP_0338", Value(split ? "Baza|TVA" : "Valoare")}, {"NB_UPD", Value::num(0)}});
  }
  return out;
}

std::vector<Record> n_records() {
  std::vector<Record> out;
  for (const Row& r : kRows)
    out.push_back({{"SN_05", Value(r.code)}, {"SN_051", Value(r.name1)}, {"SN_052", Value(r.name2)},
                   {"SN_A1", Value(r.journal)}, {"SN_A2", Value("")}, {"SN_A3", Value(r.part)},
                   {"SN_A4", Value(r.column)}, {"SN_A6", Value(r.tax_row)}, {"SN_A8", Value(r.totals)},
                   {"NB_UPD", Value::num(0)}});
  return out;
}

}  // namespace vdinit::uf

namespace vdinit {

namespace {

dbf::Status fill(const std::string& dir, const Options&) {
  namespace s = vd::schema;
  dbf::Status st;
  for (const uf::Kind& k : uf::declaration_kinds()) {
    if (st.ok()) st = add_records(dir, s::cmps(), uf::cmps_rows(k));
    if (st.ok()) st = add_records(dir, s::cmpf(), uf::cmpf_rows(k));
    if (st.ok()) st = add_records(dir, s::tfl(), uf::tfl_rows(k));
  }
  if (st.ok()) st = add_records(dir, uf::layout_of(uf::p_kind()), uf::p_records());
  if (st.ok()) st = add_records(dir, uf::layout_of(uf::n_kind()), uf::n_records());
  // "Init." lists the commands whose codes begin with "I".
  if (st.ok())
    st = add_records(dir, s::gcmd(), {uf::reports_command("D300", "Decont de TVA 300", uf::d300_script()),
                                      uf::reports_command("IPER", "Initializare perioada urmatoare", "OP_STAT(\"\")\r\n")});
  return st;
}

}  // namespace

DemoPart vdremt_decl_demo() {
  DemoPart part;
  for (const uf::Kind& k : uf::declaration_kinds()) {
    part.tables.push_back({&uf::layout_of(k), "", false});
    part.entries.push_back(uf::catalogue_entry_of(k));
  }
  part.fill = fill;
  return part;
}

}  // namespace vdinit
