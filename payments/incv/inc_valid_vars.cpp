// The XI_ variables of a cash document (INC_INCEPUT): the document, its
// partner, and the totals of the invoice or goods receipt it settles.
#include <cmath>

#include "documents/journals/tjur.h"
#include "documents/tdoc/tdoc.h"
#include "framework/data/netlib.h"
#include "framework/data/place_restore.h"
#include "framework/data/netlib_util.h"
#include "framework/data/submemo.h"
#include "goods/stock/stock.h"
#include "issues/facv/fac_xf_internal.h"
#include "payments/incv/inc_valid.h"
#include "payments/incv/inc_valid_internal.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/rates/csch.h"

namespace vd {

using namespace ref::detail;
using xb::Value;

namespace incvalid {

namespace {

// declare_all makes each of these names private and empty. Names that INC_INCEPUT never sets (XI_1
// to XI_9, XI_NREX, XI_SDCM, XI_DATAINC, XI_DATASF, XI_NRFILAL) therefore still exist for the
// templates.
const char* const kNames[] = {
    "XI_APLICATIE", "XI_JRN",      "XI_NRFILA",   "XI_DATAFILA", "XI_TIPDOC",   "XI_NRDOC",    "XI_MODEL",
    "XI_DATADOC",   "XI_TIPIP",    "XI_SUMAVAL",  "XI_SUMA",     "XI_SUMAFAC",  "XI_SUMAREV",  "XI_SUMAREV2",
    "XI_SUMAPRV",   "XI_TVAIP",    "XI_AVANS",    "XI_MONEDA",   "XI_CURSSCH",  "XI_STAREIP",  "XI_CODLISTA",
    "XI_TIPREL",    "XI_NRFAC",    "XI_NRCMD",    "XI_TIPFAC",   "XI_NRREGSP",  "XI_DATAFAC",  "XI_TOTFACVAL",
    "XI_TOTFAC",    "XI_TOTTVA",   "XI_TOTACZ",   "XI_CURSFAC",  "XI_OPTVA",    "XI_CENTDOC",  "XI_OBSFAC1",
    "XI_OBSFAC2",   "XI_OBS",      "XI_TIPPART",  "XI_CODPART",  "XI_CODCLIENT", "XI_PARTENER", "XI_CLIENT",
    "XI_CODP",      "XI_LOC",      "XI_ADR1",     "XI_ADR2",     "XI_JUD",      "XI_BANCA",    "XI_CONTB",
    "XI_CODFIS",    "XI_CODRCO",   "XI_OBSPART",  "XI_CONTCRSP", "XI_EXPLICATII", "XI_CONTJRN", "XI_1",
    "XI_2",         "XI_3",        "XI_4",        "XI_5",        "XI_6",        "XI_7",        "XI_8",
    "XI_9",         "XI_SF",       "XI_NREX",     "XI_SDCM",     "XI_DATAINC",  "XI_DATASF",   "XI_NRFILAL"};

std::string trimmed(const std::string& s) { return xb::text::trim(s); }
Value money(double v) { return Value::num(v, 2); }

// A rate of lei over currency, 0 when there is no currency amount.
double rate_of(double lei, double currency) { return currency == 0 ? 0 : CSCH_CALCUL(lei, currency); }

// Cut to 40 at a word end (blank, ".", ",", ":", ";", "-"), trimmed.
std::string explanation(const std::string& joined) {
  std::string s = trimmed(joined);
  if (s.size() <= 40) return s;
  size_t cut = std::string::npos;
  for (size_t i = 40; i-- > 0;)
    if (std::string_view(" .,:;-").find(s[i]) != std::string_view::npos) {
      cut = i + 1;
      break;
    }
  return trimmed(s.substr(0, cut == std::string::npos ? 40 : cut));
}

// Holds the defaults a document that settles nothing keeps: a type of 5 blanks, a registration
// number of 10 blanks, zero amounts, an empty date and an empty order.
struct Totals {
  std::string type = std::string(5, ' '), regsp = std::string(10, ' '), optva;
  xb::Date date;
  double currency = 0, lei = 0, vat = 0, excise = 0, rate = 0;
  std::string order;
};

// find_settled leaves the settled record current in "fac" for an invoice or "tran" for a goods
// receipt. The fields read from it differ by kind.
Totals settled_totals(dbf::Table* inc) {
  Totals t;
  dbf::Table* d = find_settled(inc);
  if (!d) return t;
  t.order = text_of(d, "NRCMD");
  // Invoice branch. The rate is derived from the lei and currency totals.
  if (!is_payment(inc)) {
    t.type = text_of(d, "TIP");
    t.regsp = xb::text::padr(text_of(d, "NRRS"), 10);
    t.date = fdate(d, "DATAFAC");
    t.currency = fnum(d, "DOLINC");
    t.lei = fnum(d, "VALINC");
    t.vat = fnum(d, "VALICM");
    t.excise = fnum(d, "VALACC");
    t.rate = rate_of(t.lei, t.currency);
    t.optva = text_of(d, "OPTVA");
    return t;
  }
  // Goods receipt branch. NRRS is not read, so the registration number stays 10 blanks.
  t.type = text_of(d, "TIPDCM");
  t.date = fdate(d, "DATAINT");
  std::string optva = text_of(d, "OPTVA");
  // Each '7' in the receipt's OPTVA becomes '2', so "17" becomes "12".
  for (char& c : optva)
    if (c == '7') c = '2';
  t.optva = optva;
  const std::string kind = text_of(inc, "TIPFACT");
  // TIPFACT chooses the totals: "V" takes VALVAMA, TVAVAMA and ACC; "C" takes VALCHEL and TVACHEL
  // with no excise. Anything else takes VAL, TVA and the currency value VALDOL, with their rate.
  if (kind == "V") {
    t.lei = fnum(d, "VALVAMA");
    t.vat = fnum(d, "TVAVAMA");
    t.excise = fnum(d, "ACC");
  } else if (kind == "C") {
    t.lei = fnum(d, "VALCHEL");
    t.vat = fnum(d, "TVACHEL");
  } else {
    t.currency = fnum(d, "VALDOL");
    t.lei = fnum(d, "VAL");
    t.vat = fnum(d, "TVA");
    t.rate = rate_of(t.lei, t.currency);
  }
  return t;
}

void settled_vars(dbf::Table* inc) {
  const Totals t = settled_totals(inc);
  set_var("XI_TIPREL", Value(text_of(inc, "TIPFACT")));
  set_var("XI_NRFAC", Value(text_of(inc, "NRFAC")));
  const std::string own = text_of(inc, "NRCMD");
  // The document's own NRCMD wins; the settled document's NRCMD is used only when the document's
  // own is blank.
  set_var("XI_NRCMD", Value(trimmed(own).empty() && !t.order.empty() ? t.order : own));
  set_var("XI_TIPFAC", Value(t.type));
  set_var("XI_NRREGSP", Value(t.regsp));
  set_var("XI_DATAFAC", Value(t.date));
  set_var("XI_TOTFACVAL", money(t.currency));
  set_var("XI_TOTFAC", money(t.lei));
  set_var("XI_TOTTVA", money(t.vat));
  set_var("XI_TOTACZ", money(t.excise));
  // The rate keeps 6 decimals, unlike the money values, which keep 2.
  set_var("XI_CURSFAC", Value::num(t.rate, 6));
  set_var("XI_OPTVA", Value(t.optva));
}

void partner_vars(dbf::Table* inc) {
  const std::string kind = text_of(inc, "TIPPART"), code = text_of(inc, "PARTENER");
  Partner p;
  PartnerWidths widths;
  widths.county = 15;
  // The lookup is skipped for a blank code. When the partner is not found, the descriptive
  // variables take whatever a default Partner holds.
  const bool found = !trimmed(code).empty() && VF_PART(kind + code, &p, widths);
  // Without a found partner, the kind typed in the cash document is used.
  set_var("XI_TIPPART", Value(found ? p.type : kind));
  set_var("XI_CODPART", Value(code));
  set_var("XI_CODCLIENT", Value(code));
  set_var("XI_PARTENER", Value(p.name));
  set_var("XI_CLIENT", Value(p.name));
  set_var("XI_CODP", Value(p.postcode));
  set_var("XI_LOC", Value(p.locality));
  set_var("XI_ADR1", Value(p.addr1));
  set_var("XI_ADR2", Value(p.addr2));
  // The county is always 15 wide: 15 blanks when the partner is not found or has no county.
  set_var("XI_JUD", Value(found && !p.county.empty() ? p.county : std::string(15, ' ')));
  set_var("XI_BANCA", Value(p.bank));
  set_var("XI_CONTB", Value(p.account));
  set_var("XI_CODFIS", Value(p.fiscal));
  set_var("XI_CODRCO", Value(p.tradereg));
}

}  // namespace

// Builds a key of 5 + 5 + 1 characters. A nonzero model overrides the MODEL field, so journal
// "CA", type "CH" and model 'A' give "CA   CH   A".
std::string type_key(dbf::Table* inc, char model) {
  return xb::text::padr(text_of(inc, "NRJUR"), 5) + xb::text::padr(text_of(inc, "TIPDOC"), 5) +
         (model ? std::string(1, model) : xb::text::padr(text_of(inc, "MODEL"), 1));
}

// Reads the MACHETA sub-memo of the type's record with model 'A'. The result is empty when the
// table or the record is missing, and keeping leaves tdoc as it was found.
std::string type_flags(dbf::Table* inc) {
  dbf::Table* tdoc = table_of("tdoc");
  if (!tdoc) return "";
  const std::string key = type_key(inc, 'A');
  return nl::keeping(tdoc, [&] {
    if (!SR_TDOC(key)) return std::string();
    return H_GETSUBMEMO(text_of(tdoc, "DESCR"), "MACHETA");
  });
}

// A cash document settles another only when NRFAC is not blank.
bool settles(dbf::Table* inc) { return !trimmed(text_of(inc, "NRFAC")).empty(); }
bool is_payment(dbf::Table* inc) { return text_of(inc, "TIPIP") == "P"; }

// missing is set only when a settled document should exist but is absent or deleted. It stays
// false for a document that settles nothing.
dbf::Table* find_settled(dbf::Table* inc, bool* missing) {
  if (missing) *missing = false;
  if (!settles(inc)) return nullptr;
  const bool payment = is_payment(inc);
  dbf::Table* d = table_of(payment ? "tran" : "fac");
  const std::string number = text_of(inc, "NRFAC");
  // Invoices are found by journal and number (order 5), receipts by number.
  const int order = payment ? 1 : 5;
  const std::string key = payment ? number : std::string(kInvoiceJournal) + number;
  // Every test must pass, and on success the table stays on the settled record for the caller to
  // read.
  const bool found = d && d->set_order(order).ok() && d->seek(Value(key), false).ok() && d->found() &&
                     !d->eof() && !d->deleted();
  if (found) return d;
  if (missing) *missing = true;
  return nullptr;
}

std::string missing_text(dbf::Table* inc) {
  return is_payment(inc) ? "Receptie INEXISTENTA !" : "Factura INEXISTENTA !";
}

// The function is called only when registered. Its result is dereferenced and counts only as the
// string "2" after trimming; any other value or type gives false.
bool second_method(bool payments) {
  const char* fn = payments ? "XR_REEVTIP" : "XF_REEVTIP";
  if (!registered(fn)) return false;
  const Value v = call_named(fn, {}).deref();
  return v.is_string() && trimmed(v.str()) == "2";
}

void declare_all() {
  for (const char* n : kNames) make_private(n, Value());
}

}  // namespace incvalid

using namespace incvalid;

// Sets only the variables listed here; the rest of kNames keep what declare_all or an earlier call
// gave them.
void INC_INCEPUT() {
  dbf::Table* inc = table_of("inc");
  // At the table's end the variables are the empty record's (blanks and
  // zeros): a sheet print's balance that does not exist yet.
  if (!inc) return;
  // The record number is kept because the settlement and partner lookups may move the "inc" table.
  // The table is repositioned after each of them before its fields are read again.
  const uint32_t recno = inc->recno();
  set_var("XI_APLICATIE", Value(application_identity()));
  set_var("XI_JRN", Value(text_of(inc, "NRJUR")));
  set_var("XI_NRFILA", Value(text_of(inc, "NRFILA")));
  set_var("XI_DATAFILA", Value(fdate(inc, "DATA")));
  set_var("XI_TIPDOC", Value(text_of(inc, "TIPDOC")));
  set_var("XI_NRDOC", Value(text_of(inc, "NRDOC")));
  set_var("XI_MODEL", Value(text_of(inc, "MODEL")));
  set_var("XI_DATADOC", Value(fdate(inc, "DATADOC")));
  set_var("XI_TIPIP", Value(text_of(inc, "TIPIP")));
  set_var("XI_SUMAVAL", money(fnum(inc, "SUMAVAL")));
  set_var("XI_SUMA", money(fnum(inc, "SUMA")));
  set_var("XI_SUMAFAC", money(fnum(inc, "SUMAFAC")));
  set_var("XI_SUMAREV", money(fnum(inc, "SUMAREV")));
  set_var("XI_SUMAREV2", money(fnum(inc, "SUMAREV2")));
  set_var("XI_SUMAPRV", money(fnum(inc, "SUMAPRV2")));
  set_var("XI_TVAIP", money(fnum(inc, "TVAIP")));
  // XI_AVANS is always 0.
  set_var("XI_AVANS", money(0));
  set_var("XI_MONEDA", Value(text_of(inc, "MONEDA")));
  // The exchange rate is SUMA over SUMAVAL, and 0 when there is no currency amount.
  set_var("XI_CURSSCH", Value::num(rate_of(fnum(inc, "SUMA"), fnum(inc, "SUMAVAL")), 6));
  set_var("XI_STAREIP", Value(text_of(inc, "STARE")));
  set_var("XI_CODLISTA", Value(text_of(inc, "CODL")));
  settled_vars(inc);
  (void)inc->go_to(recno);
  set_var("XI_CENTDOC", Value(text_of(inc, "CENTDOC")));
  set_var("XI_OBSFAC1", Value(text_of(inc, "OBS1FAC")));
  set_var("XI_OBSFAC2", Value(text_of(inc, "OBS2FAC")));
  set_var("XI_OBS", Value(text_of(inc, "OBS2FAC")));
  partner_vars(inc);
  (void)inc->go_to(recno);
  set_var("XI_OBSPART", Value(text_of(inc, "OBSPART")));
  set_var("XI_CONTCRSP", Value(text_of(inc, "CONTCR")));
  // The four trimmed fields are joined with single blanks and then cut to at most 40 characters at
  // a word end.
  set_var("XI_EXPLICATII", Value(explanation(trimmed(text_of(inc, "TIPDOC")) + " " + trimmed(text_of(inc, "NRDOC")) +
                                             " " + trimmed(text_of(inc, "OBS1FAC")) + " " +
                                             trimmed(text_of(inc, "OBSPART")))));
  // Falls back to 11 blanks when tjur has no account for the journal.
  set_var("XI_CONTJRN", Value(facxf::lookup_text("tjur", tjur_key(text_of(inc, "NRJUR")), "CONT", std::string(11, ' '))));
  set_var("XI_SF", Value(false));
}

// Does nothing and returns false unless the current work area is "inc". PlaceRestore puts the work
// area and position back after the variables are set.
bool XI_VARIABILE() {
  auto& wa = dbf::WorkAreas::of(rt());
  if (wa.current() != wa.area_of("inc")) return false;
  nl::PlaceRestore keep;
  INC_INCEPUT();
  return true;
}

}  // namespace vd
