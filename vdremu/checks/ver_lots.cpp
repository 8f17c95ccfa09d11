// Stock lots against the issue lines taken from them, both ways.
#include <chrono>
#include <filesystem>
#include <thread>
#include <unordered_map>

#include "framework/data/catalog.h"
#include "framework/data/journal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "vdremu/checks/check_frame.h"
#include "vdremu/checks/checks.h"
#include "vdremu/checks/report.h"
#include "vdremu/checks/ver_lots.h"

namespace vd::vdremu {

using namespace checks;

namespace {

constexpr const char* kJournal = "JURMARFA";
constexpr int kPauseMs = 250;

int& journal_wait_ms() {
  static int ms = 30000;
  return ms;
}

// The journal file lives from the start of an update to its end (or to
// the roll-back of a dead one); its folder's look is cheap where opening
// the semaphore for every lot is not.  The semaphore is asked only when
// the file is there.
bool journal_pending() {
  const int jrn = catalog_entry("jrn");
  std::error_code ec;
  if (jrn && !std::filesystem::exists(dbf::table_file_name(catalog_path(jrn) + kJournal, ".JUR"), ec) && !ec)
    return false;
  const std::optional<bool> exists = H_EXISTTRANSACTION(kJournal);
  return !exists || *exists;
}

enum class Wait { kFree, kEscape, kTimedOut };

// Another station's update is under way: its lines and lots disagree until
// it ends.  A journal left by a dead station never ends, hence the bound.
Wait wait_for_journal() {
  con::Console* c = con::current_console();
  for (int waited = 0; journal_pending(); waited += kPauseMs) {
    if (waited >= journal_wait_ms()) return Wait::kTimedOut;
    if (c && c->nextkey() == con::K_ESC) {
      (void)c->inkey(con::Wait::none());
      return Wait::kEscape;
    }
    if (c) c->pause(kPauseMs);
    else std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
  }
  return Wait::kFree;
}

enum class Doc { kMissing, kValidated, kOther };

// The issue documents looked up so far in this run: each has ten lines
// or so, and a seek in a shared table reads its index anew.
std::unordered_map<std::string, Doc>& documents() {
  static std::unordered_map<std::string, Doc> docs;
  return docs;
}

Doc document(const std::string& key) {
  const auto [it, added] = documents().try_emplace(key, Doc::kMissing);
  if (added) {
    dbf::Table& fac = *table("fac");
    if (seek(fac, 1, key)) it->second = has(fac, "STARE", 'V') ? Doc::kValidated : Doc::kOther;
  }
  return it->second;
}

// A run of a check with the documents looked up afresh.
class DocumentsForgotten {
 public:
  DocumentsForgotten() { documents().clear(); }
  ~DocumentsForgotten() { documents().clear(); }
  DocumentsForgotten(const DocumentsForgotten&) = delete;
  DocumentsForgotten& operator=(const DocumentsForgotten&) = delete;
};

std::string lot_id(dbf::Table& lot) {
  return "Lotul: " + raw(lot, "NRTRAN") + " " + raw(lot, "GEST") + " " + raw(lot, "CODMAT");
}

// The issued quantity of the lot as the validated documents say; false
// when Esc stopped the check at an error.
bool issued(dbf::Table& lot, double* sum) {
  dbf::Table* lines = table("facr");
  const std::string key = raw(lot, "CODMAT") + raw(lot, "GEST") + raw(lot, "NRTRAN");
  *sum = 0;
  if (!seek(*lines, 2, key)) return true;
  for (; !lines->eof(); next(*lines)) {
    if (raw(*lines, "CODMAT") + raw(*lines, "GEST") + raw(*lines, "NRTRAN") != key) break;
    const std::string doc = raw(*lines, "TIP") + raw(*lines, "NRFAC");
    const Doc d = document(doc);
    if (d == Doc::kMissing && !XU_MESERR(lot_id(lot) + " --> Factura:" + doc + " lipseste")) return false;
    if (d == Doc::kValidated) *sum += num(*lines, "CANT");
  }
  return true;
}

bool one_lot(dbf::Table& lot) {
  double sum = 0;
  if (!issued(lot, &sum)) return false;
  const double out = num(lot, "IESIRI");
  if (round_to(sum, 3) != round_to(out, 3) &&
      !XU_MESERR(lot_id(lot) + " --> iesiri in lot:" + amount(out, 12, 3),
                 std::string(39, ' ') + "suma iesiri  :" + amount(sum, 12, 3)))
    return false;
  dbf::Table* receipts = table("tran");
  if (!seek(*receipts, 1, raw(lot, "NRTRAN")))
    return XU_MESERR(lot_id(lot) + " --> Lipseste receptia:" + raw(lot, "NRTRAN"));
  if (raw(*receipts, "MONEDA") != raw(lot, "MONEDA"))
    return XU_MESERR(lot_id(lot) + " --> nu are moneda receptiei:" + raw(*receipts, "MONEDA"));
  return true;
}

bool lot_settled(dbf::Table& lot, bool count_wait) {
  for (int attempt = 0;; ++attempt) {
    const Wait w = wait_for_journal();
    if (w == Wait::kEscape) return false;
    if (w == Wait::kTimedOut) {
      const std::string text = lot_id(lot) + " --> tranzactie " + kJournal + " neterminata, lot neverificat !";
      if (count_wait) (void)XU_MESERR(text);
      else XU_MESERR0(text);
      return false;
    }
    const uint32_t at = lot.recno();
    if (!one_lot(lot)) return false;
    if (!journal_pending()) return true;
    // The lot changed under the look: it is looked at again once the
    // update has ended.
    XU_MES(attempt == 0 ? "reluare !" : "reluare ?");
    documents().clear();
    (void)lot.go_to(at);
  }
}

std::string source_id(dbf::Table& lot) {
  return "Lotul de intrare:       " + raw(lot, "NRTRAN") + " " + raw(lot, "CODMAT") + " " + raw(lot, "GEST");
}

bool one_line(dbf::Table& line) {
  if (document(raw(line, "TIP") + raw(line, "NRFAC")) == Doc::kMissing &&
      !XU_MESERR(issue_line_id(line) + " --> lipseste factura"))
    return false;
  dbf::Table& lot = *table("lotm");
  if (!seek(lot, 1, raw(line, "NRTRAN") + raw(line, "CODMAT") + raw(line, "GEST")))
    return XU_MESERR(issue_line_id(line) + " --> lipseste intrarea");
  if (raw(lot, "METSTOC").rfind("CMPL", 0) != 0 && round_to(num(line, "PUCONT"), 4) != round_to(num(lot, "PCONT"), 4) &&
      !XU_MESERR(issue_line_id(line) + " --> PU Cont=" + amount(num(line, "PUCONT"), 15, 4),
                 source_id(lot) + " --> PU Cont=" + amount(num(lot, "PCONT"), 15, 4)))
    return false;
  if (raw(line, "GRUPA") != raw(lot, "GRUPA"))
    return XU_MESERR(issue_line_id(line) + " --> Grupa=" + raw(line, "GRUPA"), source_id(lot) + " --> Grupa=" + raw(lot, "GRUPA"));
  return true;
}

}  // namespace

void set_journal_wait(int ms) { journal_wait_ms() = ms; }

bool VER_STOC(bool interactive) {
  const CheckInfo info{"VERIFICARE STOCURI",
                       {"Aceasta secventa compara iesirile din loturile de stoc", "cu loturile de iesire ale documentelor validate"},
                       "Verificare stocuri",
                       "           Verificare stocuri"};
  // Unattended nobody sees the wait: a lot left unchecked is an error.
  const bool count_wait = !interactive || report_mode();
  DocumentsForgotten fresh;
  return run_check(info, interactive, {"lotm", "facr", "fac", "tran"},
                   [count_wait] { return walk("lotm", "Loturi de stoc", [count_wait](dbf::Table& lot) { return lot_settled(lot, count_wait); }); });
}

bool VER_IES(bool interactive) {
  const CheckInfo info{"VERIFICARE LOTURI DE IESIRE",
                       {"Aceasta secventa verifica existenta documentelor si loturilor", "si pretul contabil si grupa din loturile de iesire"},
                       "Verificare loturi de iesire",
                       "           Verificare loturi de iesire"};
  DocumentsForgotten fresh;
  return run_check(info, interactive, {"facr", "fac", "lotm"}, [] { return walk("facr", "Loturi de iesire", one_line); });
}

}  // namespace vd::vdremu
