// The demo database's legal constants and interval functions, and the
// dictionary rubrics the partner forms name.
#include "framework/data/schema.h"
#include "reference/rates/legal.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Value num(double v) { return Value::num(v); }

// A legal constant: the "C" rows carry their number in VALOARE, while the "O" and "D" rows below
// carry 0 there and their value as text in VALCOD; TLEG stays empty unless a basis is passed.
Record constant(const char* code, const char* kind, const char* name, double value,
                const char* valcod = "", const char* basis = "") {
  return {{"COD", Value(code)},     {"TIP", Value(kind)},       {"DENUMIRE", Value(name)},
          {"VALOARE", num(value)},  {"VALCOD", Value(valcod)},  {"TLEG", Value(basis)}};
}

// A function row names its argument and its result in RARG and RVAL; its bands are the funi rows
// with the same COD, which is why CAL-PRV-01 and IMPOZIT appear in both tables.
Record function(const char* code, const char* kind, const char* name, const char* arg, const char* val) {
  return {{"COD", Value(code)}, {"TIP", Value(kind)}, {"DENUMIRE", Value(name)},
          {"RARG", Value(arg)}, {"RVAL", Value(val)}};
}

// One band of a function: ARGI to ARGS is the argument range, and CFIX and CPRO are the fixed
// amount and the percent stored for that range.
Record interval(const char* code, double lower, double upper, double fixed, double percent) {
  return {{"COD", Value(code)},   {"ARGI", num(lower)},    {"ARGS", num(upper)},
          {"CFIX", num(fixed)},   {"CPRO", num(percent)}};
}

// A dictionary term of a rubric: LUNG is the code's width, UPPER takes the codes flag (false only
// for the Functia terms) and ORD holds the term's sequence string.
Record term(const char* rubric, const char* code, int width, const char* name, const char* order,
            bool codes = true) {
  return {{"RUB", Value(rubric)}, {"TERM", Value(code)}, {"LUNG", num(width)}, {"UPPER", Value(codes)},
          {"TIP", Value("Mt")},   {"DEN", Value(name)},  {"ORD", Value(order)}, {"REZ", Value(false)}};
}

dbf::Status fill(const std::string& dir, const Options&) {
  namespace s = vd::schema;
  // Each later add_records runs only if the previous one succeeded, so a failure leaves the
  // remaining tables unwritten and its status is returned.
  dbf::Status st = add_records(dir, s::cf(), {
      constant("SCADENTA-F", "C", "Zile pina la scadenta receptiilor", 30),
      constant("SCADENTA-C", "C", "Zile pina la scadenta facturilor", 30),
      constant("SCADENTA-TVA", "C", "Termen de exigibilitate TVA (zile)", 90),
      constant("P-PENALIZ-C", "C", "Penalitati clienti (% pe zi)", 0.1),
      constant("P-PENALIZ-F", "C", "Penalitati furnizori (% pe zi)", 0.1),
      constant("RETUR-NRLOT", "C", "Numar maxim de loturi la retur", 10),
      constant("RETUR-NRLUNI", "C", "Numar maxim de luni pentru retur", 6),
      constant("CODCAEN", "O", "Codul CAEN al activitatii principale", 0, "4690"),
      constant("Moneda", "D", "Moneda de referinta", 0, "EUR"),
      function("CAL-PRV-01", "I", "Provizion pe zile de intirziere", "Zile de intirziere",
               "Procent provizionat"),
      function("IMPOZIT", "P", "Impozit progresiv", "Venit brut", "Impozit"),
  });
  // The CAL-PRV-01 bands meet at whole days (30/31, 180/181), while the IMPOZIT bands share their
  // boundaries at 1000 and 5000.
  if (st.ok()) st = add_records(dir, s::funi(), {
      interval("CAL-PRV-01", 0, 30, 0, 0),          interval("CAL-PRV-01", 31, 180, 50, 0),
      interval("CAL-PRV-01", 181, 99999, 100, 0),   interval("IMPOZIT", 0, 1000, 0, 10),
      interval("IMPOZIT", 1000, 5000, 100, 20),     interval("IMPOZIT", 5000, 999999999, 900, 40),
  });
  // "Director" is the FUNCTIA value given to person P0001 in the reference tables.
  if (st.ok()) st = add_records(dir, s::dict(), {
      term("Tip firma", "C", 1, "Client", "001"),   term("Tip firma", "F", 1, "Furnizor", "002"),
      term("Tip firma", "B", 1, "Banca", "003"),    term("Functia", "Director", 15, "Director", "001", false),
      term("Functia", "Gestionar", 15, "Gestionar", "002", false),
      term("Tip articol", "MF", 2, "Marfuri", "001"),    term("Tip articol", "MP", 2, "Materii prime", "002"),
      term("Tip articol", "PF", 2, "Produse finite", "003"), term("Tip articol", "OB", 2, "Obiecte de inventar", "004"),
  });
  return st;
}

}  // namespace

DemoPart refdata_demo() {
  // Lists the cf and funi tables, each with an empty second member, together with this file's
  // fill, which also adds the dict rows.
  return {{{&vd::schema::cf(), ""}, {&vd::schema::funi(), ""}}, fill};
}

}  // namespace vdinit
