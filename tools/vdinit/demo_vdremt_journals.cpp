// The purchase and sales VAT journals (T1, T2), their archives (T3, T4)
// and the VAT correspondences (P1).  A journal row holds what the
// extraction writes (document, partner, operation code and the amounts
// split by rate and kind), what the site's formulas fill (journal mark TJ,
// grouping codes, the amounts sent to the declaration, error mark ZA) and
// the payment lines (M0 .. M5).  Each kind's operation 01 extracts the
// current period's rows from the goods database.
#include "tools/vdinit/demo_vdremt_journals.h"

#include "platform/xbase/text.h"
#include "reference/partners/d394t_schema.h"
#include "tools/vdinit/demo_parts.h"
#include "userfiles/model/sal_schema.h"

namespace vdinit::uf {

namespace {

using xb::Value;

Field text(const std::string& p, const char* code, const char* name, int width, bool shown = false,
           const char* title = "") {
  Field f{.code = p + code, .name = name, .type = 'C', .width = width};
  f.fg = "X";
  f.tg = name;
  if (shown) f.ff = "X", f.tf = title;
  return f;
}

// A text whose case carries meaning (the VAT operation codes "1Aa" and
// "1AA" differ): a text field, shown as typed, not a code in capitals.
Field cased(Field f) {
  f.type = 'T';
  return f;
}

Field amount(const std::string& p, const char* code, const char* name, bool shown = false, const char* title = "",
             int width = 15) {
  Field f{.code = p + code, .name = name, .type = 'N', .width = width, .decimals = 2};
  f.fg = "X";
  f.tg = name;
  if (shown) f.ff = "X", f.tf = title;
  return f;
}

Field day(const std::string& p, const char* code, const char* name, bool shown = false, const char* title = "") {
  Field f{.code = p + code, .name = name, .type = 'D', .width = 10};
  f.fg = "X";
  f.tg = name;
  if (shown) f.ff = "X", f.tf = title;
  return f;
}

// The fields in code order; purchases and sales differ in a few.
std::vector<Field> journal_fields(const std::string& p, bool purchases) {
  std::vector<Field> f = {
      text(p, "", "Tip rind", 1),
      text(p, "00", "Perioada", 7, true, "Perioada"),
      amount(p, "00AR", "Cota redusa a perioadei", false, "", 5),
      amount(p, "00AS", "Cota standard a perioadei", false, "", 5),
      text(p, "A1", "Jurnal document", 5),
      text(p, "A2", "Numar document", 6, true, "Numar"),
  };
  if (purchases) f.push_back(text(p, "A21", "Origine rind (F,V,C)", 1, true, "O"));
  f.push_back(day(p, "A3", "Data document", true, "Data"));
  if (purchases) f.push_back(text(p, "A32", "Referinta document", 30));
  f.push_back(text(p, "B1", "Tip document partener", 5, true, "Tip"));
  // The window names the partner by its code and leaves the partner's
  // document to the row's view: so base, VAT and total stand on a screen
  // of 120 columns.
  f.push_back(text(p, "B2", "Numar document partener", 42));
  if (!purchases) f.push_back(text(p, "B21", "Serie factura", 15));
  f.push_back(day(p, "B3", "Data document partener"));
  for (Field x : {text(p, "D0", "Tip partener", 1), text(p, "D1", "Cod partener", 7, true, "Partener"),
                  text(p, "D2", "Denumire partener", 40), text(p, "D5", "Cod fiscal", 20),
                  cased(text(p, "E", "Operatie TVA", 5, true, "OpTVA")), text(p, "E1", "Operatie (cifre)", 5),
                  text(p, "E11", "Cod grupare jurnal", 5), text(p, "E2", "Regim (majuscule)", 5),
                  text(p, "E21", "Cod grupare 2", 5), cased(text(p, "E3", "Natura (minuscule)", 5)),
                  text(p, "E31", "Cod grupare 3", 5), amount(p, "H1", "Baza document", true, "Baza"),
                  amount(p, "H2", "TVA document", true, "TVA")})
    f.push_back(x);
  if (purchases) f.push_back(amount(p, "H21", "TVA nedeductibil"));
  f.push_back(amount(p, "H3", "Total document", true, "Total"));
  f.push_back(amount(p, "I1", "Cota standard", false, "", 5));
  f.push_back(amount(p, "I11", "Baza cota standard"));
  f.push_back(amount(p, "I12", "TVA cota standard"));
  f.push_back(amount(p, "I2", "Cota redusa", false, "", 5));
  f.push_back(amount(p, "I21", "Baza cota redusa"));
  f.push_back(amount(p, "I22", "TVA cota redusa"));
  if (purchases) {
    f.push_back(amount(p, "I3", "Baza scutita"));
  } else {
    f.push_back(amount(p, "I31", "Baza scutita cu deducere"));
    f.push_back(amount(p, "I32", "Baza scutita fara deducere"));
  }
  f.push_back(amount(p, "I4", "Baza neimpozabila"));
  f.push_back(amount(p, "J1", "Total baza"));
  f.push_back(amount(p, "J2", "Total TVA"));
  f.push_back(amount(p, "J3", "Total"));
  if (purchases) f.push_back(text(p, "K0", "Pret vamal diferit", 1));
  for (Field x : {text(p, "M0", "Contor linie plata", 4), text(p, "M1", "Numar fila plata", 10),
                  day(p, "M2", "Data plata"), text(p, "M3", "Document plata", 20),
                  amount(p, "M5", "Suma platita"), amount(p, "P11", "Baza cota standard in decont"),
                  amount(p, "P12", "TVA cota standard in decont"), amount(p, "P21", "Baza cota redusa in decont"),
                  amount(p, "P22", "TVA cota redusa in decont"), amount(p, "R31", "Baza taxare inversa"),
                  amount(p, "R32", "TVA taxare inversa"), text(p, "T0N", "Marcaj N", 1), text(p, "T0P", "Marcaj P", 1),
                  text(p, "T0X", "Marcaj X", 1), text(p, "T30", "Text 30", 30), text(p, "T60", "Text 60", 60),
                  text(p, "TJ", "In jurnal (D)", 1), text(p, "TR", "Rind decont", 4),
                  text(p, "TR1", "Cod grupare rind", 4), text(p, "Z9", "Eroare cod fiscal", 60),
                  text(p, "ZA", "Eroare rind jurnal", 10, true, "Err"), text(p, "ZZZZ", "Marcaj sfirsit", 1)})
    f.push_back(x);
  return f;
}

// The site's part of a row, run on every row the extraction wrote: a row
// with an operation code is in the journal, and a partner whose fiscal
// code fails its check marks the row.
std::string row_in_journal(const std::string& p) {
  return "(" + p + "TJ := IIF(EMPTY(" + p + "E), \" \", \"D\"), " + p + "ZA := IIF(EMPTY(" + p + "Z9), \"\", \"CIF\"))";
}

// Under reverse charge (a "#" in the operation code) the amounts by rate
// are the reverse-charge base and VAT, self-assessed: they go to the
// reverse-charge columns and not to the taxable ones; a sale's lines are
// column-less ("C1") there, as they charge no VAT.  A row is written
// afresh by each extraction, so the columns it does not fill stay empty.
// The formula field holds 100 characters: the sums are written tight.
std::string reverse_charge_amounts(const std::string& p) {
  const std::string reverse = "\"#\" $ " + p + "E";
  return "(" + p + "R31 := IIF(" + reverse + ", " + p + "I11+" + p + "I21+" + p + "I4, 0), " + p + "R32 := IIF(" +
         reverse + ", " + p + "I12+" + p + "I22, 0))";
}

std::string offered_amounts(const std::string& p) {
  return "IIF(\"#\" $ " + p + "E, .F., (" + p + "P11 := " + p + "I11, " + p + "P12 := " + p + "I12, " + p +
         "P21 := " + p + "I21, " + p + "P22 := " + p + "I22))";
}

// A row whose amounts the extraction could not split by rate and kind
// (an operation code without a VAT nature, a line of an unknown VAT type,
// an import without lots) reaches no column: it is marked, so that the
// journal's "Err" column and the declaration's messages name it.
std::string unplaced_row(const std::string& p, bool purchases) {
  const std::string unplaced =
      purchases ? p + "J1 == 0 .AND. " + p + "J2 == 0 .AND. " + p + "H3 <> 0"
                : "ABS(" + p + "I11+" + p + "I21+" + p + "I31+" + p + "I32+" + p + "I4-" + p + "J1) >= 0.01";
  return "IIF(" + unplaced + ", " + p + "ZA := \"Nedefalcat\", .F.)";
}

std::string journal_name(const std::string& prefix) {
  if (prefix == "T1") return "Jurnal de cumparari";
  if (prefix == "T2") return "Jurnal de vanzari";
  if (prefix == "T3") return "Arhiva jurnal de cumparari";
  return "Arhiva jurnal de vanzari";
}

}  // namespace

Kind journal_kind(const std::string& prefix) {
  const bool purchases = prefix == "T1" || prefix == "T3";
  Kind k{.prefix = prefix, .user = journal_name(prefix), .singular = purchases ? "Rind jurnal cumparari" : "Rind jurnal vanzari"};
  k.fields = journal_fields(prefix, purchases);
  const std::string s = "S" + prefix;
  // Keys stay distinct within a period, so that appending a period's rows
  // never walks a long run of equal keys; a receipt's supplier, customs and
  // expenses rows differ by their origin.
  const std::string document = "DTOS(" + s + "A3)+" + s + "A2" + (purchases ? "+" + s + "A21" : "");
  k.indexes = {{prefix, s + "00+" + document}, {prefix + "E", s + "00+" + s + "E+" + document}};
  k.defs = {{.ord = '2', .nr = "01", .name = journal_name(prefix)},
            {.ord = '3', .nr = "01", .name = k.singular, .tipf = "V"}};
  // Extracting again replaces the period's rows; without a period nothing
  // is deleted (an empty filter value would let every row through).  The
  // deletion gives the file's lock back: it is taken again for the rows
  // added and the per-row formulas.
  // An archive keeps the closed periods: it shows them all (its listings
  // ask which one), and the period's initialisation copies the journal's
  // rows of the closed periods into it.  The journal's prefix is spelled
  // in two pieces and its field by its table name, as a formula reads a
  // code of another file as that file's record.
  if (prefix == "T3" || prefix == "T4") {
    const std::string journal = purchases ? "T1" : "T2";
    k.defs.insert(k.defs.begin(), {Def{.ord = ' ', .nr = "01", .name = "Toate perioadele", .oper = {"(DBCLEARFILTER(), DBGOTOP(), .T.)"}},
                                   Def{.ord = '0', .nr = "02", .name = purchases ? "Arhivare jurnal cumparari" : "Arhivare jurnal vanzari",
                                       .oper = {"FIS_ADAUGARE(\"T\" + \"" + journal.substr(1) + "\", \"S" + journal +
                                                "00 < PERIOADA\", \"\")"}}});
  }
  if (prefix == "T1" || prefix == "T2") {
    const std::string extract = purchases ? "JC_EXT()" : "JV_EXT()";
    k.defs.insert(k.defs.begin(),
                  Def{.ord = '1', .nr = "01", .name = purchases ? "Extragere jurnal cumparari" : "Extragere jurnal vanzari",
                      .tipf = "D", .oper = {"!EMPTY(PERIOADA) .AND. FIS_STERGERE() .AND. H_FILLOCK() .AND. " + extract,
                                            row_in_journal(prefix), reverse_charge_amounts(prefix),
                                            offered_amounts(prefix), unplaced_row(prefix, purchases)},
                      .filc = prefix + "00", .filv = "PERIOADA",
                      .expl = {"Sterge rindurile perioadei curente si le extrage din nou",
                               purchases ? "din receptiile validate ale perioadei." : "din facturile validate ale perioadei."}});
  }
  return k;
}

// P1 is also the partners' declaration's table: the journal columns are
// fields of its layout, and the kind describes the fields VDREMT shows.
Kind p1_kind() {
  Kind k{.prefix = "P1", .user = "Corespondente TVA", .singular = "Corespondenta TVA"};
  k.layout = &vd::schema::p1();
  const std::string p = "P1";
  k.fields = {text(p, "020", "Tip (JV vanzari, JC cumparari)", 2, true, "Tip"),
              cased(text(p, "02A", "Operatie TVA vanzari", 5, true, "OpTVA V")),
              cased(text(p, "02B", "Operatie TVA cumparari", 5, true, "OpTVA C")),
              text(p, "C1", "Coloana cota standard", 6, true, "C1"),
              text(p, "C2", "Coloana cota redusa", 6, true, "C2"),
              text(p, "C31", "Coloana scutite cu drept", 6, true, "C31"),
              text(p, "C32", "Coloana scutite fara drept", 6, true, "C32"),
              text(p, "C4", "Coloana neimpozabile", 6, true, "C4"),
              text(p, "C8", "Coloana taxare inversa", 6, true, "C8"),
              text(p, "CT", "Cheie declaratie 394 vanzari", 4),
              text(p, "D1", "Coloana cota standard", 6, true, "D1"),
              text(p, "D2", "Coloana cota redusa", 6, true, "D2"),
              text(p, "D3", "Coloana scutite", 6, true, "D3"),
              text(p, "D4", "Coloana neimpozabile", 6, true, "D4"),
              text(p, "D8", "Coloana taxare inversa", 6, true, "D8"),
              text(p, "DT", "Cheie declaratie 394 cumparari", 4),
              text(p, "O", "Explicatii", 40, true, "Explicatii")};
  for (Field& f : k.fields) f.fg = "M";
  k.defs = {{.ord = '2', .nr = "01", .name = "Corespondente TVA", .filc = "P1020", .filv = "\"J\""},
            {.ord = '3', .nr = "01", .name = "Corespondenta TVA", .tipf = "VMAS"}};
  return k;
}

const std::vector<Kind>& journal_kinds() {
  static const std::vector<Kind> all = {journal_kind("T1"), journal_kind("T2"), journal_kind("T3"),
                                        journal_kind("T4"), p1_kind()};
  return all;
}

// Sales columns: "L" internal deliveries (L1 standard, L2 reduced), "S"
// exempt with and without deduction, "N" not taxable, "I" reverse charge;
// purchases likewise with "A" (A1, A2 the rates, AS exempt, AN not taxable,
// AI reverse charge); "1Ix" is the expenses invoice of a domestic
// purchase.  A reverse-charge sale ("1Ax#") has its own correspondence; a
// purchase's code is looked up without its "#".
std::vector<Record> p1_records() {
  auto sale = [](const char* code, const char* c1, const char* c2, const char* c31, const char* c32, const char* c4,
                 const char* c8) {
    return Record{{"SP1020", Value("JV")}, {"SP102A", Value(code)}, {"SP1C1", Value(c1)},  {"SP1C2", Value(c2)},
                  {"SP1C31", Value(c31)},  {"SP1C32", Value(c32)},  {"SP1C4", Value(c4)},  {"SP1C8", Value(c8)},
                  {"NB_UPD", Value::num(0)}};
  };
  auto buy = [](const char* code, const char* d1, const char* d2, const char* d3, const char* d4, const char* d8) {
    return Record{{"SP1020", Value("JC")}, {"SP102B", Value(code)}, {"SP1D1", Value(d1)}, {"SP1D2", Value(d2)},
                  {"SP1D3", Value(d3)},    {"SP1D4", Value(d4)},    {"SP1D8", Value(d8)}, {"NB_UPD", Value::num(0)}};
  };
  return {
      sale("1Ax", "L1", "L2", "LS", "LF", "LN", "LI"),  sale("1AIz", "L1I", "L2I", "LS", "LF", "LN", "LI"),
      // After "1Ax": a row's code finds the first correspondence it begins.
      sale("1Ax#", "", "", "", "", "", "LI"),
      sale("1Sf", "", "", "", "LF", "", ""),            sale("1Nn", "", "", "", "", "LN", ""),
      sale("2Sb", "", "", "E1", "", "", ""),            sale("3Sd", "", "", "E3", "", "", ""),
      buy("1Ax", "A1", "A2", "AS", "AN", "AI"),         buy("1AIz", "A1I", "A2I", "AS", "AN", "AI"),
      buy("1As", "", "", "AS", "", ""),                 buy("1Nn", "", "", "AS", "AN", ""),
      buy("1Ix", "A1", "A2", "AS", "AN", "AI"),
      buy("2Ax", "M1", "M2", "MS", "MN", ""),           buy("2As", "", "", "MS", "", ""),
  };
}

Record reports_command(const std::string& code, const std::string& name, const std::string& script,
                       const std::string& expl) {
  return general_command(code, name, script, "t", expl);
}

std::vector<Record> journal_list_commands(const std::string& nr, const std::string& name,
                                          const std::function<std::string(const std::string&)>& script_of,
                                          bool archives) {
  std::vector<Record> out = {reports_command("T1L" + nr, name, script_of("JC") + "\r\n"),
                             reports_command("T2L" + nr, name, script_of("JV") + "\r\n")};
  if (archives) {
    out.push_back(reports_command("T3L" + nr, name, script_of("JC") + "\r\n"));
    out.push_back(reports_command("T4L" + nr, name, script_of("JV") + "\r\n"));
  }
  return out;
}

}  // namespace vdinit::uf

