// Outside tables from formulas: read a record into the caller's names,
// write or append one from the caller's formulas, test, delete, and copy
// the current user file's records out.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "userfiles/library/library.h"
#include "userfiles/library/library_script.h"
#include "userfiles/model/sal.h"

namespace vd::lib {

namespace {

using xb::Args;

std::string list_message(const std::string& fn) { return "lista de parametri incorecta pentru functia " + fn + "() !"; }

// A name of the caller's side: its variable (a field variable), else a
// field of the current table, written in an update (the caller's when one
// is open) and told when the disk refused it.
void assign_target(const std::string& name, const Value& v) {
  if (name.empty()) return;
  dbf::Table* t = nl::areas().table();
  if (!nl::rt().var(name) && t && t->field_index(name) >= 0) {
    const std::string journal = sal::transaction_name();
    Update update("MODIFICARE", journal.c_str());
    if (update.ok()) update.finish(vd::nl::disk_ok(t->put(name, v)));
    return;
  }
  nl::rt().assign(name, v);
}

// Every target a field of the outside table, checked before anything is
// written, so that no half-filled record stays behind.
void check_targets(int entry, dbf::Table& t, const std::vector<Pair>& list) {
  for (const Pair& p : list)
    if (t.field_index(p.target) < 0) fail("Cimpul " + p.target + " nu exista in fisierul " + outside_name(entry));
}

// The caller-side formulas' values into the outside record.
// false when the disk refused a value (told).
bool fill_outside(dbf::Table& t, const std::vector<Pair>& list) {
  for (const Pair& p : list)
    if (!vd::nl::disk_ok(t.put(p.target, nl::rt().eval(p.formula).deref()))) return false;
  return true;
}

// Locks for a write on a table this station may share with others.
bool lock_record(int entry, dbf::Table& t) {
  if (t.exclusive()) return true;
  const nl::AreaRestore keep;
  (void)nl::areas().select(entry);
  return H_RECLOCK();
}

Value ext_cit(Args& a) {
  const int entry = outside_entry(a[1]);
  refuse_password_read(entry);
  outside_open(entry, false);
  const std::string text = key_text(a[2], "ext_cit");
  size_t next = 0;
  const std::vector<Pair> list =
      pairs_at(a.all(), 3, list_message("ext_cit"), &next, /*name_optional=*/true);
  (void)find(entry, search_of(entry, text));
  Value last;
  for (const Pair& p : list) {
    last = eval_in(entry, p.formula);
    assign_target(p.target, last);
  }
  return last;
}

// Inside the update journaled<> opened, the journal taken before the
// record lock; the guard's unlock lets nothing go before the update ends
// (the engine holds the lock until the journal is erased).
Value ext_scr(Args& a) {
  const int entry = outside_entry(a[1]);
  refuse_system_write(entry);
  dbf::Table& t = outside_open(entry, true);
  const std::string text = key_text(a[2], "ext_scr");
  size_t next = 0;
  const std::vector<Pair> list = pairs_at(a.all(), 3, list_message("ext_scr"), &next);
  check_targets(entry, t, list);
  if (!find(entry, search_of(entry, text))) return Value(false);
  if (!lock_record(entry, t)) return Value(false);
  const UnlockGuard unlock(entry);
  return Value(fill_outside(t, list));
}

Value ext_exista(Args& a) {
  const int entry = outside_entry(a[1]);
  outside_open(entry, false);
  const std::string text = key_text(a[2], "ext_exista");
  return Value(find(entry, search_of(entry, text)));
}

Value ext_adauga(Args& a) {
  const int entry = outside_entry(a[1]);
  refuse_system_write(entry);
  dbf::Table& t = outside_open(entry, true);
  size_t next = 0;
  const std::vector<Pair> list = pairs_at(a.all(), 2, list_message("ext_adauga"), &next);
  check_targets(entry, t, list);
  {
    const nl::AreaRestore keep;
    (void)nl::areas().select(entry);
    if (!H_ADDREC()) return Value(false);
  }
  const UnlockGuard unlock(entry);
  return Value(fill_outside(t, list));
}

// Every record found by the search, marked deleted (the table is locked
// whole when shared).
bool delete_matching(int entry, dbf::Table& t, const Search& s) {
  bool any = false;
  if (!find(entry, s)) return false;
  if (s.condition) {
    for (dbf::Status st = t.go_top(); st.ok() && !t.eof(); st = t.skip(1))
      if (matches(entry, s)) any = vd::nl::disk_ok(t.mark_deleted()) || any;
    return any;
  }
  const int order = t.order();
  (void)t.set_order(1);
  for (; !t.eof() && (t.deleted() || matches(entry, s)); vd::nl::disk_ok(t.skip(1)))
    if (!t.deleted()) any = vd::nl::disk_ok(t.mark_deleted()) || any;
  (void)t.set_order(order);
  return any;
}

Value ext_stergere(Args& a) {
  const int entry = outside_entry(a[1]);
  refuse_system_write(entry);
  dbf::Table& t = outside_open(entry, true);
  const std::string text = a.has(2) ? key_text(a[2], "ext_stergere") : std::string();
  const nl::AreaRestore keep;
  (void)nl::areas().select(entry);
  const UnlockGuard unlock(entry);
  if (text.empty()) {
    if (t.exclusive()) return Value(empty_records(t));
    if (!H_FILLOCK()) return Value(false);
    bool any = false;
    for (dbf::Status st = t.go_top(); st.ok() && !t.eof(); st = t.skip(1))
      if (!t.deleted()) any = vd::nl::disk_ok(t.mark_deleted()) || any;
    return Value(any);
  }
  const Search s = search_of(entry, text);
  if (!t.exclusive() && !H_FILLOCK()) return Value(false);
  return Value(delete_matching(entry, t, s));
}

// Whether the flag argument asks for the table to be emptied first.
bool empty_first(const Value& v, bool def) {
  if (v.is_nil()) return def;
  if (v.is_logical()) return v.logical();
  return v.is_number() && v.n() == 1;
}

// false when the disk refused (told).
bool empty_outside(int entry, dbf::Table& t) {
  const nl::AreaRestore keep;
  (void)nl::areas().select(entry);
  if (t.exclusive()) return empty_records(t);
  if (!H_FILLOCK()) return true;
  const bool emptied = empty_records(t);
  (void)H_UNLOCK();
  return emptied;
}

// Each record appended is unlocked as the next is added; inside the
// update journaled<> opened those unlocks take effect only once the
// journal is erased, so no other station writes a copied record the
// update's roll-back could still take back.
Value ext_copiere(Args& a) {
  const int entry = outside_entry(a[1]);
  refuse_system_write(entry);
  dbf::Table& out = outside_open(entry, true);
  if (!a[2].is_string() || (!nl::trim(a[2].str()).empty() && nl::rt().check(a[2].str())))
    fail("parametru conditie din ext_copiere() !");
  const std::string condition = a[2].str();
  size_t next = 0;
  const std::vector<Pair> list = pairs_at(a.all(), 3, list_message("ext_copiere"), &next);
  check_targets(entry, out, list);
  dbf::Table& t = current_or_end();
  if (empty_first(a[next], false) && !empty_outside(entry, out)) return Value(false);
  const KeepBuffer buffer;
  const nl::KeepOrder keep(&t);
  const nl::AreaRestore area;
  for (dbf::Status st = t.go_top(); st.ok() && !t.eof(); st = t.skip(1)) {
    (void)nl::areas().select(sal::X_FIL());
    if (t.deleted() || !sal::SAL_READ() || !holds(run_code_formula(condition))) continue;
    (void)nl::areas().select(entry);
    if (!H_ADDREC()) break;
    for (const Pair& p : list) {
      (void)nl::areas().select(sal::X_FIL());
      const Value v = run_code_formula(p.formula);
      if (!vd::nl::disk_ok(out.put(p.target, v))) {
        (void)nl::areas().select(entry);  // the outside table's record, not the current file's
        (void)H_UNLOCK();
        return Value(false);
      }
    }
    (void)nl::areas().select(entry);
    (void)H_UNLOCK();
  }
  return Value(true);
}

const xb::FunctionEntry kFunctions[] = {
    {"EXT_CIT", ext_cit},
    {"EXT_SCR", journaled<ext_scr, Writes::kOutsideTable>},
    {"EXT_EXISTA", ext_exista},
    {"EXT_ADAUGA", journaled<ext_adauga, Writes::kOutsideTable>},
    {"EXT_STERGERE", journaled<ext_stergere, Writes::kOutsideTable>},
    {"EXT_COPIERE", journaled<ext_copiere, Writes::kOutsideTable>},
};

}  // namespace

XB_REGISTRATION void register_ext_tables(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd::lib
