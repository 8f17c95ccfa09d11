// The demo database's goods receipts: a production journal beside the
// suppliers' and import journals, one receipt type per layout (domestic,
// import, production, services) and a few receipts of the working month
// with their stock lots, all validated but one.  Lot prices follow the
// price build-up of their origin; the headers' totals are their lines'.
// A receipt whose lots carry expenses has the expenses invoice they were
// distributed from, and the import has its customs declaration with the
// customs VAT of its lots.
#include <cmath>
#include <cstdio>
#include <vector>

#include "documents/tdoc/tdoc.h"
#include "documents/journals/tjur.h"
#include "framework/data/submemo.h"
#include "receipts/lotm/lotm_schema.h"
#include "receipts/tran/tran_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

double round2(double v) { return std::round(v * 100) / 100; }

std::string descriptor(const std::string& layout, const std::string& free_text) {
  std::string memo;
  (void)vd::H_PUTSUBMEMO(memo, "MACHETA", layout);
  if (!free_text.empty()) (void)vd::H_PUTSUBMEMO(memo, "TXTLIBER", free_text);
  return vd::tdoc_descriptor(memo, 'A', vd::PageFormat{}).value_or("");
}

Record type(const char* journal, const char* code, const char* name, const char* sender, const std::string& layout,
            const std::string& free_text = "") {
  return {{"NRJUR", Value(vd::tjur_key(journal))}, {"COD", Value(code)}, {"MODEL", Value("A")},
          {"DENUM", Value(name)}, {"EXP", Value(sender)}, {"DESCH", Value(true)},
          {"OK", Value(std::string(10, ' '))}, {"DESCR", Value(descriptor(layout, free_text))},
          {"NB_UPD", Value::num(0)}};
}

// A lot: article, group, VAT rate, quantity and the unit prices of its
// origin's build-up.
struct Lot {
  const char* article;
  const char* group;
  double vat;
  double quantity;
  double purchase;       // PACH: lei purchase price, production cost or service cost
  double expenses = 0;   // PCHELT: expenses or distribution cost
  double delivery = 0;   // PLIV
  double currency = 0;   // PACHDOL
};

// A customs or expenses document: its firm and kind letter + number.
struct Side {
  const char* firm = "";
  const char* document = "";
};

struct Receipt {
  const char* journal;
  const char* type;
  const char* number;
  int day;
  const char* gest;
  const char* partner_kind;
  const char* partner;
  const char* document;  // kind letter + number
  const char* optva;
  bool validated;
  char origin;  // first letter of the type's layout
  std::vector<Lot> lots;
  const char* currency = "";
  double currency_value = 0;
  const char* free_text = "";
  Side customs{};
  Side expenses{};
};

// The expenses invoices are for transport, a service at the standard rate.
constexpr double kExpensesVat = 21;

// clang-format off
const Receipt kReceipts[] = {
    {"MRF", "NIRC ", "", 3, "D1", "F", "1002", "FFB 10231", "1Ax", true, 'C',
     {{"ALIM001", "ALIM", 11, 100, 2.50, 0, 3.20}, {"ALIM002", "ALIM", 11, 50, 3.60, 0, 4.50}},
     "", 0, "Marfa receptionata cantitativ si calitativ."},
    {"MRF", "NIRC ", "", 5, "M1", "F", "1002", "FFB 10275", "1Ax", true, 'C',
     {{"BAUT003", "BAUT", 21, 120, 4.80, 0.20, 6.20}, {"BIRO002", "BIRO", 21, 200, 0.75, 0, 1.20}},
     "", 0, "", {}, {"1002", "FFB 10276"}},
    {"MRF", "NIRC ", "", 8, "D1", "F", "1001", "FAC 555", "1Ax", false, 'C',
     {{"CURAT01", "CURAT", 21, 30, 6.10, 0, 8.20}}},
    {"MRI", "NIRI ", "I00001", 4, "D1", "F", "1002", "FINV-2291", "2Ax", true, 'I',
     {{"ALIM006", "ALIM", 11, 200, 9.95, 0, 14.67, 2.00}}, "EUR", 400.00, "", {"1002", "DDV 4171"}},
    {"MRP", "PROD ", "P00001", 6, "D1", "G", "D1", "", "", true, 'P',
     // The warehouse's second lot of flour: a sale larger than the first
     // lot is split over both.
     {{"ALIM008", "ALIM", 11, 50, 3.00, 0.20, 4.90}, {"ALIM001", "ALIM", 11, 80, 2.70, 0.10, 3.20}}},
    {"MRP", "SERV ", "P00002", 9, "M1", "F", "1002", "FFB 10302", "1Ax", true, 'S',
     {{"SERV001", "SERV", 21, 10, 80.00, 0, 120.00}}},
};
// clang-format on

