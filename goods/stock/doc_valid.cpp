/*
 * Helpers that the validation runs share. Script variables are read through deref and give NIL, ""
 * or 0 when a variable is absent or of another type. The posting hooks call a script function by
 * name only when it is registered, and otherwise let the run go on. lock_alias and unlock_alias
 * work as a pair: the flag lock_alias sets says whether this run took the lock, and unlock_alias
 * releases the lock only then, so a lock held by an outer update is left alone.
 */
#include "goods/stock/doc_valid.h"

#include <cmath>
#include <ctime>

#include "framework/data/netlib.h"
#include "framework/session/batch.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::docvalid {

using namespace ref::detail;
using xb::Value;

void set_var(const std::string& name, Value v) {
  if (Value* cell = rt().var(name)) *cell = std::move(v);
  else make_private(name, std::move(v));
}

Value get_var(const std::string& name) {
  const Value* v = rt().var(name);
  return v ? v->deref() : Value();
}

std::string var_text(const std::string& name) {
  Value v = get_var(name);
  return v.is_string() ? v.str() : std::string();
}

double var_number(const std::string& name) {
  Value v = get_var(name);
  return v.is_number() ? v.n() : 0;
}

double round_to(double v, int n) {
  const double f = std::pow(10.0, n);
  // The 1e-9 nudge keeps halves that binary cannot hold exactly from falling short. 2.675 * 100 is
  // held as 267.4999..., the nudge lifts it past .5, so round_to(2.675, 2) gives 2.68. Negatives
  // are nudged down the same way.
  return std::round(v * f + (v >= 0 ? 1e-9 : -1e-9)) / f;
}

double fnum(dbf::Table* t, const char* field) {
  Value v = field_of(t, field);
  return v.is_number() ? v.n() : 0;
}

xb::Date fdate(dbf::Table* t, const char* field) {
  Value v = field_of(t, field);
  return v.is_date() ? v.date() : xb::Date{};
}

Value by_ref(Value v) { return Value(std::make_shared<Value>(std::move(v))); }

std::string ref_text(const Value& v) { return v.deref().is_string() ? v.deref().str() : std::string(); }

void posting_line(const std::string& line) {
  if (batch_mode()) {
    (void)H_MESBAT(line);
    return;
  }
  // Both branches drop the first four characters, so "*** text" is shown as "text".
  if (line.rfind("***", 0) == 0) H_MESERR(line.substr(4), 0);
  else H_MESWAR(line.substr(4), 3);
}

bool posting_filter(const char* fn, const char* mode) {
  if (!registered(fn)) return true;
  const Value v = call_named(fn, {Value(mode)}).deref();
  // A function that returns something other than a logical also lets the document pass.
  return !v.is_logical() || v.logical();
}

void posting_progress(dbf::Table* t, const char* type, const char* number, const char* date) {
  if (!registered("CEXP_MONITOR")) return;
  const Value doc = Value::array({field_of(t, "NRJUR"), field_of(t, type), field_of(t, number), field_of(t, date)});
  (void)call_named("CEXP_MONITOR", {Value("-"), doc});
}

bool lock_alias(const char* alias, bool* locked) {
  dbf::Table* t = table_of(alias);
  // *locked is left untouched on this path, so callers must start it as false.
  if (!t || t->table_locked()) return true;
  if (!select_alias(alias) || !H_FILLOCK()) return false;
  *locked = true;
  return true;
}

void unlock_alias(const char* alias, bool locked) {
  dbf::Table* t = table_of(alias);
  if (!locked || !t || !select_alias(alias)) return;
  // The update it ends has committed every table already (the journal's
  // end or its roll-back): a commit here would only sync again, and a
  // refusal of that sync would tell of a failure after the update stood.
  H_UNLOCK();
}

std::string update_id(char letter, const std::string& journal, const std::string& number) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y.%m.%d-%H:%M:%S", &tm);
  // The station code is the first two characters of H_STATID, padded with blanks to two.
  return std::string(1, letter) + "     -" + stamp + "-" + padr(H_STATID().substr(0, 2), 2) + "-" + journal + "-" +
         number + "-";
}

std::string log_text(const std::string& state, bool queried) {
  std::string text;
  const std::string s = xb::text::trim(state);
  // 'C' is tested before 'V', so a state "VC" logs "Calcul".
  if (s.empty()) text = "Anulare";
  else if (s.find('C') != std::string::npos) text = "Calcul";
  else text = std::string("Validare ") + (s.find('V') != std::string::npos ? "finala" : "proforma");
  if (queried) text += " -cu consultare stare pe ANAF";
  return text;
}

}  // namespace vd::docvalid
