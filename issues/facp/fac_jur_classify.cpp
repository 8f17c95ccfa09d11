// The sales journal's classification of a document: its lines by VAT type
// and list-code letters, or the document as a whole when it has none, and
// its consistency checks.
#include <cmath>

#include "issues/facp/facp.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "receipts/tranp/row_report.h"

namespace vd::facp {

namespace {

using rowrep::cents;
using xb::text::trim;

// True when the list-code letter c appears anywhere in s.
bool has(const std::string& s, char c) { return s.find(c) != std::string::npos; }
// Amounts in error messages are formatted at width 15 with 2 decimals, then trimmed.
std::string amount(double v) { return trim(xb::str_number(v, 15, 2)); }

// A list code holding 'b' also adds the VAT to vat_later, on top of its own column.
void to_standard(JurSums& s, const JurDoc& d, double base, double vat) {
  s.base_s += base, s.vat_s += vat;
  if (has(d.codl, 'b')) s.vat_later += vat;
}
void to_reduced(JurSums& s, const JurDoc& d, double base, double vat) {
  s.base_r += base, s.vat_r += vat;
  if (has(d.codl, 'b')) s.vat_later += vat;
}

// A line of an unknown type, or a document without lines: by its rate.
void by_rate(JurSums& s, const JurDoc& d, const vatj::Rates& rates, double rate, double base, double vat) {
  // Zero rate goes to exempt, with deduction when the document has a currency. Otherwise 'a' takes
  // precedence, then an exact match with the reduced rate. Any other nonzero rate counts as
  // standard. Exempt columns take base plus VAT.
  if (rate == 0 && d.currency)
    s.exempt_ded += base + vat;
  else if (rate == 0)
    s.exempt_noded += base + vat;
  else if (has(d.codl, 'a'))
    s.base_a += base, s.vat_a += vat;
  else if (rate == rates.reduced)
    to_reduced(s, d, base, vat);
  else
    to_standard(s, d, base, vat);
}

// The line's VAT position picks the column. The B types depend on 's': plain B counts only without
// 's', and B1, B2, B3, BR and BS count only with it.
void line(JurSums& s, const JurDoc& d, const JurLine& l, const vatj::Rates& rates,
          const std::function<void(const std::string&)>& error) {
  const std::string t = trim(l.type);
  const bool a = has(d.codl, 'a'), special = has(d.codl, 's');
  if ((t == "AS" || t == "AR") && a)
    s.base_a += l.base, s.vat_a += l.vat;
  else if (t == "AS")
    to_standard(s, d, l.base, l.vat);
  else if (t == "AR")
    to_reduced(s, d, l.base, l.vat);
  else if (t == "C3")
    s.exempt_noded += l.base;
  else if (t == "C2")
    s.exempt_ded += l.base;
  else if (t == "C1")
    s.base_c1 += l.base;
  else if (t == "B" && !special)
    s.exempt_ded += l.base;
  else if ((t == "B3" || t == "B1") && special)
    s.exempt_noded += l.base;
  else if ((t == "B2" || t == "BR" || t == "BS") && special)
    s.exempt_ded += l.base;
  else {
    // An unrecognised position is reported and then still classified by its rate, so its amounts
    // reach the totals.
    error(d.name + " lotul:" + trim(l.article) + " pozitia TVA " + l.type + " eronata");
    by_rate(s, d, rates, l.rate, l.base, l.vat);
  }
}

void whole(JurSums& s, const JurDoc& d, const vatj::Rates& rates, double pct,
           const std::function<void(const std::string&)>& error) {
  // Base is total minus VAT in cents, e.g. 119.00 − 19.00 = 100.00.
  const double base = cents(d.total - d.vat);
  if (d.vat == 0)
    by_rate(s, d, rates, 0, base, 0);
  else if (has(d.codl, 'a'))
    s.base_a += base, s.vat_a += d.vat;
  else if (vatj::fits(base, d.vat, rates.standard, pct))
    to_standard(s, d, base, d.vat);
  else if (vatj::fits(base, d.vat, rates.reduced, pct))
    to_reduced(s, d, base, d.vat);
  else {
    // When neither rate fits, the document is reported and booked as standard.
    error(d.name + " fara rinduri: diferenta semnificativa baza/val.TVA");
    to_standard(s, d, base, d.vat);
  }
}

void round_all(JurSums& s) {
  // Each column is rounded to cents before the consistency checks compare them.
  for (double* v : {&s.total, &s.exempt_ded, &s.exempt_noded, &s.base_s, &s.vat_s, &s.base_r, &s.vat_r, &s.base_a,
                    &s.vat_a, &s.base_c1, &s.vat_later})
    *v = cents(*v);
}

}  // namespace

JurSums classify(const JurDoc& d, const vatj::Rates& rates, double pct,
                 const std::function<void(const std::string&)>& error) {
  JurSums s;
  s.total = d.total;
  // A document without lines is classified as a whole from its total and VAT.
  if (d.lines.empty()) {
    whole(s, d, rates, pct, error);
    round_all(s);
    return s;
  }
  double lines_vat = 0;
  for (const JurLine& l : d.lines) {
    line(s, d, l, rates, error);
    lines_vat += l.vat;
  }
  round_all(s);
  // Line VAT is summed unrounded and rounded once, then compared with the document's VAT within a
  // tolerance that depends on the bases.
  lines_vat = cents(lines_vat);
  const double bases = cents(s.exempt_ded + s.exempt_noded + s.base_s + s.base_r + s.base_a + s.base_c1);
  if (vatj::differs(lines_vat, d.vat, bases, pct))
    error(d.name + " TVA/doc: " + amount(d.vat) + " # suma TVA/rinduri: " + amount(lines_vat));
  const double sum = cents(bases + s.vat_s + s.vat_r + s.vat_a);
  // Any gap between the total and bases plus VAT goes into base_c1, so the row still adds up to
  // the total. For example, total 120.00 against a sum of 119.98 adds 0.02.
  if (vatj::differs(d.total, sum, bases, pct)) {
    error(d.name + " total doc: " + amount(d.total) + " # baze+TVA: " + amount(sum));
    s.base_c1 = cents(s.base_c1 + d.total - sum);
  }
  return s;
}

}  // namespace vd::facp
