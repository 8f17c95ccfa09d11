// The line variables of an issue document (FAC_RIND): the current facr
// line, its lot (lotm NRTRAN+CODMAT+GEST, left current so that the scripts
// and the packing texts read it), its receipt, its article (nomm, left
// current too), its group and unit, and the line's prices, rates and
// values.  A missing lot or article gives "???" names and zero values.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "goods/stock/stock.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_xf_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/rates/csch.h"

namespace vd {

using namespace ref::detail;
using namespace facvalid;
using namespace facxf;
using xb::Value;

namespace {

const std::string kMissing = "???";

Value num(double v, int dec) { return Value::num(v, dec); }

void line_vars(dbf::Table* r) {
  set_var("XF_CODM", Value(text_of(r, "CODMAT")));
  set_var("XF_DESCRM", Value(text_of(r, "DESCR")));
  for (const char* f : {"OBS1", "OBS2", "OBS3"}) set_var(std::string("XF_") + f, Value(text_of(r, f)));
  set_var("XF_GEST", Value(text_of(r, "GEST")));
  set_var("XF_NRREC", Value(text_of(r, "NRTRAN")));
  set_var("XF_CENT", Value(text_of(r, "CENT")));
  set_var("XF_CENTLOT", Value(text_of(r, "CENTLOT")));
  set_var("XF_CODGR", Value(text_of(r, "GRUPA")));
  set_var("XF_CANTIT", fnum(r, "CANT", 3));
}

// The lot's own prices: variable, lot field.
struct LotPrice {
  const char* var;
  const char* field;
};
const LotPrice kLotPrices[] = {{"XF_PUCMPVAL", "PACHDOL"}, {"XF_PUCMP", "PACH"},     {"XF_PUINR", "PINR"},
                               {"XF_PULIVCAT", "PLIV"},    {"XF_PUVINZCAT", "PVIN"}, {"XF_PUCONTL", "PCONT"}};
const char* const kLotTexts[] = {"XF_TIPM", "XF_PROV", "XF_CONTM", "XF_METSTOC", "XF_CENTSTOC", "XF_MONEDACMP"};

// The lot of the line made current in lotm (its order kept); false when
// it is missing (lotm then past its end).
bool find_lot(dbf::Table* r) {
  dbf::Table* l = table_of("lotm");
  if (!l) return false;
  const std::string key = text_of(r, "NRTRAN") + text_of(r, "CODMAT") + text_of(r, "GEST");
  const int order = l->order();
  const bool found = l->set_order(1).ok() && l->seek(Value(key), false).ok() && l->found() && !l->eof() &&
                     !l->deleted();
  (void)l->set_order(order);
  if (!found) (void)l->go_bottom(), vd::nl::disk_ok(l->skip(1));
  return found;
}

void lot_vars(dbf::Table* r, xb::Date doc_date) {
  dbf::Table* l = table_of("lotm");
  if (!find_lot(r)) {
    for (const char* n : kLotTexts) set_var(n, Value(kMissing));
    for (const LotPrice& p : kLotPrices) set_var(p.var, num(0, 4));
    set_var("XF_CURSCMP", num(0, 6));
    set_var("XF_CURSACT", num(0, 6));
    return;
  }
  set_var("XF_TIPM", Value(xb::text::trim(text_of(l, "TIPGEST"))));
  set_var("XF_PROV", Value(text_of(l, "TIP")));
  set_var("XF_CONTM", Value(text_of(l, "CONT")));
  set_var("XF_METSTOC", Value(text_of(l, "METSTOC")));
  set_var("XF_CENTSTOC", Value(text_of(l, "CENTLOT")));
  const std::string currency = text_of(l, "MONEDA");
  set_var("XF_MONEDACMP", Value(currency));
  for (const LotPrice& p : kLotPrices) set_var(p.var, fnum(l, p.field, 4));
  const double in_currency = fval(l, "PACHDOL");
  set_var("XF_CURSCMP", num(in_currency != 0 ? round_to(fval(l, "PACH") / in_currency, 6) : 0, 6));
  const bool foreign = !xb::text::trim(currency).empty();
  set_var("XF_CURSACT", num(foreign && !doc_date.empty() ? VF_CSCHD(currency, doc_date) : 0, 6));
}

// The receipt of the lot: its date.
void receipt_vars(dbf::Table* r) {
  dbf::Table* t = table_of("tran");
  xb::Date date;
  if (t) {
    date = nl::keeping(t, [&] {
      if (t->set_order(1).ok() && t->seek(Value(text_of(r, "NRTRAN")), false).ok() && t->found() && !t->eof())
        return fdate(t, "DATAINT");
      return xb::Date{};
    });
  }
  set_var("XF_DATAREC", Value(date));
}

// Whether the user file of fiscal-risk tariff codes marks the code "D" in
// a field.
bool risky(const std::string& nc, const char* field) {
  return xb::text::trim(nc).empty() ? false : user_file_field("u3", xb::text::padr(nc, 12), field, 1).str() == "D";
}

void article_vars(const std::string& code) {
  dbf::Table* n = table_of("nomm");
  bool found = false;
  if (n) {
    const int order = n->order();
    found = n->set_order(1).ok() && n->seek(Value(xb::text::padr(code, 15)), false).ok() && n->found() &&
            !n->eof() && !n->deleted();
    (void)n->set_order(order);
  }
  if (!found) {
    for (const char* v : {"XF_DENUMM", "XF_CODGRN", "XF_UM", "XF_UMN"}) set_var(v, Value(kMissing));
    for (const char* v : {"XF_VAMAN", "XF_ICMN", "XF_ACCN"}) set_var(v, num(0, 2));
    for (const char* v : {"XF_MASAN", "XF_MASAB"}) set_var(v, num(0, 6));
    set_var("XF_NC", Value(std::string(12, ' ')));
    set_var("XF_CPV", Value(std::string(12, ' ')));
    set_var("XF_RISCEF", Value(false));
    set_var("XF_RISCET", Value(false));
    return;
  }
  set_var("XF_DENUMM", Value(text_of(n, "DENUM")));
  set_var("XF_CODGRN", Value(text_of(n, "GRUPA")));
  set_var("XF_VAMAN", fnum(n, "VAMA", 1));
  set_var("XF_ICMN", fnum(n, "ICM", 2));
  set_var("XF_ACCN", fnum(n, "ACC", 2));
  const std::string unit = text_of(n, "UM");
  set_var("XF_UM", Value(unit));
  set_var("XF_UMN", Value(xb::text::padr(lookup_text("um", unit, "CODN", ""), 3)));
  set_var("XF_MASAN", fnum(n, "MASAN", 6));
  set_var("XF_MASAB", fnum(n, "MASAB", 6));
  const std::string nc = xb::text::padr(text_of(n, "NC"), 12);
  set_var("XF_NC", Value(nc));
  set_var("XF_CPV", Value(xb::text::padr(text_of(n, "CPV"), 12)));
  set_var("XF_RISCEF", Value(risky(nc, "SU3A11")));
  set_var("XF_RISCET", Value(risky(nc, "SU3A12")));
}

void group_vars(const std::string& group) {
  set_var("XF_DENUMGR", Value(lookup_text("grm", group, "DENUM", kMissing)));
  set_var("XF_CONTV", Value(lookup_text("grm", group, "CONTV", std::string(11, ' '))));
}

// The line's own prices and its rates: with VAT the applied rate is the
// VAT and the excise ACZ, without VAT they are ICM and ACC.  The reference
// price is the line's, not the lot's: a validation writes it back, and the
// line may hold one typed by the user or the delivery price of a
// production or service location.
void price_vars(dbf::Table* r, bool vat) {
  set_var("XF_PUINIT", fnum(r, "PUINI", 4));
  set_var("XF_PUCONT", fnum(r, "PUCONT", 4));
  set_var("XF_PULIV", fnum(r, "PULIV", 5));
  set_var("XF_PULIVVAL", fnum(r, "PUDOL", 4));
  set_var("XF_PUVINZ", fnum(r, "PUVIN", 4));
  set_var("XF_ADCOMV", num(round_to(fval(r, "PULIV") - fval(r, "PUINI"), 4), 4));
  set_var("XF_RABAT", num(round_to(fval(r, "PUVIN") - fval(r, "PULIV"), 4), 4));
  const Value zero = num(0, 2);
  set_var("XF_TVAN", fnum(r, "TVAN", 2));
  set_var("XF_TVA", vat ? fnum(r, "ICM", 2) : zero);
  set_var("XF_ACZ", vat ? fnum(r, "ACC", 2) : zero);
  set_var("XF_ICM", vat ? zero : fnum(r, "ICM", 2));
  set_var("XF_ACC", vat ? zero : fnum(r, "ACC", 2));
  set_var("XF_TIPTVA", Value(vat ? text_of(r, "TVAPOZ") : std::string(3, ' ')));
}

// Quantity times each unit price, rounded to 2.
struct LineValue {
  const char* value;
  const char* price;
};
const LineValue kValues[] = {{"XF_VCMPVAL", "XF_PUCMPVAL"}, {"XF_VINIT", "XF_PUINIT"},   {"XF_VCMP", "XF_PUCMP"},
                             {"XF_VINR", "XF_PUINR"},       {"XF_VLIVCAT", "XF_PULIVCAT"}, {"XF_VVINZCAT", "XF_PUVINZCAT"},
                             {"XF_VCONTL", "XF_PUCONTL"},   {"XF_VCONT", "XF_PUCONT"},   {"XF_VLIV", "XF_PULIV"},
                             {"XF_VLIVVAL", "XF_PULIVVAL"}, {"XF_VVINZ", "XF_PUVINZ"}};

void value_vars(dbf::Table* r) {
  const double qty = var_number("XF_CANTIT");
  for (const LineValue& v : kValues) set_var(v.value, num(round_to(qty * var_number(v.price), 2), 2));
  set_var("XF_VRABAT", num(round_to(var_number("XF_VVINZ") - var_number("XF_VLIV"), 2), 2));
  set_var("XF_VBAZATVA", fnum(r, "VBAZA", 2));
  set_var("XF_VTVA", fnum(r, "VTVA", 2));
  const double initial = var_number("XF_VINIT"), delivery = var_number("XF_VLIV");
  const double acz = var_number("XF_ACZ");
  set_var("XF_VICM", num(round_to(initial * var_number("XF_ICM") / 100, 2), 2));
  set_var("XF_VACZ", num(round_to(delivery * acz / (100 + acz), 2), 2));
  set_var("XF_VACC", num(round_to(initial * var_number("XF_ACC") / 100, 2), 2));
  set_var("XF_VCIST", num(0, 2));
}

// A line of fiscal risk marks the document; while validating, the
// e-transport ones add their gross mass and delivery value to its totals.
void risk_vars() {
  const Value ef = get_var("XF_RISCEF"), et = get_var("XF_RISCET");
  if (ef.is_logical() && ef.logical()) set_var("XF_EXRISCEF", Value(true));
  if (!et.is_logical() || !et.logical()) return;
  set_var("XF_EXRISCET", Value(true));
  if (fac_activity() != 'V') return;
  const double mass = var_number("XF_MASAB") * var_number("XF_CANTIT");
  set_var("XF_ETMASA", num(round_to(var_number("XF_ETMASA") + mass, 6), 6));
  set_var("XF_ETVLIV", num(round_to(var_number("XF_ETVLIV") + var_number("XF_VLIV"), 2), 2));
}

}  // namespace

void FAC_RIND() {
  dbf::Table* r = table_of("facr");
  if (!r) return;
  dbf::Table* f = table_of("fac");
  line_vars(r);
  receipt_vars(r);
  lot_vars(r, fdate(f, "DATAFAC"));
  article_vars(text_of(r, "CODMAT"));
  group_vars(text_of(r, "GRUPA"));
  price_vars(r, with_vat(f));
  value_vars(r);
  risk_vars();
}

}  // namespace vd
