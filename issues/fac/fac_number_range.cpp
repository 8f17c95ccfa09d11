// Range numbering of invoices and returns: the ranges of journal family
// "MV" in the numbering file x2 give the series, the special-regime
// numbers and the invoice numbers a document may take, and the add checks
// that its numbers lie inside them.
#include <algorithm>
#include <optional>

#include "documents/family/doc_save.h"
#include "documents/x2/x2.h"
#include "framework/commands/gcmd.h"
#include "framework/data/disk_status.h"
#include "framework/data/docnum.h"
#include "framework/data/netlib_util.h"
#include "issues/fac/fac.h"
#include "issues/fac/fac_internal.h"
#include "issues/fac/fac_number_internal.h"
#include "reference/partners/d394t_internal.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"

namespace vd {

using namespace fac;
using nl::text_of;

namespace {

constexpr const char* kFamily = "MV";

using x2::Range;

// The series as the range search takes it: a blank series finds the
// journal's first range of the date.
std::string series_key(const std::string& s) { return trim(s).empty() ? std::string() : pad(s, kSeriesWidth); }

// The range of the family serving the series on the date, with the flags
// of the search; x2 is opened for the look when the operation has not.
struct Search {
  std::string flags;
  std::optional<Range> found;
};

Search range_search(const xb::Date& when, const std::string& s) {
  Search out;
  d394t::UserFile x2("x2");
  if (x2.table() && X2_1SRINT(out.flags, kFamily, when, series_key(s))) out.found = x2::current();
  return out;
}

std::optional<Range> range_for(const xb::Date& when, const std::string& s) { return range_search(when, s).found; }

bool within(const std::string& n, const std::string& first, const std::string& last) {
  return x2::admits(first, last, n);
}

// The highest live number of a journal (order 5) inside the range's
// invoice numbers; "" none.
std::string last_number_in(const std::string& j, const Range& r) {
  dbf::Table* tb = table();
  if (!tb) return "";
  return nl::keeping(tb, [&] {
    std::string best;
    if (!tb->set_order(5).ok() || !tb->seek(xb::Value(j), true).ok()) return best;
    for (; !tb->eof() && text_of(tb, "NRJUR") == j; vd::nl::disk_ok(tb->skip(1))) {
      const std::string n = trim(text_of(tb, "NRFAC"));
      if (tb->deleted() || !within(n, r.nr_first, r.nr_last)) continue;
      if (best.empty() || compare_doc_numbers(n, best) > 0) best = n;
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
    for (; !tb->eof(); vd::nl::disk_ok(tb->skip(1))) {
      const std::string whole = pad(text_of(tb, "NRRS"), kSeriesWidth + kNrrsWidth);
      if (whole.compare(0, kSeriesWidth, r.series) != 0) break;
      const std::string n = trim(whole.substr(kSeriesWidth));
      if (tb->deleted() || n.empty() || !within(n, r.rs_first, r.rs_last)) continue;
      if (best.empty() || compare_doc_numbers(n, best) > 0) best = n;
    }
    return best;
  });
}

bool nr_used(const std::string& n) {
  return key_used(5, std::string(kInvoices) + pad(n, kNumberWidth)) ||
         key_used(5, std::string(kReturns) + pad(n, kNumberWidth));
}

bool nrrs_used(const Range& r, const std::string& n) { return key_used(6, r.series + pad(n, kNrrsWidth)); }

using x2::without_nrrs;

// A range whose highest number could not be found offers none.
std::string next_nrrs(const Range& r) {
  if (without_nrrs(r) || trim(r.rs_last).empty() || nrrs_used(r, r.rs_last)) return "";
  const std::string last = last_nrrs_in(r);
  return last.empty() ? r.rs_first : H_INCNRDOC(last);
}

std::string next_number(const Range& r) {
  if (trim(r.nr_last).empty() || nr_used(r.nr_last)) return "";
  std::string best;
  for (const char* j : {kInvoices, kReturns}) {
    const std::string last = last_number_in(j, r);
    if (!last.empty() && (best.empty() || compare_doc_numbers(last, best) > 0)) best = last;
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
    for (; !tb->bof() && !tb->eof() && pad(text_of(tb, "TIP"), 5) == type(); vd::nl::disk_ok(tb->skip(-1)))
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

// The range's next number, read without locks: another station's save
// may already hold it, when the range's next free one is offered instead.
std::string unheld(const std::string& next, bool (*taken)(const std::string&),
                   std::string (*next_free)(const std::string&)) {
  return trim(next).empty() || !taken(next) ? next : next_free(next);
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
  const Search found = range_search(when, series());
  if (!found.found) {
    put_numbers("", "");
    if (!choose_series) H_MESERR(X2_MESERR_NRDOC(found.flags, when, trim(series())), 0);
    return false;
  }
  const Range& r = *found.found;
  set("FAC_INTRS", xb::Value(r.series));
  const bool first_rs_free = without_nrrs(r) || !nrrs_used(r, r.rs_first);
  if (first_rs_free && !nr_used(r.nr_first))
    put_numbers(without_nrrs(r) || trim(r.rs_last).empty() ? "" : r.rs_first, trim(r.nr_last).empty() ? "" : r.nr_first);
  else put_numbers(unheld(next_nrrs(r), nrrs_taken, next_free_nrrs), unheld(next_number(r), number_taken, next_free_number));
  run_adjustment(r);
  set("FAC_MODRS", xb::Value(contains(text("FAC_FL"), "#")));
  return true;
}

namespace {

// One of the document's numbers, judged taken: outside range mode the
// numbers after it, in range mode the range's next and those after it
// inside the range's bounds.
struct Sequence {
  size_t width;
  bool (*taken)(const std::string&);
  std::string (*range_next)(const Range&);
  std::string Range::*first;
  std::string Range::*last;
};

std::string next_free(const std::string& taken, const Sequence& q) {
  const std::string none(q.width, ' ');
  if (!fac_range_mode() || !series_journal(journal())) return docsave::step_past_taken(pad(taken, q.width), q.taken);
  const std::optional<Range> r = range_for(date("FAC_DATAFAC"), series());
  if (!r) return none;
  const std::string next = pad(q.range_next(*r), q.width);
  if (trim(next).empty()) return none;
  if (!q.taken(next)) return next;
  const auto inside = [&](const std::string& n) { return within(trim(n), (*r).*q.first, (*r).*q.last); };
  return docsave::step_past_taken(next, q.taken, inside);
}

}  // namespace

std::string next_free_number(const std::string& taken) {
  return next_free(taken, {kNumberWidth, number_taken, next_number, &Range::nr_first, &Range::nr_last});
}

std::string next_free_nrrs(const std::string& taken) {
  return next_free(taken, {kNrrsWidth, nrrs_taken, next_nrrs, &Range::rs_first, &Range::rs_last});
}

}  // namespace fac

std::string fac_range_refusal() {
  if (!fac_range_mode() || !series_journal(journal())) return "";
  const xb::Date when = date("FAC_DATAFAC");
  if (fac_fiscal_receipt_type()) {
    const std::optional<Range> r = range_for(when, series());
    if (!r || r->kind != "FA") return "Bon fiscal, Tip plaja trebuie sa fie FA!";
  }
  std::string flags;
  d394t::UserFile x2("x2");
  if (x2.table() && X2_2SRINT(flags, kFamily, when, type(), series_key(series()), trim(nrrs()), trim(doc_number())))
    return "";
  const std::string message = X2_MESERR_NRDOC(flags, when, trim(series()));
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
