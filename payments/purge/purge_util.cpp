// The purge's record helpers: dates, states and the journaled changes.
#include "framework/commands/htools_dates.h"
#include "framework/data/disk_status.h"
#include "framework/data/journal.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "payments/purge/purge_internal.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"

namespace vd::purge {

using xb::Value;

bool is_before(const Context& c, const xb::Date& d) { return !d.empty() && !c.before.empty() && d < c.before; }

std::string text(dbf::Table* t, const char* field) { return nl::text_of(t, field); }

double number(dbf::Table* t, const char* field) {
  const Value v = nl::field_of(t, field);
  return v.is_number() ? v.n() : 0;
}

xb::Date date(dbf::Table* t, const char* field) {
  const Value v = nl::field_of(t, field);
  return v.is_date() ? v.date() : xb::Date{};
}

bool validated(dbf::Table* t) { return text(t, "STARE").find('V') != std::string::npos; }

double round_to(double v, int decimals) { return xb::round_decimal(v, decimals); }

std::string marked(const std::string& state) {
  if (state.find('X') != std::string::npos) return state;
  std::string s = state;
  const size_t blank = s.find(' ');
  if (blank != std::string::npos) s[blank] = 'X';
  return s;
}

bool erase(dbf::Table* t, const char* alias) {
  if (t->deleted()) return true;
  H_WRITETRANSACTION(alias, t->recno(), "D");
  return t->mark_deleted().ok();
}

bool mark(dbf::Table* t, const char* alias) {
  const std::string state = text(t, "STARE"), now = marked(state);
  if (now == state) return true;
  H_WRITETRANSACTION(alias, t->recno(), "E");
  return t->put("STARE", Value(now)).ok() &&
         (t->field_index("NB_UPD") < 0 || t->put("NB_UPD", Value::num(next_nb_upd(static_cast<int>(number(t, "NB_UPD"))))).ok());
}

std::vector<uint32_t> records_of(dbf::Table* t, int order, const std::string& key) {
  std::vector<uint32_t> out;
  (void)t->set_order(order);
  (void)t->seek(Value(key), true);
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    std::string k;
    if (!t->order_key(order, &k).ok() || k.compare(0, key.size(), key) != 0) break;
    if (!t->deleted()) out.push_back(t->recno());
  }
  return out;
}

namespace {
std::string day(dbf::Table* t, const char* field) { return H_DTOC(date(t, field), "zz/ll/aa"); }
}  // namespace

std::string receipt_text(dbf::Table* t) {
  return text(t, "NRJUR") + "-" + text(t, "NRTRAN") + "-" + day(t, "DATAINT");
}
std::string invoice_text(dbf::Table* t) { return text(t, "NRJUR") + "-" + text(t, "NRFAC") + "-" + day(t, "DATAFAC"); }
std::string line_text(dbf::Table* t) {
  return text(t, "GEST") + " -" + text(t, "NRTRAN") + "-" + xb::text::trim(text(t, "CODMAT"));
}
std::string cash_text(dbf::Table* t) { return text(t, "NRJUR") + "-" + text(t, "NRFILA") + "-" + day(t, "DATA"); }

}  // namespace vd::purge
