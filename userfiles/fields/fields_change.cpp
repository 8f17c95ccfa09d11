// The changes that reach every record of a kind: closing a field (its
// column emptied) and the new code of a field (its column moved and every
// formula, condition and definition that names it rewritten).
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

Value empty_of(const dbf::Field& f) {
  switch (f.type) {
    case 'N':
      return Value::num(0);
    case 'D':
      return Value(xb::Date{});
    case 'L':
      return Value(false);
    case 'M':
      return Value(std::string());
    default:
      return Value(std::string(f.len, ' '));
  }
}

bool empty_column(dbf::Table& t, const std::string& column) {
  const int at = t.field_index(column);
  if (at < 0) return true;
  const Value blank = empty_of(t.fields()[static_cast<size_t>(at)]);
  uint32_t count = 0;
  (void)t.lastrec(&count);
  for (uint32_t r = 1; r <= count; ++r)
    if (!t.go_to(r).ok() || !vd::nl::disk_ok(t.put(at, blank))) return false;
  return true;
}

bool copy_column(dbf::Table& t, const std::string& from, const std::string& to) {
  const int f = t.field_index(from), d = t.field_index(to);
  if (f < 0 || d < 0) return false;
  uint32_t count = 0;
  (void)t.lastrec(&count);
  for (uint32_t r = 1; r <= count; ++r) {
    Value v;
    if (!t.go_to(r).ok() || !t.get(f, &v).ok() || !vd::nl::disk_ok(t.put(d, v))) return false;
  }
  return true;
}

void select_area(std::string_view alias) { (void)nl::areas().select(nl::areas().area_of(alias)); }

// The export condition columns the table has.
std::vector<std::string> export_conditions(dbf::Table& t) {
  std::vector<std::string> out;
  for (const char* c = "123456789ABCDEFGHIJ"; *c; ++c)
    if (t.field_index(std::string("E") + *c + "COND") >= 0) out.push_back(std::string("E") + *c + "COND");
  return out;
}

// Every text of the descriptions that names the old code, rewritten;
// false when the engine refused a write (told).
bool rewrite_everywhere(const std::string& old_code, const std::string& new_code) {
  bool ok = true;
  auto put = [&](dbf::Table& t, const std::string& column, const std::string& value) {
    ok = ok && vd::nl::disk_ok(t.put(column, Value(value)));
  };
  auto whole = [&](dbf::Table& t, const std::string& column) {
    if (nl::trim(column_text(t, column)) == old_code) put(t, column, new_code);
  };
  auto words = [&](dbf::Table& t, const std::string& column) {
    const std::string now = column_text(t, column);
    const std::string next = sal::CMPS_TRAN(now, old_code, new_code);
    if (next != now) put(t, column, next);
  };
  ok = each_row("cmps", "W", [&](dbf::Table& t) {
    whole(t, "COND");
    for (const std::string& c : export_conditions(t)) whole(t, c);
    words(t, "FINI");
    words(t, "FVAL");
    return ok;
  }) && ok;
  ok = ok && each_row("cmpf", "W", [&](dbf::Table& t) {
    whole(t, "COMP");
    words(t, "FCALC");
    return ok;
  }) && ok;
  ok = ok && each_row("tfl", "W", [&](dbf::Table& t) {
    for (const char* c : {"OPER1", "OPER2", "OPER3", "OPER4", "OPER5", "OPER6", "FILC", "FILV", "FILT", "GR1", "GR2",
                          "GR3", "EXPL1", "EXPL2", "EXPL3", "EXPL4"})
      words(t, c);
    return ok;
  }) && ok;
  for (const char* alias : {"cmps", "cmpf", "tfl"})
    if (dbf::Table* t = open_table(alias)) ok = vd::nl::disk_committed(*t) && ok;
  return ok;
}

// File locks on the three description tables, let go together.
class DescriptionLocks {
 public:
  DescriptionLocks() : open_({"cmpf", "tfl"}, "W") {
    if (!open_.ok()) return;
    for (const char* alias : {"cmps", "cmpf", "tfl"}) {
      select_area(alias);
      if (!H_FILLOCK()) return;
      held_.push_back(alias);
    }
    ok_ = true;
  }
  ~DescriptionLocks() {
    for (const std::string& alias : held_) {
      select_area(alias);
      H_UNLOCK();
    }
  }
  bool ok() const { return ok_; }

 private:
  AliasGuard open_;
  std::vector<std::string> held_;
  bool ok_ = false;
};

}  // namespace

