// The open parts of a partner's receipts, walked by date from the newest
// backwards, and XR_SUMNEPLA, their summary for scripts.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "receipts/tranl/tran_lookup.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/rates/legal.h"

namespace vd {

using namespace ref::detail;
using xb::Value;
using xb::text::trim;

namespace tranlk {

namespace {

// A missing or non-numeric field counts as 0.
double num(dbf::Table* t, std::string_view f) {
  Value v = field_of(t, f);
  return v.is_number() ? v.n() : 0;
}

xb::Date date(dbf::Table* t, std::string_view f) {
  Value v = field_of(t, f);
  return v.is_date() ? v.date() : xb::Date{};
}

// Rounds half away from zero: 0.125 becomes 0.13 and -0.125 becomes -0.13.
double cents(double v) { return static_cast<double>(static_cast<long long>(v * 100 + (v < 0 ? -0.5 : 0.5))) / 100; }

// Positions tran (order 2) on the last receipt dated on or before `from`.
void start_at(dbf::Table* t, xb::Date from) {
  // An empty date starts at the newest receipt.
  if (from.empty()) {
    (void)t->go_bottom();
    return;
  }
  (void)t->seek(Value(xb::Date{from.jd + 1}.dtos()), true);
  if (t->eof()) (void)t->go_bottom();
  else vd::nl::disk_ok(t->skip(-1));
}

// The parts of the current receipt owed to the partner: supplier, customs
// firm, expenses firm.  Another partner's part of the same receipt is not
// this partner's debt.
struct PartDef {
  // Field names of one part. `extra` is added to the value only for the supplier, and it is null
  // for the other two parts.
  const char *value, *extra, *paid, *doc, *doc_date, *due;
};
const PartDef kSupplier{"VAL", "VALREV", "PLA", "NRDOC", "DATADOC", "FDSCAD"};
const PartDef kCustoms{"VALVAMA", nullptr, "PLAVAMA", "NRVAMA", "DATAVAMA", "VDSCAD"};
const PartDef kExpenses{"VALCHEL", nullptr, "PLACHEL", "NRCHEL", "DATACHEL", "CDSCAD"};

// Collects the open parts of the current receipt; false when it has none.
bool open_parts(dbf::Table* t, const std::string& kind, const std::string& code, xb::Date today,
                const std::function<void(const OpenPart&)>& each) {
  bool open = false;
  auto add = [&](const PartDef& d) {
    // Both sums are rounded to cents so that a fully paid part compares equal to 0. Negative
    // remainders still count as open.
    const double owed = cents(num(t, d.value) + (d.extra ? num(t, d.extra) : 0));
    const double amount = cents(owed - num(t, d.paid));
    if (amount == 0) return;
    open = true;
    OpenPart p{text_of(t, "TIPDCM"), text_of(t, "NRTRAN"), text_of(t, d.doc), date(t, d.doc_date),
               date(t, d.due), amount, 0};
    // Due at day 100 and applied on day 103 gives 3 days. A part with no due date stays at 0.
    if (!p.due.empty() && today.jd > p.due.jd) p.days = today.jd - p.due.jd;
    each(p);
  };
  // The supplier part must match both kind and code. Customs and expenses firms are matched only
  // for kind "F".
  if (text_of(t, "TIPFURN") == kind && text_of(t, "FURNIZOR") == code) add(kSupplier);
  if (kind == "F" && text_of(t, "FURVAMA") == code) add(kCustoms);
  if (kind == "F" && text_of(t, "FURCHEL") == code) add(kExpenses);
  return open;
}

bool payable(dbf::Table* t) {
  return text_of(t, "STARE").find('V') != std::string::npos && text_of(t, "CODL").find('F') != std::string::npos;
}

}  // namespace

// An error, a non-number, 0 or a negative coefficient all mean "no limit".
int unpaid_limit() {
  std::string err;
  Value v = COFCT(Value("NRFAC_PLA_F2"), Value(), 0, &err);
  const int n = err.empty() && v.is_number() ? static_cast<int>(v.n()) : 0;
  return n > 0 ? n : 0;
}

// Uses the DATACURENTA variable when it holds a date, then the DATACURENTA function, else an empty
// date.
xb::Date application_date() {
  if (const Value* v = rt().var("DATACURENTA"); v && v->deref().is_date()) return v->deref().date();
  if (!registered("DATACURENTA")) return xb::Date{};
  Value d = call_named("DATACURENTA", {});
  return d.is_date() ? d.date() : xb::Date{};
}

void walk_unpaid(const std::string& kind, const std::string& code, xb::Date from, int limit,
                 const std::function<void(const OpenPart&)>& each) {
  dbf::Table* t = table_of("tran");
  if (!t) return;
  const xb::Date today = application_date();
  const uint32_t before = t->recno();
  const int order = t->order();
  // The filter is lifted so receipts it hides are still walked. It, the order and the record are
  // put back afterwards.
  const std::string filter = t->filter_text();
  (void)t->set_filter("");
  (void)t->set_order(2);
  start_at(t, from);
  // `settled` counts this partner's consecutive payable receipts that have nothing open; a receipt
  // with an open part resets it. With limit 3 the walk ends after three settled ones in a row.
  for (int settled = 0; !t->bof() && !t->eof() && (limit == 0 || settled < limit);) {
    const bool mine = (text_of(t, "TIPFURN") == kind && text_of(t, "FURNIZOR") == code) ||
                      (kind == "F" && (text_of(t, "FURVAMA") == code || text_of(t, "FURCHEL") == code));
    if (mine && !t->deleted() && payable(t)) settled = open_parts(t, kind, code, today, each) ? 0 : settled + 1;
    // The walk goes backwards in date order and ends at the start of the file or on a failed skip.
    if (!t->skip(-1).ok() || t->bof()) break;
  }
  if (!filter.empty()) (void)t->set_filter(filter);
  (void)t->set_order(order);
  (void)t->go_to(before);
}

}  // namespace tranlk

using namespace tranlk;

namespace {

// "F1001", "F-1001": kind letter, then the code padded to the field.
void split_partner(const std::string& partner, std::string* kind, std::string* code) {
  *kind = partner.substr(0, 1);
  // Drops the dash after the kind letter: "F-1001" and "F1001" both give code "1001" padded to 7.
  std::string rest = partner.size() > 1 ? partner.substr(1) : std::string();
  if (!rest.empty() && rest[0] == '-') rest.erase(0, 1);
  *code = padr(rest, 7);
}

}  // namespace

std::optional<UnpaidSummary> XR_SUMNEPLA(const std::string& partner, std::string* failed_table) {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  dbf::Table* current = table_of("tran");
  std::string kind, code;
  xb::Date from;
  // Without a partner, the current tran receipt supplies the kind, the code and the start date.
  // They are read before tran is opened.
  if (!trim(partner).empty()) {
    split_partner(trim(partner), &kind, &code);
  } else if (current && !current->eof()) {
    kind = text_of(current, "TIPFURN");
    code = text_of(current, "FURNIZOR");
    Value d = field_of(current, "DATAINT");
    from = d.is_date() ? d.date() : xb::Date{};
  }
  AliasGuard open({"tran"}, "S");
  // Only tran is needed, so only tran is reported as the failed table.
  if (!open.ok() || !table_of("tran")) {
    if (failed_table) *failed_table = "tran";
    (void)wa.select(area);
    return std::nullopt;
  }
  UnpaidSummary s;
  const xb::Date today = application_date();
  // A blank kind or code gives an all-zero summary rather than a failure.
  if (!trim(kind).empty() && !trim(code).empty()) {
    walk_unpaid(kind, code, from, unpaid_limit(), [&](const OpenPart& p) {
      s.total += p.amount;
      // A part counts as due only when its due date is before the application date, not on it.
      if (!p.due.empty() && p.due.jd < today.jd) s.due += p.amount;
      // Only amounts still owed (positive) raise the maximum overdue days.
      if (p.amount > 0) s.max_days = std::max(s.max_days, p.days);
    });
  }
  // The sums are rounded to cents once more, because adding many values can drift.
  s.total = cents(s.total);
  s.due = cents(s.due);
  (void)wa.select(area);
  return s;
}

}  // namespace vd
