// The demo database's cash documents: the cash desk "MIC" and the lei bank
// account "MIBRO", each with its opening balance; the cash desk's first
// sheet is closed with its balance record, its second is open, and so is
// the bank's first statement.
#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/submemo.h"
#include "payments/inc/inc_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Record type(const char* journal, const char* code, const char* name, const char* flags) {
  std::string memo;
  (void)vd::H_PUTSUBMEMO(memo, "MACHETA", flags);
  return {{"NRJUR", Value(vd::tjur_key(journal))}, {"COD", Value(code)}, {"MODEL", Value("A")},
          {"DENUM", Value(name)}, {"DESCH", Value(true)}, {"OK", Value(std::string(10, ' '))},
          {"DESCR", Value(vd::tdoc_descriptor(memo, 'A', vd::PageFormat{}).value_or(""))}, {"NB_UPD", Value::num(0)}};
}

struct Cash {
  const char* journal;
  const char* sheet;  // after the two-digit year
  int day;            // of the working month
  char kind;          // I, P or S
  const char* type;
  const char* number;
  const char* partner;
  const char* text;
  double lei;
};

// A closed sheet's balance carries the journal's running balance:
// 1000.00 + 500.00 - 200.00 = 1300.00.
const Cash kCash[] = {
    {"MIC", "0000", 1, 'S', "SOLD ", "--------------------", "", "----------------------------------------", 1000},
    {"MIC", "0001", 2, 'I', "INCN ", "1", "1001", "Incasare factura", 500},
    {"MIC", "0001", 3, 'P', "PLN  ", "1", "1002", "Plata furnizor", 200},
    {"MIC", "0001", 3, 'S', "SOLD ", "--------------------", "", "----------------------------------------", 1300},
    {"MIC", "0002", 5, 'I', "INCN ", "2", "1001", "Avans client", 150},
    {"MIBRO", "0000", 1, 'S', "SOLD ", "--------------------", "", "----------------------------------------", 5000},
    {"MIBRO", "0001", 4, 'P', "OP   ", "101", "1002", "Plata marfa", 1200},
};

std::string year2(const xb::Date& d) {
  int y = 0, m = 0, dd = 0;
  d.to_ymd(y, m, dd);
  return std::to_string(100 + y % 100).substr(1);
}

Record cash_record(const Cash& c, const xb::Date& month) {
  const xb::Date when{month.jd + c.day - 1};
  const bool balance = c.kind == 'S';
  return {{"NRJUR", Value(vd::tjur_key(c.journal))}, {"NRFILA", Value(year2(month) + c.sheet)},
          {"DATA", Value(when)}, {"TIPIP", Value(std::string(1, c.kind))}, {"TIPDOC", Value(c.type)},
          {"NRDOC", Value(c.number)}, {"DATADOC", Value(balance ? xb::Date{} : when)},
          {"TIPFACT", Value(c.kind == 'P' ? "F" : " ")}, {"OBS1FAC", Value(c.text)},
          {"OBSPART", Value(balance ? std::string(40, '-') : std::string())},
          {"TIPPART", Value(c.partner[0] ? "F" : " ")}, {"PARTENER", Value(c.partner)},
          {"SUMA", Value::num(c.lei, 2)}, {"SUMAVAL", Value::num(0, 2)}, {"NB_UPD", Value::num(0)}};
}

dbf::Status fill(const std::string& dir, const Options& o) {
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  xb::Date month = o.working_month;
  if (month.jd == 0) month = Options::first_of_this_month();
  dbf::Status st = add_records(folder, vd::schema::tdoc(), {
      type("MIC", "INCN ", "Incasare numerar", "I+"),
      type("MIC", "PLN  ", "Plata numerar", "+"),
      type("MIBRO", "OPI  ", "Incasare prin banca", "I"),
  });
  std::vector<Record> records;
  for (const Cash& c : kCash) records.push_back(cash_record(c, month));
  if (st.ok()) st = add_records(folder, vd::schema::inc(), records);
  return st;
}

}  // namespace

DemoPart payments_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::inc(), ""}};
  part.fill = fill;
  return part;
}

}  // namespace vdinit
