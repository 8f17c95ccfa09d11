// Journal types: the refusals of the hierarchy and the save protocols of
// add, edit and delete (locks, update counter, event log).
#include "documents/accounts/account_internal.h"
#include "documents/journals/tjur.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/logged_delete.h"
#include "framework/data/update.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "framework/data/catalog.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

dbf::Table* journals() { return acct::table("tjur"); }

// The test runs on the upper-cased key, so "mib01" is a bank code.
bool is_bank_code(std::string_view code) { return acct::starts_with(tjur_key(code), "MIB"); }

bool exists(std::string_view code) {
  dbf::Table* t = journals();
  if (!t) return false;
  acct::KeepPosition keep(t);
  (void)t->set_order(1);
  const std::string key = tjur_key(code);
  (void)t->seek(xb::Value(key), false);
  // found() is checked first, so a failed seek ends the loop at once. Deleted records with the
  // same key are skipped.
  for (; t->found() && !t->eof() && acct::text(t, "NRJUR") == key; vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted()) return true;
  return false;
}

bool select_journals() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  const int area = w.area_of("tjur");
  // An alias that is not open has no positive area, and the answer is false.
  return area > 0 && w.select(area).ok();
}

bool put_values(dbf::Table* t, const JournalValues& j) {
  // Written in this order. The first failed write stops, leaving later fields unwritten. NB_UPD,
  // REZ and ICATFIS are not set here.
  const std::pair<const char*, xb::Value> values[] = {
      {"NRJUR", xb::Value(tjur_key(j.code))}, {"DENUM", xb::Value(j.name)},      {"CONTBANCA", xb::Value(j.bank)},
      {"CONT", xb::Value(j.account)},         {"MONEDA", xb::Value(j.currency)}, {"APLIC", xb::Value(j.aplic)}};
  for (const auto& [field, v] : values)
    if (!vd::nl::disk_ok(t->put(field, v))) return false;
  return true;
}

// The new counter: 999 wraps to 0.
int next_counter(int n) { return n >= 999 ? 0 : n + 1; }

// false when the log or a write refused it.
bool write_logged(dbf::Table* t, uint32_t recno, const JournalValues& j, int counter) {
  // write_logged opens with H_LOG("<") and closes with H_LOG(">"). The closing H_LOG(">") is
  // evaluated before the && with written, so it runs even when a write failed.
  bool written = H_LOG("<") && vd::nl::disk_ok(t->go_to(recno)) && put_values(t, j) &&
                 vd::nl::disk_ok(t->put("NB_UPD", xb::Value::num(counter)));
  return H_LOG(">") && written;
}

// Every save is one journaled update, begun before the locks and ended,
// on disk, before they go.
void release(dbf::Table* t, Update& update, bool done = true) {
  (void)select_journals();
  // The update is marked successful only when the table reached disk and the caller's step
  // succeeded. It is finished before H_UNLOCK, as the comment above requires.
  update.finish(vd::nl::disk_committed(*t) && done);
  H_UNLOCK();
}

// Whether an installed table holds a record of the journal or of its family.
bool used_in(const std::string& alias, const std::string& code, xb::Value& save) {
  // Returns false when the alias is not installed or cannot be opened. Aliases it opens are
  // collected in save for delete_refusal to close.
  if (!(catalog_entry(alias) > 0) || !H_USEALIAS(alias.c_str(), save, "S")) return false;
  dbf::Table* t = acct::table(alias);
  if (!t) return false;
  const std::string trimmed = acct::trim(code);
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted() && acct::starts_with(acct::text(t, "NRJUR"), trimmed)) return true;
  return false;
}

// The first table that still names the journal: its refusal, else "".
std::string delete_refusal(const std::string& code) {
  static const struct {
    const char* alias;
    const char* progress;
    const char* refusal;
  } kChecks[] = {
      {"tdoc", "Tipuri de documente", "Tip jurnal existent in Tipuri de documente STERGERE ABANDONATA !"},
      {"tran", "Receptii/intrari", "Jurnal existent in Receptii/intrari STERGERE ABANDONATA !"},
      {"inc", "Incasari/plati", "Jurnal existent in Incasari/plati STERGERE ABANDONATA !"},
  };
  xb::Value save = xb::Value::array();
  std::string refusal;
  for (const auto& c : kChecks) {
    // Tables that are not installed are skipped without a progress message.
    if (!(catalog_entry(c.alias) > 0)) continue;
    H_MESHLP(std::string("Se verifica daca exista in ") + c.progress);
    if (used_in(c.alias, code, save)) {
      refusal = c.refusal;
      break;
    }
  }
  // Every table opened through save is closed here, after a break too. The journals table is then
  // selected again, because used_in changed the selection.
  H_CLOSEALIAS({}, save);
  (void)select_journals();
  return refusal;
}

bool any_filled(const JournalValues& j) {
  return !acct::trim(j.bank).empty() || !acct::trim(j.account).empty() || !acct::trim(j.currency).empty();
}

}  // namespace

std::string tjur_code_refusal(std::string_view code, bool adding) {
  // Checked in order, and the first refusal wins. The existence test runs only while adding.
  if (acct::trim(code).empty()) return "Cod jurnal vid !";
  if (adding && exists(code)) return "Jurnal EXISTENT !";
  if (is_bank_code(code) && TJUR_FATHERC(code)) return "Tip jurnal parinte cu contul bancar completat!";
  return "";
}

