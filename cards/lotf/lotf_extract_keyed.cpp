// The keyed extraction's run: the parameters, the log file with its
// heading, the event log's bracket, the tables it opens and locks, and an
// empty table whenever it stops after starting.
#include <ctime>
#include <filesystem>

#include "cards/lotf/lotf_extract_keyed_internal.h"
#include "cards/lotf/lotf_schema.h"
#include "framework/commands/htools_dates.h"
#include "framework/commands/xsales.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "platform/xbase/format.h"
#include "receipts/lotm/lotm_regs.h"
#include "output/view/editor.h"
#include "ui/window/messages.h"

namespace vd::lotf {

using xb::Value;
using namespace keyed;

// The folder is the catalog's "tmp" entry when catalog_entry returns a nonzero index, otherwise
// the system temporary directory with a slash appended; the station part gives each workstation a
// log of its own.
std::string extraction_log_path() {
  const int n = catalog_entry("tmp");
  const std::string folder = n ? catalog_path(n) : std::filesystem::temp_directory_path().string() + "/";
  return folder + "LOTFEX" + lotm_regs::work_file_station() + ".TXT";
}

namespace {

// Builds the run's stamp, which fill_common writes into each card's EXTRASLA: local date and time
// as 16 characters, then the station id padded and cut to exactly two characters, so every stamp
// is 18 characters long.
std::string stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d%H:%M:%S", &tm);
  return buf + pad(H_STATID(), 2).substr(0, 2);
}

std::string H_DTOC_dots(xb::Date d) { return H_DTOC(d, "aaaa.ll.zz"); }

// NAME is used first and SH_NAME only when NAME is not a string or is blank; the result is empty
// when both fail.
std::string company_name() {
  for (const char* f : {"NAME", "SH_NAME"}) {
    const Value v = X_SOCDATA(f);
    if (v.is_string() && !trim(v.str()).empty()) return trim(v.str());
  }
  return "";
}

// Trailing slashes and backslashes are stripped first so that the last component is the data
// folder itself, e.g. "D:\BAZE\FIRMA1\" gives "FIRMA1"; with no separator left, npos + 1 wraps to
// 0 and the whole string is returned.
std::string data_folder_name() {
  std::string dir = catalog_data_dir();
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir.substr(dir.find_last_of("/\\") + 1);
}

// True when the rule of the lot (or issue line) marks the card "CMPL".
void write_header(ExtractLog& log, const Criteria& c) {
  log.line("Extragere fise de magazie");
  log.line("Societatea:      " + company_name());
  if (const std::string base = data_folder_name(); !base.empty()) log.line("Baza de date:    " + base);
  log.line("Statia de lucru: " + H_STATID());
  log.line(std::string(120, '-'));
  log.line("Fisier jurnal extragere: " + std::filesystem::absolute(log.path()).string());
  log.line("");
  log.line("CRITERII DE SELECTARE: Perioada: " + H_DTOC_dots(c.start) + " - " + H_DTOC_dots(c.end));
  log.line("                       Cont                              : " + c.cont);
  log.line("                       Gestiune                          : " + c.gest);
  log.line("                       Grupa                             : " + c.grupa);
  // Padding to four keeps f[0] to f[3] in range even when fewer flags were given.
  const std::string f = pad(c.flags, 4);
  log.line(std::string("CRITERII DE GRUPARE:   Fise pe conturi [D,N]             : ") + f[0]);
  log.line(std::string("                       Fise pe gestiuni [D,N]            : ") + f[1]);
  log.line(std::string("                       Fise pe grupe de articole [D,N]   : ") + f[2]);
  log.line(std::string("                       Fise pe articole/Pu/Lot [' ',P,L] : ") + f[3]);
  log.line("");
}

}  // namespace

