// The two fixed prints of one sheet: the register ("Fila tip registru"),
// from the previous sheet's balance to the sheet's own, with the sheet's
// turnover, and the bordereau ("Fila tip borderou"), the sheet's documents
// with their total.  Both ask the sheet, proposing the browse's.
#include <map>

#include "framework/commands/htools_dates.h"
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_internal.h"
#include "payments/incl/inc_list.h"
#include "payments/incl/inc_list_internal.h"
#include "payments/incv/inc_pfila_internal.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "output/print/lst.h"

namespace vd {

namespace {

using namespace incl;
using inc::field_date;
using inc::field_number;
using inc::field_text;
using xb::Value;

// Each Col identifies one printable column. A Layout picks which columns appear and in what order,
// and maps each one to its heading and wrap characters.
enum Col { kNr, kDay, kDocument, kText, kPartner, kInCur, kOutCur, kRate, kInLei, kOutLei };

struct Layout {
  std::vector<Col> cols;
  std::map<Col, RowColumn> defs;
};

using Cells = std::map<Col, std::string>;

// Cells are taken in layout order. A Col the caller never set comes out of the map as an empty
// text, which row_columns prints as blank. The map is passed by value so that operator[] may
// insert into it.
void push(RowListing& l, const Layout& lay, Cells cells) {
  Row r;
  for (Col c : lay.cols) r.cells.push_back(cells[c]);
  l.rows.push_back(std::move(r));
}

// A rule row carries no cells; row_columns fills every column of it with the rule character.
void push_rule(RowListing& l) { l.rows.push_back(Row{{}, true}); }

// map::at throws for a column that has no definition. Both layouts define every Col they list.
std::vector<RowColumn> defs_of(const Layout& lay) {
  std::vector<RowColumn> out;
  for (Col c : lay.cols) out.push_back(lay.defs.at(c));
  return out;
}

std::string month_day(const xb::Date& d) { return H_DTOC(d, "ll.zz"); }

// The amounts of one record in the collection or the payment columns.
void amounts(Cells& c, dbf::Table* t, bool collection, bool currency) {
  // A collection writes the in columns (currency width 14), and anything else writes the out
  // columns (width 13). These widths match the headings: "Incasari (XXX)" is 14 characters and "
  // Plati (XXX) " is 13. The rate is written only in currency mode.
  const double value = field_number(t, "SUMAVAL"), lei = field_number(t, "SUMA");
  if (currency) {
    c[collection ? kInCur : kOutCur] = amount(value, collection ? 14 : 13);
    c[kRate] = rate(lei, value, 9);
  }
  c[collection ? kInLei : kOutLei] = amount(lei, 13);
}

// The reference is "F-" for collections and "R-" for every other kind, then the trimmed NRFAC; it
// is blank when NRFAC is blank.
std::string settled(dbf::Table* t) {
  const std::string number = trim(field_text(t, "NRFAC"));
  if (number.empty()) return "";
  return (field_text(t, "TIPIP") == "I" ? "F-" : "R-") + number;
}

struct SheetPrint {
  std::string journal, currency, sheet;
  incpfila::Sheet s;
};

// The current record's NRFILA is proposed only when the table is on a real record of the browse's
// journal; otherwise an empty sheet is proposed. A cancelled question, or a sheet with no
// documents, gives false, and in that case nothing is printed.
bool choose(const std::string& title, SheetPrint& p) {
  dbf::Table* t = inc::table();
  if (!t) return false;
  p.journal = browse_journal();
  p.currency = browse_currency();
  p.sheet = !t->eof() && t->recno() && field_text(t, "NRJUR") == p.journal ? field_text(t, "NRFILA") : "";
  if (!INC_GETFILA(title, p.sheet)) return false;
  p.s = incpfila::read_sheet(t, p.journal, p.sheet);
  if (p.s.documents.empty()) {
    H_MESERR("Nu exista incasari/plati pentru fila aleasa !", 0);
    return false;
  }
  return true;
}

// --- The register -------------------------------------------------------------------

Layout register_layout(bool currency, bool period) {
  Layout l;
  l.defs = {{kNr, {{"NrCr"}, ""}},
            {kDay, {{"Data "}, ""}},
            {kDocument, {{"         Document         "}, ""}},
            {kText, {{currency ? "                Explicatia               "
                               : "                      Explicatia                    "},
                     " -,;:"}},
            {kInCur, {{"Incasari (" + std::string(3, ' ') + ")"}, ""}},
            {kOutCur, {{" Plati (" + std::string(3, ' ') + ") "}, ""}},
            {kRate, {{"Curs sch."}, ""}},
            {kInLei, {{"Incasari(Lei)"}, ""}},
            {kOutLei, {{" Plati (Lei) "}, ""}}};
  // The order is number, then the day only when the sheet spans more than one date, then document
  // and text, then the three currency columns, then the two lei columns.
  l.cols = {kNr};
  if (period) l.cols.push_back(kDay);
  l.cols.insert(l.cols.end(), {kDocument, kText});
  if (currency) l.cols.insert(l.cols.end(), {kInCur, kOutCur, kRate});
  l.cols.insert(l.cols.end(), {kInLei, kOutLei});
  return l;
}

// The untrimmed TIPDOC and the trimmed NRDOC are padded to 18 characters and followed by the
// 8-character date, which fills the 26-character heading exactly. A longer text is not cut.
// Example: "CH" and "12" give "CH12" plus 14 blanks, then the date.
std::string register_document(dbf::Table* t) {
  std::string s = field_text(t, "TIPDOC") + trim(field_text(t, "NRDOC"));
  if (s.size() < 18) s = left(s, 18);
  return s + H_DTOC(field_date(t, "DATADOC"), "zz/ll/aa");
}

// A non-empty settled reference is followed by one blank. The two remarks are always joined by a
// blank, even when one of them is empty.
std::string explanation(dbf::Table* t) {
  std::string s = settled(t);
  if (!s.empty()) s += " ";
  return s + trim(field_text(t, "OBS1FAC")) + " " + trim(field_text(t, "OBSPART"));
}

// A balance is shown in the collection columns. The text holds the given sheet and the record's
// date with a four-digit year.
Cells balance_row(dbf::Table* t, const std::string& sheet, bool currency) {
  Cells c;
  c[kDocument] = "-------->>";
  c[kText] = "SOLD  FILA: " + sheet + "    DATA : " + H_DTOC(field_date(t, "DATA"), "zz/ll/aaaa");
  amounts(c, t, true, currency);
  return c;
}

// A document row's running number, day and amounts; its amounts are added
// to the sums (currency in, out; lei in, out).
Cells document_cells(dbf::Table* t, int n, bool currency, double (&sums)[4]) {
  const bool in = field_text(t, "TIPIP") == "I";
  Cells c;
  // The number is padded on the left to 4 characters, so 7 gives "  7.". From 1000 on, right()
  // cuts the text to its first 4 characters, so 1000 gives "1000".
  c[kNr] = right(std::to_string(n) + ".", 4);
  c[kDay] = month_day(field_date(t, "DATA"));
  amounts(c, t, in, currency);
  sums[in ? 0 : 1] += field_number(t, "SUMAVAL");
  sums[in ? 2 : 3] += field_number(t, "SUMA");
  return c;
}

// A sums row: a label in a column and the four sums in theirs.
Cells sums_row(Col label_col, const std::string& label, const double (&sums)[4], bool currency) {
  Cells c;
  c[label_col] = label;
  if (currency) {
    c[kInCur] = amount(sums[0], 14);
    c[kOutCur] = amount(sums[1], 13);
  }
  c[kInLei] = amount(sums[2], 13);
  c[kOutLei] = amount(sums[3], 13);
  return c;
}

// The order is: the opening balance (the previous sheet's), a rule, each document, the sheet's
// turnover, the closing balance and a rule. print_register has already checked that opening and
// balance are non-zero.
void register_rows(RowListing& out, const Layout& lay, const SheetPrint& p) {
  dbf::Table* t = inc::table();
  const bool currency = !p.currency.empty();
  (void)t->go_to(p.s.opening);
  // The opening row shows the NRFILA of the opening record, while the closing row shows the chosen
  // sheet's number.
  push(out, lay, balance_row(t, field_text(t, "NRFILA"), currency));
  push_rule(out);
  double sums[4] = {0, 0, 0, 0};
  int n = 0;
  for (uint32_t rec : p.s.documents) {
    (void)t->go_to(rec);
    Cells c = document_cells(t, ++n, currency, sums);
    c[kDocument] = register_document(t);
    c[kText] = explanation(t);
    push(out, lay, std::move(c));
  }
  push(out, lay, sums_row(kText, "RULAJ FILA: " + p.s.number, sums, currency));
  (void)t->go_to(p.s.balance);
  push(out, lay, balance_row(t, p.s.number, currency));
  push_rule(out);
}

// "Data: " for one day, else "Perioada: " from the previous balance.
std::string dates_text(const xb::Date& from, const xb::Date& first, const xb::Date& last, const char* tmpl) {
  if (first == last) return "Data: " + H_DTOC(first, tmpl);
  return "Perioada: " + H_DTOC(from, tmpl) + "-" + H_DTOC(last, tmpl);
}

void print_register(SheetPrint& p) {
  dbf::Table* t = inc::table();
  // Both balances are checked before any go_to, because the register starts from the opening
  // balance and ends on the closing one.
  if (!p.s.balance) {
    H_MESERR("Fila nu este inchisa !", 0);
    return;
  }
  if (!p.s.opening) {
    H_MESERR("Fila precedenta nu este inchisa !", 0);
    return;
  }
  (void)t->go_to(p.s.opening);
  const xb::Date from = field_date(t, "DATA");
  // The day column appears only when the documents span more than one date.
  const bool period = p.s.first != p.s.last;
  Layout lay = register_layout(!p.currency.empty(), period);
  // The currency headings are rebuilt with the code padded to 3 characters, which keeps them at
  // widths 14 and 13.
  if (!p.currency.empty()) {
    lay.defs[kInCur].heading = {"Incasari (" + left(p.currency, 3) + ")"};
    lay.defs[kOutCur].heading = {" Plati (" + left(p.currency, 3) + ") "};
  }
  auto rows = std::make_shared<RowListing>();
  register_rows(*rows, lay, p);
  // The list code is "R_" followed by the trimmed sheet number. The signatures stay on because of
  // PrintPlan's default.
  PrintPlan plan{"R_" + trim(p.s.number), "Fila:" + p.s.number + " din:" + p.journal,
                 {"Registru - " + journal_name(p.journal),
                  "Nr.fila: " + p.s.number + "  " + dates_text(from, p.s.first, p.s.last, "zz/ll/aaaa")}};
  (void)print_rows(rows, row_columns(rows, defs_of(lay)), plan);
}

// --- The bordereau ------------------------------------------------------------------

Layout bordereau_layout(const std::string& currency, bool period) {
  Layout l;
  l.defs = {{kNr, {{"NrCr"}, ""}},
            {kDay, {{"Data "}, ""}},
            {kDocument, {{"   Document inc./plata   "}, " -"}},
            {kText, {{currency.empty() ? "                Reprezentind            "
                                       : "           Reprezentind/Partener          "},
                     " -,;:"}},
            {kPartner, {{"                 Partener               "}, " -,;:"}},
            {kInCur, {{"Incasari (" + left(currency, 3) + ")"}, ""}},
            {kOutCur, {{" Plati (" + left(currency, 3) + ") "}, ""}},
            {kRate, {{"Curs sch."}, ""}},
            {kInLei, {{"Incasari(Lei)"}, ""}},
            {kOutLei, {{" Plati (Lei) "}, ""}}};
  // Without currency the partner gets a column of its own. With currency the partner is appended
  // to the text column, and the currency and rate columns take its place.
  l.cols = {kNr};
  if (period) l.cols.push_back(kDay);
  l.cols.insert(l.cols.end(), {kDocument, kText});
  if (currency.empty()) l.cols.push_back(kPartner);
  else l.cols.insert(l.cols.end(), {kInCur, kOutCur, kRate});
  l.cols.insert(l.cols.end(), {kInLei, kOutLei});
  return l;
}

// Unlike the browse list's explanation, TIPPART is trimmed here.
std::string partner(dbf::Table* t) {
  std::string s;
  if (!trim(field_text(t, "PARTENER")).empty())
    s = trim(field_text(t, "TIPPART")) + "-" + trim(field_text(t, "PARTENER")) + "-";
  return s + trim(field_text(t, "OBSPART"));
}

// The blank is added only when both the reference and the remark are present, so neither side
// carries a stray blank.
std::string represents(dbf::Table* t) {
  std::string s = settled(t);
  const std::string text = trim(field_text(t, "OBS1FAC"));
  if (!s.empty() && !text.empty()) s += " ";
  return s + text;
}

// The bordereau has no balance rows: only the documents, a rule, and the four sums labelled "
// TOTAL:" in the document column.
void bordereau_rows(RowListing& out, const Layout& lay, const SheetPrint& p) {
  dbf::Table* t = inc::table();
  const bool currency = !p.currency.empty();
  double sums[4] = {0, 0, 0, 0};
  int n = 0;
  for (uint32_t rec : p.s.documents) {
    (void)t->go_to(rec);
    Cells c = document_cells(t, ++n, currency, sums);
    c[kDocument] = trim(field_text(t, "TIPDOC")) + "-" + trim(field_text(t, "NRDOC")) + "-" +
                   H_DTOC(field_date(t, "DATADOC"), "zz/ll/aa");
    c[kText] = currency ? represents(t) + " " + partner(t) : represents(t);
    // The partner is always filled. push() drops it when the layout has no partner column.
    c[kPartner] = partner(t);
    push(out, lay, std::move(c));
  }
  push_rule(out);
  push(out, lay, sums_row(kDocument, " TOTAL:", sums, currency));
}

void print_bordereau(SheetPrint& p) {
  const bool period = p.s.first != p.s.last;
  const Layout lay = bordereau_layout(p.currency, period);
  auto rows = std::make_shared<RowListing>();
  bordereau_rows(*rows, lay, p);
  PrintPlan plan{"B_" + trim(p.s.number), "Fila:" + p.s.number + " din:" + p.journal,
                 {"Borderou - " + journal_name(p.journal),
                  "Nr.: " + p.s.number + "  " + dates_text(p.s.first, p.s.first, p.s.last, "zz/ll/aa")}};
  (void)print_rows(rows, row_columns(rows, defs_of(lay)), plan);
}

// The frame of both: access, the sheet asked, inc's place given back.
bool sheet_listing(const std::string& title, void (*print)(SheetPrint&)) {
  dbf::Table* t = inc::table();
  if (!t) return true;
  nl::AreaRestore area;
  (void)nl::select_alias("inc");
  xb::Runtime::PrivateScope scope(nl::rt());
  if (!listing_allowed()) return true;
  nl::keeping(t, [&] {
    SheetPrint p;
    if (choose(title, p)) print(p);
    return true;
  });
  return true;
}

}  // namespace

bool INC_PRINTREG() { return sheet_listing("Listare fila tip registru", print_register); }
bool INC_PRINTBOR() { return sheet_listing("Listare fila tip borderou", print_bordereau); }

}  // namespace vd