std::string tjur_add_refusal(const JournalValues& j) {
  // Bank account, account and currency belong only to last-level journals.
  if (any_filled(j) && !TJUR_UNIVEL(j.code))
    return "Cont bancar/ Cont/ Moneda completat. Nu este ultimul nivel. ADAUGARE ABANDONATA !";
  if (is_bank_code(j.code) && TJUR_FATHERC(j.code))
    return "Tip jurnal parinte cu cont bancar completat. ADAUGARE ABANDONATA !";
  // Applies to every code, not only bank codes: a descendant of a journal with an account or a
  // currency is refused.
  if (TJUR_FATHERM(j.code)) return "Tip jurnal parinte cu cont /moneda. ADAUGARE ABANDONATA !";
  return "";
}

std::string tjur_edit_refusal(const JournalValues& j) {
  // Only the bank account is checked on an edit.
  if (!acct::trim(j.bank).empty() && !TJUR_UNIVEL(j.code))
    return "Cont bancar completat, tip jurnal nu este de ultimul nivel!";
  return "";
}

std::string tjur_save_add(const JournalValues& j) {
  dbf::Table* t = journals();
  if (!t || !select_journals()) return "";
  // Only the empty-code refusal is taken here, since adding is passed as false. A duplicate code
  // is caught later, under the locks, by the test after the record is added.
  if (const std::string empty = tjur_code_refusal(j.code, false); empty == "Cod jurnal vid !") return empty;
  // A bank account is checked against the whole hierarchy: no other
  // station may add a journal under it meanwhile.
  const bool whole = !acct::trim(j.bank).empty();
  Update update;
  // The whole file is locked only when a bank account is filled. Otherwise the new record is the
  // one locked. A failed lock or update returns "" with no message from here.
  if (!update.ok() || !select_journals() || (whole && !H_FILLOCK())) return "";
  if (std::string refusal = tjur_add_refusal(j); !refusal.empty()) {
    release(t, update);
    return refusal;
  }
  if (!H_ADDREC()) {
    release(t, update);
    return "";
  }
  const uint32_t recno = t->recno();
  std::string result;
  // The new record is still blank, so a live record with this code can only be another station's
  // add since the code field was checked.
  if (exists(j.code)) {
    result = "Modificari de alt utilizator. ADAUGARE ABANDONATA !";
  } else {
    LogLock log;
    // "-" marks a failed write. The record is taken back like a refusal, but the caller gets "".
    if (!log.ok() || !write_logged(t, recno, j, 0)) result = "-";
  }
  if (!result.empty()) update.take_back(*t, recno);
  // The update counts as done only when nothing was refused or failed.
  release(t, update, result.empty());
  (void)t->go_to(recno);
  return result == "-" ? "" : result;
}

std::string tjur_save_edit(const JournalValues& j, int nb_upd) {
  dbf::Table* t = journals();
  if (!t || !select_journals() || t->eof()) return "";
  const uint32_t recno = t->recno();
  const bool whole = !acct::trim(j.bank).empty();
  Update update("MODIFICARE");
  // The code returns to recno after the update and the selection, because they may move the table.
  // Filling a bank account locks the whole file, as in an add.
  if (!update.ok() || !select_journals() || !t->go_to(recno).ok() || !(whole ? H_FILLOCK() : H_RECLOCK())) return "";
  std::string refusal = tjur_edit_refusal(j);
  (void)t->go_to(recno);
  bool written = true;
  if (refusal.empty()) {
    // A save by another station raises NB_UPD. If the caller read 5 and another station saved 6,
    // the edit is refused.
    if (t->deleted() || static_cast<int>(acct::number(t, "NB_UPD")) != nb_upd) {
      refusal = "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
    } else {
      LogLock log;
      // The counter goes up by one, and 999 becomes 0.
      written = log.ok() && write_logged(t, recno, j, next_counter(nb_upd));
    }
  }
  // A refusal leaves written true, so the update still finishes as done with nothing written.
  release(t, update, written);
  (void)t->go_to(recno);
  return refusal;
}

std::string tjur_delete(int nb_upd) {
  dbf::Table* t = journals();
  if (!t || !select_journals() || t->eof()) return "";
  // Reserved journals are refused before any update or lock begins.
  if (TJUR_REZ1() || TJUR_REZ2()) return "Tip jurnalul este rezervat. STERGERE ABANDONATA !";
  const uint32_t recno = t->recno();
  // NRJUR as stored, padded. used_in trims it before the prefix test.
  const std::string code = acct::text(t, "NRJUR");
  Update update("STERGERE");
  if (!update.ok() || !select_journals() || !t->go_to(recno).ok() || !H_RECLOCK()) return "";
  // The usage checks run under the record lock. They switch tables, hence the go_to back to the
  // journal afterwards.
  std::string refusal = delete_refusal(code);
  (void)t->go_to(recno);
  bool deleted = true;
  if (refusal.empty()) {
    if (t->deleted() || static_cast<int>(acct::number(t, "NB_UPD")) != nb_upd) {
      refusal = "Modificari de alt Utilizator. STERGERE ABANDONATA !";
    } else {
      LogLock log;
      // The callback brings the table back to the journal's record for the logged delete.
      deleted = log.ok() && logged_mark_deleted(t, [&] { (void)t->go_to(recno); }, false);
    }
  }
  release(t, update, deleted);
  return refusal;
}

}  // namespace vd