namespace vdinit {

namespace {

std::string trimmed_field(dbf::Table& t, const char* name) {
  xb::Value v;
  return t.get(name, &v).ok() && v.is_string() ? xb::text::trim(v.str()) : std::string();
}

// The partners' declaration already wrote rows for some codes: those get
// their journal columns, the other codes a row of their own.
dbf::Status add_correspondences(const std::string& dir) {
  std::vector<Record> rows = uf::p1_records();
  std::vector<bool> placed(rows.size(), false);
  std::unique_ptr<dbf::Table> t;
  dbf::Status st = dbf::Table::open(dir + vd::schema::p1().file, {true, false}, &t);
  for (st = st.ok() ? t->go_top() : st; st.ok() && !t->eof(); st = t->skip(1)) {
    const std::string kind = trimmed_field(*t, "SP1020");
    const std::string code = trimmed_field(*t, kind == "JV" ? "SP102A" : "SP102B");
    for (size_t r = 0; r < rows.size(); ++r) {
      if (placed[r] || rows[r][0].second.str() != kind || rows[r][1].second.str() != code) continue;
      placed[r] = true;
      for (size_t f = 2; st.ok() && f < rows[r].size(); ++f) st = t->put(rows[r][f].first, rows[r][f].second);
    }
  }
  if (t) (void)t->close();
  std::vector<Record> missing;
  for (size_t r = 0; r < rows.size(); ++r)
    if (!placed[r]) missing.push_back(rows[r]);
  return st.ok() ? add_records(dir, vd::schema::p1(), missing) : st;
}

dbf::Status fill(const std::string& dir, const Options&) {
  namespace s = vd::schema;
  dbf::Status st;
  for (const uf::Kind& k : uf::journal_kinds()) {
    if (st.ok()) st = add_records(dir, s::cmps(), uf::cmps_rows(k));
    if (st.ok()) st = add_records(dir, s::cmpf(), uf::cmpf_rows(k));
    if (st.ok()) st = add_records(dir, s::tfl(), uf::tfl_rows(k));
  }
  return st.ok() ? add_correspondences(dir) : st;
}

}  // namespace

// P1's table and entry come with the partners' declaration.
DemoPart vdremt_journals_demo() {
  DemoPart part;
  for (const uf::Kind& k : uf::journal_kinds()) {
    if (k.layout) continue;
    part.tables.push_back({&uf::layout_of(k), "", false});
    part.entries.push_back(uf::catalogue_entry_of(k));
  }
  part.fill = fill;
  return part;
}

}  // namespace vdinit
