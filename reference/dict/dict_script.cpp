// Script bindings of the term dictionary.
#include "reference/dict/dict.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// The key is argument 1 (default ""). The name and update count are written back through reference
// arguments 2 and 3, even on a miss.
Value s_vf_dict(Args& a) {
  std::string name;
  int nb = 0;
  bool found = VF_DICT(a.str(1, ""), &name, &nb);
  a.set_ref(2, Value(name));
  a.set_ref(3, Value::num(nb));
  return Value(found);
}

Value s_dict_nden(Args&) { return Value(DICT_NDEN()); }
Value s_dict_lden(Args&) { return Value::num(DICT_LDEN()); }

const xb::FunctionEntry kDictFunctions[] = {
    {"VF_DICT", s_vf_dict},
    {"DICT_NDEN", s_dict_nden},
    {"DICT_LDEN", s_dict_lden},
};

}  // namespace

XB_REGISTRATION void register_dict_ui_functions(xb::Registry& r);

XB_REGISTRATION void register_dict_functions(xb::Registry& r) {
  // The three dictionary functions are registered first, then the UI ones.
  r.add(kDictFunctions);
  register_dict_ui_functions(r);
}

}  // namespace vd
