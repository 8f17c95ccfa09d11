// The saves of formulas.  The refusal is told once every lock is let go:
// the user's key must not hold them.
#include "userfiles/formulas/cmpf_save.h"

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"
#include "userfiles/formulas/cmpf.h"
#include "userfiles/model/sal.h"

namespace vd::cmpf {

namespace {

using xb::Value;

int buffer_counter() { return xb::to_int(nl::var_number("CMPF_NB_UPD")); }

std::string buffer_text(const char* name) { return var_text(name); }

void write_buffer(dbf::Table* t, int counter) {
  (void)t->put("COMP", Value(buffer_text("CMPF_COMP")));
  (void)t->put("FEXP", Value(buffer_text("CMPF_FEXP")));
  (void)t->put("TIPF", Value(xb::text::padr(buffer_text("CMPF_TIPF"), kCondWidth)));
  (void)t->put("FCALC", Value(nl::rtrim(buffer_text("CMPF_FCALC"))));
  (void)t->put("NB_UPD", Value::num(counter));
}

bool unchanged(dbf::Table* t, uint32_t recno) {
  (void)t->go_to(recno);
  return !t->eof() && !t->deleted() && nl::nb_upd_of(t) == buffer_counter();
}

// The row written between the log's "<" and ">".
bool logged_write(dbf::Table* t, bool del) {
  if (!H_LOG("<")) return false;
  if (del) (void)t->mark_deleted();
  else write_buffer(t, next_nb_upd(buffer_counter()));
  const bool committed = vd::nl::disk_committed(*t);
  (void)H_LOG(">");
  return committed;
}

void finish(bool ok, const std::string& refusal) {
  if (!refusal.empty()) H_MESERR(refusal, 0);
  if (ok) sal::forget_descriptors();
}

}  // namespace

bool save_changed(dbf::Table* t, uint32_t recno, bool del) {
  std::string refusal;
  bool ok = false;
  {
    nl::AreaRestore keep;
    (void)nl::select_alias("cmpf");
    LogLock log;
    if (!log.ok()) return false;
    (void)t->go_to(recno);
    if (!H_RECLOCK()) return false;
    if (unchanged(t, recno)) ok = logged_write(t, del);
    else refusal = del ? "Modificari de alt Utilizator. STERGERE ABANDONATA !"
                       : "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
    vd::nl::disk_committed(*t);
    H_UNLOCK();
  }
  finish(ok, refusal);
  return ok;
}

bool save_added(dbf::Table* t) {
  std::string refusal;
  bool ok = false;
  {
    nl::AreaRestore keep;
    (void)nl::select_alias("cmpf");
    LogLock log;
    if (!log.ok()) return false;
    if (!H_ADDREC()) return false;
    const uint32_t added = t->recno();
    const std::string key = key_of(buffer_text("CMPF_COMP"), buffer_text("CMPF_FEXP"), buffer_text("CMPF_TIPF"));
    const bool exists = VF_CMPF(key);
    (void)t->go_to(added);
    if (exists) refusal = "Formula existenta. ADAUGARE ABANDONATA !";
    if (exists || !H_LOG("<")) {
      (void)t->mark_deleted();
    } else {
      write_buffer(t, 0);
      ok = vd::nl::disk_committed(*t);
      (void)H_LOG(">");
    }
    vd::nl::disk_committed(*t);
    H_UNLOCK();
    (void)t->go_to(added);
  }
  finish(ok, refusal);
  return ok;
}

}  // namespace vd::cmpf
