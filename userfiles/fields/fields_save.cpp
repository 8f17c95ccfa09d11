// The saves of one field and its deletion.  A save holds the row's lock
// (or, adding, the new row's) and the event log's lock, which every update
// of every station takes: the check of the update counter and the write
// happen under it.  Each save is one journaled update, begun before those
// locks and ended before they go.  A refusal is told once every lock is
// let go.
#include <optional>

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/update.h"
#include "ui/window/messages.h"
#include "userfiles/fields/fields.h"
#include "userfiles/model/sal.h"

namespace vd::cmps {

namespace {

using xb::Value;

int counter(dbf::Table& t) {
  Value v;
  return t.get("NB_UPD", &v).ok() && v.is_number() ? xb::to_int(v.n()) : 0;
}

struct Shape {
  std::string type;
  int width = 0, decimals = 0;
  bool operator==(const Shape&) const = default;
};

Shape stored_shape(dbf::Table& t) {
  Value w, d;
  (void)t.get("LGE", &w);
  (void)t.get("LGZ", &d);
  return {column_text(t, "TIP"), w.is_number() ? xb::to_int(w.n()) : 0, d.is_number() ? xb::to_int(d.n()) : 0};
}

Shape buffer_shape() { return {nl::rtrim(buf_text("TIP")), buf_number("LGE"), buf_number("LGZ")}; }


// The row and its journal's images on disk inside the update, told when
// refused.
bool written(dbf::Table& t) { return write_buffer(t) && vd::nl::disk_committed(t); }

bool edit(dbf::Table& t, Update& update, std::string& refusal) {
  const uint32_t recno = t.recno();
  if (!H_RECLOCK()) return false;
  UnlockGuard unlock;
  LogLock log;
  if (!log.ok()) return false;
  (void)t.go_to(recno);
  if (t.deleted() || counter(t) != buf_number("NB_UPD")) {
    refusal = "Modificari de alt utilizator. MODIFICARE ABANDONATA !";
    return false;
  }
  if (!H_LOG("<")) return false;
  const Shape before = stored_shape(t);
  const Shape after = buffer_shape();
  const bool restructure = after.type == "M" || after != before;
  std::optional<RowChange> change;
  if (restructure && !change.emplace(t, update).ok()) return false;
  const int read = buf_number("NB_UPD");
  set_buf("NB_UPD", Value::num(next_nb_upd(read)));
  bool ok = written(t);
  if (ok && restructure) {
    // The description may not outrun its table: a table that cannot be
    // rebuilt now keeps the row as it was (the update's roll-back, or the
    // intent record once the swap began).
    ok = CMPS_SALSTR();
    select_cmps();
    (void)t.go_to(recno);
  }
  if (!ok) set_buf("NB_UPD", Value::num(read));
  update.finish(ok);
  sal::forget_descriptors();
  (void)H_LOG(">");
  return ok;
}

bool code_exists(dbf::Table& t, const std::string& code) {
  return nl::keeping(&t, [&] {
    (void)t.set_order(1);
    return t.seek(Value(code), false).ok() && t.found() && !t.deleted();
  });
}

// The row appended inside the update: whatever stops the add before its
// column stands takes it back with the update (or, once the swap began,
// through the intent record, which holds it deleted).
bool add(dbf::Table& t, Update& update, std::string& refusal) {
  LogLock log;
  if (!log.ok()) return false;
  const std::string code = buf_text("COMP");
  if (!H_ADDREC()) return false;
  UnlockGuard unlock;
  const uint32_t recno = t.recno();
  if (code_exists(t, code) || !H_LOG("<")) {
    (void)t.go_to(recno);
    update.take_back(t, recno);
    update.roll_back();
    refusal = "Modificari de alt utilizator. ADAUGARE ABANDONATA !";
    return false;
  }
  (void)t.go_to(recno);
  RowChange change(t, update, true);
  set_buf("NB_UPD", Value::num(0));
  const bool ok = change.ok() && written(t) && CMPS_SALSTR();
  select_cmps();
  (void)t.go_to(recno);
  // A field without its column would fail every read.
  if (!ok && !change.handed_over()) update.take_back(t, recno);
  update.finish(ok);
  sal::forget_descriptors();
  (void)H_LOG(">");
  if (ok) nl::rt().assign("X_OPER", Value("M"));
  return ok;
}

}  // namespace

bool CMPS_RECOP(bool adding) {
  dbf::Table* t = open_table("cmps");
  if (!t) return false;
  nl::AreaRestore keep_area;
  select_cmps();
  std::string refusal;
  bool ok = false;
  {
    // Begun before any lock; add and edit end it before theirs go.
    Update update(adding ? "ADAUGARE" : "MODIFICARE");
    select_cmps();
    ok = update.ok() && (adding ? add(*t, update, refusal) : edit(*t, update, refusal));
  }
  if (!refusal.empty()) H_MESERR(refusal, 0);
  return ok;
}

bool CMPS_DELETE(bool confirm) {
  dbf::Table* t = open_table("cmps");
  if (!t || t->eof() || t->recno() == 0) return false;
  nl::AreaRestore keep_area;
  select_cmps();
  const uint32_t recno = t->recno();
  const std::string code = nl::trim(column_text(*t, "COMP"));
  const int read = counter(*t);
  if (in_index_key(code)) {
    H_MESERR("Cimp referit din expresiile cheilor de index !", 0);
    return false;
  }
  if (has_formulas(code)) {
    H_MESERR("Cimp cu formule de calcul si/sau export. STERGERE ABANDONATA !", 0);
    return false;
  }
  std::string answer = "N";
  if (confirm && (!H_MESQRY("Stergeti ? [D,N] : ", "DN", answer) || answer != "D")) return false;
  const std::string referred = CMPS_REFERIT(code);
  select_cmps();
  (void)t->go_to(recno);
  if (!referred.empty()) {
    H_MESERR(referred, 0);
    return false;
  }
  std::string refusal;
  bool ok = false;
  {
    Update update("STERGERE");
    select_cmps();
    (void)t->go_to(recno);
    if (update.ok() && H_RECLOCK()) {
      UnlockGuard unlock;
      LogLock log;
      if (log.ok()) {
        (void)t->go_to(recno);
        if (t->deleted() || counter(*t) != read) {
          refusal = "Modificari de alt Utilizator. STERGERE ABANDONATA !";
        } else if (H_LOG("<")) {
          RowChange change(*t, update);
          ok = change.ok() && vd::nl::disk_ok(t->mark_deleted()) && vd::nl::disk_committed(*t);
          if (ok) (void)CMPS_SALSTR();  // a column left behind by a failed rebuild is only unused
          select_cmps();
          update.finish(ok);
          sal::forget_descriptors();
          (void)H_LOG(">");
        }
      }
    }
  }
  if (!refusal.empty()) H_MESERR(refusal, 0);
  return ok;
}

}  // namespace vd::cmps
