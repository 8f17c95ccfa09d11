// The XF_ functions of the issue documents' scripts: the VAT operation's
// name, index keys, the lot's packing texts, the document's applied rates
// and a step table.
#include <algorithm>
#include <cctype>

#include "goods/stock/stock.h"
#include "issues/facv/fac_valid.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_xf_funcs.h"
#include "issues/facv/fac_xf_internal.h"
#include "platform/dbf/workareas.h"
#include "reference/dict/dict.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd {

using namespace ref::detail;
using namespace facvalid;
using namespace facxf;
using xb::Value;

namespace {

// The rates of one document, kept until the next document's header.
struct RatesCache {
  bool valid = false;
  std::string document;
  xb::Array rates;
};
// The cache is one static for the whole process. forget_rates invalidates it.
RatesCache& rates_cache() {
  static RatesCache c;
  return c;
}

// The key expression of an order of the current area, "" without one.
std::string key_expression(const Value& order) {
  // Only an order number from 1 to order_count is used; with 3 orders, a 4 gives "".
  auto& wa = dbf::WorkAreas::of(rt());
  dbf::Table* t = wa.table(wa.current());
  const Value& n = order.deref();
  if (!t || !n.is_number() || n.n() < 1 || n.n() > t->order_count()) return "";
  return t->order_info(static_cast<int>(n.n())).key;
}

// A blank expression gives nil and is not evaluated.
Value eval_key(const std::string& expr) {
  if (xb::text::trim(expr).empty()) return Value();
  return rt().eval(expr);
}

}  // namespace

namespace facxf {
void forget_rates() { rates_cache().valid = false; }
}  // namespace facxf

std::string XF_DENOPTVA() {
  const Value v = get_var("XF_OPTVA");
  // The code comes from XF_OPTVA when that is a string, otherwise from the header's OPTVA.
  // Upper-case letters go first, then lower-case, and other characters are dropped: "aB1c" gives
  // "Bac", looked up as "Oper.TVA-denBa".
  const std::string code = v.is_string() ? v.str() : text_of(table_of("fac"), "OPTVA");
  std::string upper, lower;
  for (char c : code) {
    if (std::isupper(static_cast<unsigned char>(c))) upper += c;
    else if (std::islower(static_cast<unsigned char>(c))) lower += c;
  }
  const std::string letters = upper + lower;
  if (letters.empty()) return "";
  std::string name;
  // A failed dictionary lookup gives "".
  if (!VF_DICT("Oper.TVA-den" + xb::text::padr(letters.substr(0, 2), 2), &name)) return "";
  return name;
}

Value XF_CHEIE(const Value& order) {
  std::string expr = key_expression(order);
  // Every "//" is removed and the whole key is evaluated; "A//B" becomes "AB".
  for (size_t at = expr.find("//"); at != std::string::npos; at = expr.find("//")) expr.erase(at, 2);
  return eval_key(expr);
}

Value XF_GRCHEIE(const Value& order) {
  std::string expr = key_expression(order);
  const size_t at = expr.find("//");
  // Only the part before the first "//" is evaluated; "A//B" becomes "A".
  if (at != std::string::npos) expr.resize(at);
  return eval_key(expr);
}

std::string XF_UMAMB() {
  const Value unit = get_var("XF_UM");
  if (!unit.is_string()) return "";
  dbf::Table* l = table_of("lotm");
  // Needs XF_UM as a string. The conversion factor is rounded to 3 decimals.
  return packing_unit_text(unit.str(), text_of(l, "UMAMB"), round_to(fval(l, "FCTCV"), 3));
}

std::string XF_CANTAMB() {
  if (!get_var("XF_UM").is_string()) return "";
  dbf::Table* l = table_of("lotm");
  return packing_quantity_text(var_number("XF_CANTIT"), text_of(l, "UMAMB"), round_to(fval(l, "FCTCV"), 3));
}

Value XF_COTETVA() {
  dbf::Table* f = table_of("fac");
  const std::string tip = text_of(f, "TIP"), nrfac = text_of(f, "NRFAC");
  RatesCache& c = rates_cache();
  // The rates are rebuilt when the cache is invalid or the header is another document.
  if (!c.valid || c.document != tip + nrfac) {
    c.rates.clear();
    dbf::Table* lines = table_of("facr");
    (void)for_each_line(tip, nrfac, [&] {
      const double rate = fval(lines, "ICM");
      // Keeps each distinct ICM rate once, in line order, by exact equality; rates 19, 9, 19 give
      // {19, 9}.
      const bool known = std::any_of(c.rates.begin(), c.rates.end(), [&](const Value& r) { return r.n() == rate; });
      if (!known) c.rates.push_back(Value::num(rate, 2));
      return true;
    });
    c.document = tip + nrfac;
    c.valid = true;
  }
  return Value::array(c.rates);
}

// Each row is [limit, value]. The first row whose numeric limit is at least v gives its value.
// Rows that are not arrays, are shorter than 2, or have no numeric limit are skipped. With
// {{100,1},{500,2}}, v = 250 gives 2, and v = 600 gives 0.
Value XF_FCTINT(const Value& value, const Value& table) {
  const Value& v = value.deref();
  const Value& t = table.deref();
  if (!v.is_number() || !t.is_array()) return Value::num(0);
  for (const Value& row : t.arr()) {
    const Value& r = row.deref();
    if (!r.is_array() || r.arr().size() < 2) continue;
    const Value& limit = r.arr()[0].deref();
    if (limit.is_number() && limit.n() >= v.n()) return r.arr()[1].deref();
  }
  return Value::num(0);
}

}  // namespace vd
