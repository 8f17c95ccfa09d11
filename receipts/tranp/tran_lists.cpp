// TRAN_PRINT, the list of the receipts the browse shows, and TRAN_REPO,
// the user report forms over them.
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "receipts/tranp/row_report.h"
#include "receipts/tranp/tranp.h"
#include "receipts/tranv/tran_valid_internal.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"
#include "output/print/lst.h"

namespace vd {

namespace {

using namespace ref::detail;
using rowrep::Column;
using rowrep::Row;
using rowrep::num;
using xb::Value;
using xb::text::trim;

std::string day(dbf::Table* t, const char* f) {
  Value v = field_of(t, f);
  // Empty text for a non-date or empty date; otherwise the date in the "zz/ll/aa" form.
  return v.is_date() && !v.date().empty() ? H_DTOC(v.date(), "zz/ll/aa") : std::string();
}

// code + "-" + name; "" without a code.
std::string partner_name(const std::string& kind, const std::string& code) {
  if (trim(code).empty()) return "";
  Partner p;
  return trim(code) + "-" + (VF_PART(kind + code, &p) ? trim(p.name) : std::string("???"));
}

// Strings shorter than n come back unchanged.
std::string cut(const std::string& s, size_t n) { return s.substr(0, std::min(n, s.size())); }

// Cells: 0-2 location, number, type; 3-5 date; 6-8 partners; 9-11
// documents; 12-14 their dates; 15-17 currency value; 18-20 currency;
// 21-23 lei values.
Row receipt_row(dbf::Table* t) {
  const std::string currency = trim(text_of(t, "MONEDA"));
  const std::string kind = text_of(t, "TIPFURN");
  const std::string supplier = cut(kind + "-" + partner_name(kind, text_of(t, "FURNIZOR")), 32);
  // The empty cells fill the unused lines of multi-line columns: date cells 4 and 5, currency
  // cells 16, 17, 19 and 20. The currency value is given only when MONEDA is set; the first lei
  // line adds VAL and VALREV.
  return {Value(text_of(t, "GEST")),
          Value(text_of(t, "NRTRAN")),
          Value(text_of(t, "TIPDCM")),
          Value(day(t, "DATAINT")),
          Value(),
          Value(),
          Value(supplier),
          Value(cut(partner_name("F", text_of(t, "FURVAMA")), 32)),
          Value(cut(partner_name("F", text_of(t, "FURCHEL")), 32)),
          Value(trim(text_of(t, "NRDOC"))),
          Value(trim(text_of(t, "NRVAMA"))),
          Value(trim(text_of(t, "NRCHEL"))),
          Value(day(t, "DATADOC")),
          Value(day(t, "DATAVAMA")),
          Value(day(t, "DATACHEL")),
          currency.empty() ? Value() : rowrep::money(num(t, "VALDOL")),
          Value(),
          Value(),
          Value(currency),
          Value(),
          Value(),
          rowrep::money(num(t, "VAL") + num(t, "VALREV")),
          rowrep::money(num(t, "VALVAMA")),
          rowrep::money(num(t, "VALCHEL"))};
}

std::vector<Column> list_columns() {
  const std::string m = rowrep::picture(12);
  // The last field is the line count: each three-line column reads three consecutive cells of
  // receipt_row, such as Parteneri reading cells 6 to 8, so the two layouts must change together.
  return {{{"Gest"}, 4, "", false, 0, 1},       {{"Nr.rec"}, 6, "", false, 1, 1},
          {{"Tip"}, 5, "", false, 2, 1},        {{"Data rec"}, 8, "", false, 3, 1},
          {{"Parteneri"}, 32, "", false, 6, 3}, {{"Documente"}, 20, "", false, 9, 3},
          {{"Data doc"}, 8, "", false, 12, 3},  {{"Valoare valuta"}, 15, m, false, 15, 1},
          {{"Mon"}, 3, "", false, 18, 1},       {{"Valoare lei"}, 15, m, true, 21, 3}};
}

}  // namespace

bool TRAN_PRINT() {
  xb::Runtime::PrivateScope scope(rt());
  // Every path returns true, whether the listing is refused, a table cannot be opened, or the
  // print is cancelled.
  if (!listing_allowed()) return true;
  AliasGuard open({"tran"}, "S");
  if (!open.ok() || !select_alias("tran")) return true;
  rowrep::Report r;
  r.list_code = "TRAN";
  r.title = "Lista receptiilor";
  r.headings = {"Lista receptiilor"};
  r.columns = list_columns();
  r.left = r.right = 7;
  r.signatures = "";
  (void)rowrep::list_rows(
      r, [] { return rowrep::record_rows("tran", receipt_row); }, rowrep::current_browse("tran"));
  return true;
}

bool TRAN_REPO() {
  xb::Runtime::PrivateScope scope(rt());
  if (!listing_allowed()) return true;
  AliasGuard open({"tran", "lotm"}, "S");
  if (!open.ok() || !select_alias("tran")) return true;
  // The validation functions are declared before the user report forms, which run over the browse
  // of tran.
  tranvalid::declare_all();
  rowrep::user_reports("tran", "tran", "TRANU", "Receptii (utilizator)");
  return true;
}

}  // namespace vd