// One update: the column emptied (every record of the kind's table
// journaled) and the row's flag turned, or neither.
bool CMPS_DESCH() {
  dbf::Table* t = open_table("cmps");
  if (!t || t->eof() || t->recno() == 0 || !may_change("E")) return false;
  nl::AreaRestore keep_area;
  const uint32_t recno = t->recno();
  Update update("MODIFICARE");
  select_area("cmps");
  if (!update.ok() || !H_FILLOCK()) return false;
  UnlockGuard unlock;
  LogLock log;
  if (!log.ok() || !H_LOG("<")) return false;
  (void)t->go_to(recno);
  Value open;
  const bool was_open = t->get("DESCH", &open).ok() && open.is_logical() && open.logical();
  const std::string column = "S" + nl::trim(column_text(*t, "COMP"));
  bool ok = !was_open || with_exclusive_table([&](dbf::Table& x) { return empty_column(x, column); });
  select_area("cmps");
  (void)t->go_to(recno);
  if (ok) {
    Value n;
    (void)t->get("NB_UPD", &n);
    ok = vd::nl::disk_ok(t->put("DESCH", Value(!was_open))) &&
         vd::nl::disk_ok(t->put("NB_UPD", Value::num(next_nb_upd(n.is_number() ? xb::to_int(n.n()) : 0)))) &&
         vd::nl::disk_committed(*t);
  }
  update.finish(ok);
  sal::forget_descriptors();
  (void)H_LOG(">");
  return ok;
}

bool in_index_key(const std::string& code) {
  if (sal::CMPS_ISIKEY(code)) return true;
  dbf::Table* x = sal::current_table();
  for (int i = 1; x && i <= x->order_count(); ++i)
    if (sal::CMPS_FLDINCL(nl::upper(x->order_info(i).key), "S" + code)) return true;
  return false;
}

std::string rename_refusal(dbf::Table& t) {
  Value reserved;
  if (t.get("REZ", &reserved).ok() && reserved.is_logical() && reserved.logical())
    return "Cimp rezervat. Codul nu poate fi modificat !";
  if (in_index_key(nl::trim(column_text(t, "COMP")))) return "Cimp referit din expresiile cheilor de index !";
  return "";
}

// One update holds the data copied to the new column, the row's new code
// and every text rewritten; it ends before the old column goes, so that a
// roll-back never meets a table whose columns changed after its images
// were taken.  A rebuild that fails then leaves the old column unused.
bool rename_field(const std::string& new_code_in) {
  dbf::Table* t = open_table("cmps");
  if (!t || t->eof() || t->recno() == 0) return false;
  nl::AreaRestore keep_area;
  const uint32_t recno = t->recno();
  const std::string old_code = nl::trim(column_text(*t, "COMP"));
  const std::string new_code = nl::trim(new_code_in);
  if (!rename_refusal(*t).empty() || new_code.empty() || new_code == old_code) return false;
  Update update("MODIFICARE");
  if (!update.ok()) return false;
  DescriptionLocks locks;
  if (!locks.ok()) return false;
  LogLock log;
  if (!log.ok()) return false;
  select_area("cmps");
  if (VF_CMPS(new_code + std::string(6 - std::min<size_t>(6, new_code.size()), ' '), nullptr, nullptr)) {
    (void)t->go_to(recno);
    H_MESERR("Cod componenta existent !", 0);
    return false;
  }
  (void)t->go_to(recno);
  if (!H_LOG("<", LogKey::kDefault, "Modificare cod cimp (" + old_code + " --> " + new_code + ")")) return false;
  sal::forget_descriptors();
  const std::string type = column_text(*t, "TIP");
  Value w, d;
  (void)t->get("LGE", &w);
  (void)t->get("LGZ", &d);
  const Column moved{new_code, type.empty() ? 'C' : type[0], w.is_number() ? xb::to_int(w.n()) : 0,
                     d.is_number() ? xb::to_int(d.n()) : 0};
  // The data goes to its new column before the old one may go: a step that
  // fails leaves both columns, the data in the one the row names.
  bool ok = CMPS_SALSTR(moved) &&
            with_exclusive_table([&](dbf::Table& x) { return copy_column(x, "S" + old_code, "S" + new_code); });
  select_area("cmps");
  (void)t->go_to(recno);
  ok = ok && vd::nl::disk_ok(t->put("COMP", Value(new_code))) && vd::nl::disk_committed(*t) &&
       rewrite_everywhere(old_code, new_code);
  select_area("cmps");
  (void)t->go_to(recno);
  update.finish(ok);
  if (ok) (void)CMPS_SALSTR();  // the old column goes; left behind, it is only unused
  select_area("cmps");
  (void)t->go_to(recno);
  sal::forget_descriptors();
  (void)H_LOG(">");
  return ok;
}

}  // namespace vd::cmps
