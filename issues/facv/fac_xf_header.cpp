// The header variables of an issue document (FAC_INCEPUT): the document,
// its client, its totals, its free text and its e-documents, from the
// current fac record.
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "goods/stock/stock.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_xf_internal.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/rates/legal.h"

namespace vd {

using namespace ref::detail;
using namespace facvalid;
using xb::Value;

namespace facxf {

Value fnum(dbf::Table* t, const char* field, int dec) { return Value::num(fval(t, field), dec); }

// Any value that is not a number, including a missing field, reads as 0. Callers can therefore add
// and round the result without testing it first.
double fval(dbf::Table* t, const char* field) {
  Value v = field_of(t, field);
  return v.is_number() ? v.n() : 0;
}

// A missing or non-date field gives an empty Date, which due_date checks with empty().
xb::Date fdate(dbf::Table* t, const char* field) {
  Value v = field_of(t, field);
  return v.is_date() ? v.date() : xb::Date{};
}

// Without an open table for the alias, the missing text is returned. The lookup runs inside
// nl::keeping on order 1, so the key must match that order's expression. A record that is not
// found, lies at end of file or is deleted also yields the missing text.
std::string lookup_text(const char* alias, const std::string& key, const char* field, const std::string& missing) {
  dbf::Table* t = table_of(alias);
  if (!t) return missing;
  return nl::keeping(t, [&] {
    if (t->set_order(1).ok() && t->seek(Value(key), false).ok() && t->found() && !t->eof() && !t->deleted())
      return text_of(t, field);
    return missing;
  });
}

// Only a logical true in FACTVA counts. A missing or non-logical field means the document is
// without VAT.
bool with_vat(dbf::Table* fac) {
  Value v = field_of(fac, "FACTVA");
  return v.is_logical() && v.logical();
}

}  // namespace facxf

using namespace facxf;

namespace {

std::string trimmed(const std::string& s) { return xb::text::trim(s); }

// The due date, else the date plus the customers' legal term.
xb::Date due_date(dbf::Table* f) {
  const xb::Date due = fdate(f, "DSCAD");
  const xb::Date date = fdate(f, "DATAFAC");
  // An entered due date is kept as it is. With no document date there is nothing to add the term
  // to, so the empty due date is returned.
  if (!due.empty() || date.empty()) return due;
  std::string err;
  // The customers' legal term is read by its key. Any error text lands in err and is not used.
  const Value days = COFCT(Value("SCADENTA-C"), Value(), std::nullopt, &err);
  // When the term is not a number, 0 days are added and the due date equals the document date.
  // Example: jd 2460000 with a 30-day term gives jd 2460030.
  return xb::Date{date.jd + static_cast<int32_t>(days.is_number() ? days.n() : 0)};
}

// Each variable is a copy of a fac field, except XF_DATASCAD, which goes through due_date so that
// a blank due date is filled in from the term.
void document_vars(dbf::Table* f) {
  set_var("XF_APLICATIE", Value(application_identity()));
  set_var("XF_JRN", Value(text_of(f, "NRJUR")));
  set_var("XF_NRFAC", Value(text_of(f, "NRFAC")));
  set_var("XF_NRREGSP", Value(text_of(f, "NRRS")));
  set_var("XF_FACTVA", Value(with_vat(f)));
  set_var("XF_STAREFAC", Value(text_of(f, "STARE")));
  set_var("XF_CODLISTA", Value(text_of(f, "CODL")));
  set_var("XF_OPTVA", Value(text_of(f, "OPTVA")));
  set_var("XF_DATAFAC", Value(fdate(f, "DATAFAC")));
  set_var("XF_DATASCAD", Value(due_date(f)));
  set_var("XF_TIPFAC", Value(text_of(f, "TIP")));
  set_var("XF_NRREF", Value(text_of(f, "NRSEC")));
  set_var("XF_NRCMD", Value(text_of(f, "NRCMD")));
  set_var("XF_CENTDOC", Value(text_of(f, "CENTDOC")));
  set_var("XF_DELEGAT", Value(text_of(f, "DELEG")));
  set_var("XF_UPD_ID", Value(text_of(f, "UPD_ID")));
}

// County and country of a locality: codes and names, blanks when unknown.
struct Place {
  // The blanks are 2, 15, 3 and 20 wide, so an unknown place still fills the same widths as a
  // known one.
  std::string county_code = "  ", county = std::string(15, ' '), country_code = "   ",
              country = std::string(20, ' ');
};

// The name table is read only when its alias has a catalog entry and the guard opens it. An
// unknown code gives blanks padded to the width.
std::string name_in(const char* alias, const std::string& code, size_t width) {
  std::string name;
  if (catalog_entry(alias) > 0) {
    AliasGuard g({alias}, "S");
    if (g.ok()) name = lookup_text(alias, code, "DENUM", "");
  }
  return xb::text::padr(name, width);
}

Place place_of(const std::string& locality) {
  Place p;
  // A blank locality, or no catalog entry for loc, returns the all-blank Place.
  if (trimmed(locality).empty() || catalog_entry("loc") <= 0) return p;
  {
    AliasGuard g({"loc"}, "S");
    if (!g.ok()) return p;
    // The locality is padded to 20 to match the key width of loc's order 1.
    const std::string key = xb::text::padr(locality, 20);
    p.county_code = xb::text::padr(lookup_text("loc", key, "JUD", ""), 2);
    p.country_code = xb::text::padr(lookup_text("loc", key, "TARA", ""), 3);
  }
  // Names are looked up only for non-blank codes; otherwise the default blanks stay.
  if (!trimmed(p.county_code).empty()) p.county = name_in("jud", p.county_code, 15);
  if (!trimmed(p.country_code).empty()) p.country = name_in("tari", p.country_code, 20);
  return p;
}

void client_vars(dbf::Table* f) {
  const std::string kind = text_of(f, "TIPBENEF"), code = text_of(f, "CODBENEF");
  Partner p;
  // A blank code is passed as an empty key rather than the kind alone.
  const bool found = VF_PART(trimmed(code).empty() ? std::string() : kind + code, &p);
  set_var("XF_CODCLIENT", Value(code));
  set_var("XF_TVAICLIENT", Value(text_of(f, "TVAIBENEF")));
  // While validating the account comes from the partner; one without a
  // debit account keeps the document's, so that a validation never blanks
  // an account the user entered.
  const bool partner_account = fac_activity() == 'V' && found && !trimmed(p.acc_db).empty();
  set_var("XF_CONTCLIENT", Value(partner_account ? xb::text::padr(p.acc_db, 11) : text_of(f, "CONT")));
  set_var("XF_CLIENT", Value(p.name));
  set_var("XF_TIPCLIENT", Value(kind));
  set_var("XF_CODPC", Value(p.postcode));
  set_var("XF_LOCC", Value(p.locality));
  set_var("XF_ADR1C", Value(p.addr1));
  set_var("XF_ADR2C", Value(p.addr2));
  // Only kind "F" partners get a county and country; every other kind, and a partner not found,
  // gets the blank Place.
  const Place place = found && kind == "F" ? place_of(p.locality) : Place{};
  set_var("XF_JUDC", Value(place.county));
  set_var("XF_CODJUDC", Value(place.county_code));
  set_var("XF_CODTARAC", Value(place.country_code));
  set_var("XF_TARAC", Value(place.country));
  set_var("XF_BANCAC", Value(p.bank));
  set_var("XF_CONTC", Value(p.account));
  set_var("XF_CODFISC", Value(p.fiscal));
  set_var("XF_CODRCOC", Value(p.tradereg));
}

// The invoice's total is the document's with its revaluation, as the
// browse shows it; it is to be collected once validated (final or
// proforma) with a list code that collects ("F").
void total_vars(dbf::Table* f) {
  // The total is rounded to 2 decimals, e.g. VALINC 1000.00 plus VALREV 12.50 gives 1012.50.
  const double total = round_to(fval(f, "VALINC") + fval(f, "VALREV"), 2);
  const std::string state = trimmed(text_of(f, "STARE"));
  // The trimmed state must be "V" or "P", and the list code must contain "F" anywhere. Example:
  // state "P" with CODL "AF" collects the total, while state "A" gives 0.
  const bool to_collect = (state == "V" || state == "P") && text_of(f, "CODL").find('F') != std::string::npos;
  set_var("XF_TOTFAC", fnum(f, "VALINC", 2));
  set_var("XF_TOTFACVAL", fnum(f, "DOLINC", 2));
  set_var("XF_TOTFACT", Value::num(total, 2));
  set_var("XF_TOTDEINC", Value::num(to_collect ? total : 0, 2));
  set_var("XF_VALREV", fnum(f, "VALREV", 2));
  set_var("XF_VALREV2", fnum(f, "VALREV2", 2));
  set_var("XF_VALPRV", fnum(f, "VALPRV2", 2));
  set_var("XF_TOTVINZ", fnum(f, "VALVIN", 2));
  set_var("XF_TOTLIV", fnum(f, "VALLIV", 2));
  set_var("XF_TOTLIVVAL", fnum(f, "DOLLIV", 2));
  set_var("XF_INCCURS", fnum(f, "INCCURS", 2));
  set_var("XF_MONEDA", Value(text_of(f, "MONEDA")));
  set_var("XF_CURSSCH", fnum(f, "CURS", 6));
  set_var("XF_TOTCONT", fnum(f, "VALINR", 2));
  const bool vat = with_vat(f);
  const Value zero = Value::num(0, 2);
  // With VAT, VALICM and VALACC fill the TVA and ACZ pair and the ICM and ACC pair is zero;
  // without VAT it is the reverse. Each amount therefore shows in exactly one pair.
  set_var("XF_TOTTVA", vat ? fnum(f, "VALICM", 2) : zero);
  set_var("XF_TOTACZ", vat ? fnum(f, "VALACC", 2) : zero);
  set_var("XF_TOTICM", vat ? zero : fnum(f, "VALICM", 2));
  set_var("XF_TOTACC", vat ? zero : fnum(f, "VALACC", 2));
  // The discount is the sale value less the delivery value, e.g. VALVIN 1190 and VALLIV 1000 give
  // 190.00.
  set_var("XF_TOTRABAT", Value::num(round_to(fval(f, "VALVIN") - fval(f, "VALLIV"), 2), 2));
}

void text_vars(dbf::Table* f) {
  std::string expl = trimmed(text_of(f, "NRRS"));
  // XF_CLIENT is read back here, so client_vars must have run first.
  const std::string name = trimmed(var_text("XF_CLIENT"));
  if (!name.empty()) expl += (expl.empty() ? "" : " ") + name;
  // The number and client name are joined by one space and cut to 40 characters.
  set_var("XF_EXPLICATII", Value(expl.substr(0, std::min<size_t>(expl.size(), 40))));
  const std::vector<std::string> rows = free_text_rows(text_of(f, "TXTLIB"), 9, 254);
  for (int i = 1; i <= 9; ++i) {
    const std::string& row = rows[i - 1];
    // Rows are read from index 0 to 8. An empty row becomes NIL rather than an empty string.
    set_var("XF_LINIA" + std::to_string(i), row.empty() ? Value() : Value(row));
  }
}

void edoc_vars(dbf::Table* f) {
  set_var("XF_IDINC", Value(text_of(f, "ID_INC")));
  set_var("XF_IDDES", Value(text_of(f, "ID_DES")));
  set_var("XF_EFTIP", Value(text_of(f, "EF_TIP")));
  set_var("XF_EFSTARE", Value(text_of(f, "EF_STA")));
  // The user file c5 is keyed by the document type followed by its number.
  const std::string key = text_of(f, "TIP") + text_of(f, "NRFAC");
  set_var("XF_UIT", user_file_field("c5", key, "SC5C21", 16));  // the transport code is 16 wide
  set_var("XF_ETTIP", Value(text_of(f, "ET_TIP")));
  set_var("XF_ETFAZA", user_file_field("c5", key, "SC5B22", 4));
  set_var("XF_ETSTARE", user_file_field("c5", key, "SC5B23", 4));
  // A validation adds the transport totals up again from its lines.
  const bool validating = fac_activity() == 'V';
  // Starting from zero lets FAC_RIND's risk_vars add each risky line's mass and delivery value
  // during validation. Outside validation the stored totals are shown.
  set_var("XF_ETMASA", validating ? Value::num(0, 6) : fnum(f, "ETMASA", 6));
  set_var("XF_ETVLIV", validating ? Value::num(0, 2) : fnum(f, "ETVLIV", 2));
  // The flags start false, and FAC_RIND sets them true on the first line of each kind of risk.
  set_var("XF_EXRISCEF", Value(false));
  set_var("XF_EXRISCET", Value(false));
}

}  // namespace

void FAC_INCEPUT() {
  dbf::Table* f = table_of("fac");
  // Without a fac table no variable is set.
  if (!f) return;
  // The XF_COTETVA cache is cleared so the previous document's rates are not reused.
  forget_rates();
  document_vars(f);
  client_vars(f);
  total_vars(f);
  text_vars(f);
  edoc_vars(f);
}

}  // namespace vd
