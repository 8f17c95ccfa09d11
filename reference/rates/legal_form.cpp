// Shared pieces of the constants' and interval rows' maintenance: the
// buffers, form items and the save brackets.
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/recbuf.h"
#include "framework/data/update.h"
#include "platform/dbf/workareas.h"
#include "reference/rates/legal_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"

namespace vd::legal {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

}  // namespace

dbf::Table* select(const char* alias) {
  dbf::WorkAreas& w = dbf::WorkAreas::of(rt());
  int area = w.area_of(alias);
  dbf::Table* t = area ? w.table(area) : nullptr;
  if (t) (void)w.select(area);
  return t;
}

// A missing variable gives NIL. A found one is dereferenced, so a variable holding a reference
// yields the referenced value. var_text and var_number turn any other type into "" and 0.
Value var(const std::string& name) {
  const Value* v = rt().var(name);
  return v ? v->deref() : Value();
}
std::string var_text(const std::string& name) {
  Value v = var(name);
  return v.is_string() ? v.str() : "";
}
double var_number(const std::string& name) {
  Value v = var(name);
  return v.is_number() ? v.n() : 0;
}

Value field(int row, int col, const std::string& name, const std::string& picture, Value post, Value f1) {
  // The variable name loses everything up to its first underscore, so "CF_COD" becomes "COD". A
  // name without an underscore is kept whole, since npos + 1 is 0.
  std::string getn = get_field_name(name.substr(name.find('_') + 1));
  Value f = GETNEW(row, col, variable_block(name), getn, picture, {}, post, "", f1);
  rt().make_private(getn, f);
  return f;
}

Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

Value say_fn(int row, int col, std::function<std::string()> text) {
  return Value::array({Value::num(row), Value::num(col),
                       native_block([text](xb::Runtime&, std::span<Value>) { return Value(text()); }), Value()});
}

// Cargo and status indexes are one-based, hence the - 1.
void set_status(const Value& f, int status) { f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = Value::num(status); }

bool ask(const std::string& question, const std::string& proposed) {
  std::string answer = proposed;
  // True only when H_MESQRY succeeds and the answer, which starts as the proposed one, ends as
  // "D".
  return H_MESQRY(question, "DN", answer) && answer == "D";
}

void refuse(const std::string& text) { H_MESERR(text, 0); }

bool lock_in_update(const char* alias, uint32_t recno, Update& update) {
  dbf::Table* t = select(alias);
  // The update must already be running before the record lock is taken, and the record is
  // positioned first so the lock lands on recno.
  return t && update.ok() && t->go_to(recno).ok() && H_RECLOCK();
}

bool finish_release(const char* alias, Update& update, bool done) {
  dbf::Table* t = select(alias);
  // The commit result decides both the return value and whether the update ends as done. A failed
  // commit rolls the update back even when done is true.
  const bool committed = t && vd::nl::disk_committed(*t);
  update.finish(committed && done);
  (void)select(alias);
  H_UNLOCK();
  return committed;
}

bool save_edit(const char* alias, const std::string& counter_var, const std::function<bool()>& write) {
  dbf::Table* t = select(alias);
  if (!t) return false;
  uint32_t recno = t->recno();
  Update update("MODIFICARE");
  if (!lock_in_update(alias, recno, update)) return false;
  bool same = false, written = false;
  {
    LogLock log;
    (void)select(alias);
    (void)t->go_to(recno);
    same = log.ok() && !t->deleted() &&
           static_cast<int>(part::field_number(alias, "NB_UPD")) == static_cast<int>(var_number(counter_var));
    if (same) {
      // The counter is advanced in the buffer before write, so the saved record carries the new
      // value for the next editor to compare against.
      rt().assign(counter_var, Value::num(next_nb_upd(static_cast<int>(var_number(counter_var)))));
      written = H_LOG("<") && write();
      // H_LOG(">") is evaluated before written, so the closing log mark is made even when write
      // failed.
      written = H_LOG(">") && written;
    }
    // When the counters differ nothing was written, so the update is ended as done. A failed write
    // ends it as not done.
    written = finish_release(alias, update, !same || written) && written;
    if (!log.ok()) return false;
  }
  if (!same) refuse("Modificari de alt utilizator. MODIFICARE ABANDONATA !");
  return same && written;
}

bool save_add(const char* alias, const std::function<bool()>& exists, const std::function<bool()>& write) {
  dbf::Table* t = select(alias);
  if (!t) return false;
  Update update;
  if (!update.ok()) return false;
  LogLock log;
  if (!log.ok() || !select(alias) || !H_ADDREC()) return false;
  uint32_t recno = t->recno();
  // exists may move the record pointer while looking up the key, so the appended record is found
  // again by number before write.
  bool clash = exists(), written = false;
  (void)select(alias);
  (void)t->go_to(recno);
  if (!clash) {
    written = H_LOG("<") && write();
    written = H_LOG(">") && written;
  }
  // The appended record is handed back to the update when the key clashed or writing failed.
  if (!written) update.take_back(*t, recno);
  written = finish_release(alias, update, written) && written;
  if (clash) refuse("Modificari de alt utilizator. ADAUGARE ABANDONATA !");
  return written;
}

void cf_read() {
  (void)select("cf");
  do {
    (void)recbuf_read(rt(), "cf");
  } while (static_cast<int>(var_number("CF_NB_UPD")) != static_cast<int>(part::field_number("cf", "NB_UPD")));
}

void cf_init(const std::string& kind) {
  (void)select("cf");
  (void)recbuf_init(rt(), "cf");
  rt().assign("CF_TIP", Value(kind));
}

bool cf_write() {
  (void)select("cf");
  std::string code = var_text("CF_COD");
  // The byte is cast to unsigned char so toupper stays defined for bytes above 127.
  // Dictionary-based (D) codes keep the case as typed.
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (var_text("CF_TIP") != "D") rt().assign("CF_COD", Value(code));
  return vd::nl::disk_ok(recbuf_write(rt(), "cf"));
}

void funi_read() {
  (void)select("funi");
  do {
    (void)recbuf_read(rt(), "funi");
  } while (static_cast<int>(var_number("FUNI_NB_UPD")) != static_cast<int>(part::field_number("funi", "NB_UPD")));
}

bool funi_write() {
  (void)select("funi");
  return vd::nl::disk_ok(recbuf_write(rt(), "funi"));
}

}  // namespace vd::legal
