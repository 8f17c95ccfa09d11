// The saves of formulas, each one journaled update.  The refusal is told
// once every lock is let go: the user's key must not hold them.
#include "userfiles/formulas/cmpf_save.h"

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"
#include "userfiles/formulas/cmpf.h"
#include "userfiles/model/sal.h"

namespace vd::cmpf {

namespace {

using xb::Value;

// The counter read into the buffer from NB_UPD; for a new formula it is 0.
int buffer_counter() { return xb::to_int(nl::var_number("CMPF_NB_UPD")); }

std::string buffer_text(const char* name) { return var_text(name); }

// false when the engine refused a column (told, the rest not written).
bool write_buffer(dbf::Table* t, int counter) {
  // Columns are written in this order; the first refusal stops the loop and leaves the earlier
  // columns written. TIPF is padded back to kCondWidth and FCALC right-trimmed.
  const std::pair<const char*, Value> columns[] = {
      {"COMP", Value(buffer_text("CMPF_COMP"))},
      {"FEXP", Value(buffer_text("CMPF_FEXP"))},
      {"TIPF", Value(xb::text::padr(buffer_text("CMPF_TIPF"), kCondWidth))},
      {"FCALC", Value(nl::rtrim(buffer_text("CMPF_FCALC")))},
      {"NB_UPD", Value::num(counter)}};
  for (const auto& [name, v] : columns)
    if (!vd::nl::disk_ok(t->put(name, v))) return false;
  return true;
}

bool unchanged(dbf::Table* t, uint32_t recno) {
  (void)t->go_to(recno);
  // The row must still exist, not be deleted, and keep the counter read into the buffer; otherwise
  // another user saved it in between.
  return !t->eof() && !t->deleted() && nl::nb_upd_of(t) == buffer_counter();
}

// The row written between the log's "<" and ">".
bool logged_write(dbf::Table* t, bool del) {
  // Nothing is written when "<" cannot be logged. A save counts only when both the write and the
  // commit succeed, and ">" is logged either way.
  if (!H_LOG("<")) return false;
  const bool written = del ? vd::nl::disk_ok(t->mark_deleted()) : write_buffer(t, next_nb_upd(buffer_counter()));
  const bool committed = vd::nl::disk_committed(*t) && written;
  (void)H_LOG(">");
  return committed;
}

// Called after the block ends, so the message is shown with every lock already released;
// descriptors are dropped only after a successful save.
void finish(bool ok, const std::string& refusal) {
  if (!refusal.empty()) H_MESERR(refusal, 0);
  if (ok) sal::forget_descriptors();
}

}  // namespace

// Each save is one journaled update, begun before the locks and ended
// before they go.
bool save_changed(dbf::Table* t, uint32_t recno, bool del) {
  std::string refusal;
  bool ok = false;
  {
    nl::AreaRestore keep;
    Update update(del ? "STERGERE" : "MODIFICARE");
    // These early returns show no refusal message from here.
    if (!update.ok()) return false;
    (void)nl::select_alias("cmpf");
    LogLock log;
    if (!log.ok()) return false;
    (void)t->go_to(recno);
    if (!H_RECLOCK()) return false;
    if (unchanged(t, recno)) ok = logged_write(t, del);
    else refusal = del ? "Modificari de alt Utilizator. STERGERE ABANDONATA !"
                       : "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
    // The update is finished before the record lock is let go.
    update.finish(ok);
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
    Update update;
    if (!update.ok()) return false;
    (void)nl::select_alias("cmpf");
    LogLock log;
    if (!log.ok()) return false;
    if (!H_ADDREC()) return false;
    // The new row's number is kept because VF_CMPF leaves a matching formula current; the table is
    // moved back to the new row after each step.
    const uint32_t added = t->recno();
    const std::string key = key_of(buffer_text("CMPF_COMP"), buffer_text("CMPF_FEXP"), buffer_text("CMPF_TIPF"));
    const bool exists = VF_CMPF(key);
    (void)t->go_to(added);
    if (exists) refusal = "Formula existenta. ADAUGARE ABANDONATA !";
    // A new row is written with counter 0.
    if (!exists && H_LOG("<")) {
      ok = write_buffer(t, 0);
      ok = vd::nl::disk_committed(*t) && ok;
      (void)H_LOG(">");
    }
    (void)t->go_to(added);
    // On any failure, including a refusal, the added row is taken back.
    if (!ok) update.take_back(*t, added);
    update.finish(ok);
    H_UNLOCK();
    (void)t->go_to(added);
  }
  finish(ok, refusal);
  return ok;
}

}  // namespace vd::cmpf
