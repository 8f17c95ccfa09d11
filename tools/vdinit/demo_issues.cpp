// The demo database's issue documents: the returns' journal and type, the
// layouts of the invoice, notice and return types, the numbering command of new documents, and invoices, a return and a
// notice of the working month with their lines drawn from the receipts'
// stock lots.  The clients are the reference data's firms and persons.
// The documents are not validated yet; their headers' totals are their
// lines'.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "framework/data/schema.h"
#include "framework/data/submemo.h"
#include "issues/fac/fac_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

double round2(double v) { return std::round(v * 100) / 100; }

// Layout letters of the types.  Invoices: "l" the VAT pricing variant with
// the delivery price typed, "T" VAT, "s" due date, "J" VAT operation, "x"
// free text, "S" lot split, "m" sale prices in the lines window.  Notices:
// delivery prices, free text, lot split, no VAT.  Returns: "v" the VAT
// pricing variant, VAT, sale prices.
constexpr const char* kInvoiceLayout = "lTsJxSm";
constexpr const char* kNoticeLayout = "lxS";
constexpr const char* kReturnLayout = "vTm";

// Script numbering: invoices continue their journal's last number in the
// series ALF (the special-regime number follows the series' last one),
// returns and notices their journal's last number without series.
constexpr const char* kNumbering =
    "// Numerotare facturi/iesiri\r\n"
    "#NRD_MVFR1\r\n"
    "V1 := SELECT(); V2 := RECNO(); V3 := INDEXORD()\r\n"
    "DBSELECTAREA(\"fac\"); DBSETORDER(5); DBSEEK(FAC_NRJUR + \"ZZZZZZ\", .T.); DBSKIP(-1)\r\n"
    "FAC_NRFAC := IIF(!BOF() .AND. !EOF() .AND. fac->NRJUR == FAC_NRJUR, H_INCNRDOC(fac->NRFAC), \"000001\")\r\n"
    "FAC_INTRS := IIF(FAC_NRJUR == \"MVF  \", \"ALF\", \"   \")\r\n"
    "DBSETORDER(V3); DBGOTO(V2); DBSELECTAREA(V1)\r\n"
    "#SFIRSIT_NRD_MVFR1\r\n"
    "#NRD_MVFR2\r\n"
    "#SFIRSIT_NRD_MVFR2\r\n"
    "#NRD_MVI\r\n"
    "V1 := SELECT(); V2 := RECNO(); V3 := INDEXORD()\r\n"
    "DBSELECTAREA(\"fac\"); DBSETORDER(5); DBSEEK(FAC_NRJUR + \"ZZZZZZ\", .T.); DBSKIP(-1)\r\n"
    "FAC_NRFAC := IIF(!BOF() .AND. !EOF() .AND. fac->NRJUR == FAC_NRJUR, H_INCNRDOC(fac->NRFAC), \"000001\")\r\n"
    "DBSETORDER(V3); DBGOTO(V2); DBSELECTAREA(V1)\r\n"
    "#SFIRSIT_NRD_MVI\r\n";

constexpr const char* kIssueParams =
    "[IESIRI]\r\n"
    "VAL_NRDOC = NIL             // numerotare prin comanda NRD_MV\r\n";

struct Line {
  const char* lot;  // receipt number; "*" the year's n-th suppliers' receipt
  int nth;
  const char* article;
  const char* group;
  const char* gest;
  double vat;
  const char* vat_type;
  double quantity;
  double book;         // the lot's recording price
  double delivery;     // the sale's delivery price
  double initial = 0;  // the lot's initial price when not its recording price
};

struct Document {
  const char* journal;
  const char* type;
  const char* number;
  const char* nrrs;
  const char* referenced;
  int day;
  const char* client_kind;
  const char* client;
  bool vat;
  std::vector<Line> lines;
  const char* free_text = "";
};

