// JV_EXT: the sales journal's rows, one per validated or printed invoice
// of the period, split by its lines' VAT types (or, without lines, by the
// rate its VAT fits within the tolerance).
#include <cmath>

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "goods/taxes/optva.h"
#include "vdremt/vatjur/vatjur.h"
#include "vdremt/vatjur/vatjur_internal.h"

namespace vd::vdremt {

namespace {

using namespace vatjur;
using xb::Value;

// i1 and i2 are the date's rates, i11/i12 and i21/i22 base and VAT at each; i31, i32 and i4 hold
// untaxed bases; j1 to j3 hold base, VAT and total of every line counted.
struct Split {
  double i1 = 0, i2 = 0, i11 = 0, i12 = 0, i21 = 0, i22 = 0, i31 = 0, i32 = 0, i4 = 0, j1 = 0, j2 = 0, j3 = 0;
};

struct Context {
  Period period;
  Rates rates;
  Partners partners;
  double x1 = 0;
  dbf::Table *fac = nullptr, *facr = nullptr;
};

// "x" and "z" (taxed, without or with VAT on collection) compare as xBase
// compares texts: a longer lower-case part beginning with them counts.
bool taxed(const std::string& e3) { return begins_any(e3, "xz"); }

// For taxed codes the line's ICM replaces the matching rate, so the last such line sets it; types
// other than AS, AR and C1 to C3 reach only the j totals. d, b, t and i are tested before f and n.
void add_line(Split& s, const std::string& e3, dbf::Table* l) {
  const double base = number(l, "VBAZA"), vat = number(l, "VTVA");
  const std::string type = trimmed(l, "TVAPOZ");
  if (taxed(e3)) {
    if (begins(type, "AS")) s.i1 = number(l, "ICM"), s.i11 += base, s.i12 += vat;
    else if (begins(type, "AR")) s.i2 = number(l, "ICM"), s.i21 += base, s.i22 += vat;
    else if (begins(type, "C2")) s.i31 += base;
    else if (begins(type, "C3")) s.i32 += base;
    else if (begins(type, "C1")) s.i4 += base;
  } else if (begins_any(e3, "dbti")) {
    s.i31 += base;
  } else if (e3.find('f') != std::string::npos) {
    s.i32 += base;
  } else if (e3.find('n') != std::string::npos) {
    s.i4 += base;
  }
  // Every undeleted line adds to j1, j2 and j3, whatever its split.
  s.j1 += base, s.j2 += vat, s.j3 += base + vat;
}

// false when the invoice has no lines.
bool split_by_lines(Context& c, const std::string& e3, Split& s) {
  // The lines lie together under TIP plus NRFAC in facr's order 4, which extract sets.
  const std::string key = text(c.fac, "TIP") + text(c.fac, "NRFAC");
  dbf::Table* l = c.facr;
  if (!l->seek(Value(key), false).ok() || !l->found()) return false;
  for (; !l->eof() && text(l, "TIP") + text(l, "NRFAC") == key; vd::nl::disk_ok(l->skip(1)))
    if (!l->deleted()) add_line(s, e3, l);
  return true;
}

void split_by_document(const Context& c, const std::string& e3, Split& s) {
  const double total = number(c.fac, "VALINC"), vat = number(c.fac, "VALICM"), base = total - vat;
  // Untaxed codes take the whole total, VAT included.
  if (begins_any(e3, "dbti")) s.i31 = total;
  else if (e3.find('f') != std::string::npos) s.i32 = total;
  else if (e3.find('n') != std::string::npos) s.i4 = total;
  else if (taxed(e3) && std::fabs(base * s.i1 / 100 - vat) <= c.x1) s.i11 = base, s.i12 = vat;
  else if (taxed(e3) && std::fabs(base * s.i2 / 100 - vat) <= c.x1) s.i21 = base, s.i22 = vat;
  s.j1 = base, s.j2 = vat, s.j3 = total;
}

Row journal_row(Context& c) {
  dbf::Table* t = c.fac;
  Row r;
  row_head(r, c.period, c.rates.on(c.period.first));
  const xb::Date date = day(t, "DATAFAC");
  r.set("A1", Value(text(t, "NRJUR")));
  r.set("A2", Value(text(t, "NRFAC")));
  r.set("A3", Value(date));
  r.set("B1", Value(text(t, "TIP")));
  r.set("B2", Value(text(t, "NRFAC")));
  r.set("B21", Value(text(t, "NRRS")));
  r.set("B3", Value(date));
  row_partner(r, c.partners, text(t, "TIPBENEF"), text(t, "CODBENEF"));
  const std::string code = text(t, "OPTVA");
  row_code(r, code);
  const std::string e3 = taxes::GET_OPTVA("a", code);
  Split s;
  // The rates come from the invoice date, or from the period's first day when the date is empty.
  std::tie(s.i1, s.i2) = c.rates.on(date.empty() ? c.period.first : date);
  if (!split_by_lines(c, e3, s)) split_by_document(c, e3, s);
  // The H amounts come from the invoice header whatever the split.
  const double total = number(t, "VALINC"), vat = number(t, "VALICM");
  const std::pair<const char*, double> amounts[] = {
      {"H1", total - vat}, {"H2", vat},     {"H3", total},   {"I1", s.i1},   {"I2", s.i2},   {"I11", s.i11},
      {"I12", s.i12},      {"I21", s.i21},  {"I22", s.i22},  {"I31", s.i31}, {"I32", s.i32}, {"I4", s.i4},
      {"J1", s.j1},        {"J2", s.j2},    {"J3", s.j3}};
  for (const auto& [field, v] : amounts) r.set(field, Value::num(round2(v), 2));
  return r;
}

// false when the journal refused a row or the invoices could not be read
// to their end: the journal is then no whole journal of the period.
bool extract(Context& c, Journal& j) {
  dbf::Table* t = c.fac;
  Progress progress("Jurnal de vanzari");
  progress.kind("Factura");
  (void)t->set_order(2);
  (void)c.facr->set_order(4);
  (void)t->seek(Value(c.period.first.dtos()), true);
  bool ok = true;
  // Folding ok into the skip stops the scan at the first refused row or failed move.
  for (; ok && !t->eof() && day(t, "DATAFAC") <= c.period.last; ok = ok && vd::nl::disk_ok(t->skip(1))) {
    const std::string state = text(t, "STARE");
    // Invoices count when they are undeleted, have V or P in STARE and have a VAT code.
    if (t->deleted() || state.find_first_of("VP") == std::string::npos || trimmed(t, "OPTVA").empty()) continue;
    progress.document(text(t, "TIP") + " " + text(t, "NRFAC") + " " + shown_day(day(t, "DATAFAC")));
    ok = j.append(journal_row(c));
  }
  return ok;
}

}  // namespace

bool JV_EXT() {
  Journal journal("t2");
  bool ok = false;
  {
    // The guard ends with this block, before the journal's area is selected.
    const AliasGuard goods({"fac", "facr", "firm"}, "S");
    ok = goods.ok() && journal.table();
    if (ok) {
      Context c;
      c.period = current_period(), c.x1 = tolerance();
      c.fac = table_of("fac"), c.facr = table_of("facr");
      ok = extract(c, journal);
    }
  }
  // On failure the t2 area is selected and false is returned without a commit.
  if (!ok) {
    (void)nl::areas().select(nl::areas().area_of("t2"));
    return false;
  }
  (void)nl::areas().select(journal.area());
  // Success depends on the journal's disk commit; the table is then put on its first record.
  const bool committed = vd::nl::disk_committed(*journal.table());
  (void)journal.table()->go_top();
  return committed;
}

}  // namespace vd::vdremt
