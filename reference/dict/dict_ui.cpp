// Script bindings of the dictionary's maintenance: entry, browse, pickers,
// forms and record operations.
#include "reference/dict/dict.h"
#include "reference/dict/dict_internal.h"
#include "ui/window/window.h"

namespace vd {

bool DICT_PRINT();

namespace {

using xb::Args;
using xb::Value;

// A number argument becomes a Coord through xb::to_int; any other type, nil included, gives a
// default Coord.
Coord coord(Args& a, size_t i) {
  if (a[i].is_number()) return xb::to_int(a[i].n());
  return {};
}

// Missing string arguments become "", while argument 2 is passed on as it came.
Value s_op_dict(Args& a) { return Value(OP_DICT(a.str(1, ""), a[2], a.str(3, ""))); }
Value s_help_dict(Args& a) { return Value(HELP_DICT(a[1])); }
Value s_hlp_dictr(Args& a) {
  return Value(HLP_DICTR(coord(a, 1), coord(a, 2), coord(a, 3), a.log(4, false), a[5]));
}
Value s_dict_all(Args&) { return Value(DICT_ALL()); }
Value s_dict_print(Args&) { return Value(DICT_PRINT()); }
Value s_dict_gets(Args& a) {
  // The operation comes from the script variable X_OPER when it holds a string, else "V"; the
  // value inside DICT_GETS' result is returned.
  const Value* op = a.rt().var("X_OPER");
  return DICT_GETS(a.str(1, ""), op && op->deref().is_string() ? op->deref().str() : "V").value();
}

// The four record operations differ only in the code given to run_operation: "V", "E", "A" or "D".
Value s_dict_view(Args&) { return Value(dict::run_operation("V")); }
Value s_dict_edit(Args&) { return Value(dict::run_operation("E")); }
Value s_dict_add(Args& a) { return Value(dict::run_operation("A", a.str(1, ""))); }
Value s_dict_delete(Args&) { return Value(dict::run_operation("D")); }
Value s_dict_addr(Args&) { return Value(dict::include_rubric()); }

// Init, initr and read always report true, because the routines they call return nothing.
Value s_dict_init(Args&) {
  dict::dict_init();
  return Value(true);
}
Value s_dict_initr(Args&) {
  dict::dict_initr();
  return Value(true);
}
Value s_dict_read(Args&) {
  dict::dict_read();
  return Value(true);
}
Value s_dict_write(Args&) { return Value(dict::dict_write()); }

// Maps each script name to its binding; DICT_PRINT uses the declaration made above the namespace.
const xb::FunctionEntry kDictUiFunctions[] = {
    {"OP_DICT", s_op_dict},         {"HELP_DICT", s_help_dict},     {"HLP_DICTR", s_hlp_dictr},
    {"DICT_ALL", s_dict_all},       {"DICT_GETS", s_dict_gets},     {"DICT_VIEW", s_dict_view},
    {"DICT_EDIT", s_dict_edit},     {"DICT_ADD", s_dict_add},       {"DICT_DELETE", s_dict_delete},
    {"DICT_ADDR", s_dict_addr},     {"DICT_INIT", s_dict_init},     {"DICT_INITR", s_dict_initr},
    {"DICT_READ", s_dict_read},     {"DICT_WRITE", s_dict_write},   {"DICT_PRINT", s_dict_print},
};

}  // namespace

XB_REGISTRATION void register_dict_ui_functions(xb::Registry& r) { r.add(kDictUiFunctions); }

}  // namespace vd
