// The add and delete protocols of a document type and the reserved types
// of the reports program's open/close.
#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_form.h"
#include "documents/tdoc/tdoc_internal.h"
#include "documents/tdoc/tdoc_rec.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using namespace tdocx;

constexpr const char* kGaveUp = "-";

// The journal record the buffer names, locked; 0 when it does not exist
// any more or its counter is not the one the form saw.  -1: not locked.
long lock_journal(SaveUpdate& locks) {
  const uint32_t recno = journal_record(buf("NRJUR"));
  dbf::Table* j = journals();
  if (!j || recno == 0) return 0;
  acct::KeepPosition keep(j);
  if (!select("tjur") || !j->go_to(recno).ok() || !locks.lock_record("tjur")) return -1;
  (void)j->go_to(recno);
  if (j->deleted() || static_cast<int>(acct::number(j, "NB_UPD")) != var_int("TJUR_NB_UPD")) return 0;
  return recno;
}

// Whether an installed table of documents uses the type.
struct UsageCheck {
  const char* family;
  const char* alias;
  const char* journal_field;  // "" no journal condition
  const char* code_field;
  const char* progress;
  const char* refusal;
};
constexpr UsageCheck kUsageChecks[] = {
    {"MR", "tran", "NRJUR", "TIPDCM", "Receptii", "Tip document existent in Receptii STERGERE ABANDONATA !"},
    {"MV", "fac", "", "TIP", "Facturi/Iesiri", "Tip document existent in Facturi/Iesiri STERGERE ABANDONATA !"},
    {"MI", "inc", "NRJUR", "TIPDOC", "Incasari/plati",
     "Tip document existent in Incasari/plati. STERGERE ABANDONATA !"},
};

bool used_by(const UsageCheck& c, const std::string& journal, const std::string& code, xb::Value& save) {
  if (!H_USEALIAS(c.alias, save, "S")) return false;
  dbf::Table* t = acct::table(c.alias);
  if (!t) return false;
  for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    if (t->deleted() || acct::pad(acct::text(t, c.code_field), 5) != code) continue;
    if (!*c.journal_field || acct::starts_with(acct::text(t, c.journal_field), journal)) return true;
  }
  return false;
}

// The refusal of deleting a model "A" type while documents use it.
std::string usage_refusal() {
  if (acct::upper(buf("MODEL")) != "A") return "";
  const std::string journal = acct::trim(acct::upper(buf("NRJUR")));
  const std::string code = acct::pad(acct::upper(buf("COD")), 5);
  xb::Value save = xb::Value::array();
  std::string refusal;
  for (const UsageCheck& c : kUsageChecks) {
    if (!acct::starts_with(journal, c.family) || !(catalog_entry(c.alias) > 0)) continue;
    H_MESHLP(std::string("Se verifica daca exista in ") + c.progress);
    if (used_by(c, journal, code, save)) {
      refusal = c.refusal;
      break;
    }
  }
  H_CLOSEALIAS({}, save);
  (void)select("tdoc");
  return refusal;
}

// Writes the buffer into the record under the log's bracket.
bool write_logged(dbf::Table* t, uint32_t recno) {
  LogLock log;
  if (!log.ok()) return false;
  const bool logged = !reports_program();
  (void)select("tdoc");
  (void)t->go_to(recno);
  bool written = !logged || H_LOG("<");
  written = written && TDOC_WRITE();
  if (logged) written = H_LOG(">") && written;
  return written;
}

}  // namespace

std::string tdoc_save_add() {
  dbf::Table* t = types();
  if (!t) return kGaveUp;
  set_buf("NB_UPD", xb::Value::num(0));
  std::string result;
  uint32_t recno = 0;
  {
    SaveUpdate locks;
    if (!locks.append("tdoc")) return kGaveUp;
    recno = t->recno();
    const long journal = lock_journal(locks);
    if (journal < 0) {
      result = kGaveUp;
    } else if (journal == 0 || tdoc_key_exists(buffer_key())) {
      result = "Modificari de alt utilizator. ADAUGARE ABANDONATA !";
    } else if (!write_logged(t, recno)) {
      result = kGaveUp;
    }
    // An append that is not written must not stay behind as a blank type:
    // the update takes it back.
    if (!result.empty()) locks.failed();
  }
  if (result.empty()) (void)t->go_to(recno);
  return result;
}

std::string tdoc_save_delete() {
  dbf::Table* t = types();
  if (!t || t->eof()) return kGaveUp;
  const uint32_t recno = t->recno();
  SaveUpdate locks("STERGERE");
  if (!select("tdoc") || !t->go_to(recno).ok() || !locks.lock_record("tdoc")) return kGaveUp;
  if (std::string refusal = usage_refusal(); !refusal.empty()) return refusal;
  (void)t->go_to(recno);
  if (t->deleted() || static_cast<int>(acct::number(t, "NB_UPD")) != var_int("TDOC_NB_UPD"))
    return "Modificari de alt Utilizator. STERGERE ABANDONATA !";
  LogLock log;
  if (!log.ok()) return kGaveUp;
  const bool logged = !reports_program();
  (void)select("tdoc");
  (void)t->go_to(recno);
  bool deleted = !logged || H_LOG("<");
  deleted = deleted && vd::nl::disk_ok(t->mark_deleted());
  deleted = vd::nl::disk_committed(*t) && deleted;
  if (logged) deleted = H_LOG(">") && deleted;
  if (!deleted) locks.failed();
  return deleted ? "" : kGaveUp;
}

std::string tdoc_desinc_refusal() {
  if (!reports_program()) return "";
  const std::string type = acct::pad(acct::upper(buf("NRJUR")), 5) + acct::pad(acct::upper(buf("COD")), 5);
  if (var_text("TDOC_LREZ").find(type + ";") == std::string::npos) return "";
  return type + " este rezervat, nu poate fi Inchis/Deschis !";
}

}  // namespace vd
