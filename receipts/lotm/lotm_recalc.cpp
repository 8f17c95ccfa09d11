// The selective recalculations of the stock-lot register: sale or
// delivery prices (LOTM_MODPVIN, with its log file) and groups and stock
// accounts (LOTM_CONT).  Each holds the lot table lock for its length and
// runs as one journaled update; every lot it rewrites gets its counter
// raised, so an edit begun elsewhere before the run is refused.
#include <filesystem>
#include <fstream>

#include "documents/accounts/account.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/commands/xsales.h"
#include "output/view/editor.h"
#include "platform/xbase/file_rights.h"
#include "platform/xbase/format.h"
#include "receipts/lotm/lotm_regs.h"
#include "receipts/lotm/lotm_transf.h"
#include "receipts/lotm/lotm_transf_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using namespace ref::detail;
using namespace lotm_transf;
using xb::Value;
using xb::text::padr;
using xb::text::rtrim;

// Serves as the log's first line, its closing line "Terminat ..." and the viewer title, so all
// three stay the same.
constexpr const char* kPricesTitle = "Recalculare selectiva pret vanzare";

// Every price the run computes or compares goes through this, so a value like 118.995 is stored as
// a 2-decimal amount.
double round2(double v) { return xb::round_decimal(v, 2); }

// Journals the current lot, writes the values and raises its counter.
bool rewrite(dbf::Table& t, const std::vector<std::pair<const char*, Value>>& values) {
  // A number is compared only with a number and a text only with a text, so a type change also
  // counts as a difference; a failed read returns false before anything is journaled or written.
  bool differs = false;
  for (const auto& [field, v] : values) {
    Value old;
    if (!t.get(field, &old).ok()) return false;
    differs = differs || (v.is_number() ? !old.is_number() || old.n() != v.n() : !old.is_string() || old.str() != v.str());
  }
  // A lot that already holds every value is neither journaled nor counted, so an edit begun
  // elsewhere on it stays valid after the run.
  if (!differs) return true;
  // The journal entry is made before the first put so that a rollback can restore the lot.
  H_WRITETRANSACTION("lotm", t.recno(), "E");
  for (const auto& [field, v] : values)
    if (!t.put(field, v).ok()) return false;
  // The counter is raised last, after all the values were put; any failed put returns false and
  // leaves the caller to roll back.
  return t.put("NB_UPD", Value::num(next_nb_upd(counter_of(&t)))).ok();
}

// A run over the selected lots under the journal, the table lock and the
// log's "<" .. ">" with the text; false when it did not start or a write
// failed (then it is rolled back).  The journal comes before the lock, as
// in every update: no station waits for it while holding a lock.
bool locked_run(const std::string& text, const std::function<bool()>& work) {
  // An empty result means the journal could not be started; false means an earlier transaction is
  // still open, which is the only case that gets a message.
  std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (begun && !*begun) H_MESERR(std::string("Tranzactie ") + kJournal + " neterminata ! Operatie abandonata.", 0);
  if (!begun || !*begun) return false;
  // The lock is taken only after the journal has begun, so a failed lock rolls back an empty
  // transaction.
  if (!select_alias("lotm") || !H_FILLOCK()) {
    (void)H_ROLLBACKTRANSACTION();  // nothing was written
    return false;
  }
  bool ok = false;
  {
    // The log lock lives only inside this block, so it is released before the table lock; if it
    // cannot be taken, the transaction is rolled back and the table is still unlocked below.
    LogLock log;
    if (log.ok()) {
      (void)select_alias("lotm");
      // The work may leave another alias selected, so "lotm" is selected again before each log
      // mark.
      H_LOG("<", LogKey::kNo, text);
      try {
        // An exception rolls the journal back and is rethrown.
        ok = work();
      } catch (...) {
        (void)H_ROLLBACKTRANSACTION();
        throw;
      }
      // The run is committed only when work returned true; one failed lot rolls back every lot
      // written before it.
      if (ok) H_ENDTRANSACTION();
      else (void)H_ROLLBACKTRANSACTION();
      (void)select_alias("lotm");
      H_LOG(">", LogKey::kNo, text);
    } else {
      (void)H_ROLLBACKTRANSACTION();
    }
  }
  (void)select_alias("lotm");
  H_UNLOCK();
  return ok;
}

