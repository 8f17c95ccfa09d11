// The demo database's accounting share: exchange rates and the stock
// account functions in the data directory, and the accounting product's
// own small database in the folder VPLAX: its catalogue FILES.DBF, its
// applications table (with the accounting application "C"), its company
// table (the same data company as ours), its state record and the chart
// of accounts, balances and entries.  Our catalogue names that folder as
// the entry "c", and the programs attach the accounting tables from it at
// start, read-only.  The accounting tables whose layouts the goods
// programs never read are catalogued there without files.
#include <cctype>
#include <cstdio>

#include "documents/accounts/account.h"
#include "reference/rates/csch.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace {

using xb::Value;

const char* const kFolder = "VPLAX";

Value num(double v) { return Value::num(v); }

std::string slash(const std::string& dir) { return !dir.empty() && dir.back() == '/' ? dir : dir + "/"; }

Record account(const char* code, const char* title, const char* function, bool open = true) {
  return {{"CONT", Value(code)}, {"TITLU", Value(title)}, {"FUNCTIA", Value(function)}, {"DESCH", Value(open)}};
}

Record balance(const char* code, double s0db, double s0cr, double rdb01, double rcr01) {
  return {{"CONT", Value(code)}, {"S0DB", num(s0db)}, {"S0CR", num(s0cr)}, {"RDB01", num(rdb01)}, {"RCR01", num(rcr01)}};
}

Record entry(const char* db, const char* cr, const char* month, double val) {
  return {{"CONTDB", Value(db)}, {"CONTCR", Value(cr)}, {"LUNA", Value(month)}, {"VAL", num(val)}};
}

Record stock_row(const char* gest, const char* group, const char* type, const char* stock, const char* out) {
  return {{"GEST", Value(gest)}, {"GRUPA", Value(group)}, {"TIP", Value(type)}, {"CONT", Value(stock)},
          {"CONTV", Value(out)}, {"CONTC", Value("607")}, {"GESI", Value(stock)}, {"GESE", Value(out)}};
}

Record rate(const char* cur, xb::Date day, double r, const char* ord) {
  return {{"MONEDA", Value(cur)}, {"DATAC", Value(day)}, {"CURS", num(r)}, {"ORD", Value(ord)}};
}

// The accounting database's own catalogue: its tables in its folder, the
// state table under its own alias "stat".
std::vector<vd::schema::CatalogRecord> accounting_catalogue() {
  namespace s = vd::schema;
  std::vector<s::CatalogRecord> out = {s::catalog_record(s::apl()), s::catalog_record(s::comp())};
  for (const s::TableLayout* t : s::accounting_tables()) out.push_back(s::catalog_record(*t));
  for (s::CatalogRecord& r : out)
    if (r.alias == s::xstat().alias) r.alias = "stat";
  for (const char* alias : {"aart", "cart", "cinr", "cm", "cnr1", "crt1", "tbal", "tfis"}) {
    std::string name = alias;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    out.push_back({alias, name, "", "vPLAX " + name, "", {}, ""});
  }
  return out;
}

dbf::Status fill_accounting(const std::string& dir, const Options& o) {
  namespace s = vd::schema;
  const std::string folder = slash(dir) + kFolder + "/";
  dbf::Status st = add_records(folder, s::cont(), {
      account("371", "Marfuri", "A"),              account("401", "Furnizori", "P"),
      account("411", "Clienti", " "),               account("4111", "Clienti interni", "A"),
      account("4112", "Clienti externi", "A"),      account("4426", "TVA deductibila", "A"),
      account("4427", "TVA colectata", "P"),        account("473", "Decontari in curs", "B"),
      account("5121", "Conturi la banci in lei", "A"), account("5311", "Casa in lei", "A"),
      account("607", "Cheltuieli privind marfurile", "A"), account("707", "Venituri din vanzarea marfurilor", "P"),
      account("6588", "Alte cheltuieli", "A", false),
  });
  if (st.ok()) st = add_records(folder, s::cbal(), {
      balance("371", 12000, 0, 3000, 2500), balance("401", 0, 8000, 5000, 3570),
      balance("4111", 4500, 0, 5950, 4000), balance("5121", 20000, 0, 4000, 5000),
      balance("707", 0, 0, 0, 5000), balance("4427", 0, 0, 0, 950),
  });
  if (st.ok()) st = add_records(folder, s::ainr(), {
      entry("4111", "707", "01", 5000), entry("4111", "4427", "01", 950), entry("5121", "4111", "01", 4000),
      entry("401", "5121", "01", 5000), entry("371", "401", "01", 3000),
  });
  if (st.ok()) st = add_records(folder, s::acm(), {
      entry("4111", "707", "01", 5000), entry("4111", "4427", "01", 950), entry("5121", "4111", "01", 4000),
      entry("401", "5121", "01", 5000), entry("371", "401", "01", 3000),
  });
  if (st.ok()) st = add_records(folder, s::xstat(), {{{"DATA", Value(o.working_month)}}});
  if (st.ok()) st = add_records(folder, s::apl(), {{{"CODE", Value("C")}, {"NAME", Value("Contabilitate")},
                                                    {"EXE_FILE", Value("VPLAX")}}});
  if (st.ok()) st = add_records(folder, s::comp(), {
      {{"SH_NAME", Value("ALFA SOFT")}, {"NAME", Value("ALFA SOFT SRL")}},
      {{"SH_NAME", Value("DEMO COMERT")}, {"NAME", Value("DEMO COMERT SRL")}, {"COD_FISCAL", Value("RO7654321")}},
  });
  return st.ok() ? s::write_catalog(folder, accounting_catalogue()) : st;
}

dbf::Status fill(const std::string& dir, const Options& o) {
  namespace s = vd::schema;
  int y = 0, m = 0, d = 0;
  o.working_month.to_ymd(y, m, d);
  if (y == 0) Options::first_of_this_month().to_ymd(y, m, d);
  const xb::Date first = xb::Date::from_ymd(y, m, 1);
  dbf::Status st = add_records(slash(dir), s::csch(), {
      rate("EUR", first, 4.9741, "002"), rate("USD", first, 4.5812, "003"),
      rate("EUR", xb::Date{first.jd + 2}, 4.9763, "002"),
  });
  if (st.ok()) st = add_records(slash(dir), s::cnts(), {
      stock_row("D1  ", "      ", "MF", "371", "707"), stock_row("M1  ", "      ", "MF", "371", "707"),
  });
  return st.ok() ? fill_accounting(dir, o) : st;
}

}  // namespace

DemoPart accounts_demo() {
  DemoPart part;
  part.tables = {{&vd::schema::csch(), ""}, {&vd::schema::cnts(), ""},
                 {&vd::schema::apl(), kFolder, false},
                 {&vd::schema::comp(), kFolder, false}};
  for (const vd::schema::TableLayout* t : vd::schema::accounting_tables()) part.tables.push_back({t, kFolder, false});
  part.entries = {{"c", "", kFolder, "Baza de date vPLAX", "", {}, ""}};
  part.fill = fill;
  return part;
}

}  // namespace vdinit
