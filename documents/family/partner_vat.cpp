// The partner's VAT-on-payment pieces of the document headers.
#include "documents/family/partner_vat.h"

#include <memory>

#include "framework/data/tables.h"
#include "ui/form/form.h"

namespace vd::docvat {

using nl::call_named;
using nl::registered;
using nl::rt;

// Returns a default result (ran, ok false, out empty) when TIP_PART394 is not registered;
// otherwise ran is true and out always gets 15 entries, so result(4) to result(18) index out[0] to
// out[14].
Classification394 classify_partner(const std::string& partner, const xb::Date& when) {
  Classification394 c;
  if (!registered("TIP_PART394")) return c;
  c.ran = true;
  // Arguments 1 to 3 are the partner, a NIL and the date; the loop appends arguments 4 to 18 as
  // shared references, each holding "" at the start, so the called function can write results into
  // them.
  std::vector<xb::Value> args{xb::Value(partner), xb::Value(), xb::Value(when)};
  std::vector<xb::Ref> out;
  for (int i = 4; i <= 18; ++i) {
    out.push_back(std::make_shared<xb::Value>(std::string()));
    args.emplace_back(out.back());
  }
  const xb::Value ok = call_named("TIP_PART394", args);
  // Only a logical true counts; any other answer, NIL included, leaves ok false.
  c.ok = ok.is_logical() && ok.logical();
  // A reference the function left as a non-text reads as "", keeping one entry per argument 4 to
  // 18.
  for (const xb::Ref& r : out) c.out.push_back(r->is_string() ? r->str() : std::string());
  return c;
}

bool before_2013(const xb::Date& d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  return y < 2013;
}

bool atvai_has(const std::string& kind, const std::string& status) {
  const xb::Value* t = rt().var("ATVAI");
  if (!t || !t->deref().is_array()) return false;
  // Only first characters are compared, and an empty status or cell counts as a blank; status "DA"
  // matches a row whose second cell starts with "D".
  const std::string first = status.empty() ? " " : status.substr(0, 1);
  for (const xb::Value& row : t->deref().arr()) {
    // Rows that are not arrays or have fewer than two cells are skipped, not treated as errors.
    if (!row.deref().is_array() || row.deref().arr().size() < 2) continue;
    const xb::Array& r = row.deref().arr();
    if (!r[0].is_string() || !r[1].is_string() || r[0].str() != kind) continue;
    if ((r[1].str().empty() ? " " : r[1].str().substr(0, 1)) == first) return true;
  }
  return false;
}

bool in_vat_code_field() {
  const xb::Value f = GETACTIVE();
  // G_NAME is a 1-based slot, so the array must have at least G_NAME items before it is read.
  if (!f.is_array() || f.arr().size() < G_NAME) return false;
  const xb::Value& name = f.arr()[G_NAME - 1];
  return name.is_string() && name.str() == "GETN_OPTVA";
}

bool list_has_tvai(const xb::Value& list) {
  if (!list.deref().is_array()) return false;
  for (const xb::Value& v : list.deref().arr()) {
    if (!v.deref().is_string()) continue;
    const std::string& s = v.deref().str();
    // True as soon as any text element contains "Iz" or "Ix" anywhere; elements that are not texts
    // are ignored.
    if (s.find("Iz") != std::string::npos || s.find("Ix") != std::string::npos) return true;
  }
  return false;
}

}  // namespace vd::docvat
