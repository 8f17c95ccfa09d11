// Moving through the records a record window shows, its filter and
// cycling key, the fields copied from one added record to the next, and
// the log entries of views.
#include "framework/data/hlog.h"
#include "platform/xbase/operators.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"
#include "userfiles/record/record_ops.h"

namespace vd::salrec {

namespace {

// The value of the window's filter, NIL when it has none.
xb::Value filter_value(const RecWindow& w) {
  if (w.def.filter_field.empty()) return {};
  return sal::run_formula(sal::compile_formula(w.def.filter_value)).deref();
}

// A record (current in t) passes the window's filter.
bool in_filter(const RecWindow& w, dbf::Table* t, const xb::Value& wanted) {
  if (t->deleted()) return false;
  if (w.def.filter_field.empty() || wanted.is_nil()) return true;
  xb::Value v;
  if (!t->get(sal::CMPS_FLD(w.def.filter_field), &v).ok()) return true;
  // Trailing blanks do not count: the field is padded, the value need not be.
  return xb::ops::compare(v, wanted, true, true) == 0;
}

}  // namespace

void log_view_phase(const char* phase) {
  if (!H_LOGVPSTATE()) return;
  select_kind_area();
  LogLock log;
  if (log.ok()) (void)H_LOG(phase);
  select_kind_area();
}

bool move_in_window(const RecWindow& w, dbf::Table* t, int step) {
  const uint32_t from = t->recno();
  const xb::Value wanted = filter_value(w);
  for (;;) {
    if (!t->skip(step).ok() || t->eof() || t->bof()) break;
    if (in_filter(w, t, wanted)) return true;
  }
  (void)t->go_to(from);
  return false;
}

xb::Value cycling_key(const RecWindow& w) {
  if (nl::trim(w.def.filter).empty()) return {};
  return sal::run_formula(sal::compile_formula(w.def.filter)).deref();
}

void set_filter_value(const RecWindow& w) {
  const sal::Field* f = w.def.filter_field.empty() ? nullptr : sal::field(w.def.filter_field);
  if (!f) return;
  xb::Value v = filter_value(w);
  if ((f->type == 'C' || f->type == 'T') && v.is_string())
    v = xb::Value(xb::text::padr(v.str(), static_cast<size_t>(f->width)));
  sal::set_buffer_value(f->code, v);
}

std::vector<std::pair<std::string, xb::Value>> copied_fields(const RecWindow& w) {
  std::vector<std::pair<std::string, xb::Value>> out;
  for (const sal::Field& f : sal::fields())
    if (f.open && f.rec_flag(w.number) == 'C') out.emplace_back(f.code, sal::buffer_value(f.code));
  return out;
}

bool current_period_refused() {
  const std::optional<sal::Kind> kind = sal::current_kind();
  if (!kind || kind->prefix != "L_") return false;
  const xb::Value period = sal::buffer_value("L_00");
  const std::string current = var_text("PERIOADA");
  if (!period.is_string() || nl::trim(period.str()) != nl::trim(current)) return false;
  H_MESERR("Perioada curenta nu se poate sterge !", 0);
  return true;
}

}  // namespace vd::salrec
