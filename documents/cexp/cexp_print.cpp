// "Listare inregistrari": the entries of the browse's view, in its order and
// through its filters, with a running number, the value total and the
// signature lines.
#include <memory>

#include "documents/cexp/cexp_internal.h"
#include "framework/commands/htools_dates.h"
#include "framework/commands/xsales.h"
#include "framework/session/access.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "framework/data/tables.h"
#include "ui/form/block.h"

namespace vd::cexp {

namespace {

using xb::Value;
using xb::text::padr;

// Every column block reads the buffer's current record through these helpers, so each printed row
// shows whichever record the listing stands on. The table may be missing; cexp_print checks that
// before anything is built.
dbf::Table* buffer_table() { return nl::table_of("cexp"); }
std::string text(const char* field) { return nl::text_of(buffer_table(), field); }
// An empty string also counts as blank: find_first_not_of returns npos when there is no character
// at all.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }
// A line with neither unit of measure is a value line; a unit on either side makes it a quantity
// line.
bool value_line() { return blank(text("UMDB")) && blank(text("UMCR")); }
double amount() {
  // A VAL that is not a number is taken as 0.
  Value v = nl::field_of(buffer_table(), "VAL");
  return v.is_number() ? v.n() : 0;
}

// Rows listed; a value read again for the same record counts once.
struct Counter {
  long rows = 0;
  uint32_t last = 0;
  // A value read again for the same record does not advance the counter. Example: records 5, 5, 7
  // give 1, 1, 2. Record number 0 never counts while last is still 0, so rows stay 0 when there is
  // no table.
  long see(uint32_t recno) {
    if (recno != last) ++rows;
    last = recno;
    return rows;
  }
};

Value boxed_heading(const std::string& heading, size_t width) {
  // The heading is boxed between two rules of width fill characters, so every heading line has the
  // column's width.
  const std::string line(width, '\xC4');
  return Value::array({Value(line), Value(padr(heading, width)), Value(line)});
}

struct Columns {
  xb::Array columns;
  xb::Array totals;
  void add(const std::string& heading, size_t width, std::function<Value()> value, const std::string& picture = "",
           bool summed = false) {
    // The totals array stays parallel to the columns, one entry per add. A summed column starts
    // its total at 0; any other column gets nil.
    Value block = native_block([value](xb::Runtime&, std::span<Value>) { return value(); });
    columns.push_back(H_NEWPCOLUMN(boxed_heading(heading, width), block, picture));
    totals.push_back(summed ? Value::num(0) : Value());
  }
  // A text column keeps one blank after it.
  void add_text(const std::string& heading, size_t width, std::function<std::string()> value) {
    // The column is one wider than the text. Example: width 5 and "ab" give "ab", three pad spaces
    // and the extra blank, 6 characters in all.
    add(heading, width + 1, [value, width] { return Value(padr(value(), width) + " "); });
  }
};

Columns listing_columns(int view) {
  // The counter is shared because the NrCr block outlives this function and keeps numbering across
  // the whole listing.
  auto count = std::make_shared<Counter>();
  Columns c;
  c.add_text("NrCr", 5, [count] {
    const std::string n = std::to_string(count->see(buffer_table() ? buffer_table()->recno() : 0)) + ".";
    // The number is right-aligned in 5 characters. Example: row 12 gives "12.", which is 3
    // characters, so 2 spaces go before it. A text of 5 or more characters gets no padding.
    return std::string(n.size() < 5 ? 5 - n.size() : 0, ' ') + n;
  });
  c.add_text("Jurn.", 5, [] { return text("NRJUR"); });
  c.add_text("T.doc", 5, [] { return text("CODDCM"); });
  c.add_text("Nr.doc", 6, [] { return text("NRDOC"); });
  c.add_text("Data doc", 8, [] {
    Value d = nl::field_of(buffer_table(), "DATADOC");
    return d.is_date() ? H_DTOC(d.date(), "zz/ll/aa") : std::string();
  });
  c.add_text("Explicatii", 40, [] { return text("REF"); });
  const bool quantities = quantity_view(view), centres = centre_view(view);
  // The debit account is shown only when there is no credit unit. The credit account below is
  // shown only when there is no debit unit.
  c.add_text("Cont DB", 11, [] { return blank(text("UMCR")) ? text("CONTDB") : std::string(); });
  if (quantities) c.add_text("UmD", 3, [] { return text("UMDB"); });
  if (centres) c.add_text("Centru DB", 11, [] { return text("CENTDB"); });
  c.add_text("Cont CR", 11, [] { return blank(text("UMDB")) ? text("CONTCR") : std::string(); });
  if (quantities) c.add_text("UmC", 3, [] { return text("UMCR"); });
  if (centres) c.add_text("Centru CR", 11, [] { return text("CENTCR"); });
  // Only value lines put their amount here, so the summed total holds value lines alone. Quantity
  // lines carry their amount in Cantitate, which is not summed.
  c.add("Valoare", 15, [] { return Value::num(value_line() ? amount() : 0); }, "@Z 999999999999.99", true);
  if (quantities) c.add("Cantitate", 15, [] { return Value::num(value_line() ? 0 : amount()); }, "@Z 99999999999.999");
  return c;
}

void print_line(const Value& job, const std::string& line) {
  H_NEWPG(job, 1, true);
  // Each line goes to the next printer row, at the job's page offset.
  print_at(PROW() + 1, H_PGOFFSET(job));
  H_PDEVOUT(Value(line));
}

// The two signature lines under the total.
Value signatures() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    // When the block is called with no job, it prints nothing and still returns true.
    if (a.empty()) return Value(true);
    const int width = job_int(a[0], PJ_WIDTH);
    print_line(a[0], "");
    for (int line = 1; line <= 2; ++line) print_line(a[0], X_SEMNATURA("13I", width, line));
    return Value(true);
  });
}

