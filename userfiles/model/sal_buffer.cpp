// The record buffer: one variable per field code of the current kind plus
// the record's update counter, filled from and written to the current
// record of the kind's table.
#include <chrono>
#include <thread>

#include "framework/data/disk_status.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib_util.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_internal.h"

namespace vd::sal {

using xb::Value;

namespace detail {

// When set, the hook runs between a record's copy and the counter check in SAL_READ. It is empty
// unless something assigns it.
std::function<void()>& between_reads() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace detail

namespace {

// A record rewritten by another station while it is copied is read again,
// a few times at most: a station that keeps rewriting it must not hold
// this one in the loop.
constexpr int kReadTries = 8;
// The pause comes only before a retry, so eight tries wait at most seven pauses, about 70 ms.
constexpr auto kReadPause = std::chrono::milliseconds(10);
constexpr const char* kReadRefused = "Modificari de alt utilizator. CITIRE ABANDONATA !";

// create_buffer makes these private only when no variable of that name is visible yet.
const char* const kOperationVars[] = {"SAL_NB_UPD", "SECT_NB_UPD", "SECT_DENUM", "GETN_SECT", "PER_NB_UPD",
                                      "GETN_PER"};

void missing(const Field& f) { H_MESERR("Cimpul " + f.trimmed_code() + " lipseste din fisier !", 0); }

int stored_counter(dbf::Table& t) {
  Value v;
  // A table without a numeric NB_UPD reads as counter 0, so SAL_READ's check always compares 0
  // with 0 and passes on the first try.
  if (!t.get("NB_UPD", &v).ok() || !v.is_number()) return 0;
  return xb::to_int(v.n());
}

// One copy of the record into the buffer; the counter it was taken with.
int copy_record(dbf::Table& t, uint32_t recno, bool warn) {
  (void)t.go_to(recno);  // read afresh from the file
  const int counter = stored_counter(t);
  // The counter is stored first, so SAL_WRITE later increments the value this copy was made from.
  nl::rt().assign("SAL_NB_UPD", Value::num(counter));
  for (const Field& f : fields()) {
    if (!f.open) continue;
    if (f.table_pos == 0) {
      // The absent-field message is given only on the first try, so retries do not repeat it.
      if (warn) missing(f);
      continue;
    }
    Value v;
    // A failed read leaves the variable with its earlier value.
    if (t.get(f.table_pos - 1, &v).ok()) nl::rt().assign(f.trimmed_code(), std::move(v));
  }
  return counter;
}

bool write_fields(dbf::Table& t) {
  for (const Field& f : fields()) {
    if (!f.open) continue;
    const Value* v = nl::rt().var(f.trimmed_code());
    // A NIL or absent variable leaves the table's value untouched, so fields a script never set
    // keep their stored contents.
    if (!v || v->deref().is_nil()) continue;
    if (f.table_pos == 0) {
      missing(f);
      continue;
    }
    // An unchanged memo text is not put again.
    if (f.type == 'M') {
      Value stored;
      if (t.get(f.table_pos - 1, &stored).ok() && stored.is_string() && v->deref().is_string() &&
          stored.str() == v->deref().str())
        continue;
    }
    // The first failed put stops the loop, so the fields after it are not written.
    if (!vd::nl::disk_ok(t.put(f.table_pos - 1, v->deref()))) return false;
  }
  return true;
}

}  // namespace

Value empty_value(const Field& f) {
  switch (f.type) {
    case 'N': return Value::num(0, f.width, f.decimals);
    case 'D': return Value(xb::Date{});
    case 'M': return Value(std::string());
    // C, T, F and any other type get blanks of the width; a negative width gives "".
    default: return Value(std::string(static_cast<size_t>(std::max(f.width, 0)), ' '));
  }
}

void create_buffer() {
  xb::Runtime& rt = nl::rt();
  // Every field, closed ones included, is reset to NIL.
  for (const Field& f : fields()) rt.assign(f.trimmed_code(), Value());
  for (const char* name : kOperationVars)
    if (!rt.var(name)) rt.make_private(name);
}

void SAL_INIT() {
  for (const Field& f : fields()) nl::rt().assign(f.trimmed_code(), empty_value(f));
  nl::rt().assign("SAL_NB_UPD", Value::num(0));
  (void)nl::call_named("ART_INIT", {});
}

bool SAL_READ() {
  dbf::Table* t = current_table();
  if (!t) return false;
  // The record number is taken once, so every try rereads the same record even if the copy moves
  // the table.
  const uint32_t recno = t->recno();
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kReadPause);
    const int counter = copy_record(*t, recno, attempt == 0);
    if (detail::between_reads()) detail::between_reads()();
    (void)t->go_to(recno);
    // An unchanged counter means no other station rewrote the record during the copy. A copy taken
    // at 41 that finds 42 is discarded and read again.
    if (stored_counter(*t) == counter) return true;
  }
  H_MESERR(kReadRefused, 0);
  return false;
}

bool SAL_WRITE() {
  dbf::Table* t = current_table();
  if (!t) return false;
  const Value* current = nl::rt().var("SAL_NB_UPD");
  const int before = current && current->deref().is_number() ? xb::to_int(current->deref().n()) : 0;
  // The counter wraps below 1000: 999 becomes 0, and an absent or non-numeric SAL_NB_UPD gives 1.
  const int counter = (before + 1) % 1000;
  const bool written = nl::write_or_restore(t, [&] {
    // NB_UPD is written only when the table has that column.
    if (t->field_index("NB_UPD") >= 0 && !vd::nl::disk_ok(t->put("NB_UPD", Value::num(counter)))) return false;
    return write_fields(*t);
  });
  // The buffer's counter moves only after a successful write, so a failed write can be tried again
  // from the same base.
  if (written) nl::rt().assign("SAL_NB_UPD", Value::num(counter));
  return written;
}

Value buffer_value(std::string_view code) {
  // Codes are trimmed, so "X2B1  " and "X2B1" name the same variable.
  const Value* v = nl::rt().var(nl::trim(code));
  return v ? v->deref() : Value();
}

void set_buffer_value(std::string_view code, Value v) { nl::rt().assign(nl::trim(code), std::move(v)); }

std::string transaction_name() { return "JUR_" + nl::var_text("H_APPLCODE"); }

// Either case counts: "E1" and "e1" are export kinds; an empty prefix is not.
bool export_kind(std::string_view prefix) { return !prefix.empty() && (prefix[0] == 'E' || prefix[0] == 'e'); }

void mark_derived(std::string_view prefix) {
  gate::mark_unjournaled(nl::lower(nl::trim(prefix)), "a run empties the file and fills it again from the others");
}

std::string VER_SALLIB() { return "3.1"; }

}  // namespace vd::sal
