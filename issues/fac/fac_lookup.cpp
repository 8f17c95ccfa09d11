// Existence of an issue document and a client's uncollected invoices: the
// walk both the list and the formula sums make over the client's
// documents, newest first.
#include "documents/family/doc_seek.h"
#include "framework/data/disk_status.h"
#include "issues/fac/fac_lookup.h"

#include <cmath>

#include "documents/journals/month.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/hend.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/rates/legal.h"

namespace vd::faclk {

namespace {

using namespace ref::detail;
using xb::Value;

// NRJUR values are compared with this exact five-character form, trailing blanks included.
constexpr const char* kInvoices = "MVF  ";

// Non-numeric or missing fields read as 0, so the sums below treat an absent VALREV as nothing.
double number(dbf::Table* t, const char* field) {
  const Value v = field_of(t, field);
  return v.is_number() ? v.n() : 0;
}

xb::Date date_of(dbf::Table* t, const char* field) {
  const Value v = field_of(t, field);
  return v.is_date() ? v.date() : xb::Date();
}

double round2(double v) { return std::round(v * 100) / 100; }

bool exists(const std::string& key, int order) { return docseek::checked_seek("fac", order, key); }

// "NRFAC_INC_F2": how many fully collected invoices in a row end the walk;
// 0 when the coefficient is not defined.
int collected_limit() {
  // An error from COFCT, a non-number or a value of 0 or less all give 0, and the walk is then not
  // cut short by collected invoices.
  std::string err;
  const Value v = COFCT(Value("NRFAC_INC_F2"), Value(), 0, &err);
  return err.empty() && v.is_number() && v.n() > 0 ? static_cast<int>(v.n()) : 0;
}

// An invoice of the client that is validated (final or proforma) and to
// be collected.
bool is_invoice(dbf::Table* t) {
  // An empty STARE is rejected before its first character is read; the state must start with "V"
  // or "P", and "F" may stand anywhere in CODL.
  const std::string state = text_of(t, "STARE");
  return text_of(t, "NRJUR") == kInvoices && !state.empty() && (state[0] == 'V' || state[0] == 'P') &&
         text_of(t, "CODL").find('F') != std::string::npos;
}

// Stands on the client's last document up to `until` (all without one);
// false when the client has none.
bool last_of(dbf::Table* t, const std::string& client, const xb::Date& until) {
  // With no date limit, a seek with last set stands on the client's final record in order 3.
  if (until.empty()) return t->seek(Value(client), false, true).ok() && t->found();
  // Seeking the client with the day after until lands on the first record past the limit; stepping
  // back one then stands on the last record on or before until, and past the end of the index the
  // last record stands in.
  xb::Date next = until;
  next.jd += 1;
  (void)t->seek(Value(client + next.dtos()), true);
  if (t->eof()) (void)t->go_bottom();
  else vd::nl::disk_ok(t->skip(-1));
  std::string key;
  // The record reached may belong to the previous client, or there may be none, so the key prefix
  // is checked again.
  return !t->bof() && !t->eof() && t->order_key(3, &key).ok() && key.rfind(client, 0) == 0;
}

}  // namespace

bool VF_FAC(const std::string& key) { return exists(key, 1); }
bool VF_FAC5(const std::string& key) { return exists(key, 5); }

std::string client_key(const std::string& kind, const std::string& code) {
  // "F" and "1001" give "F-" and "1001" padded to 7; with no code, "F-1001" and "F1001" both split
  // after the kind letter into the same key. A single-letter kind with no code gives the kind, "-"
  // and seven blanks.
  if (!code.empty() || kind.size() <= 1) return xb::text::padr(kind, 1) + "-" + xb::text::padr(code, 7);
  const size_t from = kind.size() > 1 && kind[1] == '-' ? 2 : 1;
  return kind.substr(0, 1) + "-" + xb::text::padr(kind.substr(from), 7);
}

std::vector<Uncollected> uncollected(const std::string& client, const xb::Date& until, bool* failed) {
  std::vector<Uncollected> out;
  // fac is opened shared through the guard; failed is set only when that open fails, never for an
  // empty result.
  AliasGuard open({"fac"}, "S");
  dbf::Table* t = table_of("fac");
  if (!open.ok() || !t) {
    if (failed) *failed = true;
    return out;
  }
  const int limit = collected_limit();
  (void)t->set_order(3);
  int paid = 0;
  // The walk goes backwards, newest first, and stops at the beginning of the file or (below) once
  // the key leaves the client.
  for (bool more = last_of(t, client, until); more; more = t->skip(-1).ok() && !t->bof()) {
    std::string key;
    if (!t->order_key(3, &key).ok() || key.rfind(client, 0) != 0) break;
    // Deleted records and non-invoices are skipped without touching the count of collected
    // invoices in a row.
    if (t->deleted() || !is_invoice(t)) continue;
    // The balance may come out negative, for an overpaid invoice, and such an invoice is listed as
    // well.
    const double left = round2(number(t, "VALINC") + number(t, "VALREV") - number(t, "VALPLA"));
    if (left == 0) {
      // With a limit of 3, three fully collected invoices in a row end the walk; any invoice still
      // to collect sets the count back to zero.
      if (limit && ++paid >= limit) break;
      continue;
    }
    paid = 0;
    out.push_back({text_of(t, "TIP"), text_of(t, "NRFAC"), date_of(t, "DATAFAC"), date_of(t, "DSCAD"), left,
                   number(t, "INCCURS")});
  }
  return out;
}

Sums XF_SUMNEINC(const std::string& partner, const xb::Date& date, bool* failed) {
  std::string client = partner;
  xb::Date until = date;
  // A blank partner takes the client of the current fac record and, when no date is given, that
  // record's DATAFAC.
  if (xb::text::trim(partner).empty()) {
    dbf::Table* t = table_of("fac");
    if (!t || t->eof()) return {};
    client = text_of(t, "TIPBENEF") + text_of(t, "CODBENEF");
    if (until.empty()) until = date_of(t, "DATAFAC");
  }
  const std::vector<Uncollected> docs = uncollected(client_key(client, ""), until, failed);
  // Overdue days are counted up to until, or up to the current date when no date is known.
  const xb::Date at = until.empty() ? DATACURENTA() : until;
  Sums s;
  for (const Uncollected& d : docs) {
    s.total += d.left;
    s.in_progress += d.in_progress;
    // An invoice with no due date, or due on or after the reference day, adds to total but not to
    // overdue. One due 10 days before the reference day makes max_days at least 10, but only if
    // its balance is positive.
    if (d.due.empty() || d.due.jd >= at.jd) continue;
    s.overdue += d.left;
    if (d.left > 0) s.max_days = std::max(s.max_days, static_cast<double>(at.jd - d.due.jd));
  }
  s.total = round2(s.total);
  s.overdue = round2(s.overdue);
  s.in_progress = round2(s.in_progress);
  return s;
}

}  // namespace vd::faclk
