// Script adaptors of the VAT journals.
#include "framework/data/journal_gate.h"
#include "platform/xbase/runtime.h"
#include "vdremt/vatjur/vatjur.h"
#include "vdremt/vatjur/vatjur_internal.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;
namespace vt = vdremt;

Value jc_ext(Args&) { return Value(vt::JC_EXT()); }
Value jv_ext(Args&) { return Value(vt::JV_EXT()); }

Value jv_init(Args& a) {
  vt::JV_INIT(a.log(1, false));
  return Value(true);
}
Value jc_init(Args& a) {
  vt::JC_INIT(a.log(1, false));
  return Value(true);
}

Value jv_cit(Args& a) { return Value::num(vt::JV_CIT(a.str(1), a.str(2)), 2); }
Value jc_cit(Args& a) { return Value::num(vt::JC_CIT(a.str(1), a.str(2)), 2); }
Value jv_verif(Args&) { return Value(vt::JV_VERIF()); }
Value jc_verif(Args&) { return Value(vt::JC_VERIF()); }
Value jvf(Args& a) { return vt::JVF(a.str(1)); }
Value jcf(Args& a) { return vt::JCF(a.str(1)); }

std::vector<Value> arguments(Args& a) {
  std::vector<Value> out;
  for (const Value& v : a.all()) out.push_back(v.deref());
  return out;
}
Value jv_extrag(Args& a) {
  vt::vatjur::journal_extrag(vt::vatjur::Book::kSales, arguments(a));
  return Value();
}
Value jc_extrag(Args& a) {
  vt::vatjur::journal_extrag(vt::vatjur::Book::kPurchases, arguments(a));
  return Value();
}

Value d_totf(Args& a) { return Value::num(vt::D_TOTF(a.str(1, "")), 2); }
Value d_totb(Args& a) { return Value::num(vt::D_TOTB(a.str(1, "")), 2); }
Value d_tott(Args& a) { return Value::num(vt::D_TOTT(a.str(1, "")), 2); }

Value get_trandoc(Args& a) {
  xb::Array out;
  for (const std::string& n : vt::GET_TRANDOC(a.str(1, ""), a.str(2, ""), a[3], a.str(4, ""))) out.push_back(Value(n));
  return Value::array(std::move(out));
}

Value data_tva_in(Args& a) { return Value(vt::DATA_TVA_IN(a.date(1), a.date(2))); }

const xb::FunctionEntry kFunctions[] = {
    {"JC_EXT", jc_ext},       {"JV_EXT", jv_ext},       {"JV_INIT", jv_init},         {"JC_INIT", jc_init},
    {"JV_CIT", jv_cit},       {"JC_CIT", jc_cit},       {"JV_VERIF", jv_verif},       {"JC_VERIF", jc_verif},
    {"JVF", jvf},             {"JCF", jcf},             {"JV_EXTRAG", jv_extrag},     {"JC_EXTRAG", jc_extrag},
    {"D_TOTF", d_totf},       {"D_TOTB", d_totb},       {"D_TOTT", d_tott},           {"DATA_TVA_IN", data_tva_in},
};

// The VAT journals' own lookup of a supplier's other receipts (through the
// supplier's index, in its order) takes the place of the goods program's.
const xb::FunctionEntry kOwnVersions[] = {{"GET_TRANDOC", get_trandoc}};

}  // namespace

// The current journals are extracted again from the validated documents
// by their operation (the period's rows deleted first), and their rows'
// amounts computed by the rows' formulas: nothing a clerk typed lives only
// there.  The archives keep the closed periods and are not marked.
XB_REGISTRATION void register_vatjur_functions(xb::Registry& r) {
  for (const char* alias : {"t1", "t2"})
    gate::mark_unjournaled(alias, "the current VAT journals are extracted again from the validated documents");
  r.add(kFunctions);
  r.replace(kOwnVersions);
}

}  // namespace vd
