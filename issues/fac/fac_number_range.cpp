// Range numbering of invoices and returns: the ranges of journal family
// "MV" in the numbering file x2 give the series, the special-regime
// numbers and the invoice numbers a document may take, and the add checks
// that its numbers lie inside them.
#include <algorithm>
#include <optional>

#include "framework/data/docnum.h"
#include "framework/commands/gcmd.h"
#include "framework/session/hend.h"
#include "framework/data/netlib_util.h"
#include "issues/fac/fac.h"
#include "issues/fac/fac_internal.h"
#include "issues/fac/fac_number_internal.h"
#include "reference/partners/d394t_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd {

using namespace fac;
using ref::detail::text_of;

namespace {

constexpr const char* kFamily = "MV";

struct Range {
  std::string kind, series, rs_first, rs_last, nr_first, nr_last;
};

bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers compare as numbers when both are digits only, else as texts.
int compare_numbers(std::string a, std::string b) {
  a = trim(a);
  b = trim(b);
  if (all_digits(a) && all_digits(b)) {
    a.erase(0, std::min(a.find_first_not_of('0'), a.size() - 1));
    b.erase(0, std::min(b.find_first_not_of('0'), b.size() - 1));
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  }
  return a < b ? -1 : a > b ? 1 : 0;
}

bool within(const std::string& n, const std::string& first, const std::string& last) {
  return compare_numbers(n, first) >= 0 && compare_numbers(n, last) <= 0;
}

int year_of(const xb::Date& d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  return y;
}

// The number less one: its last group of digits decremented, width kept.
std::string decremented(std::string n) {
  const size_t last = n.find_last_of("0123456789");
  if (last == std::string::npos) return n;
  for (size_t i = last + 1; i-- > 0 && n[i] >= '0' && n[i] <= '9';) {
    if (n[i] != '0') {
      --n[i];
      break;
    }
    n[i] = '9';
  }
  return n;
}

// The highest number of an open-ended range: one less than the first of
// the range that follows it in order (same journal, and for special-regime
// numbers the same series), when that is below the highest of its first's
// form.  Ranges sharing a first invoice number and its distinguishing mark
// are one range here.
std::string open_end(dbf::Table* t, int order, const char* first_field, bool by_series) {
  const std::string first = trim(text_of(t, first_field));
  const std::string own_max = H_MAXNRDOC(first);
  const std::string journal = text_of(t, "SX2B1"), series = text_of(t, "SX2D0"), mark = text_of(t, "SX2EPI");
  const std::string next = nl::keeping(t, [&] {
    const uint32_t at = t->recno();
    if (!t->set_order(order).ok() || !t->go_to(at).ok()) return std::string();
    for ((void)t->skip(1); !t->eof(); (void)t->skip(1)) {
      if (text_of(t, "SX2B1") != journal || (by_series && text_of(t, "SX2D0") != series)) return std::string();
      if (t->deleted()) continue;
      const std::string candidate = trim(text_of(t, first_field));
      if (!by_series && candidate == first && text_of(t, "SX2EPI") == mark) continue;
      return candidate;
    }
    return std::string();
  });
  if (next.empty()) return own_max;
  if (compare_numbers(next, first) < 0) H_END(1, "incoerenta in fisierul Numerotare dcumente");
  const std::string below = decremented(next);
  return compare_numbers(below, own_max) < 0 ? below : own_max;
}

Range range_of(dbf::Table* t) {
  const std::string rs_last = trim(text_of(t, "SX2D2")), nr_last = trim(text_of(t, "SX2E2"));
  return {pad(text_of(t, "SX2C0"), 2), pad(text_of(t, "SX2D0"), kSeriesWidth), trim(text_of(t, "SX2D1")),
          rs_last.empty() ? open_end(t, 3, "SX2D1", true) : rs_last, trim(text_of(t, "SX2E1")),
          nr_last.empty() ? open_end(t, 4, "SX2E1", false) : nr_last};
}

// Flags collected over the ranges looked at: "s" a range of the series,
// "d" one valid on the date, "r" one also admitting the special-regime
// number.
struct Search {
  std::string flags;
  std::optional<Range> found;
};

void add_flag(std::string& flags, char f) {
  if (flags.find(f) == std::string::npos) flags += f;
}

// The ranges of the family valid in the date's year whose series begins
// with the series given, in file order; each is judged by accept.
template <class Accept>
Search search(const xb::Date& when, const std::string& wanted_series, Accept accept) {
  Search out;
  d394t::UserFile x2("x2");
  dbf::Table* t = x2.table();
  if (!t || when.empty() || !t->set_order(1).ok() || !t->seek(xb::Value(std::string(kFamily)), true).ok())
    return out;
  const std::string prefix = trim(wanted_series);
  for (; !t->eof() && text_of(t, "SX2B1").compare(0, 2, kFamily) == 0; (void)t->skip(1)) {
    const xb::Date first = d394t::date(t, "SX2A1"), last = d394t::date(t, "SX2A2");
    if (t->deleted() || year_of(first) != year_of(when)) continue;
    if (text_of(t, "SX2D0").compare(0, prefix.size(), prefix) != 0) continue;
    add_flag(out.flags, 's');
    if (when < first || (!last.empty() && when > last)) continue;
    add_flag(out.flags, 'd');
    const Range r = range_of(t);
    if (accept(r, out.flags)) {
      out.found = r;
      break;
    }
  }
  return out;
}

std::optional<Range> range_for(const xb::Date& when, const std::string& s) {
  return search(when, s, [](const Range&, std::string&) { return true; }).found;
}

std::string range_message(const std::string& flags, const xb::Date& when, const std::string& s) {
  const bool sd = contains(flags, "s") && contains(flags, "d");
  if (sd && contains(flags, "r")) return "Nr.fac.in afara intervalului!";
  if (sd) return "Nr.regim sp.in afara intervalului!";
  int y = 0, m = 0, d = 0;
  when.to_ymd(y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
  return "Nu exista interval declarat pt.nr.serie regim sp. " + s + "/" + (when.empty() ? "" : buf) + "!";
}

// The highest live number of a journal (order 5) inside the range's
// invoice numbers; "" none.
std::string last_number_in(const std::string& j, const Range& r) {
  dbf::Table* tb = table();
  if (!tb) return "";
  return nl::keeping(tb, [&] {
    std::string best;
    if (!tb->set_order(5).ok() || !tb->seek(xb::Value(j), true).ok()) return best;
    for (; !tb->eof() && text_of(tb, "NRJUR") == j; (void)tb->skip(1)) {
      const std::string n = trim(text_of(tb, "NRFAC"));
      if (tb->deleted() || !within(n, r.nr_first, r.nr_last)) continue;
      if (best.empty() || compare_numbers(n, best) > 0) best = n;
    }
    return best;
  });
}

// The highest live special-regime number of the range's series inside
// the range (order 6); "" none.
std::string last_nrrs_in(const Range& r) {
  dbf::Table* tb = table();
  if (!tb) return "";
  return nl::keeping(tb, [&] {
    std::string best;
    if (!tb->set_order(6).ok() || !tb->seek(xb::Value(r.series), true).ok()) return best;
    for (; !tb->eof(); (void)tb->skip(1)) {
      const std::string whole = pad(text_of(tb, "NRRS"), kSeriesWidth + kNrrsWidth);
      if (whole.compare(0, kSeriesWidth, r.series) != 0) break;
      const std::string n = trim(whole.substr(kSeriesWidth));
      if (tb->deleted() || n.empty() || !within(n, r.rs_first, r.rs_last)) continue;
      if (best.empty() || compare_numbers(n, best) > 0) best = n;
    }
    return best;
  });
}

bool nr_used(const std::string& n) {
  return key_used(5, std::string(kInvoices) + pad(n, kNumberWidth)) ||
         key_used(5, std::string(kReturns) + pad(n, kNumberWidth));
}

bool nrrs_used(const Range& r, const std::string& n) { return key_used(6, r.series + pad(n, kNrrsWidth)); }

bool without_nrrs(const Range& r) { return r.kind == "FA" || r.rs_first.empty(); }

std::string next_nrrs(const Range& r) {
  if (without_nrrs(r) || nrrs_used(r, r.rs_last)) return "";
  const std::string last = last_nrrs_in(r);
  return last.empty() ? r.rs_first : H_INCNRDOC(last);
}

std::string next_number(const Range& r) {
  if (nr_used(r.nr_last)) return "";
  std::string best;
  for (const char* j : {kInvoices, kReturns}) {
    const std::string last = last_number_in(j, r);
    if (!last.empty() && (best.empty() || compare_numbers(last, best) > 0)) best = last;
  }
  return best.empty() ? r.nr_first : H_INCNRDOC(best);
}

// The series of the browse's record when it is of the same type and its
// range still serves the date, else the type's last document's.
std::string chosen_series(const xb::Date& when) {
  dbf::Table* tb = table();
  if (!tb) return "";
  if (!tb->eof() && !tb->deleted() && pad(text_of(tb, "TIP"), 5) == type()) {
    const std::string s = pad(text_of(tb, "NRRS"), kSeriesWidth).substr(0, kSeriesWidth);
    const std::optional<Range> r = range_for(when, s);
    if (r && r->series == s) return s;
  }
  return nl::keeping(tb, [&] {
    if (!tb->set_order(1).ok() || !tb->seek(xb::Value(type()), false, true).ok()) return std::string(kSeriesWidth, ' ');
    for (; !tb->bof() && !tb->eof() && pad(text_of(tb, "TIP"), 5) == type(); (void)tb->skip(-1))
      if (!tb->deleted()) return pad(text_of(tb, "NRRS"), kSeriesWidth).substr(0, kSeriesWidth);
    return std::string(kSeriesWidth, ' ');
  });
}

// Whether the adjustment commands exist, looked up once while the
// numbering command stays begun.
struct Adjustments {
  std::optional<bool> af, afa;
};
Adjustments& adjustments() {
  static Adjustments a;
  return a;
}

// The installation's own adjustment of the proposed numbers.
void run_adjustment(const Range& r) {
  std::optional<bool>& has_af = adjustments().af;
  std::optional<bool>& has_afa = adjustments().afa;
  if (!has_af) has_af = VF_GCMD("X2_AF");
  if (!has_afa) has_afa = VF_GCMD("X2_AFA");
  const bool fa = r.kind == "FA";
  const bool plain = r.kind == "  " || r.kind == "F " || r.kind == "FB";
  if (!(fa ? *has_afa : plain && *has_af)) return;
  set("X2_INTRS", xb::Value(series()));
  set("X2_NRRS", xb::Value(nrrs()));
  set("X2_NRFAC", xb::Value(doc_number()));
  set("X2_TDOC", xb::Value(type()));
  set("X2_MODEL", xb::Value(pad(text("FAC_MODEL"), 1)));
  set("X2_NRJUR", xb::Value(journal()));
  std::string result;
  (void)GCMD_EXEC(fa ? "X2_AFA" : "X2_AF ", "", result);
  set("FAC_INTRS", xb::Value(pad(text("X2_INTRS"), kSeriesWidth)));
  set("FAC_NRRS", xb::Value(pad(text("X2_NRRS"), kNrrsWidth)));
  set("FAC_NRFAC", xb::Value(pad(text("X2_NRFAC"), kNumberWidth)));
}

void put_numbers(const std::string& rs, const std::string& nr) {
  set("FAC_NRRS", xb::Value(pad(rs, kNrrsWidth)));
  set("FAC_NRFAC", xb::Value(pad(nr, kNumberWidth)));
  set("FAC_MODRS", xb::Value(contains(text("FAC_FL"), "#")));
}

}  // namespace

namespace fac {

void forget_adjustments() { adjustments() = {}; }

bool range_numbers(bool choose_series) {
  const xb::Date when = date("FAC_DATAFAC");
  if (choose_series) set("FAC_INTRS", xb::Value(chosen_series(when)));
  const Search found = search(when, series(), [](const Range&, std::string&) { return true; });
  if (!found.found) {
    put_numbers("", "");
    if (!choose_series) H_MESERR(range_message(found.flags, when, trim(series())), 0);
    return false;
  }
  const Range& r = *found.found;
  set("FAC_INTRS", xb::Value(r.series));
  const bool first_rs_free = without_nrrs(r) || !nrrs_used(r, r.rs_first);
  if (first_rs_free && !nr_used(r.nr_first)) put_numbers(without_nrrs(r) ? "" : r.rs_first, r.nr_first);
  else put_numbers(next_nrrs(r), next_number(r));
  run_adjustment(r);
  set("FAC_MODRS", xb::Value(contains(text("FAC_FL"), "#")));
  return true;
}

}  // namespace fac

std::string fac_range_refusal() {
  if (!fac_range_mode() || !series_journal(journal())) return "";
  const xb::Date when = date("FAC_DATAFAC");
  if (fac_fiscal_receipt_type()) {
    const std::optional<Range> r = range_for(when, series());
    if (!r || r->kind != "FA") return "Bon fiscal, Tip plaja trebuie sa fie FA!";
  }
  const std::string rs = trim(nrrs()), nr = trim(doc_number());
  const Search checked = search(when, series(), [&](const Range& r, std::string& flags) {
    const bool rs_ok = r.kind == "FA" || r.kind == "FB" || within(rs, r.rs_first, r.rs_last);
    if (!rs_ok) return false;
    add_flag(flags, 'r');
    return within(nr, r.nr_first, r.nr_last);
  });
  if (checked.found) return "";
  const std::string message = range_message(checked.flags, when, trim(series()));
  const xb::Value& strict = numbering_parameter();
  if (strict.is_logical() && strict.logical()) return message;
  H_MESWAR(message, 0);
  return "";
}

bool fac_blank_nrrs_exempt() {
  if (!trim(nrrs()).empty() || !series_journal(journal())) return false;
  if (!fac_range_mode()) return fac_fiscal_receipt_type();
  const std::optional<Range> r = range_for(date("FAC_DATAFAC"), series());
  return !r || without_nrrs(*r);
}

}  // namespace vd
