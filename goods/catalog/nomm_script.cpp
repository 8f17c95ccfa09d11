// Script adaptors of the catalogue's records.
#include "goods/catalog/nomm.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


Value fn_init(Args&) {
  NOMM_INIT();
  return Value();
}
Value fn_read(Args&) {
  NOMM_READ();
  return Value();
}
// The script gets NOMM_WRITE's success as a logical.
Value fn_write(Args&) { return Value(NOMM_WRITE()); }

// VF_NOMM(cCode, @cName, @nNbUpd) -> found
Value fn_vf(Args& a) {
  Value name, nb_upd;
  // A first argument that is not a string becomes an empty code. The name and counter are written
  // back into by-reference arguments 2 and 3 whether or not the code was found.
  const bool found = VF_NOMM(a[1].deref().is_string() ? a[1].deref() : Value(std::string()), &name, &nb_upd);
  a.set_ref(2, name);
  a.set_ref(3, nb_upd);
  return Value(found);
}

Value fn_gets(Args&) { return NOMM_GETS().value(); }
// With || true the script always receives true, whatever the operation returned.
Value fn_view(Args&) { return Value(NOMM_VIEW() || true); }
Value fn_edit(Args&) { return Value(NOMM_EDIT() || true); }
Value fn_add(Args& a) { return Value(NOMM_ADD(opt_text(a, 1)) || true); }
Value fn_delete(Args&) { return Value(NOMM_DELETE() || true); }
Value fn_wrech(Args& a) {
  NOMM_WRECH(opt_text(a, 1));
  return Value();
}

// Maps each script name to its adaptor; register_nomm_functions adds the whole table to the
// runtime's registry.
const xb::FunctionEntry kFunctions[] = {
    {"NOMM_INIT", fn_init},   {"NOMM_READ", fn_read}, {"NOMM_WRITE", fn_write},   {"VF_NOMM", fn_vf},
    {"NOMM_GETS", fn_gets},   {"NOMM_VIEW", fn_view}, {"NOMM_EDIT", fn_edit},     {"NOMM_ADD", fn_add},
    {"NOMM_DELETE", fn_delete}, {"NOMM_WRECH", fn_wrech},
};

}  // namespace

XB_REGISTRATION void register_nomm_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
