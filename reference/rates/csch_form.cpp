// The rate forms (operation, revaluation and the delete variant with both
// rates), the plausibility test of a typed rate, and the edit and the
// repeated add whose saves follow the form without a question.
#include <cmath>

#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/hlog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/data/recbuf.h"
#include "framework/data/update.h"
#include "platform/dbf/workareas.h"
#include "reference/rates/csch.h"
#include "reference/rates/csch_internal.h"
#include "reference/dict/dict.h"
#include "reference/pattern/refconfig.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"

namespace vd::csch {

namespace {

using ref::Editable;
using ref::FormItem;
using ref::RefTable;
using xb::Value;
namespace detail = ref::detail;

xb::Runtime& rt() { return xb::Runtime::current(); }

xb::Date buffer_date(const RefTable& t) {
  Value v = detail::buffer(t, "DATAC");
  // An empty date when the buffer's DATAC is not a date.
  return v.is_date() ? v.date() : xb::Date{};
}

// The last rate refused as implausible: typed again, it is accepted.
double& refused_rate() {
  // -1 means no rate is held. Rates are never negative (see plausible), so -1 can never equal a
  // typed rate.
  static double r = -1;
  return r;
}

// The last non-zero rate of the kind strictly before the form's date; the
// table is left on the row it stood on (the one being edited).
double previous_rate(const RefTable& t, Kind kind) {
  xb::Date day = buffer_date(t);
  dbf::Table* tb = detail::table_of(t.alias);
  // Returns 0 with no date or table, which plausible treats as "no previous rate".
  if (day.empty() || !tb) return 0;
  const uint32_t here = tb->recno();
  std::string currency = detail::buffer_text(t, "MONEDA");
  xb::Date before{day.jd - 1};
  double r = kind == Kind::kOperation ? VF_CSCHD(currency, before) : VF_CSCHREV(currency, before);
  (void)tb->go_to(here);
  return r;
}

bool plausible(double rate, Kind kind) {
  if (rate < 0) return H_VALID(false, "Curs negativ !");
  const RefTable* t = table();
  double previous = t ? previous_rate(*t, kind) : 0;
  // A rate is accepted when it is 0, when there is no previous rate, when it is within 10% of
  // itself, or when it repeats the rate just refused. For a previous rate of 4.90, 5.00 passes
  // (0.10 < 0.50), but 6.00 is refused (1.10 >= 0.60) until it is typed again.
  if (rate == 0 || previous == 0 || std::fabs(rate - previous) < 0.10 * rate || refused_rate() == rate) {
    refused_rate() = -1;
    return true;
  }
  refused_rate() = rate;
  return H_VALID(false, "Curs actual difera semnificativ de cursul precedent");
}

// The currency and date typed name a rate already kept.
bool pair_exists(const RefTable& t) {
  // With no date or a blank currency there is nothing to compare yet, so no clash is reported.
  if (buffer_date(t).empty() || detail::rtrim(detail::buffer_text(t, "MONEDA")).empty()) return false;
  return ref::ref_vf(t, detail::buffer_key(t));
}

bool currency_known(const std::string& code) {
  if (code.find_first_not_of(' ') == std::string::npos) return H_VALID(false, "Moneda vida !");
  if (!H_VALID(VF_DICT("Moneda      " + code), "Moneda INEXISTENTA in DICTIONAR !")) return false;
  const RefTable* t = table();
  // Both the currency check and the date check look for an existing pair, so a duplicate is caught
  // whichever of the two is typed last.
  return H_VALID(!t || !pair_exists(*t), "Curs de schimb EXISTENT !");
}

bool date_free(const Value& v) {
  if (!v.is_date() || v.date().empty()) return H_VALID(false, "Data incorecta !");
  const RefTable* t = table();
  return H_VALID(!t || !pair_exists(*t), "Curs de schimb EXISTENT !");
}

Value check(std::function<bool(const Value&)> fn) {
  // A valid block that hands its first argument, or nil, to the predicate.
  return native_block([fn](xb::Runtime&, std::span<Value> a) { return Value(fn(a.empty() ? Value() : a[0])); });
}

FormItem item(int row, int col, std::string label, std::string field = "", std::string picture = "",
              Editable e = Editable::kNever, Value valid = {}, Value f1 = {}) {
  FormItem f = ref::form_item(row, col, std::move(label), std::move(field), std::move(picture), e, std::move(valid));
  f.f1 = std::move(f1);
  return f;
}

constexpr const char* kRatePicture = "99999.999999";

std::vector<FormItem> form_items(Kind kind, bool deleting) {
  std::vector<FormItem> items{
      item(0, 2, "Data:", "DATAC", "", Editable::kAddOnly, check(date_free)),
      item(2, 2, "1", "MONEDA", "@!", Editable::kAddOnly,
           check([](const Value& v) { return currency_known(v.is_string() ? v.str() : ""); }), currency_help())};
  // The delete form shows the operation rate as the main rate, with the revaluation rate read-only
  // beside it.
  const Kind shown = deleting ? Kind::kOperation : kind;
  items.push_back(item(2, 10, "=", rate_field(shown), kRatePicture, Editable::kAlways,
                       check([shown](const Value& v) { return plausible(v.is_number() ? v.n() : 0, shown); })));
  items.push_back(item(2, 25, "LEI"));
  if (deleting) {
    items.push_back(item(2, 29, "/", "CURSREV", "@Z " + std::string(kRatePicture), Editable::kNever));
    items.push_back(item(2, 44, "LEI"));
  } else {
    // Only the add and edit forms show the note on which bank day's rate is written.
    items.push_back(item(4, 2, kind == Kind::kOperation ? "Se inscrie cursul de schimb din ziua bancara precedenta"
                                                        : "Se inscrie cursul de schimb din ziua bancara respectiva"));
  }
  return items;
}

// The table as one form shows it; kept while the form lives (its checks
// refer to it).
const RefTable& variant(Kind kind, bool deleting) {
  // There is one static slot per form: 0 for operation, 1 for revaluation, 2 for delete. Each call
  // copies table() into its slot again, so a reference returned earlier sees the new contents when
  // the same slot is requested later.
  static RefTable kept[3];
  RefTable& v = kept[deleting ? 2 : kind == Kind::kOperation ? 0 : 1];
  v = *table();
  v.gets = nullptr;
  v.form = form_items(kind, deleting);
  v.entity = deleting ? "CURS DE SCHIMB" : kind == Kind::kOperation ? "CURS DE SCHIMB OPERATIE"
                                                                     : "CURS DE SCHIMB REEVALUARE";
  v.form_rows = deleting ? 7 : 9;
  v.form_cols = 65;
  return v;
}

// --- The operations -------------------------------------------------------------

// One record operation's variables and its place on the operation stack.
class Scope {
 public:
  // The members are built in declaration order. The private scope comes first, so X_OPER, one
  // empty buffer variable per field and CSCH_CS all belong to it. op_ precedes guard_, which is
  // built from it.
  Scope(const RefTable& t, const std::string& letter) : scope_(rt()), op_{&t, letter, "", false, {}}, guard_(op_) {
    detail::make_private("X_OPER", Value(letter));
    if (dbf::Table* tb = detail::table_of(t.alias))
      for (const dbf::Field& f : tb->fields()) detail::make_private(buffer_name(t.alias, f.name), Value());
    detail::make_private("CSCH_CS", Value());
  }
  ref::Operation& op() { return op_; }