// --- Prices ---------------------------------------------------------------------------

const char* const kAlgorithm[3] = {"pe baza preturilor in lei din Nomenclator",
                                   "pe baza pretului de livrare si a cotei TVA din Nomenclator",
                                   "pe baza pretului de vanzare si a cotei TVA din Nomenclator"};

// Collects the price run's report; only entry() lines are counted, so a run whose log holds just
// the header and the closing line shows no viewer.
class PriceLog {
 public:
  explicit PriceLog(std::string path) : path_(std::move(path)) {}
  // Erases an earlier log; false when it cannot be erased or written.
  bool open() {
    out_ = xb::rights::renewed_stream(path_);
    return out_.is_open();
  }
  // Lines end in CR LF whatever the platform.
  void line(const std::string& s) { out_ << s << "\r\n"; }
  void entry(const std::string& s) {
    line(s);
    ++entries_;
  }
  int entries() const { return entries_; }
  const std::string& path() const { return path_; }
  void close() { out_.close(); }

 private:
  std::string path_;
  std::ofstream out_;
  int entries_ = 0;
};

// Uses the folder of the "tmp" catalogue entry when there is one, otherwise the system temp
// folder; the station part of the name gives each station its own log.
std::string log_path() {
  const int n = catalog_entry("tmp");
  const std::string folder = n ? catalog_path(n) : std::filesystem::temp_directory_path().string() + "/";
  return folder + "LOTFEX" + lotm_regs::work_file_station() + ".TXT";
}

// Trailing separators are stripped first, so "C:\DATE\FIRMA\" gives "FIRMA"; a path with no
// separator is returned whole, because npos + 1 is 0, and an empty path gives "", which the header
// then leaves out.
std::string data_folder_name() {
  std::string dir = catalog_data_dir();
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir.substr(dir.find_last_of("/\\") + 1);
}

// NAME is used first, SH_NAME when NAME is blank, and "" when both are.
std::string company_name() {
  for (const char* field : {"NAME", "SH_NAME"}) {
    const Value v = X_SOCDATA(field);
    if (v.is_string() && !rtrim(v.str()).empty()) return rtrim(v.str());
  }
  return "";
}

// The choice must be 1 to 3, since it indexes kAlgorithm; the 120-dash rule matches the width the
// viewer opens with.
void price_header(PriceLog& log, int choice) {
  log.line(kPricesTitle);
  log.line("Societatea:      " + company_name());
  const std::string base = data_folder_name();
  if (!base.empty()) log.line("Baza de date:    " + base);
  log.line("Statia de lucru: " + H_STATID());
  log.line(std::string("Algoritm: ") + kAlgorithm[choice - 1]);
  log.line(std::string(120, '-'));
}

std::string where(dbf::Table& t) {
  return text_of(&t, "NRTRAN") + "/" + text_of(&t, "CODMAT") + "/" + text_of(&t, "GEST");
}

// The old value takes 16 columns and the new one 15, both with 2 decimals, after the
// receipt/article/location key.
std::string change_line(dbf::Table& t, const char* what, double old_value, double new_value) {
  return "    " + where(t) + what + xb::str_number(old_value, 16, 2) + " --> " + xb::str_number(new_value, 15, 2);
}

// 0 when the article is missing or the field is not numeric, so a catalogue price left empty reads
// as 0.
double article_number(const std::string& codmat, const char* field) {
  std::optional<Value> v = article_field(codmat, field);
  return v && v->is_number() ? v->n() : 0;
}

