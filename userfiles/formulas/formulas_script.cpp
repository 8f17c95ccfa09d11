// The calculation and export formulas of fields (cmpf): their windows under the field form, their form, the packing of export lists and their printed forms.
#include "platform/xbase/runtime.h"
#include "userfiles/formulas/cmpf.h"
#include "userfiles/formulas/cmpf_pack.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


// Turns a list of texts into a script array in the same order.
Value texts(const std::vector<std::string>& list) {
  xb::Array out;
  for (const std::string& s : list) out.push_back(Value(s));
  return Value::array(std::move(out));
}

// A value that is not an array gives an empty list. Elements that are not text become "", so the
// other entries keep their positions.
std::vector<std::string> texts_of(const Value& v) {
  std::vector<std::string> out;
  if (!v.is_array()) return out;
  for (const Value& e : v.arr()) out.push_back(e.deref().is_string() ? e.deref().str() : std::string());
  return out;
}

Value s_vf_cmpf(Args& a) { return Value(VF_CMPF(opt_text(a, 1))); }
Value s_cmpf_wfile(Args& a) { return cmpf::CMPF_WFILE(opt_flag(a, 1)).value(); }
Value s_cmpe_wfile(Args&) { return cmpf::CMPE_WFILE().value(); }
Value s_op_cmpf(Args& a) { return Value(cmpf::OP_CMPF(opt_text(a, 1), opt_text(a, 2))); }

Value s_cmpe_getoper(Args& a) {
  // The second list is read only when the third argument is exactly the number 2; any other value
  // gives list 1.
  const int list = a[2].is_number() && xb::to_int(a[2].n()) == 2 ? 2 : 1;
  return texts(sal::CMPE_GETOPER(opt_text(a, 1), list));
}

Value s_cmpe_gettitle(Args& a) { return texts(cmpf::export_titles(opt_text(a, 1), opt_flag(a, 2))); }
Value s_cmpf_print(Args& a) { return Value(cmpf::joined(cmpf::complete_lines(opt_text(a, 1)))); }
Value s_cmpf_fprint(Args& a) { return Value(cmpf::joined(cmpf::formulas_lines(opt_text(a, 1)))); }

// CMPF_EPRINT(aTitles, @cText): the current export row of cmpf.
Value s_cmpf_eprint(Args& a) {
  // With no cmpf table, or with the table at its end, both the by-reference text and the result
  // are empty. Otherwise the reference gets the export lines built from the titles and FCALC, and
  // the condition TIPF is returned.
  dbf::Table* t = cmpf::table();
  if (!t || t->eof()) {
    a.set_ref(2, Value(""));
    return Value("");
  }
  a.set_ref(2, Value(cmpf::joined(cmpf::export_lines(texts_of(a[1]), cmpf::text_of(t, "FCALC")))));
  return Value(cmpf::text_of(t, "TIPF"));
}

// The script names under which these functions are called; VF_CMPF and OP_CMPF take text arguments
// that default through opt_text.
const xb::FunctionEntry kFunctions[] = {
    {"VF_CMPF", s_vf_cmpf},           {"CMPF_WFILE", s_cmpf_wfile},     {"CMPE_WFILE", s_cmpe_wfile},
    {"OP_CMPF", s_op_cmpf},           {"CMPE_GETOPER", s_cmpe_getoper}, {"CMPE_GETTITLE", s_cmpe_gettitle},
    {"CMPF_PRINT", s_cmpf_print},     {"CMPF_FPRINT", s_cmpf_fprint},   {"CMPF_EPRINT", s_cmpf_eprint},
};

}  // namespace

XB_REGISTRATION void register_sal_formulas_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
