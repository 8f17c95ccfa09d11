// FAC_PRINT, the list of the issue documents the browse shows, and
// FAC_REPO, the user report forms over them.
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "issues/fac/fac.h"
#include "issues/facp/facp.h"
#include "platform/xbase/text.h"
#include "receipts/tranp/row_report.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"
#include "output/print/lst.h"

namespace vd {

namespace {

using namespace ref::detail;
using rowrep::Column;
using rowrep::money;
using rowrep::Row;
using rowrep::num;
using xb::Value;
using xb::text::trim;

std::string client(dbf::Table* t) {
  const std::string kind = text_of(t, "TIPBENEF"), code = text_of(t, "CODBENEF");
  Partner p;
  return (kind + "-" + trim(code) + "-" + (VF_PART(kind + code, &p) ? trim(p.name) : std::string("???"))).substr(0, 40);
}

Row invoice_row(dbf::Table* t) {
  const Value d = field_of(t, "DATAFAC");
  // The listed total includes the revaluation VALREV. The amount still to collect is that total
  // minus VALPLA, but FAC_REST takes its state and list code from table(), not from t.
  const double total = num(t, "VALINC") + num(t, "VALREV");
  // The cells follow the column indices 0 to 10 given in list_columns.
  return {Value(text_of(t, "NRJUR")),
          Value(text_of(t, "TIP")),
          Value(text_of(t, "NRFAC")),
          Value(text_of(t, "NRRS")),
          Value(d.is_date() ? H_DTOC(d.date(), "zz/ll/aa") : std::string()),
          Value(client(t)),
          money(total),
          money(FAC_REST(total, num(t, "VALPLA"))),
          money(num(t, "VALICM")),
          money(num(t, "VALACC")),
          Value(text_of(t, "STARE"))};
}

// The last number of each column picks its cell in the row. The money columns share a width-10
// picture and are the ones with the flag set.
std::vector<Column> list_columns() {
  const std::string m = rowrep::picture(10);
  return {{{"Jurn."}, 5, "", false, 0},        {{" Tip "}, 5, "", false, 1},
          {{"Nr.fac"}, 6, "", false, 2},       {{"  Regim spec   "}, 15, "", false, 3},
          {{"  Data  "}, 8, "", false, 4},     {{"                  Client                "}, 40, "", false, 5},
          {{"Total factura"}, 13, m, true, 6}, {{"  De incasat "}, 13, m, true, 7},
          {{"   Tot. TVA  "}, 13, m, true, 8}, {{" Total accize"}, 13, m, true, 9},
          {{"St"}, 2, "", false, 10}};
}

}  // namespace

bool FAC_PRINT() {
  xb::Runtime::PrivateScope scope(rt());
  // A refused listing, or a fac table that cannot be opened, still answers true.
  if (!listing_allowed()) return true;
  // fac stays open shared for the guard's scope, i.e. for the whole listing.
  AliasGuard open({"fac"}, "S");
  if (!open.ok() || !select_alias("fac")) return true;
  rowrep::Report r;
  r.list_code = "FAC";
  r.title = "Lista facturilor";
  r.headings = {"Lista facturilor"};
  r.columns = list_columns();
  r.signatures = "";
  (void)rowrep::list_rows(
      r, [] { return rowrep::record_rows("fac", invoice_row); }, rowrep::current_browse("fac"));
  return true;
}

// Offers the user report forms named FACU over fac, under the same access and open checks as
// FAC_PRINT.
bool FAC_REPO() {
  xb::Runtime::PrivateScope scope(rt());
  if (!listing_allowed()) return true;
  AliasGuard open({"fac"}, "S");
  if (!open.ok() || !select_alias("fac")) return true;
  rowrep::user_reports("fac", "FACU", "FACU", "Iesiri (utilizator)");
  return true;
}

}  // namespace vd
