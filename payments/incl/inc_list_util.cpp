// The cash listings' shared pieces: blank-separated columns, row listings
// and their print, amounts blank at zero, the signature lines.
#include <algorithm>
#include <cmath>

#include "documents/journals/tjur.h"
#include "framework/commands/xsales.h"
#include "framework/data/netlib_util.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "payments/incl/inc_list_internal.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"

namespace vd::incl {

using xb::Value;

std::string trim(const std::string& s) { return xb::text::trim(s); }
std::string left(const std::string& s, size_t width) { return xb::text::padr(s, width); }
// A text longer than the width is cut to its first characters, not its last. Example:
// right("12345.", 4) gives "1234".
std::string right(const std::string& s, size_t width) {
  return s.size() >= width ? s.substr(0, width) : std::string(width - s.size(), ' ') + s;
}

// Rounding comes before the zero test, so 0.004 with 2 decimals prints as blanks. Any amount that
// is not zero goes to str_number at the given width.
std::string amount(double v, size_t width, int decimals) {
  const double r = xb::round_decimal(v, decimals);
  if (r == 0) return std::string(width, ' ');
  return xb::str_number(r, static_cast<int>(width), decimals);
}

// The zero test on the currency amount keeps the division from running on zero. The absolute value
// drops the sign, so -4950 over -1000 and 4950 over 1000 both give 4.9500.
std::string rate(double lei, double currency, size_t width) {
  if (xb::round_decimal(currency, 2) == 0) return std::string(width, ' ');
  return amount(std::fabs(lei / currency), width, 4);
}

// Every column after the first is preceded by a one-character separator column with an empty
// totals slot. This keeps columns and totals the same length and counts the separator in width.
// The rule function is copied at that moment, so it must be set before the first add; row_columns
// sets it first.
void Columns::add(const std::vector<std::string>& heading, std::function<Value()> value, const std::string& picture,
                  const std::string& wrap, bool summed) {
  if (!columns.empty()) {
    auto is_rule = rule;
    // The blank between two columns; a rule row continues through it.
    columns.push_back(H_NEWPCOLUMN(Value(" "), native_block([is_rule](xb::Runtime&, std::span<Value>) {
                                     return is_rule && is_rule() ? Value(std::string(1, '\xC4')) : Value();
                                   })));
    totals.push_back(Value());
    ++width;
  }
  size_t w = 0;
  // The column width is taken from the longest heading line.
  for (const std::string& h : heading) w = std::max(w, h.size());
  xb::Array lines;
  for (const std::string& h : heading) lines.push_back(Value(h));
  columns.push_back(H_NEWPCOLUMN(Value::array(std::move(lines)),
                                 native_block([value](xb::Runtime&, std::span<Value>) { return value(); }), picture,
                                 wrap.empty() ? Value() : Value(wrap)));
  totals.push_back(summed ? Value::num(0, 2) : Value());
  width += w;
}

// Every value block shares the one RowListing and reads the row at its cursor. A rule row fills
// the column's full heading width, and an empty or missing cell gives a nil Value.
Columns row_columns(const std::shared_ptr<RowListing>& rows, const std::vector<RowColumn>& defs) {
  Columns c;
  c.rule = [rows] { return rows->current() && rows->current()->rule; };
  for (size_t i = 0; i < defs.size(); ++i) {
    size_t w = 0;
    for (const std::string& h : defs[i].heading) w = std::max(w, h.size());
    c.add(defs[i].heading, [rows, i, w] {
      const Row* r = rows->current();
      if (!r) return Value();
      if (r->rule) return Value(std::string(w, '\xC4'));
      return i < r->cells.size() && !r->cells[i].empty() ? Value(r->cells[i]) : Value();
    }, "", defs[i].wrap);
  }
  return c;
}

// The print loop continues while the cursor is on a row, and skip advances the cursor. The cursor
// is reset to 0 before X_LIST, so a listing built beforehand prints from its first row. The header
// is set after H_NEWPRINT because the signature line needs the job's width.
bool print_rows(const std::shared_ptr<RowListing>& rows, Columns cols, const PrintPlan& plan) {
  NewPrintArgs a;
  a.columns = Value::array(std::move(cols.columns));
  a.groups = Value::array({H_NEWGROUP(Value(), Value(), constant_block(Value(true)))});
  a.page_len = Value::num(0);
  a.titles = Value::array({Value("")});
  a.while_cond = native_block([rows](xb::Runtime&, std::span<Value>) { return Value(rows->current() != nullptr); });
  a.skip = native_block([rows](xb::Runtime&, std::span<Value>) {
    ++rows->at;
    return Value(true);
  });
  if (plan.signatures) a.after = signature_lines(kSignatures);
  Value job = H_NEWPRINT("", plan.list_code, plan.title, a);
  xb::Array header;
  for (const std::string& h : plan.header) header.push_back(Value(h));
  if (plan.signatures) header.push_back(Value(X_SEMNATURA(kSignatures, job_int(job, PJ_WIDTH), 0)));
  job_slot(job, PJ_HEADER) = Value::array(std::move(header));
  rows->at = 0;
  return X_LIST(job, Value(), Value(), Value());
}

// The journal comes from X_JUR through tjur_key; the currency is X_MONEDA trimmed, and an empty
// currency means a lei journal.
std::string browse_journal() { return tjur_key(nl::var_text("X_JUR")); }
std::string browse_currency() { return trim(nl::var_text("X_MONEDA")); }

// An empty name is returned when VF_TJUR does not find the journal.
std::string journal_name(const std::string& journal) {
  std::string name;
  return VF_TJUR(journal, &name) ? trim(name) : "";
}

}  // namespace vd::incl