// clang-format off
const Document kDocuments[] = {
    {"MVF", "FACT ", "000001", "ALF000000000001", "", 10, "F", "1001", true,
     {{"*", 1, "ALIM001", "ALIM", "D1", 11, "AR ", 20, 2.50, 3.20},
      {"*", 2, "BAUT003", "BAUT", "M1", 21, "AS ", 10, 5.00, 6.20}},
     "Marfa circula pe raspunderea cumparatorului."},
    {"MVF", "FACT ", "000002", "ALF000000000002", "", 12, "F", "1002", true,
     {{"*", 2, "BIRO002", "BIRO", "M1", 21, "AS ", 50, 0.75, 1.20},
      {"I00001", 0, "ALIM006", "ALIM", "D1", 11, "AR ", 30, 9.95, 14.67}}},
    {"MVF", "FACT ", "000003", "ALF000000000003", "", 14, "P", "P0002", true,
     {{"P00001", 0, "ALIM008", "ALIM", "D1", 11, "AR ", 5, 3.20, 4.90, 4.90}}},
    {"MVR", "RETUR", "000001", "", "000001", 15, "F", "1001", true,
     {{"*", 1, "ALIM001", "ALIM", "D1", 11, "AR ", -2, 2.50, 3.20}}},
    {"MVI", "AVIZ ", "000001", "", "", 11, "P", "P0001", false,
     {{"*", 1, "ALIM002", "ALIM", "D1", 11, "AR ", 10, 3.60, 4.50}}},
};
// clang-format on

