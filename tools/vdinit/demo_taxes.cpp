// The demo database's tax catalogues: the Romanian VAT rates with their
// change of 2025-08-01, the VAT operation codes of receipts and issues, a
// few customs positions and the excise on beer.
#include "framework/data/schema.h"
#include "goods/taxes/acc_schema.h"
#include "goods/taxes/icm_schema.h"
#include "goods/taxes/vama_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Value num(double v) { return Value::num(v); }
Value day(int y, int m, int d) { return Value(xb::Date::from_ymd(y, m, d)); }

Record rate(Value from, const char* type, const char* level, const char* name, int pct, bool current,
            const char* before, const char* after) {
  return {{"DATA", std::move(from)}, {"ICMPOZ", Value(type)},    {"NIVEL", Value(level)},
          {"DENUM", Value(name)},    {"ICM", num(pct)},         {"CRT", Value(current)},
          {"POZPRC", Value(before)}, {"POZURM", Value(after)}};
}

// The standard rate went from 19% to 21% and the reduced 9% to 11% on
// 2025-08-01; the 5% reduced rate ended then, its goods moving to 11%.
// The "C" types are the lines sold without VAT, by the kind of operation.
std::vector<Record> rates() {
  return {
      rate(day(2000, 1, 1), "A", "C", "Cote TVA ale articolelor", 0, true, "", ""),
      rate(day(2017, 1, 1), "AS", "", "Cota standard 19%", 19, false, "", "AS"),
      rate(day(2025, 8, 1), "AS", "", "Cota standard 21%", 21, true, "AS", ""),
      rate(day(2017, 1, 1), "AR", "", "Cota redusa 9%", 9, false, "", "AR"),
      rate(day(2025, 8, 1), "AR", "", "Cota redusa 11%", 11, true, "AR", ""),
      rate(day(2017, 1, 1), "AR5", "", "Cota redusa 5% (locuinte, carti)", 5, false, "", "AR"),
      rate(day(2025, 8, 1), "AR5", "", "Cota redusa 5% inlocuita de 11%", 11, false, "AR5", "AR"),
      rate(day(2000, 1, 1), "AZ", "", "Scutit de TVA", 0, true, "", ""),
      rate(day(2000, 1, 1), "C", "C", "Operatiuni fara TVA (tipul liniei dupa operatie)", 0, true, "", ""),
      rate(day(2000, 1, 1), "C1", "", "Neimpozabile", 0, true, "", ""),
      rate(day(2000, 1, 1), "C2", "", "Scutite cu drept de deducere (export, intracomunitare)", 0, true, "", ""),
      rate(day(2000, 1, 1), "C3", "", "Scutite fara drept de deducere", 0, true, "", ""),
  };
}

Record term(const char* rubric, const char* code, const char* name, const char* order) {
  return {{"RUB", Value(rubric)}, {"TERM", Value(code)}, {"LUNG", num(1)}, {"UPPER", Value(false)},
          {"TIP", Value("Mt")},   {"DEN", Value(name)},  {"ORD", Value(order)}, {"REZ", Value(false)}};
}

// Each part of a code is a term: digits the operation, upper case the
// right of deduction or the regime ("I" the VAT-on-collection regime),
// lower case the VAT nature the journals split by ("x" taxed, "z" taxed
// with VAT on collection, "s" exempt, "n" not taxable; for sales "b" and
// "d" exempt with deduction, "f" exempt without), other characters the
// special cases.  "a" (goods, no VAT nature) is kept for codes typed
// before: the VAT journals cannot place such a document and mark it.
std::vector<Record> operation_terms() {
  const char* in = "Oper.TVA  /I";
  const char* out = "Oper.TVA  /E";
  return {
      term(in, "1", "Achizitii interne", "001"),        term(in, "2", "Importuri", "002"),
      term(in, "3", "Achizitii intracomunitare", "003"), term(in, "A", "Cu drept de deducere", "004"),
      term(in, "N", "Fara drept de deducere", "005"),   term(in, "I", "Regim TVA la incasare", "006"),
      term(in, "a", "Bunuri, fara natura TVA", "007"),  term(in, "s", "Scutite", "008"),
      term(in, "x", "Taxabile", "009"),                 term(in, "z", "Taxabile, furnizor cu TVA la incasare", "010"),
      term(in, "n", "Neimpozabile", "011"),             term(in, "#", "Taxare inversa", "012"),
      term(out, "1", "Livrari interne", "001"),         term(out, "2", "Exporturi", "002"),
      term(out, "3", "Livrari intracomunitare", "003"), term(out, "A", "Taxabile", "004"),
      term(out, "S", "Scutite", "005"),                 term(out, "I", "Regim TVA la incasare", "006"),
      term(out, "a", "Bunuri, fara natura TVA", "007"), term(out, "b", "Scutite cu drept de deducere (export)", "008"),
      term(out, "d", "Scutite cu drept de deducere (intracom.)", "009"),
      term(out, "f", "Scutite fara drept de deducere", "010"),
      term(out, "n", "Neimpozabile", "011"),            term(out, "x", "Taxabile", "012"),
      term(out, "z", "Taxabile, cu TVA la incasare", "013"), term(out, "#", "Taxare inversa", "014"),
  };
}

dbf::Status fill(const std::string& dir, const Options&) {
  namespace s = vd::schema;
  dbf::Status st = add_records(dir, s::icm(), rates());
  if (st.ok()) st = add_records(dir, s::dict(), operation_terms());
  if (st.ok()) st = add_records(dir, s::vama(), {
      {{"VAMAPOZ", Value("22")}, {"NIVEL", Value("C")}, {"DENUM", Value("Bauturi, bauturi alcoolice si otet")}},
      {{"VAMAPOZ", Value("2203")}, {"NIVEL", Value("G")}, {"DENUM", Value("Bere fabricata din malt")}},
      {{"VAMAPOZ", Value("2203000100")}, {"DENUM", Value("Bere din malt")}, {"VAMA", num(0)},
       {"OBS", Value("recipiente <= 10 l")}},
      {{"VAMAPOZ", Value("85")}, {"NIVEL", Value("C")}, {"DENUM", Value("Masini, aparate si echipamente electrice")}},
      {{"VAMAPOZ", Value("8539")}, {"NIVEL", Value("G")}, {"DENUM", Value("Lampi si tuburi electrice")}},
      {{"VAMAPOZ", Value("8539500000")}, {"DENUM", Value("Lampi si tuburi LED")}, {"VAMA", num(2.7)}},
  });
  if (st.ok()) st = add_records(dir, s::acc(), {
      {{"ACCPOZ", Value("BERE")}, {"DENUM", Value("Bere (lei/hl/grad Plato)")}, {"ACC", Value("  4")}},
  });
  return st;
}

}  // namespace

DemoPart taxes_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::vama(), ""}, {&vd::schema::icm(), ""}, {&vd::schema::acc(), ""}};
  part.fill = fill;
  return part;
}

}  // namespace vdinit
