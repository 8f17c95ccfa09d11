// HLP_FACNEIN: a client's uncollected invoices in a list window, their
// total on the first row.
#include <cmath>
#include <cstdio>

#include "documents/journals/month.h"
#include "framework/commands/htools_dates.h"
#include "issues/fac/fac_lookup.h"
#include "platform/console/keys.h"
#include "reference/partners/part.h"
#include "framework/data/tables.h"
#include "ui/browse/list.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"

namespace vd::faclk {

namespace {

using xb::Value;

constexpr size_t kAmountWidth = 16;
constexpr size_t kDaysWidth = 10;

// "9.999.999.999,99": dots between thousands, a comma before the cents.
std::string amount(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v));
  std::string whole(buf), cents = whole.substr(whole.size() - 2);
  whole.resize(whole.size() - 3);
  for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<size_t>(at), ".");
  std::string s = (v < 0 ? "-" : "") + whole + "," + cents;
  return s.size() >= kAmountWidth ? s : std::string(kAmountWidth - s.size(), ' ') + s;
}

// "@Z 9999999999": blanks for zero.
std::string days(long n) {
  // Not yet due (0 or fewer days late) shows blanks; other counts are right-aligned in 10
  // characters.
  if (n <= 0) return std::string(kDaysWidth, ' ');
  std::string s = std::to_string(n);
  return std::string(kDaysWidth > s.size() ? kDaysWidth - s.size() : 0, ' ') + s;
}

std::string row_of(const Uncollected& d, const xb::Date& today, bool in_progress) {
  // A document with no due date counts as 0 days late, so its days column is blank.
  const long late = d.due.empty() ? 0 : today.jd - d.due.jd;
  std::string r = " " + xb::text::padr(d.type, 5) + " " + xb::text::padr(d.number, 6) + "  " +
                  H_DTOC(d.date, "aaaa.ll.zz", ' ') + "  " + amount(d.left) + " " + days(late);
  if (in_progress) r += " " + amount(d.in_progress);
  return r;
}

std::string total_row(const std::vector<Uncollected>& docs, bool in_progress) {
  double total = 0, progress = 0;
  for (const Uncollected& d : docs) {
    total += d.left;
    progress += d.in_progress;
  }
  // Both label tails are 12 characters long, so the total amount stands in the same column either
  // way.
  std::string r = std::string("TOTAL NEINCASAT") + (in_progress ? "/INC.CURS:  " : ":           ") + amount(total);
  if (in_progress) r += " " + std::string(11, ' ') + amount(progress);
  return r;
}

std::string title(const std::string& client) {
  std::string t = "Fact. neincasate: " + xb::text::rtrim(client);
  Partner p;
  PartnerWidths w;
  w.type = 11;
  // client comes from client_key, so it is never empty; only firm clients ("F") that VF_PART finds
  // get their partner type in the title.
  if (client[0] == 'F' && VF_PART(client, &p, w)) t += "/ Tip: " + xb::text::rtrim(p.type);
  return t;
}

bool has_in_progress() {
  dbf::Table* t = nl::table_of("fac");
  // With fac not open the in-progress column is shown; otherwise it is shown only when INCCURS can
  // be read from the current record.
  if (!t) return true;
  Value v;
  return t->get("INCCURS", &v).ok();
}

}  // namespace

bool HLP_FACNEIN(const PickArgs& at, const std::string& kind, const std::string& code) {
  std::string client;
  // With no kind and no code, the client of the current fac record is used, and there is no list
  // when fac is not open or stands at the end.
  if (xb::text::trim(kind + code).empty()) {
    dbf::Table* t = nl::table_of("fac");
    if (!t || t->eof()) return false;
    client = client_key(nl::text_of(t, "TIPBENEF"), nl::text_of(t, "CODBENEF"));
  } else {
    client = client_key(kind, code);
  }
  // An empty date lists every invoice; a failed open is not reported and just gives an empty list
  // whose total is zero.
  const std::vector<Uncollected> docs = uncollected(client, {});
  const bool progress = has_in_progress();
  const xb::Date today = DATACURENTA();
  auto rows = std::make_shared<std::vector<std::string>>();
  // The total is row 1, so document i is row i + 1.
  rows->push_back(total_row(docs, progress));
  for (const Uncollected& d : docs) rows->push_back(row_of(d, today, progress));
  Value value = native_block([rows](xb::Runtime&, std::span<Value> a) {
    // The list asks for rows by a 1-based number; anything out of range or not a number gives an
    // empty string.
    const int row = a.empty() || !a[0].is_number() ? 0 : static_cast<int>(a[0].n());
    if (row < 1 || row > static_cast<int>(rows->size())) return Value("");
    return Value((*rows)[static_cast<size_t>(row - 1)]);
  });
  std::string heading = "  Tip  Nr.fac     Data        De incasat    Zi intirz. ";
  if (progress) heading += "Incasari in curs ";
  const Value columns = Value::array({H_NEWLCOLUMN(Value(heading), value)});
  const int n = static_cast<int>(rows->size());
  Window w = H_NEWLISTWINDOW("", at.top, at.left, at.bottom, Value(title(client)), Value("HELP"), columns,
                             Value::array({Value::num(1), Value::num(1), Value::num(n)}));
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  const Value r = H_POPUPWINDOW(w).deref();
  // Enter returns true and Esc false; nothing is typed back into the caller.
  return r.is_logical() && r.logical();
}

}  // namespace vd::faclk
