// The demo database's share for the document listings and the VAT
// journals: the ageing intervals of the overdue supplier and client
// documents, and the purchase and sales journals among the F10 operations
// of the receipts' and the issue documents' browses.  The demo's receipts
// and invoices carry the digit 1 in their list code: they go to journal 1.
#include "framework/data/schema.h"
#include "reference/rates/legal.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Record function(const char* code, const char* name) {
  return {{"COD", Value(code)},
          {"TIP", Value("I")},
          {"DENUMIRE", Value(name)},
          {"RARG", Value("Zile intirziere")},
          {"RVAL", Value("Interval")}};
}

Record interval(const char* code, double lower, double upper, double fixed) {
  return {{"COD", Value(code)},
          {"ARGI", Value::num(lower, 2)},
          {"ARGS", Value::num(upper, 2)},
          {"CFIX", Value::num(fixed, 2)},
          {"CPRO", Value::num(0, 4)}};
}

std::vector<Record> intervals(const char* code) {
  return {interval(code, 0, 30, 1), interval(code, 31, 60, 2), interval(code, 61, 99999, 3)};
}

Record command(const char* code, const char* name, const char* script) {
  return {{"COD", Value(code)}, {"NUME", Value(name)}, {"DESCH", Value(true)}, {"CMD", Value(script)}};
}

dbf::Status fill(const std::string& dir, const Options&) {
  namespace s = vd::schema;
  dbf::Status st = add_records(
      dir, s::cf(),
      {function("INT-NEPLA", "Intervale facturi neplatite"), function("INT-NEINC", "Intervale facturi neincasate")});
  std::vector<Record> rows = intervals("INT-NEPLA");
  for (Record& r : intervals("INT-NEINC")) rows.push_back(std::move(r));
  if (st.ok()) st = add_records(dir, s::funi(), rows);
  if (st.ok())
    st = add_records(dir, s::gcmd(),
                     {command("OTRAN1", "Jurnal cumparari", "TRAN_PRJUR(\"1\")\r\n"),
                      command("OFAC_1", "Jurnal vinzari", "FAC_PRJUR(\"1\")\r\n")});
  return st;
}

}  // namespace

DemoPart vatj_demo() {
  DemoPart part;
  part.fill = fill;
  return part;
}

}  // namespace vdinit