// Initial and recording prices by origin: purchases add their costs
// before the markup; production and services take the delivery price as
// the initial one.
Record lot_record(const Receipt& r, const std::string& number, const Lot& l) {
  const double recording = round2(l.purchase + l.expenses);
  const double initial = r.origin == 'P' || r.origin == 'S' ? l.delivery : recording;
  Record rec = {{"NRTRAN", Value(number)},  {"CODMAT", Value(l.article)}, {"GEST", Value(r.gest)},
                {"GRUPA", Value(l.group)},  {"CONT", Value("371")},       {"TIPGEST", Value("MF")},
                {"TIP", Value(std::string(1, r.origin))}, {"MONEDA", Value(r.currency)},
                {"STOCI", Value::num(l.quantity, 3)},     {"PACHDOL", Value::num(l.currency, 4)},
                {"PACH", Value::num(l.purchase, 4)},      {"PCHELT", Value::num(l.expenses, 4)},
                {"PINI", Value::num(initial, 4)},         {"PINR", Value::num(recording, 4)},
                {"PLIV", Value::num(l.delivery, 4)},
                {"PVIN", Value::num(round2(l.delivery * (100 + l.vat) / 100), 4)},
                {"NB_UPD", Value::num(0)}};
  if (r.origin == 'I') rec.push_back({"PINVAMA", Value::num(l.purchase, 4)});
  if (r.validated) rec.push_back({"PCONT", Value::num(recording, 4)});
  return rec;
}

// The lots' values: purchase (a production receipt's recording value),
// customs VAT and distributed expenses.
struct Values {
  double purchase = 0, vat = 0, customs_vat = 0, expenses = 0;
};

Values values_of(const Receipt& r) {
  Values v;
  for (const Lot& l : r.lots) {
    const double line = round2(l.quantity * (r.origin == 'P' ? l.purchase + l.expenses : l.purchase));
    v.purchase += line;
    if (r.origin == 'C' || r.origin == 'S') v.vat += round2(line * l.vat / 100);
    if (r.origin == 'I') v.customs_vat += round2(line * l.vat / 100);
    if (r.origin != 'P') v.expenses += round2(l.quantity * l.expenses);
  }
  return v;
}

// The customs declaration holds only the customs VAT (the goods pay no
// duty or excise); the expenses invoice holds the lots' expenses and their
// VAT.
void add_sides(const Receipt& r, const Values& v, const xb::Date& day, Record& rec) {
  const xb::Date due{day.jd + 30};
  if (r.customs.firm[0] != '\0') {
    const Value vat = Value::num(round2(v.customs_vat), 2);
    rec.insert(rec.end(), {{"FURVAMA", Value(r.customs.firm)}, {"NRVAMA", Value(r.customs.document)},
                           {"DATAVAMA", Value(day)}, {"VDSCAD", Value(due)}, {"VALVAMA", vat},
                           {"TXVAMA", Value::num(0, 2)}, {"ACC", Value::num(0, 2)}, {"TVAVAMA", vat},
                           {"CONTVAMA", Value("401")}});
  }
  if (r.expenses.firm[0] != '\0') {
    const double vat = round2(v.expenses * kExpensesVat / 100);
    rec.insert(rec.end(), {{"FURCHEL", Value(r.expenses.firm)}, {"NRCHEL", Value(r.expenses.document)},
                           {"DATACHEL", Value(day)}, {"CDSCAD", Value(due)},
                           {"VALCHEL", Value::num(round2(v.expenses + vat), 2)}, {"TVACHEL", Value::num(vat, 2)},
                           {"CONTCHEL", Value("401")}});
  }
}

