// The start-up offer to roll back an interrupted journaled update.
#include "framework/data/journal_recovery.h"

#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/session/prompts.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"

namespace vd {

namespace {

// The block of text sits in the middle of an 80-column window.
constexpr const char* kIndent = "    ";

// "\xFE" is the square bullet of code page 852.
const char* const kExplanation[] = {
    "Baza de date este incoerenta, dar operatia a fost jurnalizata si prin",
    "refacere puteti sa-o readuceti in starea de dinaintea operatiei  care",
    "a cauzat incidentul. In functie de natura  incidentului, cauza lui se",
    "poate elimina fie inaintea refacerii, fie dupa.",
    "",
    "\xFE Refaceti baza de date, raspunzind DA.",
    "ATENTIE ! Nu reorganizati baza de date inaintea refacerii !",
    "\xFE Daca refacerea nu s-a terminat corect, la urmatoarea lansare a",
    "programului  raspundeti NU  si nu  mai  executati operatii  de",
    "actualizare, in schimb  puteti executa operatii de consultare.",
    "\xFE In final, daca nu aveti alta solutie, restaurati  ultima copie",
    "de pe discheta.",
};

std::string indented(const std::string& line) { return line.empty() ? line : kIndent + line; }

void set_oper(const char* letter) { xb::Runtime::current().assign("X_OPER", xb::Value(letter)); }

// The recovery's own log entry, begun in a work area of its own so that no
// table is named in it.  false when the log lock was refused.
bool log_recovery_start() {
  set_oper("O");
  if (!H_LOGLOCK()) return false;
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  int area = w.current();
  H_NEWSELECT();
  H_LOG("<", LogKey::kDefault, "Refacere BD dupa incident la operatia de actualiz.");
  w.select(area);
  H_LOGUNLOCK();
  return true;
}

void log_recovery_end() {
  if (!H_LOGLOCK("R")) return;
  H_LOG(">");
  H_LOGUNLOCK();
}

enum class Attempt { kRestored, kFailed, kLogRefused };

// A refused log lock asks the same question again, with the start's
// operation letter back.
Attempt attempt_recovery(const std::string& name) {
  if (!log_recovery_start()) {
    set_oper("<");
    return Attempt::kLogRefused;
  }
  std::optional<bool> done = H_ROLLBACKTRANSACTION(name);
  if (!done || !*done) return Attempt::kFailed;
  log_recovery_end();
  return Attempt::kRestored;
}

}  // namespace

std::vector<std::string> journal_recovery_lines(const TransactionHead& head, const std::string& name,
                                                bool failed) {
  std::string date = xb::dtoc(head.date, xb::Runtime::current().settings());
  std::vector<std::string> lines{"", "Incident in ultima operatie de actualizare !",
                                 "la statia:" + head.station + " data:" + date + " ora:" + head.time, ""};
  lines.insert(lines.end(), std::begin(kExplanation), std::end(kExplanation));
  lines.push_back("");
  if (failed) lines.push_back("Tranzactia " + name + " nu au fost restaurata !");
  lines.push_back(failed ? "Reluati ?" : "Refaceti ?");
  for (auto& l : lines) l = indented(l);
  return lines;
}

RecoveryOutcome offer_journal_recovery(const std::string& name) {
  TransactionHead head;
  std::optional<bool> exists = H_EXISTTRANSACTION(name, &head);
  if (!exists) return RecoveryOutcome::kBusy;
  if (!*exists) return RecoveryOutcome::kNoJournal;
  for (bool failed = false;;) {
    std::vector<std::string> lines = journal_recovery_lines(head, name, failed);
    if (prompt::option_box("", lines, {" DA ", " NU "}, 1, "WARNING") != 1) return RecoveryOutcome::kDeclined;
    Attempt a = attempt_recovery(name);
    if (a == Attempt::kRestored) return RecoveryOutcome::kRestored;
    failed = failed || a == Attempt::kFailed;
  }
}

}  // namespace vd
