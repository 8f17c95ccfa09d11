// Sums and lookups in other user files, and the key tests of formulas:
// whether a key is taken by another record, and the keyed existence test
// with a check of the record found.
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "userfiles/library/library.h"
#include "userfiles/library/library_script.h"
#include "userfiles/model/sal.h"

namespace vd::lib {

namespace {

using xb::Args;

// The open table of another kind, current for the scope with its area
// selected; the caller's kind, area, order and record come back.
class OtherKind {
 public:
  // error receives prefix + "- fisier absent" / "- fisier nedeschis".
  OtherKind(const std::string& prefix, std::string& error) {
    const int position = sal::SAL_FINDEX(prefix);
    if (position == 0 || catalog_entry(nl::lower(prefix)) == 0) {
      error = prefix + "- fisier absent";
      return;
    }
    const int area = sal::X_SETFIS(position);
    t_ = area > 0 ? nl::areas().table(area) : nullptr;
    if (!t_) {
      error = prefix + "- fisier nedeschis";
      return;
    }
    (void)nl::areas().select(area);
    order_ = t_->order();
    recno_ = t_->recno();
  }
  ~OtherKind() {
    if (!t_) return;
    (void)t_->set_order(order_);
    (void)t_->go_to(recno_);
  }
  OtherKind(const OtherKind&) = delete;
  OtherKind& operator=(const OtherKind&) = delete;

  dbf::Table* table() const { return t_; }
  // A formula over the kind's field codes, over its table fields.
  static std::string over_table(const Value& v) {
    return v.is_string() ? sal::CMPS_EXPR(v.str(), sal::Rule::kTableField) : std::string();
  }

 private:
  nl::AreaRestore area_;
  sal::KeepXFile kind_;
  dbf::Table* t_ = nullptr;
  int order_ = 0;
  uint32_t recno_ = 0;
};

bool meets(const std::string& condition) { return nl::trim(condition).empty() || holds(nl::rt().eval(condition)); }

Value cimp_total(Args& a) {
  std::string error;
  const OtherKind other(nl::upper(nl::trim(a.str(1, ""))), error);
  if (!other.table()) {
    a.set_ref(4, Value(error));
    return Value::num(0);
  }
  const std::string condition = OtherKind::over_table(a[2]);
  const std::string amount = OtherKind::over_table(a[3]);
  dbf::Table& t = *other.table();
  double sum = 0;
  for (dbf::Status s = t.go_top(); s.ok() && !t.eof(); s = t.skip(1)) {
    if (t.deleted() || !meets(condition)) continue;
    const Value v = nl::rt().eval(amount).deref();
    if (v.is_number()) sum += v.n();
  }
  return Value::num(sum);
}

Value cimp_cit(Args& a) {
  std::string error;
  const OtherKind other(nl::upper(nl::trim(a.str(1, ""))), error);
  if (!other.table()) {
    a.set_ref(4, Value(error));
    return Value();
  }
  refuse_password_read(nl::areas().current());
  const std::string condition = OtherKind::over_table(a[2]);
  const std::string formula = OtherKind::over_table(a[3]);
  dbf::Table& t = *other.table();
  if (t.order_count() > 0) (void)t.set_order(1);
  dbf::Status s = t.go_top();
  for (; s.ok() && !t.eof(); s = t.skip(1))
    if (!t.deleted() && meets(condition)) break;
  if (t.eof()) a.set_ref(4, Value("Eroare, valoare negasita"));
  return nl::rt().eval(formula).deref();
}

// Whether a record other than the current one (any record when adding)
// has the key in that order.
bool key_taken(dbf::Table& t, int area, const Value& key, int order, bool adding) {
  const nl::KeepOrder keep(&t);
  const uint32_t current = t.recno();
  if (order < 1 || order > t.order_count() || !t.set_order(order).ok()) return false;
  if (!t.seek(key, false).ok() || !t.found()) return false;
  const std::string expr = t.order_info(order).key;
  for (; !t.eof(); vd::nl::disk_ok(t.skip(1))) {
    if (!key_matches(eval_in(area, expr), key)) return false;
    if (!t.deleted() && (adding || t.recno() != current)) return true;
  }
  return false;
}

Value sal_chdubla(Args& a) {
  const std::string alias = nl::trim(a.str(3, ""));
  const int area = alias.empty() ? nl::areas().current() : nl::areas().area_of(alias);
  dbf::Table* t = area > 0 ? nl::areas().table(area) : nullptr;
  if (!t) return Value(false);
  const std::string op = a.has(4) ? a.str(4, "") : nl::var_text("X_OPER");
  const nl::AreaRestore keep;
  (void)nl::areas().select(area);
  return Value(key_taken(*t, area, a[1], a.int_num(2, 1), nl::trim(op) == "A"));
}

Value sal_vfcode(Args& a) {
  Value check;
  if (a.has(2)) {
    if (!a[2].is_string() || (!nl::trim(a[2].str()).empty() && nl::rt().check(a[2].str())))
      fail("sintaxa eronata in parametrul 'Verificare articol gasit' din sal_vfcode()");
    check = sal::BLDCB(a[2].str());
  }
  return Value(H_VFCODE(a[1], check, a.int_num(3, 1)));
}

const xb::FunctionEntry kFunctions[] = {
    {"CIMP_TOTAL", cimp_total},
    {"CIMP_CIT", cimp_cit},
    {"SAL_CHDUBLA", sal_chdubla},
    {"SAL_VFCODE", sal_vfcode},
};

}  // namespace

XB_REGISTRATION void register_lookups(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd::lib
