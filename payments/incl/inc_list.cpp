// The selective list of the cash register browse (INC_PRINT): the records
// the browse shows, in its order and through its filters, in lei or in
// currency and lei, with the VAT operation of the settled document; and
// the user report forms of the table (INC_REPO).
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "payments/inc/inc_internal.h"
#include "payments/incl/inc_list.h"
#include "payments/incl/inc_list_internal.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"
#include "ui/form/block.h"
#include "framework/commands/htools_dates.h"

namespace vd {

namespace {

using namespace incl;
using inc::field_date;
using inc::field_number;
using inc::field_text;
using xb::Value;

// Every helper below reads the current record of the table returned here, so each column block
// shows whatever record the print loop is standing on.
dbf::Table* records() { return inc::table(); }
std::string text(const char* field) { return field_text(records(), field); }
double num(const char* field) { return field_number(records(), field); }
// The TIPIP text is compared untrimmed. The codes "I", "P" and "S" split the rows into
// collections, payments and balances for the amount columns.
bool kind(const char* k) { return text("TIPIP") == k; }

// The lei picture has one more digit position than the currency picture, so lei amounts get a
// column one character wider.
constexpr const char* kLei = "@Z 9999999999.99";
constexpr const char* kCurrency = "@Z 999999999.99";

// The VAT operation of a settled document found in order `order` of the
// table by `key`; "???" when it is missing.
std::string operation_of(const char* alias, int order, const std::string& key) {
  dbf::Table* t = nl::table_of(alias);
  if (!t) return "???";
  // The order change and the seek run inside nl::keeping, the same wrapper the sheet listings use
  // to give inc's place back. The lambda's text becomes the result.
  return nl::keeping(t, [&] {
    (void)t->set_order(order);
    (void)t->seek(Value(key), false);
    if (!t->found() || t->eof()) return std::string("???");
    return trim(nl::text_of(t, "OPTVA"));
  });
}

// Payments of receipts ("F") and collections of invoices (" ") show the
// settled document's VAT operation; the rest show nothing.
std::string vat_operation() {
  // Balance rows and rows with a blank NRFAC show nothing, and no lookup is tried for them.
  if (kind("S") || trim(text("NRFAC")).empty()) return "";
  const std::string kind_of = text("TIPFACT");
  // For a payment of a receipt, the untrimmed NRFAC is sought in order 1 of "tran".
  if (kind("P") && kind_of == "F") return operation_of("tran", 1, text("NRFAC"));
  // For a collection with a blank TIPFACT, the key is inc::kInvoices followed by the untrimmed
  // NRFAC, sought in order 5 of "fac".
  if (kind("I") && trim(kind_of).empty()) return operation_of("fac", 5, std::string(inc::kInvoices) + text("NRFAC"));
  return "";
}

// The text is trimmed OBS1FAC and a blank, then TIPPART-PARTENER- only when PARTENER is not blank,
// then OBSPART. Example: "avans", "C", "123", "x" gives "avans C-123-x". TIPPART is not trimmed
// here.
std::string explanation() {
  std::string s = trim(text("OBS1FAC")) + " ";
  if (!trim(text("PARTENER")).empty()) s += text("TIPPART") + "-" + trim(text("PARTENER")) + "-";
  return s + trim(text("OBSPART"));
}

// The field is used only when the row has the given kind; other kinds get 0. Each row therefore
// fills only its own kind's column, and the summed totals add up per kind.
Value amount_if(const char* k, const char* field) { return Value::num(kind(k) ? num(field) : 0, 2); }

// In currency mode the currency columns go in before the lei columns and the VAT columns are left
// out. Every amount column except the lei balance is summed into the TOTAL line.
Columns list_columns(bool currency) {
  Columns c;
  // The str lambda turns a text function into a block that returns the text as a Value.
  auto str = [](std::function<std::string()> f) { return [f] { return Value(f()); }; };
  c.add({" Jur- ", " nal  "}, str([] { return " " + text("NRJUR"); }));
  c.add({"  Nr. ", " fila "}, str([] { return text("NRFILA"); }));
  c.add({"  Data  ", "  fila  "}, str([] { return H_DTOC(field_date(records(), "DATA"), "zz/ll/aa"); }));
  c.add({"I", "/", "P"}, str([] { return text("TIPIP"); }));
  c.add({"        ", "", "  Tip  "}, str([] { return trim(text("TIPDOC")) + "/" + text("MODEL"); }));
  c.add({"  Document          ", "", "   Numar si data    "},
        str([] { return trim(text("NRDOC")) + " " + H_DTOC(field_date(records(), "DATADOC"), "zz/ll/aa"); }), "",
        " ,-:");
  // This column is blank for balance rows and for a blank NRFAC. Otherwise it shows "F-" for
  // collections and "R-" for the rest, then NRFAC. Example: a payment with NRFAC "45" shows
  // "R-45".
  c.add({"Receptie", "  sau   ", "Factura "}, str([] {
          return trim(text("NRFAC")).empty() || kind("S") ? std::string() : (kind("I") ? "F-" : "R-") + text("NRFAC");
        }));
  c.add({std::string(40, ' '), "               Explicatii               ", std::string(40, ' ')}, str(explanation), "",
        " ,-;:");
  if (currency) {
    c.add({"    Sume    ", " incasate in", "   valuta   "}, [] { return amount_if("I", "SUMAVAL"); }, kCurrency, "", true);
    c.add({"    Sume    ", " platite in ", "   valuta   "}, [] { return amount_if("P", "SUMAVAL"); }, kCurrency, "", true);
    c.add({"    Sold    ", "     in     ", "   valuta   "}, [] { return amount_if("S", "SUMAVAL"); }, kCurrency, "", true);
    c.add({"Mon", "eda"}, str([] { return text("MONEDA"); }));
    // The rate is |SUMA/SUMAVAL| with 4 decimals in 9 characters, blank when SUMAVAL rounds to
    // zero. Example: 4950 over 1000 gives 4.9500.
    c.add({"   Curs  ", "    de   ", "  schimb "}, str([] { return rate(num("SUMA"), num("SUMAVAL"), 9); }));
  }
  c.add({"    Sume     ", " incasate in ", "     lei     "}, [] { return amount_if("I", "SUMA"); }, kLei, "", true);
  c.add({"    Sume     ", "  platite in ", "     lei     "}, [] { return amount_if("P", "SUMA"); }, kLei, "", true);
  c.add({"    Sold     ", "     in      ", "     lei     "}, [] { return amount_if("S", "SUMA"); }, kLei);
  if (!currency) {
    c.add({"Oper.", " TVA "}, str(vat_operation));
    c.add({"     TVA     ", "   exigibil  ", " la incasare "}, [] { return amount_if("I", "TVAIP"); }, kLei, "", true);
    c.add({"     TVA     ", "   exigibil  ", "   la plata  "}, [] { return amount_if("P", "TVAIP"); }, kLei, "", true);
  }
  c.add({"St-", "are"}, str([] { return text("STARE"); }));
  return c;
}

}  // namespace

// Every path returns true. With no inc table nothing is printed.
bool INC_PRINT(const std::string& mode) {
  if (!records()) return true;
  // The area selection is held by AreaRestore for the whole call, while inc is made the selected
  // alias for the print.
  nl::AreaRestore area;
  (void)nl::select_alias("inc");
  xb::Runtime::PrivateScope scope(nl::rt());
  if (!listing_allowed()) return true;
  // Only a mode of "V" after trimming turns on the currency columns; any other text lists lei
  // only.
  const bool currency = trim(mode) == "V";
  Columns c = list_columns(currency);
  const std::string journal = browse_journal(), name = journal_name(journal);
  NewPrintArgs a;
  a.columns = Value::array(std::move(c.columns));
  // A single group with an always-true block gathers every record into one " TOTAL:" line, using
  // the totals slots filled by Columns::add.
  a.groups = Value::array({H_NEWGROUP(Value(), Value(" TOTAL:"), constant_block(Value(true)), false,
                                      Value::array(std::move(c.totals)))});
  a.page_len = Value::num(0);
  a.titles = Value::array({Value("")});
  a.header = Value::array({Value("Lista - " + name)});
  // The list code is "L_" followed by the trimmed journal.
  Value job = H_NEWPRINT("", "L_" + trim(journal), name, a);
  // When X_WFILE does not hold a window, the table is moved to its top before listing. When it
  // does hold one, that browse is handed to X_LIST.
  const Value* w = nl::rt().var("X_WFILE");
  const Value browse = w ? w->deref() : Value();
  if (!Window::from(browse)) (void)records()->go_top();
  (void)X_LIST(job, Value(), Value(), browse);
  return true;
}

bool INC_REPO() {
  xb::Runtime::PrivateScope scope(nl::rt());
  // True is returned whether or not X_REPO exists or the access check passes.
  if (!listing_allowed()) return true;
  // The report forms belong to the output tools; without them the item
  // says so.
  if (function_available("X_REPO"))
    (void)nl::call_named("X_REPO", {Value("inc"), Value("INCU"), Value("Incasari/Plati (uti)")});
  return true;
}

}  // namespace vd