// Without the browse, whose hidden columns keep each view to its kind of
// line, the listing keeps to it by a filter of its own.
std::string view_filter(int view) {
  switch (view) {
    case 3: case 4: return "";
    // View 7 keeps lines with something on the debit side and view 8 lines with something on the
    // credit side. Views 3 and 4 add no filter, and every other view keeps value lines only.
    case 7: return "!EMPTY(CONTDB+UMDB+CENTDB)";
    case 8: return "!EMPTY(CONTCR+UMCR+CENTCR)";
    default: return "EMPTY(UMDB+UMCR)";
  }
}

class ViewFilter {
 public:
  ViewFilter(dbf::Table* t, int view, bool browsed) : t_(t), kept_(t->filter_text()) {
    const std::string own = browsed ? std::string() : view_filter(view);
    if (own.empty()) return;
    // A filter the table already has is kept. Example: "X" becomes "(X) .AND. EMPTY(UMDB+UMCR)".
    // active_ is set only when the new filter was accepted, and the destructor checks it before
    // restoring anything.
    active_ = t_->set_filter(kept_.empty() ? own : "(" + kept_ + ") .AND. " + own).ok();
    (void)t_->go_top();
  }
  ~ViewFilter() {
    // The earlier filter text is put back, even an empty one, once the listing is over.
    if (active_) (void)t_->set_filter(kept_);
  }
  ViewFilter(const ViewFilter&) = delete;
  ViewFilter& operator=(const ViewFilter&) = delete;

 private:
  dbf::Table* t_;
  std::string kept_;
  bool active_ = false;
};

}  // namespace

bool cexp_print(int view) {
  // The function returns false only when there is no buffer; a refused access below still returns
  // true, with nothing printed.
  if (!buffer_table() || !nl::select_alias("cexp")) return false;
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  // X_OPER is set to "P" inside a private scope before the access test, so it lasts only for this
  // call.
  rt.make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return true;
  Columns c = listing_columns(view);
  NewPrintArgs a;
  a.columns = Value::array(std::move(c.columns));
  // One group with an always-true condition prints a single " TOTAL:" line, summing the columns
  // whose totals start at 0.
  a.groups = Value::array({H_NEWGROUP(Value(), Value(" TOTAL:"), constant_block(Value(true)), false,
                                      Value::array(std::move(c.totals)))});
  a.page_len = Value::num(0);
  a.titles = Value::array({Value(""), Value(view_text(view)), Value(), Value("")});
  a.after = signatures();
  const std::string title = "Inreg. contab. " + buffer_an() + "." + buffer_luna();
  Value job = H_NEWPRINT("", "", title, a);
  const Value* w = rt.var("X_WFILE");
  const Value browse = w ? w->deref() : Value();
  // A valid browse window means its own hidden columns already separate the lines. The filter
  // object lives until X_LIST returns, so the table's filter is restored after the listing.
  ViewFilter only(buffer_table(), view, Window::from(browse).valid());
  return X_LIST(job, Value(), Value(), browse);
}

}  // namespace vd::cexp
