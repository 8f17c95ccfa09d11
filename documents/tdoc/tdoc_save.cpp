// The edit protocol of a document type: the record and its journal's
// record locked, both update counters compared with what TDOC_READ saw,
// the write bracketed in the event log.
#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_internal.h"
#include "documents/tdoc/tdoc_rec.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using namespace tdocx;

constexpr const char* kChanged = "Modificari de alt utilizator. MODIFICARE ABANDONATA !";

// Whether the journal record is still the one TDOC_READ saw; `tjur` stands
// on it (locked) when it exists.
bool journal_unchanged(uint32_t recno) {
  dbf::Table* j = journals();
  if (recno == 0 || !j->go_to(recno).ok() || j->deleted()) return false;
  return acct::text(j, "NRJUR") == acct::pad(acct::upper(buf("NRJUR")), 5) &&
         static_cast<int>(acct::number(j, "NB_UPD")) == var_int("TJUR_NB_UPD");
}

bool write_logged(dbf::Table* t, uint32_t recno, std::string_view log_text) {
  LogLock log;
  if (!log.ok()) return false;
  const bool logged = !reports_program();
  (void)select("tdoc");
  (void)t->go_to(recno);
  bool written = !logged || (log_text.empty() ? H_LOG("<") : H_LOG("<", LogKey::kDefault, std::string(log_text)));
  set_buf("NB_UPD", xb::Value::num(next_nb_upd(var_int("TDOC_NB_UPD"))));
  (void)t->go_to(recno);
  written = written && TDOC_WRITE();
  if (logged) written = H_LOG(">") && written;
  return written;
}

}  // namespace

bool tdoc_save(std::string_view log_text) {
  dbf::Table* t = types();
  if (!t || t->eof()) return false;
  // A descriptor over the limit is refused before anything is locked.
  if (!tdoc_descriptor(buf("DESCR"), buf("MODEL").empty() ? ' ' : buf("MODEL")[0], PageFormat{})) {
    H_MESERR("Depasire lungime sir descriptor", 0);
    return false;
  }
  const uint32_t recno = t->recno();
  const bool with_journal = journals() && !acct::trim(buf("NRJUR")).empty();
  const uint32_t journal = with_journal ? journal_record(buf("NRJUR")) : 0;
  acct::KeepPosition keep_journal(journals());
  bool saved = false;
  {
    // The journal's record is locked after the type's, as every save of a
    // type does.
    SaveUpdate locks("MODIFICARE");
    if (!select("tdoc") || !t->go_to(recno).ok() || !locks.lock_record("tdoc")) return false;
    if (with_journal && journal != 0 &&
        (!select("tjur") || !journals()->go_to(journal).ok() || !locks.lock_record("tjur")))
      return false;
    (void)t->go_to(recno);
    const bool changed = t->deleted() || static_cast<int>(acct::number(t, "NB_UPD")) != var_int("TDOC_NB_UPD") ||
                         (with_journal && !journal_unchanged(journal));
    if (changed) {
      H_MESERR(kChanged, 0);
    } else {
      saved = write_logged(t, recno, log_text);
      if (!saved) locks.failed();
    }
  }
  (void)t->go_to(recno);
  return saved;
}

}  // namespace vd
