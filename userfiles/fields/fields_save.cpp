// The saves of one field and its deletion.  A save holds the row's lock
// (or, adding, the new row's) and the event log's lock, which every update
// of every station takes: the check of the update counter and the write
// happen under it.  A refusal is told once every lock is let go.
#include <optional>

#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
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


bool edit(dbf::Table& t, std::string& refusal) {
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
  if (restructure && !change.emplace(t).ok()) return false;
  std::string image;
  (void)t.get_image(&image);
  const int read = buf_number("NB_UPD");
  set_buf("NB_UPD", Value::num(next_nb_upd(read)));
  write_buffer(t);
  vd::nl::disk_committed(t);
  bool ok = true;
  if (restructure) {
    // The description may not outrun its table: a table that cannot be
    // rebuilt now keeps the row as it was.
    ok = CMPS_SALSTR();
    select_cmps();
    (void)t.go_to(recno);
    if (!ok) {
      (void)t.put_image(image);
      set_buf("NB_UPD", Value::num(read));
    }
  }
  vd::nl::disk_committed(t);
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

bool add(dbf::Table& t, std::string& refusal) {
  LogLock log;
  if (!log.ok()) return false;
  const std::string code = buf_text("COMP");
  if (!H_ADDREC()) return false;
  UnlockGuard unlock;
  const uint32_t recno = t.recno();
  if (code_exists(t, code) || !H_LOG("<")) {
    (void)t.go_to(recno);
    (void)t.mark_deleted();
    vd::nl::disk_committed(t);
    refusal = "Modificari de alt utilizator. ADAUGARE ABANDONATA !";
    return false;
  }
  (void)t.go_to(recno);
  RowChange change(t, true);
  set_buf("NB_UPD", Value::num(0));
  if (change.ok()) write_buffer(t);
  vd::nl::disk_committed(t);
  const bool ok = change.ok() && CMPS_SALSTR();
  select_cmps();
  (void)t.go_to(recno);
  if (!ok) (void)t.mark_deleted();  // a field without its column would fail every read
  vd::nl::disk_committed(t);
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
  const bool ok = adding ? add(*t, refusal) : edit(*t, refusal);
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
  if (H_RECLOCK()) {
    UnlockGuard unlock;
    LogLock log;
    if (log.ok()) {
      (void)t->go_to(recno);
      if (t->deleted() || counter(*t) != read) {
        refusal = "Modificari de alt Utilizator. STERGERE ABANDONATA !";
      } else if (H_LOG("<")) {
        RowChange change(*t);
        (void)t->mark_deleted();
        vd::nl::disk_committed(*t);
        (void)CMPS_SALSTR();  // a column left behind by a failed rebuild is only unused
        select_cmps();
        sal::forget_descriptors();
        (void)H_LOG(">");
        ok = true;
      }
    }
  }
  if (!refusal.empty()) H_MESERR(refusal, 0);
  return ok;
}

}  // namespace vd::cmps
