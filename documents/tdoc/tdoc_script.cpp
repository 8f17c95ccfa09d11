// Script adaptors of the document types.
#include "documents/tdoc/tdoc.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Argument 1 is the key and argument 4 the parents flag (default false). The name and counter go
// back through reference arguments 2 and 3, as ""/0 when nothing is found.
Value fn_sr_tdoc(Args& a) {
  std::string name;
  int nb = 0;
  const bool found = SR_TDOC(a.str(1, ""), &name, &nb, a.log(4, false));
  a.set_ref(2, Value(name));
  a.set_ref(3, Value::num(nb));
  return Value(found);
}

// Like SR_TDOC, without the parents flag.
Value fn_vf_tdoc(Args& a) {
  std::string name;
  int nb = 0;
  const bool found = VF_TDOC(a.str(1, ""), &name, &nb);
  a.set_ref(2, Value(name));
  a.set_ref(3, Value::num(nb));
  return Value(found);
}

const xb::FunctionEntry kTdocFunctions[] = {
    {"SR_TDOC", fn_sr_tdoc},
    {"VF_TDOC", fn_vf_tdoc},
};

}  // namespace

XB_REGISTRATION void register_tdoc_functions(xb::Registry& r) { r.add(kTdocFunctions); }

}  // namespace vd
