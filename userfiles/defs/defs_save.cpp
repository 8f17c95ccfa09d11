// The saves of a definition.  Every save holds the event log's lock, which
// serialises the updates of all stations, so a key found free or a counter
// found unchanged under it stays so until the save ends.  The field flags
// that follow a window or list number change through the field editor's
// CMPS_OPER, under a table lock on cmps.  Each save is one journaled
// update, the flags' moves part of it, begun before the locks and ended
// before they go: a refused write takes the whole save back.
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "platform/dbf/workareas.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "userfiles/defs/defs.h"

namespace vd::defs {

namespace {

int stored_counter(dbf::Table* t) {
  xb::Value v;
  return t->get("NB_UPD", &v).ok() && v.is_number() ? static_cast<int>(v.n()) : 0;
}

int buffer_counter() {
  const xb::Value* v = nl::var(var_name("NB_UPD"));
  return v && v->deref().is_number() ? static_cast<int>(v->deref().n()) : -1;
}

// The record still as the buffer read it.
bool unchanged(dbf::Table* t, uint32_t recno) {
  (void)t->go_to(recno);
  return !t->deleted() && stored_counter(t) == buffer_counter();
}

bool bump_counter(dbf::Table* t) {
  return vd::nl::disk_ok(t->put("NB_UPD", xb::Value::num(next_nb_upd(stored_counter(t)), 3, 0)));
}

// A table lock on cmps for the scope; held when the flags of the kind
// follow the definition.
class FieldsLock {
 public:
  explicit FieldsLock(bool needed) {
    if (!needed) return;
    const nl::AreaRestore keep;
    const int area = nl::areas().area_of("cmps");
    ok_ = area > 0 && nl::areas().select(area).ok() && H_FILLOCK();
    if (ok_) area_ = area;
  }
  ~FieldsLock() {
    if (area_ <= 0) return;
    if (dbf::Table* t = nl::areas().table(area_)) {
      // A destructor cannot undo: the refusal is at least told.
      vd::nl::disk_committed(*t);
      (void)t->unlock();
    }
  }
  FieldsLock(const FieldsLock&) = delete;
  FieldsLock& operator=(const FieldsLock&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = true;
  int area_ = 0;
};

char buffer_kind() {
  const std::string k = text_of("ORD");
  return k.empty() ? ' ' : k[0];
}

int buffer_number() { return number_value(text_of("NR")); }

void tell(const std::string& refusal) {
  if (!refusal.empty()) H_MESERR(refusal, 0);
}

}  // namespace

bool flags_operation(char action, char kind, int from, int to) {
  if (!nl::registered("CMPS_OPER")) return false;
  const nl::AreaRestore keep;
  const xb::Value r = nl::call_named(
      "CMPS_OPER", {xb::Value(std::string(1, action)), xb::Value(std::string(1, kind)), xb::Value::num(from),
                    xb::Value::num(to)});
  return !r.is_logical() || r.logical();
}

bool save_edit() {
  dbf::Table* t = tfl();
  if (!t || !select_tfl()) return false;
  const uint32_t recno = t->recno();
  std::string refusal;
  bool ok = false;
  {
    Update update("MODIFICARE");
    if (!update.ok()) return false;
    LogLock log;
    if (!log.ok() || !select_tfl() || !t->go_to(recno).ok() || !H_RECLOCK()) return false;
    UnlockGuard unlock;
    if (!unchanged(t, recno)) {
      refusal = "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
    } else if (H_LOG("<")) {
      ok = bump_counter(t) && write_buffer(false);
      (void)H_LOG(">");
      ok = vd::nl::disk_committed(*t) && ok;
    }
    update.finish(ok);
  }
  tell(refusal);
  return ok;
}

bool save_add(const std::string& copy_from) {
  dbf::Table* t = tfl();
  if (!t || !select_tfl()) return false;
  const char kind = buffer_kind();
  const bool copies = !copy_from.empty() && has_flags(kind);
  std::string refusal;
  bool ok = false;
  {
    Update update;
    if (!update.ok()) return false;
    LogLock log;
    if (!log.ok()) return false;
    FieldsLock fields(copies);
    if (!fields.ok() || !select_tfl()) return false;
    // A key another station took meanwhile refuses the add: no second row
    // of the same definition is ever written.
    if (sal::find_definition(text_of("FIS"), kind, text_of("NR"))) {
      refusal = "Modificari de alt utilizator. ADAUGARE ABANDONATA !";
    } else if (H_ADDREC()) {
      UnlockGuard unlock;
      const uint32_t added = t->recno();
      const bool written = write_buffer(true) && vd::nl::disk_ok(t->put("NB_UPD", xb::Value::num(0, 3, 0)));
      if (written && H_LOG("<")) {
        (void)H_LOG(">");
        ok = vd::nl::disk_committed(*t);
      } else if (written) {
        refusal = "Modificari de alt utilizator. ADAUGARE ABANDONATA !";
      }
      if (ok && copies) ok = flags_operation('C', kind, number_value(copy_from), buffer_number());
      if (!ok && select_tfl() && t->go_to(added).ok()) update.take_back(*t, added);
      update.finish(ok);
    }
  }
  tell(refusal);
  return ok;
}

bool save_delete() {
  dbf::Table* t = tfl();
  if (!t || !select_tfl()) return false;
  const uint32_t recno = t->recno();
  const char kind = buffer_kind();
  std::string refusal;
  bool ok = false;
  {
    Update update("STERGERE");
    if (!update.ok() || !select_tfl() || !t->go_to(recno).ok() || !H_RECLOCK()) return false;
    UnlockGuard unlock;
    FieldsLock fields(has_flags(kind));
    if (!fields.ok()) return false;
    LogLock log;
    if (!log.ok() || !select_tfl()) return false;
    // The counter is judged before the flags go: a definition another
    // station changed keeps its fields' flags.
    if (!unchanged(t, recno)) {
      refusal = "Modificari de alt Utilizator. STERGERE ABANDONATA !";
    } else if (H_LOG("<")) {
      ok = vd::nl::disk_ok(t->mark_deleted());
      (void)H_LOG(">");
      ok = vd::nl::disk_committed(*t) && ok;
      if (ok && has_flags(kind)) ok = flags_operation('G', kind, buffer_number(), 0);
    }
    update.finish(ok);
  }
  tell(refusal);
  return ok;
}

}  // namespace vd::defs
