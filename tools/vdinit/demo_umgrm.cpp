// The demo database's units of measure, article groups and the articles
// its suppliers bring and its customers buy.
#include "goods/catalog/umgrm_schema.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

Value num(double v) { return Value::num(v); }

// Pairs the program's own unit code with its UN/ECE code in CODN, for example "BUC" with "H87" and
// "KG" with "KGM"; these codes also appear among U5's records.
Record unit(const char* code, const char* unece, const char* name) {
  return {{"COD", Value(code)}, {"CODN", Value(unece)}, {"DENUM", Value(name)}};
}

// The um argument must be one of the unit codes added to um first (all groups here use KG, L, BUC
// or ORA); CONTV takes the income account ("704" for services, "707" for the others), and the two
// numbers go to ADCG and ADCD.
Record group(const char* code, const char* name, const char* um, const char* income, double wholesale,
             double retail) {
  return {{"COD", Value(code)},     {"DENUM", Value(name)},     {"UM", Value(um)},
          {"CONTV", Value(income)}, {"ADCG", num(wholesale)},   {"ADCD", num(retail)}};
}

// One helper serves suppliers and customers: firm_field names the firm column ("FURN" for furn,
// "CLIE" for clie), and remark2 defaults to empty so single-remark rows still fill OBS2.
Record relation(const char* firm_field, const char* firm, const char* group, const char* article,
                const char* remark1, const char* remark2 = "") {
  return {{firm_field, Value(firm)},   {"GRUPA", Value(group)},    {"MARFA", Value(article)},
          {"OBS1", Value(remark1)},    {"OBS2", Value(remark2)}};
}

// Each later table is written only if the previous call succeeded, so the first failing status is
// returned and the tables after it stay empty.
dbf::Status fill(const std::string& dir, const Options&) {
  namespace s = vd::schema;
  dbf::Status st = add_records(dir, s::um(), {
      unit("BUC", "H87", "bucata"), unit("KG", "KGM", "kilogram"), unit("L", "LTR", "litru"),
      unit("M", "MTR", "metru"),    unit("SET", "SET", "set"),    unit("CUT", "BX", "cutie"),
      unit("ORA", "HUR", "ora"),
  });
  if (st.ok()) st = add_records(dir, s::grm(), {
      group("ALIM", "Alimentare", "KG", "707", 15, 25),
      group("BAUT", "Bauturi", "L", "707", 12, 30),
      group("BIRO", "Papetarie si birotica", "BUC", "707", 20, 35),
      group("ELEC", "Electrice", "BUC", "707", 18, 30),
      group("CURAT", "Produse de curatenie", "BUC", "707", 15, 25),
      group("SERV", "Servicii", "ORA", "704", 0, 0),
  });
  // The row with an empty article is the one whose remark speaks of the whole group; the others
  // name a single article of their group.
  if (st.ok()) st = add_records(dir, s::furn(), {
      relation("FURN", "1002", "ALIM", "ALIM001", "Livrare saptamanala, marti", "Termen de plata 30 zile"),
      relation("FURN", "1002", "BAUT", "BAUT001", "Comanda minima 10 baxuri"),
      relation("FURN", "1002", "BIRO", "", "Toata grupa de papetarie", "Discount 5% la peste 1000 lei"),
  });
  if (st.ok()) st = add_records(dir, s::clie(), {
      relation("CLIE", "1001", "BIRO", "BIRO001", "Contract cadru anual"),
      relation("CLIE", "1001", "ALIM", "ALIM001", "Livrare la sediu"),
      relation("CLIE", "1001", "ELEC", "", "Toata grupa de electrice"),
  });
  return st;
}

}  // namespace

DemoPart umgrm_demo() {
  DemoPart part;
  // Every layout that umgrm_tables() yields is registered with an empty second member, so the demo
  // creates exactly the tables that list holds.
  for (const vd::schema::TableLayout* t : vd::schema::umgrm_tables()) part.tables.push_back({t, ""});
  part.fill = fill;
  return part;
}

}  // namespace vdinit
