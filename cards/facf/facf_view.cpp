// FACF_VIEW (FURF_VIEW): the current card row shown read-only; from the
// browse PgDn and PgUp page through the rows.
#include "cards/facf/facf_browse_internal.h"
#include "cards/facf/facf_dialog.h"
#include "cards/facf/facf_view.h"
#include "framework/commands/htools_dates.h"
#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/input/mouse.h"
#include "ui/input/xtools_browse.h"
#include "ui/window/messages.h"

namespace vd::facf {

namespace {

using xb::Value;
using namespace ref::detail;
using xb::text::trim;

// show puts this help line up only when the view was opened from a browse that can page.
constexpr const char* kPaging = "PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire";

// A field that does not hold a number, such as a missing one, reads as 0 so the amounts below can
// still be computed.
double num(dbf::Table* t, const char* f) {
  const Value v = field_of(t, f);
  return v.is_number() ? v.n() : 0;
}
// A field that is not a date is formatted from a default xb::Date instead.
std::string day(dbf::Table* t, const char* f) {
  const Value v = field_of(t, f);
  return H_DTOC(v.is_date() ? v.date() : xb::Date(), "zz/ll/aaaa", ' ');
}
std::string amount(double v) { return trim(xb::str_number(v, 15, 2)); }

// A lei amount, or the currency amount at its rate giving the lei.
std::string money(dbf::Table* t, double dol, double lei) {
  // A blank MONEDA means the row is in lei only. For example, dol 100, MONEDA "EUR", CURS 4.5 and
  // lei 450 give "100.00 EUR x 4.500000 = 450.00 lei".
  const std::string currency = trim(text_of(t, "MONEDA"));
  if (currency.empty()) return amount(lei) + " lei";
  return amount(dol) + " " + currency + " x " + trim(xb::str_number(num(t, "CURS"), 14, 6)) + " = " + amount(lei) +
         " lei";
}

}  // namespace

// Any kind other than the three listed, including "B3+" and "D2 ", gets the balance title.
std::string view_title(Side s, const std::string& tipinr) {
  if (tipinr == "C1+") return "VIZUALIZARE FACTURA";
  if (tipinr == "C1-") return s == Side::kClient ? "VIZUALIZARE INCASARE" : "VIZUALIZARE PLATA";
  if (tipinr == "C1r") return "VIZUALIZARE REEVALUARE";
  return "VIZUALIZARE SOLD";
}

std::vector<std::string> view_lines(Side s, dbf::Table* t) {
  const std::string kind = text_of(t, "TIPINR");
  // C1r rows are grouped with cash rows, so they show the Fila line and the exigible VAT.
  const bool invoice = kind == "C1+", cash = kind == "C1-" || kind == "C1r", closing = kind == "D2 ";
  // Opening rows, closing rows and any unknown kind all count as balance rows.
  const bool balance = !invoice && !cash;
  std::vector<std::string> l;
  // The "FURNIZOR" label is used for clients too.
  l.push_back("FURNIZOR: " + text_of(t, "TIPPART") + "-" + text_of(t, "PARTENER") + "-> " + text_of(t, "DENUMIRE"));
  l.push_back("Cont    : " + text_of(t, "CONT"));
  l.push_back("Comanda : " + text_of(t, "NRCMD"));
  std::string doc = std::string(s == Side::kClient ? "FACTURA : Jur: " : "RECEPTIE: Jur: ") + text_of(t, "JUR") +
                    " Nr.: " + text_of(t, "NR") + "-" + text_of(t, "TIPFACT");
  // Only invoice rows show DATA on the document line. Cash rows show it on the Fila line, and the
  // other rows show DATADOC instead.
  if (invoice) doc += " Data: " + day(t, "DATA");
  l.push_back(doc);
  if (cash)
    l.push_back("Fila    : Jur: " + text_of(t, "JURIP") + " Nr.: " + text_of(t, "NRFILA") + " Data: " + day(t, "DATA"));
  else
    l.push_back("DOCUMENT: Tip: " + text_of(t, "TIPDOC") + " Nr.: " + text_of(t, "NRDOC") + " Data: " + day(t, "DATADOC"));
  const double dolfac = num(t, "DOLFAC"), dolpla = num(t, "DOLPLA"), valfac = num(t, "VALFAC"), valpla = num(t, "VALPLA");
  const double valtva = num(t, "VALTVA"), inctva = num(t, s == Side::kClient ? "INCTVA" : "PLATVA");
  // An opening row shows DOLFAC/VALFAC as they are. A closing row shows the difference, e.g.
  // VALFAC 1000 and VALPLA 400 give 600 lei.
  if (balance) l.push_back("SOLD    : " + money(t, closing ? dolfac - dolpla : dolfac, closing ? valfac - valpla : valfac));
  if (invoice) {
    const Value due = field_of(t, "DATASCAD");
    // The due-date line is left out when DATASCAD is not a date or is an empty one.
    if (due.is_date() && !due.date().empty()) l.push_back("Scadenta: Data: " + day(t, "DATASCAD"));
    l.push_back("TOT.FACT: " + money(t, dolfac, valfac));
  }
  if (kind == "C1-") l.push_back(std::string(s == Side::kClient ? "INCASAT : " : "PLATIT  : ") + money(t, dolpla, valpla));
  if (kind == "C1r") l.push_back("REEVAL. : " + money(t, dolfac, valfac));
  const std::string op = text_of(t, "OPTVA");
  if (cash) l.push_back("TVA EXIG: Op.: " + op + " " + amount(inctva));
  else l.push_back("TVA NEEX: Op.: " + op + " " + amount(balance ? valtva - inctva : valtva));
  const double fav = num(t, "DIFFAV"), nef = num(t, "DIFNEF");
  const std::string rate = " curs " + trim(xb::str_number(num(t, "DIFCURS"), 14, 6));
  // The DIFCURS rate is added only when exactly one of the two differences is nonzero. With both
  // or neither nonzero it is left off.
  const bool one = (fav != 0) != (nef != 0);
  if (fav != 0) l.push_back("Dif.fav.: " + amount(fav) + " lei" + (one ? rate : ""));
  if (nef != 0) l.push_back("Dif.nef.: " + amount(nef) + " lei" + (one ? rate : ""));
  return l;
}

namespace {

// The browse, when it is the one running and stands on the row shown.
Window calling_browse(dbf::Table* t) {
  Window w = current_browse();
  // The result is empty when no browse is running, the table is at eof or the browse stands on
  // another record. In those cases paging stays off.
  if (!w || t->eof() || browse_recno(w) != t->recno()) return {};
  return w;
}

int show(Side s, dbf::Table* t, bool paging) {
  const std::vector<std::string> lines = view_lines(s, t);
  xb::Array says;
  for (size_t i = 0; i < lines.size(); ++i)
    says.push_back(Value::array({Value::num(static_cast<double>(i) + 1), Value::num(2),
                                 constant_block(Value(lines[i])), Value()}));
  const int height = static_cast<int>(lines.size()) + 6, width = 72;  // frame, title bar, a blank row above and below
  const int top = H_WTOP(height), left = H_WLEFT(width);
  Window w = H_NEWGETWINDOW("", top, left, top + height - 1, left + width - 1,
                            Value(view_title(s, text_of(t, "TIPINR"))), Value(), Value::array(std::move(says)));
  H_BEGWINDOW(w);
  (void)X_REFRESH({});
  H_MESHLP(paging ? kPaging : "");
  // With a mouse a click on the window's lower or upper zone pages too.
  const int key = H_MPRESENT() ? X_READVWK(w, Value(paging)) : H_INKEY(0);
  // The help line is cleared and the window closed before the key is returned, so each pass of
  // view_row's loop opens a fresh window for the next row.
  H_MESHLP("");
  H_ENDWINDOW(w);
  return key;
}

}  // namespace

bool view_row(Side s) {
  dbf::Table* t = table_of(alias_of(s));
  // With no card table, or at eof, the result is H_BEEPKEY's.
  if (!t || t->eof()) return H_BEEPKEY();
  // The browse is looked up once. After that the loop moves it with HF_SKIP and shows whichever
  // row the table then stands on.
  const Window browse = calling_browse(t);
  for (;;) {
    const int key = show(s, t, browse.valid());
    // Any key other than PgUp or PgDn ends the view, and so does any key when no browse is
    // calling.
    if (!browse || (key != con::K_PGUP && key != con::K_PGDN)) break;
    // When the skip moves 0 rows (past the first or last row) the view closes. Otherwise the card
    // alias is selected again before the next row is shown.
    if (HF_SKIP(key == con::K_PGDN ? 1 : -1, browse, false) == 0) break;
    (void)select_alias(alias_of(s));
  }
  return true;
}

}  // namespace vd::facf