// One lot of the price run; false when a write failed.
bool price_lot(dbf::Table& t, int choice, PriceLog& log) {
  // Retail ("MA") lots are skipped and count as done.
  if (rtrim(text_of(&t, "TIPGEST")) == "MA") return true;
  const std::string codmat = text_of(&t, "CODMAT");
  const double pliv = number_of(&t, "PLIV"), pvin = number_of(&t, "PVIN");
  bool ok = true;
  // A lot whose article is missing from the catalogue is logged and left unchanged.
  if (!article_field(codmat, "COD")) {
    log.entry("*** " + codmat + " -nedefinit in Nomenclator articole !");
  } else if (choice == 1 && article_number(codmat, "PVIN") != 0) {
    const double npliv = article_number(codmat, "PVIN"), npvin = article_number(codmat, "PVINA");
    // Only the first differing price is logged, yet both are rewritten; rewrite skips the lot when
    // both already match.
    if (pliv != npliv) log.entry(change_line(t, " PuLiv: ", pliv, npliv));
    else if (pvin != npvin) log.entry(change_line(t, " PuVan: ", pvin, npvin));
    ok = rewrite(t, {{"PLIV", Value::num(npliv, 2)}, {"PVIN", Value::num(npvin, 2)}});
  } else {
    // Reached for choices 2 and 3, and for choice 1 when the catalogue price is 0; both targets
    // use the catalogue's VAT rate.
    const double rate = article_number(codmat, "TVA");
    // With PLIV 100.00 and rate 19, the sale price should be 119.00; from PVIN 119.00, the VAT is
    // 19.00 and the delivery price should be 100.00.
    const double want_pvin = round2(pliv * (100 + rate) / 100);
    const double want_pliv = round2(pvin - round2(pvin * rate / (100 + rate)));
    // A lot is changed only when neither direction agrees, so a pair that checks out either way
    // round, despite rounding, is left alone.
    if (pvin != want_pvin && pliv != want_pliv) {
      if (choice != 3) {
        log.entry(change_line(t, " PuVan: ", pvin, want_pvin));
        ok = rewrite(t, {{"PVIN", Value::num(want_pvin, 2)}});
      } else {
        log.entry(change_line(t, " PuLiv: ", pliv, want_pliv));
        ok = rewrite(t, {{"PLIV", Value::num(want_pliv, 2)}});
      }
    }
  }
  // PLIV is read again after any rewrite, so the warning uses the new delivery price; it is
  // checked for every non-MA lot and counts as an entry, so it alone can bring up the viewer.
  const double pini = number_of(&t, "PINI"), delivery = number_of(&t, "PLIV");
  if (std::abs(pini) > std::abs(delivery))
    log.entry("*   " + where(t) + " Adaos c.negativ: PuIni: " + xb::str_number(pini, 16, 2) +
              " PuLiv: " + xb::str_number(delivery, 15, 2));
  return ok;
}

// Returns the button pressed: 1 to 3 are the algorithms and 4 is "Abandon"; 1 is the default.
int price_choice() {
  return H_OPTIONBOX(" RECALCULARE SELECTIVA PRETURI",
                     {"In Loturile de stoc selectate", "(in afara Loturilor de tip MA-marfuri cu amanuntul)", "",
                      "1 - preia pretul de livrare si vanzare in lei din Nomenclator",
                      "    Daca nu este completat pretul in Nomenclator,",
                      "    recalculeaza pretul de vanzare pe baza cotei TVA.",
                      "2 - recalculeaza pretul de vanzare pe baza cotei TVA",
                      "    netinand cont de pretul din Nomenclator.",
                      "3 - recalculeaza pretul de livrare din pretul de vanzare",
                      "    pe baza cotei TVA, netinand cont de pretul din Nomenclator."},
                     {" 1-din Nomenclator ", " 2-pu vanzare ", " 3-pu livrare ", " Abandon "}, 1, "WARNING");
}

// --- Groups and accounts --------------------------------------------------------------