 private:
  xb::Runtime::PrivateScope scope_;
  ref::Operation op_;
  detail::OperationGuard guard_;
};

bool read_form(const Window& form) {
  H_BEGWINDOW(form);
  Value r = H_READ(form).deref();
  H_ENDWINDOW(form);
  return r.is_logical() && r.logical();
}

// Each save is one journaled update, begun before the locks and ended,
// on disk, before they go; a refused write rolls it back.
bool release(dbf::Table* tb, Update& update, bool done) {
  (void)detail::select_alias("csch");
  // The update finishes successfully only when the table committed to disk and the caller's step
  // succeeded. It is finished before the lock is released, and the return reports the commit
  // alone.
  const bool committed = vd::nl::disk_committed(*tb);
  update.finish(committed && done);
  (void)detail::select_alias("csch");
  H_UNLOCK();
  return committed;
}

// The buffer written to the record between the log's marks; false when
// the log or the write refused it.
bool logged_write(const RefTable& t, dbf::Table* tb, uint32_t recno) {
  LogLock log;
  if (!log.ok()) return false;
  (void)detail::select_alias(t.alias);
  (void)tb->go_to(recno);
  // The write is skipped when the opening mark fails. The closing mark is written before `written`
  // is tested, so it is attempted whether or not the write succeeded.
  const bool written = H_LOG("<") && ref::ref_write(t);
  return H_LOG(">") && written;
}

void save_edit(const RefTable& t, uint32_t recno) {
  dbf::Table* tb = detail::table_of(t.alias);
  Update update("MODIFICARE");
  // A failure to start the update, select the area, reach the record or lock it returns without
  // saving or any message.
  if (!update.ok() || !detail::select_alias(t.alias) || !tb->go_to(recno).ok() || !H_RECLOCK()) return;
  (void)tb->go_to(recno);
  // The counter protects against concurrent edits. The record must not be deleted, and its NB_UPD
  // must still equal the value read into the buffer. The counter is advanced before the write.
  const bool same = !tb->deleted() && detail::nb_upd_of(tb) == detail::buffer_int(t, "NB_UPD");
  bool written = true;
  if (same) {
    detail::set_buffer(t, "NB_UPD", Value::num(next_nb_upd(detail::buffer_int(t, "NB_UPD"))));
    written = logged_write(t, tb, recno);
  }
  (void)release(tb, update, written);
  if (!same) detail::refuse("Modificari de alt utilizator. MODIFICARE ABANDONATA !");
}

// An append that is not written goes back with the update: no blank row
// stays.
bool save_add(const RefTable& t) {
  dbf::Table* tb = detail::table_of(t.alias);
  Update update;
  if (!update.ok() || !detail::select_alias(t.alias) || !H_ADDREC()) return false;
  const uint32_t recno = tb->recno();
  // The key is checked again after the append, since another user may have stored the same pair
  // after the form's check. A clash or a refused write takes the appended row back.
  const bool clash = ref::ref_vf(t, detail::buffer_key(t));
  bool written = !clash && logged_write(t, tb, recno);
  (void)detail::select_alias(t.alias);
  (void)tb->go_to(recno);
  if (!written) update.take_back(*tb, recno);
  written = release(tb, update, written) && written;
  (void)tb->go_to(recno);
  if (clash) detail::refuse("Modificari de alt utilizator. ADAUGARE ABANDONATA !");
  // A successful add records its row, so the menu action refreshes the browse onto it.
  if (written) detail::set_last_added(t, recno);
  return written;
}

const RefTable* begin() {
  const RefTable* t = table();
  // Null unless the table is configured, open and selected.
  return t && detail::table_of(t->alias) && detail::select_alias(t->alias) ? t : nullptr;
}

}  // namespace

Window gets(ref::Operation& op, Kind kind) {
  ref::Operation shown = op;
  // The operation is copied with its table swapped for the form variant, and a "D" operation gets
  // the delete form.
  shown.table = &variant(kind, op.op == "D");
  return ref::ref_gets(shown);
}

xb::Date current_date() {
  // The date comes from the DATACURENTA variable when it holds a non-empty date, otherwise from
  // the system clock.
  const Value* v = rt().var("DATACURENTA");
  if (v && v->deref().is_date() && !v->deref().date().empty()) return v->deref().date();
  xb::Date d;
  std::string time;
  H_DATETIME(d, time);
  return d;
}

bool edit(Kind kind) {
  const RefTable* t = begin();
  if (!t) return false;
  Scope s(*t, "E");
  // A refused access, no current record, or end of file all return true. Only a missing table
  // gives false.
  if (!X_ACCESTEST("E")) return true;
  dbf::Table* tb = detail::table_of(t->alias);
  const uint32_t recno = tb->recno();
  if (recno == 0 || tb->eof()) return true;
  ref::ref_read(*t);
  // Clears any earlier refusal, so a repeated implausible rate must be refused once in this form
  // before it is accepted.
  refused_rate() = -1;
  Window form = gets(s.op(), kind);
  if (read_form(form)) save_edit(*t, recno);
  else (void)tb->go_to(recno);
  return true;
}

bool add(Kind kind) {
  const RefTable* t = begin();
  if (!t) return false;
  dbf::Table* tb = detail::table_of(t->alias);
  // The table's filter is lifted while adding and restored afterwards; an empty filter stays off.
  const std::string filter = tb->filter_text();
  (void)tb->set_filter(std::string());
  {
    Scope s(*t, "A");
    xb::Date day = current_date();
    // The form repeats until it is cancelled, and each new form starts with the date typed last. A
    // failed save does not end the loop.
    for (bool allowed = X_ACCESTEST("A"); allowed;) {
      ref::ref_init(*t);
      detail::set_buffer(*t, "DATAC", Value(day));
      refused_rate() = -1;
      Window form = gets(s.op(), kind);
      if (!read_form(form)) break;
      day = buffer_date(*t);
      save_add(*t);
    }
  }
  if (!filter.empty()) (void)tb->set_filter(filter);
  return true;
}

}  // namespace vd::csch