namespace {

// A non-string or blank parameter gives 0.10; otherwise the text is evaluated as an expression,
// and a non-numeric result also falls back to 0.10.
double tolerance_param(const Value& raw) {
  if (!raw.is_string() || trim(raw.str()).empty()) return 0.10;
  const Value v = xb::Runtime::current().eval(raw.str());
  return v.is_number() ? v.n() : 0.10;
}

void empty_cards() {
  if (select("lotf")) H_ZAP();
}

// The lot pass marks the lots with their method: a change of the shared
// lots, made whole or not at all in a journaled update of the lots'
// journal.  The journal is taken first, then the lots' lock, let go only
// once the update has ended.
bool lot_pass(Run& r) {
  Update update("EXTRAGERE", kLinesJournal);
  // If the journaled update cannot start, the lots are never locked and the run stops.
  if (!update.ok()) return false;
  if (!select("lotm") || !H_FILLOCK()) {
    r.log.shown("Blocare nereusita fisier: " + std::string("lotm") + " !");
    // The update is already open at this point, so a failed lock must roll it back before
    // returning.
    update.roll_back();
    return false;
  }
  const bool ok = r.lot_pass();
  update.finish(ok);
  (void)select("lotm");
  H_UNLOCK();
  return ok;
}

// Both fac and facr are opened with the previous state recorded in save; the caller passes save to
// H_CLOSEALIAS whether or not they opened. The passes short-circuit, so the issue pass runs only
// after the lot pass succeeds, and the closing pass only after both.
bool run_passes(Run& r, Value& save) {
  if (!H_USEALIAS({"fac", "facr"}, save, "SR")) {
    r.log.shown("Deschidere nereusita fisiere: fac,facr !");
    return false;
  }
  r.docs = table("fac");
  r.lines = table("facr");
  return lot_pass(r) && r.issue_pass() && r.closing_pass();
}

}  // namespace

// kept becomes true only when the log cannot be recreated, and that is the one failure after the
// checks that leaves the previous cards in place. A missing parameter or table empties the cards
// before any log exists. mark is "X" only when no account, location or group criterion narrows the
// selection.
bool extract_keyed(const Criteria& c, bool* kept) {
  if (kept) *kept = false;
  card_state() = {c.start, c.end, pad(c.flags, 4)};
  Run r;
  r.c = c;
  r.c.cont = trim(c.cont);
  r.c.gest = trim(c.gest);
  r.c.grupa = trim(c.grupa);
  r.c.flags = pad(c.flags, 4);
  r.mark = r.c.cont.empty() && r.c.gest.empty() && r.c.grupa.empty() ? "X" : " ";
  H_MESHLP("Asteptati !");
  r.stamp = stamp();
  r.cards = table("lotf");
  r.lots = table("lotm");
  r.receipts = table("tran");
  const std::optional<Value> rule = card_param("CRIT_CMPL");
  const std::optional<Value> tolerance = card_param("DIF_NESEMN");
  if (!rule || !tolerance || !r.cards || !r.lots || !r.receipts) {
    empty_cards();
    return false;
  }
  r.rule = rule->is_string() ? trim(rule->str()) : "";
  r.tolerance = tolerance_param(*tolerance);
  if (!r.log.open(extraction_log_path())) {
    if (kept) *kept = true;
    H_MESERR("Fisierul " + extraction_log_path() + " nu poate fi sters !", 0);
    return false;
  }
  write_header(r.log, r.c);
  LogEntryMark mark;
  if (!run_log_begin("Extragere fise de magazie", &mark)) {
    empty_cards();
    r.log.close();
    return false;
  }
  // The cards are emptied only after the log and the event bracket have both started.
  empty_cards();
  Value save = Value::array();
  const bool ok = run_passes(r, save);
  // A failed pass empties the table again so that a partial set of cards never remains.
  if (!ok) empty_cards();
  H_CLOSEALIAS({"fac", "facr"}, save);
  run_log_end(mark);
  (void)select("lotf");
  (void)r.cards->set_order(1);
  (void)r.cards->go_top();
  r.log.line("");
  r.log.line("Terminat extragere fise de magazie");
  r.log.close();
  // The viewer opens only when some pass reported a line through shown().
  if (r.log.show()) H_VIEWFILE(r.log.path(), "Extragere Fise de magazie", 120, 0, "");
  return ok;
}

}  // namespace vd::lotf