std::string lot_of(const Line& l, const xb::Date& month) {
  if (l.lot[0] != '*') return l.lot;
  int y = 0, m = 0, d = 0;
  month.to_ymd(y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d%04d", y % 100, l.nth);
  return buf;
}

struct Totals {
  double delivery = 0, vat = 0, book = 0;
};

Record line_record(const Document& doc, const Line& l, const xb::Date& month, Totals* t) {
  const double vat = doc.vat ? l.vat : 0;
  const double base = round2(l.quantity * l.delivery);
  const double tax = round2(base * vat / 100);
  t->delivery += base;
  t->vat += tax;
  t->book += round2(l.quantity * l.book);
  return {{"TIP", Value(doc.type)},          {"NRFAC", Value(doc.number)},     {"GRUPA", Value(l.group)},
          {"CODMAT", Value(l.article)},      {"GEST", Value(l.gest)},          {"NRTRAN", Value(lot_of(l, month))},
          {"CANT", Value::num(l.quantity, 3)}, {"PUCONT", Value::num(l.book, 4)}, {"PUINI", Value::num(l.initial != 0 ? l.initial : l.book, 4)},
          {"PULIV", Value::num(l.delivery, 5)},
          {"PUVIN", Value::num(round2(l.delivery * (100 + vat) / 100), 4)},
          {"TVAN", Value::num(l.vat, 2)},    {"TVAPOZ", Value(l.vat_type)},    {"VBAZA", Value::num(base, 2)},
          {"VTVA", Value::num(tax, 2)},      {"NB_UPD", Value::num(0)}};
}

Record header_record(const Document& doc, const xb::Date& month, const Totals& t) {
  int y = 0, m = 0, d = 0;
  month.to_ymd(y, m, d);
  const xb::Date day = xb::Date::from_ymd(y, m, doc.day);
  const bool collect = std::string(doc.journal) != "MVI";
  return {{"NRJUR", Value(vd::tjur_key(doc.journal))}, {"TIP", Value(doc.type)}, {"NRFAC", Value(doc.number)},
          {"NRRS", Value(doc.nrrs)}, {"NRSEC", Value(doc.referenced)}, {"FACTVA", Value(doc.vat)},
          {"DATAFAC", Value(day)}, {"DSCAD", Value(collect ? xb::Date{day.jd + 30} : xb::Date{})},
          {"TIPBENEF", Value(doc.client_kind)}, {"CODBENEF", Value(doc.client)},
          {"TVAIBENEF", Value(doc.client_kind[0] == 'F' ? " " : "N")}, {"STARE", Value("   ")},
          {"MODEL", Value("A")}, {"VALINC", Value::num(round2(t.delivery + t.vat), 2)},
          {"VALVIN", Value::num(round2(t.delivery), 2)}, {"VALLIV", Value::num(round2(t.delivery), 2)},
          {"VALINR", Value::num(round2(t.book), 2)}, {"VALICM", Value::num(round2(t.vat), 2)},
          {"CONT", Value(collect ? "4111" : "")}, {"CODL", Value(collect ? "F1" : "")},
          {"OPTVA", Value(doc.vat ? "1Ax" : "")}, {"TXTLIB", Value(doc.free_text)}, {"NB_UPD", Value::num(0)}};
}

std::string descriptor(const std::string& layout) {
  std::string memo;
  (void)vd::H_PUTSUBMEMO(memo, "MACHETA", layout);
  return vd::tdoc_descriptor(memo, 'A', vd::PageFormat{}).value_or("");
}

// The invoice and notice types of the documents' share get their layouts.
dbf::Status give_layouts(const std::string& folder) {
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::open(folder + vd::schema::tdoc().file, {true, false}, &t);
  for (s = s.ok() ? t->go_top() : s; s.ok() && !t->eof(); s = t->skip(1)) {
    Value code, model, descr;
    (void)t->get("COD", &code);
    (void)t->get("MODEL", &model);
    (void)t->get("DESCR", &descr);
    if (!model.is_string() || model.str() != "A" || !code.is_string()) continue;
    const char* layout = code.str() == "FACT " ? kInvoiceLayout : code.str() == "AVIZ " ? kNoticeLayout : nullptr;
    if (!layout) continue;
    std::string memo = descr.is_string() ? descr.str() : "";
    (void)vd::H_PUTSUBMEMO(memo, "MACHETA", layout);
    s = t->put("DESCR", Value(memo));
  }
  if (t) {
    const dbf::Status c = t->close();
    if (s.ok()) s = c;
  }
  return s;
}

Record command(const char* code, const char* name, const char* script) {
  return {{"COD", Value(code)}, {"NUME", Value(name)}, {"DESCH", Value(true)}, {"CMD", Value(script)}};
}

dbf::Status add_documents(const std::string& folder, const xb::Date& month) {
  std::vector<Record> headers, lines;
  for (const Document& doc : kDocuments) {
    Totals t;
    for (const Line& l : doc.lines) lines.push_back(line_record(doc, l, month, &t));
    headers.push_back(header_record(doc, month, t));
  }
  dbf::Status st = add_records(folder, vd::schema::fac(), headers);
  if (st.ok()) st = add_records(folder, vd::schema::facr(), lines);
  return st;
}

dbf::Status fill(const std::string& dir, const Options& o) {
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  xb::Date month = o.working_month;
  if (month.jd == 0) month = Options::first_of_this_month();
  dbf::Status st = add_records(folder, vd::schema::tjur(), {
      {{"NRJUR", Value(vd::tjur_key("MVR"))}, {"DENUM", Value("Retururi de la clienti")},
       {"MONEDA", Value("RON")}, {"APLIC", Value("MC")}, {"REZ", Value("N")}, {"NB_UPD", Value::num(0)}},
  });
  if (st.ok()) st = add_records(folder, vd::schema::tdoc(), {
      {{"NRJUR", Value(vd::tjur_key("MVR"))}, {"COD", Value("RETUR")}, {"MODEL", Value("A")},
       {"DENUM", Value("Factura de retur")}, {"DEST", Value("F")}, {"DESCH", Value(true)},
       {"OK", Value(std::string(10, ' '))}, {"DESCR", Value(descriptor(kReturnLayout))}, {"NB_UPD", Value::num(0)}},
  });
  if (st.ok()) st = give_layouts(folder);
  if (st.ok()) st = add_records(folder, vd::schema::gcmd(), {command("NRD_MV", "Numerotare facturi/iesiri", kNumbering)});
  if (st.ok()) st = append_parameters(folder, kIssueParams);
  if (st.ok()) st = add_documents(folder, month);
  return st;
}

}  // namespace

DemoPart issues_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::fac(), ""}, {&vd::schema::facr(), ""}};
  part.fill = fill;
  return part;
}

}  // namespace vdinit