// The supplier's total and VAT are the lines' purchase value; a
// production receipt's value is its lines' recording value, without VAT.
Record receipt_record(const Receipt& r, const std::string& number, const xb::Date& month) {
  const Values v = values_of(r);
  int y = 0, m = 0, d = 0;
  month.to_ymd(y, m, d);
  const xb::Date day = xb::Date::from_ymd(y, m, r.day);
  const bool payable = r.origin != 'P';
  Record rec = {{"NRJUR", Value(vd::tjur_key(r.journal))}, {"NRTRAN", Value(number)}, {"TIPDCM", Value(r.type)},
                {"MODEL", Value("A")}, {"DATAINT", Value(day)}, {"GEST", Value(r.gest)},
                {"TIPFURN", Value(r.partner_kind)}, {"FURNIZOR", Value(r.partner)}, {"NRDOC", Value(r.document)},
                {"DATADOC", Value(day)}, {"FDSCAD", Value(payable ? xb::Date{day.jd + 30} : xb::Date{})},
                {"MONEDA", Value(r.currency)}, {"VALDOL", Value::num(r.currency_value, 2)},
                {"VAL", Value::num(round2(v.purchase + v.vat), 2)}, {"TVA", Value::num(round2(v.vat), 2)},
                {"OPTVA", Value(r.optva)}, {"CONT", Value(payable ? "401" : "")},
                {"CODL", Value(payable ? "F1" : "")}, {"STARE", Value(r.validated ? "V  " : "   ")},
                {"TXTLIBER", Value(r.free_text)}, {"NB_UPD", Value::num(0)}};
  add_sides(r, v, day, rec);
  return rec;
}

// The suppliers' receipts are numbered from the year's first in journal
// MRF; the others keep their journal's prefix.
std::string number_of(const Receipt& r, const xb::Date& month, int* next) {
  if (r.number[0] != '\0') return r.number;
  int y = 0, m = 0, d = 0;
  month.to_ymd(y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%04d", y % 100, ++*next % 10000);
  return buf;
}

dbf::Status fill(const std::string& dir, const Options& o) {
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  xb::Date month = o.working_month;
  if (month.jd == 0) month = Options::first_of_this_month();
  dbf::Status st = add_records(folder, vd::schema::tjur(), {
      {{"NRJUR", Value(vd::tjur_key("MRP"))}, {"DENUM", Value("Receptii productie si servicii")},
       {"MONEDA", Value("RON")}, {"APLIC", Value("MC")}, {"REZ", Value("N")}, {"NB_UPD", Value::num(0)}},
  });
  if (st.ok()) st = add_records(folder, vd::schema::tdoc(), {
      type("MRF", "NIRC ", "Nota receptie furnizori", "F", "CHsJxN1",
           "Marfa a fost receptionata cantitativ si calitativ."),
      type("MRI", "NIRI ", "Nota receptie import", "F", "IHs"),
      type("MR", "PROD ", "Raport de productie", "G", "P"),
      type("MR", "SERV ", "Receptie servicii", "F", "Ss"),
  });
  std::vector<Record> receipts, lots;
  int next = 0;
  for (const Receipt& r : kReceipts) {
    const std::string number = number_of(r, month, &next);
    receipts.push_back(receipt_record(r, number, month));
    for (const Lot& l : r.lots) lots.push_back(lot_record(r, number, l));
  }
  if (st.ok()) st = add_records(folder, vd::schema::tran(), receipts);
  if (st.ok()) st = add_records(folder, vd::schema::lotm(), lots);
  return st;
}

}  // namespace

DemoPart receipts_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::tran(), ""}};
  part.fill = fill;
  return part;
}

}  // namespace vdinit
