// References: every code a record names must exist in its table.
#include <cstdlib>
#include <unordered_map>

#include "framework/data/catalog.h"
#include "framework/data/netlib_util.h"
#include "vdremu/checks/check_frame.h"
#include "vdremu/checks/checks.h"
#include "vdremu/checks/report.h"

namespace vd::vdremu {

using namespace checks;

namespace {

// The tables this check may visit; VER_COERN keeps only those with a catalog entry.
const char* const kTables[] = {"nomm", "grm",  "um",  "dict", "icm", "acc", "csch", "firm", "per", "loc", "tari",
                               "jud",  "tran", "gest", "sect", "lotm", "furn", "fac", "facr", "clie", "inc"};

// The codes looked up so far in this run: the documents name the same few
// codes over and over, and a seek in a shared table reads its index anew.
std::unordered_map<std::string, bool>& looked_up() {
  // The key is alias + '\x01' + code, for example "um", '\x01', "KG", so an alias and a code
  // cannot run together. The value is whether the seek found the code.
  static std::unordered_map<std::string, bool> codes;
  return codes;
}

// A code in its table's first order; a table the site has not installed
// has nothing to compare with.
bool exists(const char* alias, const std::string& key) {
  // A code is sought once; later calls answer from the map without moving the table.
  dbf::Table* t = table(alias);
  if (!t) return true;
  const auto [it, added] = looked_up().try_emplace(std::string(alias) + '\x01' + key, false);
  if (added) it->second = seek(*t, 1, key);
  return it->second;
}

// A number kept in a text field by some tables (the excise rate).
double rate(dbf::Table& t, const char* field) {
  const std::string s = raw(t, field);
  // An empty raw text falls back to the numeric read. Otherwise strtod takes the leading number,
  // skipping spaces: "19.5 " gives 19.5, and text that does not start with a number gives 0.
  return s.empty() ? num(t, field) : std::strtod(s.c_str(), nullptr);
}

// Rates are printed 3 wide with no decimals.
std::string rate_text(double v) { return amount(v, 3, 0); }

// A partner: kind letter, optional "-", code.
bool partner_exists(const std::string& kind, std::string code) {
  // A leading "-" is dropped. Kind F uses the whole code, P its first 5 characters, and G and S
  // their first 4; a shorter code is used whole. Any other kind counts as not existing, so it is
  // reported.
  if (!code.empty() && code.front() == '-') code.erase(0, 1);
  if (kind == "F") return exists("firm", code);
  if (kind == "P") return exists("per", code.substr(0, 5));
  if (kind == "G") return exists("gest", code.substr(0, 4));
  if (kind == "S") return exists("sect", code.substr(0, 4));
  return false;
}

bool currency_exists(const std::string& currency) {
  // Does not use the lookup map. The key is "Moneda      " followed by the currency padded or cut
  // to 30 characters, for example "EUR" followed by 27 spaces. When H_APPLCODE is set, the row
  // found must also hold that code in its TIP.
  dbf::Table* dict = table("dict");
  if (!dict) return true;
  std::string term = currency;
  term.resize(30, ' ');
  if (!seek(*dict, 1, "Moneda      " + term)) return false;
  const std::string appl = nl::trim(nl::var_text("H_APPLCODE"));
  return appl.empty() || raw(*dict, "TIP").find(appl) != std::string::npos;
}

bool vat_position(dbf::Table& t, const std::string& code) {
  // The first row for the position that is not deleted and whose CRT reads as a true logical
  // decides the result. A nonblank NIVEL is an error, and an ICM rate that is not exactly equal to
  // the article's TVA is an error. If no such row exists, the position is reported as not current.
  const std::string pos = raw(t, "TVAPOZ");
  const std::string at = "Cod: " + code + " TipTVA: " + pos;
  dbf::Table* icm = table("icm");
  if (!icm) return true;
  if (!seek(*icm, 1, pos)) return XU_MESERR(at + " inexistent !");
  for (; !icm->eof() && raw(*icm, "ICMPOZ") == pos; next(*icm)) {
    xb::Value current;
    if (icm->deleted() || !icm->get("CRT", &current).ok() || !current.is_logical() || !current.logical()) continue;
    if (!blank(raw(*icm, "NIVEL"))) return XU_MESERR(at + " eronat !");
    if (num(*icm, "ICM") != num(t, "TVA")) return XU_MESERR("Cod: " + code + " TVA: " + rate_text(num(t, "TVA")) + " % eronata !");
    return true;
  }
  return XU_MESERR(at + " nu este curent !");
}

// A blank position requires an excise of zero. Otherwise the position must exist in "acc", and its
// rate, possibly kept as text, must equal the article's ACC.
bool excise(dbf::Table& t, const std::string& code) {
  const std::string pos = raw(t, "ACCPOZ");
  const std::string wrong = "Cod: " + code + " Acciza: " + rate_text(num(t, "ACC")) + " % eronata !";
  if (blank(pos)) return num(t, "ACC") == 0 || XU_MESERR(wrong);
  dbf::Table* acc = table("acc");
  if (!acc) return true;
  if (!seek(*acc, 1, pos)) return XU_MESERR("Cod: " + code + " Pozitia acciza: " + pos + " inexistenta !");
  return rate(*acc, "ACC") == num(t, "ACC") || XU_MESERR(wrong);
}

// The group and the currency are checked only when filled in, while the unit is checked even when
// blank. Each error is reported and the checks go on unless Esc is pressed; the VAT and excise
// rules come last.
bool article(dbf::Table& t) {
  const std::string code = raw(t, "COD"), group = raw(t, "GRUPA"), unit = raw(t, "UM"), cur = raw(t, "MONEDA");
  if (!blank(group) && !exists("grm", group) && !XU_MESERR("Cod: " + code + " grupa: " + group + " inexistenta !")) return false;
  if (!exists("um", unit) && !XU_MESERR("Cod: " + code + " UM: " + unit + " inexistenta !")) return false;
  if (!blank(cur) && !currency_exists(cur) && !XU_MESERR("Cod: " + code + " Moneda: " + cur + " inexistenta !")) return false;
  return vat_position(t, code) && excise(t, code);
}

bool rate_row(dbf::Table& t) {
  // The currency is looked up even when blank.
  return currency_exists(raw(t, "MONEDA")) || XU_MESERR("Moneda: " + raw(t, "MONEDA") + " inexistenta !");
}

bool firm(dbf::Table& t) {
  return exists("loc", raw(t, "LOCALITATE")) ||
         XU_MESERR("Firma: " + raw(t, "COD") + " localitatea: " + raw(t, "LOCALITATE") + " inexistenta !");
}

bool person(dbf::Table& t) {
  const std::string at = "Persoana: " + raw(t, "MARCA");
  if (!exists("loc", raw(t, "LOCALITATE")) && !XU_MESERR(at + " localitatea: " + raw(t, "LOCALITATE") + " inexistenta !"))
    return false;
  const std::string f = raw(t, "CODFIRMA");
  return blank(f) || exists("firm", f) || XU_MESERR(at + " firma: " + f + " inexistenta !");
}

bool locality(dbf::Table& t) {
  const std::string at = "Localitatea: " + raw(t, "DENUM"), country = raw(t, "TARA"), county = raw(t, "JUD");
  if (!exists("tari", country) && !XU_MESERR(at + " tara: " + country + " inexistenta !")) return false;
  // Only the exact value "RO " needs a county that exists in "jud". A foreign locality must leave
  // its county blank; for example, country "FR " with county "AB" is reported as wrong.
  if (country != "RO ") return blank(county) || XU_MESERR(at + " judet: " + county + " eronat !");
  if (blank(county)) return XU_MESERR(at + " nu are judetul completat !");
  return exists("jud", county) || XU_MESERR(at + " judet: " + county + " inexistent !");
}

bool receipt(dbf::Table& t) {
  const std::string at = "Receptia: " + raw(t, "NRTRAN"), unit = raw(t, "GEST");
  if (!blank(unit) && !exists("gest", unit) && !XU_MESERR(at + " gestiunea: " + unit + " inexistenta !")) return false;
  const std::string kind = raw(t, "TIPFURN"), code = raw(t, "FURNIZOR");
  // The partner is checked only when the supplier code is filled in.
  return blank(code) || partner_exists(kind, code) || XU_MESERR(at + " partener: " + kind + "-" + code + " inexistent !");
}

bool stock_lot(dbf::Table& t) {
  const std::string at = "Lotul de intrare: " + raw(t, "NRTRAN") + " " + raw(t, "CODMAT") + " " + raw(t, "GEST");
  const std::string unit = raw(t, "GEST"), group = raw(t, "GRUPA"), code = raw(t, "CODMAT");
  // Errors here take two lines: the lot, then the code that failed.
  if (!blank(unit) && !exists("gest", unit) && !XU_MESERR(at, "       gestiunea: " + unit + " inexistenta !")) return false;
  if (!blank(group) && !exists("grm", group) && !XU_MESERR(at, "           grupa: " + group + " inexistenta !")) return false;
  return blank(code) || exists("nomm", code) || XU_MESERR(at, "         articol: " + code + " inexistent !");
}

// The supplier and customer articles share their shape.
bool relation(dbf::Table& t, const char* firm_field, const char* title) {
  // firm_field names the field holding the firm code ("FURN" or "CLIE").
  const std::string f = raw(t, firm_field), group = raw(t, "GRUPA"), code = raw(t, "MARFA");
  const std::string at = title + f + " " + group + " " + code;
  if (!blank(f) && !exists("firm", f) && !XU_MESERR(at + " firma inexistenta !")) return false;
  if (!blank(group) && !exists("grm", group) && !XU_MESERR(at + " grupa inexistenta !")) return false;
  return blank(code) || exists("nomm", code) || XU_MESERR(at + " articol inexistent !");
}

bool issue(dbf::Table& t) {
  const std::string kind = raw(t, "TIPBENEF"), code = raw(t, "CODBENEF");
  return blank(code) || partner_exists(kind, code) ||
         XU_MESERR("Factura/iesire: " + raw(t, "TIP") + raw(t, "NRFAC") + " partener: " + kind + "-" + code + " inexistent !");
}

bool issue_line(dbf::Table& t) {
  const std::string at = "Lotul de iesire: " + raw(t, "NRFAC") + " " + raw(t, "CODMAT");
  const std::string group = raw(t, "GRUPA"), code = raw(t, "CODMAT");
  if (!blank(group) && !exists("grm", group) && !XU_MESERR(at, "          grupa: " + group + " inexistenta !")) return false;
  return blank(code) || exists("nomm", code) || XU_MESERR(at, "        articol: " + code + " inexistent !");
}

bool payment(dbf::Table& t) {
  const std::string kind = raw(t, "TIPPART"), code = raw(t, "PARTENER");
  if (blank(code) || partner_exists(kind, code)) return true;
  // The 8-character dtos text is shown as year.month.day.
  const std::string d = date(t, "DATA").dtos();
  return XU_MESERR("Incasare/Plata: " + raw(t, "NRJUR") + " " + raw(t, "NRFILA") + " " + d.substr(0, 4) + "." + d.substr(4, 2) +
                   "." + d.substr(6, 2) + " partener: " + kind + "-" + code + " inexistent !");
}

// One table to walk: its title in the messages, its alias, the check for each record, and the line
// that ends it.
struct Section {
  const char* label;
  const char* alias;
  bool (*each)(dbf::Table&);
  const char* closing;
};

bool supplier_article(dbf::Table& t) { return relation(t, "FURN", "Furnizori articole: "); }
bool customer_article(dbf::Table& t) { return relation(t, "CLIE", "Clienti articole: "); }

const Section kSections[] = {
    {"Nomenclator de articole", "nomm", article, "Sfarsit verificare nomenclator de articole"},
    {"Cursuri de schimb", "csch", rate_row, "Sfarsit verificare cursuri de schimb"},
    {"Firme", "firm", firm, "Sfarsit verificare Firme"},
    {"Persoane", "per", person, "Sfarsit verificare Persoane"},
    {"Localitati", "loc", locality, "Sfarsit verificare Localitati"},
    {"Receptii", "tran", receipt, "Sfarsit verificare Receptii"},
    {"Loturi de intrare", "lotm", stock_lot, "Sfarsit verificare Loturi de intrare"},
    {"Furnizori articole", "furn", supplier_article, "Sfarsit verificare Furnizori articole"},
    {"Facturi/iesiri", "fac", issue, "Sfarsit verificare Facturi/iesiri"},
    {"Loturi de iesire", "facr", issue_line, "Sfarsit verificare Loturi de iesire"},
    {"Clienti articole", "clie", customer_article, "Sfarsit verificare Clienti articole"},
    {"Incasari/Plati", "inc", payment, "Sfarsit verificare Incasari/Plati"},
};

bool all_sections() {
  for (const Section& s : kSections) {
    // Tables that are not open are skipped. A walk that returns false, because Esc was pressed,
    // stops the remaining sections.
    if (!table(s.alias)) continue;
    XU_MES("");
    XU_MES(std::string("Verificare ") + s.label);
    if (!walk(s.alias, s.label, s.each)) return false;
    XU_MES(s.closing);
  }
  return true;
}

}  // namespace

bool VER_COERN(bool interactive) {
  // Only the tables with a catalog entry are handed to run_check.
  std::vector<std::string> aliases;
  for (const char* a : kTables)
    if (catalog_entry(a)) aliases.push_back(a);
  const CheckInfo info{"VERIFICARE COERENTA NOMENCLATOARE",
                       {"Aceasta secventa parcurge toata baza de date:", "verificind existenta tuturor codurilor referite"},
                       "Verificare coerenta Nomenclator",
                       "           Verificare nomenclatoare"};
  // Clearing the map before and after each run keeps findings from an earlier run, made on data
  // that may since have changed, from being reused.
  looked_up().clear();
  const bool done = run_check(info, interactive, AliasList(aliases), all_sections);
  looked_up().clear();
  return done;
}

}  // namespace vd::vdremu