int accounts_choice() {
  // "Nu" is the default button; only 1 ("Da") goes on.
  return H_OPTIONBOX("MODIFICARE SELECTIVA GRUPE SI CONTURI DE STOC",
                     {" ", "1. Modifica grupele din loturile selectate pe baza", "   nomenclatorului de articole si",
                      "2. Recalculeaza conturile de stoc din loturile selectate",
                      "   pe baza relatiilor din functii de conturi.", " ",
                      "ATENTIE ! Se utilizeaza numai atunci cind se ",
                      "          reorganizeaza contabilitatea stocurilor.", " ", "Executati operatia ?"},
                     {" Da ", " Nu "}, 2, "WARNING");
}

// An article missing from the catalogue has no group, so no stock
// account either.
bool account_lot(dbf::Table& t) {
  const std::string codmat = text_of(&t, "CODMAT"), gest = text_of(&t, "GEST");
  std::optional<Value> g = article_field(codmat, "GRUPA");
  std::string group = "???   ", type = "??", account = "???";
  if (!g) {
    H_MESERR("Articolul:" + codmat + " inexistent !", 0);
  } else {
    group = padr(g->is_string() ? g->str() : "", 6);
    StockAccounts sa;
    // An empty first account counts as having no stock account.
    if (CNTS_GETCONT(gest, group, sa) && !rtrim(sa.accounts[0]).empty()) {
      type = sa.type;
      account = sa.accounts[0];
    } else {
      H_MESERR("Gestiunea:" + gest + " grupa:" + group + " fara cont de stoc !", 0);
    }
  }
  return rewrite(t, {{"GRUPA", Value(padr(group, 6))}, {"TIPGEST", Value(padr(type, 2))},
                     {"CONT", Value(padr(account, 11))}});
}

// After the first failure the short-circuit stops calling fn, so later lots are left unwritten
// while the loop runs on; the false result makes the caller roll back.
bool each_selected(const std::function<bool(dbf::Table&)>& fn) {
  bool ok = true;
  for_each_selected([&](dbf::Table& t) { ok = ok && fn(t); });
  return ok;
}

}  // namespace

// Returns true on every path; the access test runs under the private X_OPER "O", and the log is
// opened before any lock, so a log that cannot be erased aborts before any lot is touched.
bool LOTM_MODPVIN() {
  if (!table_of("lotm")) return true;
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_OPER", Value("O"));
  if (!X_ACCESTEST("O")) return true;
  const int choice = price_choice();
  // Anything outside 1 to 3, such as Abandon, leaves without a change.
  if (choice < 1 || choice > 3) return true;
  PriceLog log(log_path());
  if (!log.open()) {
    H_MESERR("Nu se poate sterge fisierul " + log.path() + " !", 0);
    return true;
  }
  // The wait message stays up for the whole locked run and is cleared afterwards, whatever the run
  // returned.
  H_MESHLP("Asteptati ...");
  price_header(log, choice);
  (void)locked_run("Recalculare selectiva preturi",
                   [&] { return each_selected([&](dbf::Table& t) { return price_lot(t, choice, log); }); });
  H_MESHLP("");
  log.line("");
  log.line(std::string("Terminat ") + kPricesTitle);
  log.close();
  // The log is shown only when it holds entries, 120 columns by 66 rows.
  if (log.entries() > 0) H_VIEWFILE(log.path(), kPricesTitle, 120, 66, "");
  return true;
}

// Runs like the price recalculation but writes no log; missing articles and accounts are reported
// only through messages.
bool LOTM_CONT() {
  if (!table_of("lotm")) return true;
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_OPER", Value("O"));
  if (!X_ACCESTEST("O")) return true;
  if (accounts_choice() != 1) return true;
  (void)locked_run("Modificare selectiva grupe si conturi de stoc",
                   [&] { return each_selected([](dbf::Table& t) { return account_lot(t); }); });
  return true;
}

}  // namespace vd
