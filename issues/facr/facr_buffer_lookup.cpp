// What the line's prices start from: the header buffer, the type's
// MACHETA, the catalogue, the lot and the article group.
#include "documents/tdoc/tdoc.h"
#include "framework/data/netlib_util.h"
#include "framework/data/submemo.h"
#include "goods/taxes/icm_rates.h"
#include "issues/facr/facr_form.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::facr {

using namespace ref::detail;
using nl::keeping;

namespace {

// Yields 0 when the field is absent or its value is not a number, so optional columns read as
// zero.
double num_of(dbf::Table* tb, std::string_view field) {
  if (tb->field_index(field) < 0) return 0;
  xb::Value v = field_of(tb, field);
  return v.is_number() ? v.n() : 0;
}

std::string fac_text(const std::string& name) { return nl::var_text("FAC_" + name); }

// Needs index order 1, a found record and one that is not deleted; any of these failing reads as
// not found.
bool seek_live(dbf::Table* tb, const std::string& key) {
  return tb->set_order(1).ok() && tb->seek(xb::Value(key), false).ok() && tb->found() && !tb->deleted();
}

// The MACHETA of an issue type, "" when the types are not open.
std::string type_layout(const std::string& journal, const std::string& type, const std::string& model) {
  dbf::Table* tdoc = table_of("tdoc");
  if (!tdoc) return "";
  return keeping(tdoc, [&] {
    // The key is journal, type and model padded to 5, 5 and 1, for example "MVF  FAC  A"; no
    // matching type gives "".
    if (!SR_TDOC(pad(journal, 5) + pad(type, 5) + pad(model, 1))) return std::string();
    return H_GETSUBMEMO(text_of(tdoc, "DESCR"), "MACHETA");
  });
}

}  // namespace

// Each field comes from the variable FAC_<name>.
Header header() {
  Header h;
  h.journal = fac_text("NRJUR");
  h.type = fac_text("TIP");
  h.model = fac_text("MODEL");
  h.number = fac_text("NRFAC");
  h.currency = trim(fac_text("MONEDA"));
  h.optva = fac_text("OPTVA");
  h.state = fac_text("STARE");
  h.centre = fac_text("CENTDOC");
  h.client = fac_text("TIPBENEF") + "-" + fac_text("CODBENEF");
  const xb::Value* vat = nl::var("FAC_FACTVA");
  // A missing or non-logical FAC_FACTVA leaves vat false; FAC_REF below is read the same way.
  h.vat = vat && vat->is_logical() && vat->logical();
  h.rate = nl::var_number("FAC_CURS");
  const xb::Value* date = nl::var("FAC_DATAFAC");
  // The date stays empty when FAC_DATAFAC is missing or is not a date; FACR_GETS tests that
  // emptiness before checking the archive.
  if (date && date->is_date()) h.date = date->date();
  const xb::Value* ref = nl::var("FAC_REF");
  h.ref = ref && ref->is_logical() && ref->logical();
  // The header keeps its type's MACHETA while it runs; a line read on its
  // own looks the type up.
  const xb::Value* fl = nl::var("FAC_FL");
  // A blank model is looked up as "A".
  h.layout = fl && fl->is_string() ? fl->str() : type_layout(h.journal, h.type, h.model.empty() ? "A" : h.model);
  return h;
}

// Reads the whole header again on every call.
Pricing pricing() { return pricing_of(header().layout); }

Document document(const Header& h) {
  Document d;
  d.vat = h.vat;
  d.exempt = exempt_operation(h.optva);
  d.currency = h.currency;
  // A document without a currency gets rate 0, whatever FAC_CURS holds.
  d.rate = h.currency.empty() ? 0 : h.rate;
  return d;
}

Article article_of(const std::string& code, const xb::Date& date) {
  dbf::Table* tb = table_of("nomm");
  // With nomm closed or a blank code the Article is default-built, so "found" is false.
  if (!tb || trim(code).empty()) return {};
  return keeping(tb, [&] {
    Article a;
    // The code is padded to 15 characters for the order-1 key.
    if (!seek_live(tb, pad(code, 15))) return a;
    a.found = true;
    a.descr = text_of(tb, "DESCR");
    a.group = text_of(tb, "GRUPA");
    a.unit = text_of(tb, "UM");
    a.currency = trim(text_of(tb, "MONEDA"));
    a.vat_type = text_of(tb, "TVAPOZ");
    a.pvin = num_of(tb, "PVIN");
    a.pvinv = num_of(tb, "PVINV");
    a.icm = num_of(tb, "ICM");
    a.acc = num_of(tb, "ACC");
    a.acz = num_of(tb, "ACZ");
    // The VAT type and rate in force on the date can differ from the catalogue's TVAPOZ, which is
    // why both are kept.
    const taxes::VatInForce now = taxes::GET_TVACT(date, a.vat_type);
    a.vat_type_now = now.type;
    a.vat_rate = now.rate;
    return a;
  });
}

LotRecord lot_of(const std::string& nrtran, const std::string& codmat, const std::string& gest) {
  dbf::Table* tb = table_of("lotm");
  if (!tb || trim(codmat).empty()) return {};
  return keeping(tb, [&] {
    LotRecord r;
    // The key is NRTRAN, CODMAT and GEST padded to 6, 15 and 4.
    if (!seek_live(tb, pad(nrtran, 6) + pad(codmat, 15) + pad(gest, 4))) return r;
    r.lot.found = true;
    r.lot.stock_type = trim(text_of(tb, "TIPGEST"));
    r.tip = text_of(tb, "TIP");
    // The origin is the first letter of TIP when that letter is I, P or S, otherwise 'C' (a blank
    // TIP included); for example TIP "RX" gives 'C'.
    const char c = r.tip.empty() ? 'C' : r.tip[0];
    r.lot.origin = c == 'I' || c == 'P' || c == 'S' ? c : 'C';
    r.lot.pcont = num_of(tb, "PCONT");
    r.lot.pini = num_of(tb, "PINI");
    r.lot.pliv = num_of(tb, "PLIV");
    r.lot.pvin = num_of(tb, "PVIN");
    // Stock left is STOCI minus IESIRI rounded to 3 decimals, for example 10 - 3.25 = 6.75.
    r.stock = round_to(num_of(tb, "STOCI") - num_of(tb, "IESIRI"), 3);
    // UMAMB and CENTLOT are optional columns and read blank when the table lacks them.
    r.umamb = tb->field_index("UMAMB") >= 0 ? text_of(tb, "UMAMB") : "";
    r.factor = num_of(tb, "FCTCV");
    r.centre = tb->field_index("CENTLOT") >= 0 ? text_of(tb, "CENTLOT") : "";
    return r;
  });
}

GroupMarkup group_markup(const std::string& group) {
  dbf::Table* tb = table_of("grm");
  // Both markup columns must exist; otherwise, as for a group not found, the markups stay at the
  // struct's defaults.
  if (!tb || tb->field_index("ADCG") < 0 || tb->field_index("ADCD") < 0) return {};
  return keeping(tb, [&] {
    GroupMarkup g;
    // The group is padded to 6 characters for the key.
    if (!seek_live(tb, pad(group, 6))) return g;
    g.adcg = num_of(tb, "ADCG");
    g.adcd = num_of(tb, "ADCD");
    return g;
  });
}

}  // namespace vd::facr
