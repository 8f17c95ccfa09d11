// Types and control: VALTYPE, TYPE, EMPTY, EVAL, IIF.
#include "platform/xbase/stdlib.h"

namespace xb {

namespace {

Value fn_valtype(Args& a) { return Value(std::string(1, a[1].type_letter())); }

// While TYPE() evaluates, failures must come back to it rather than reach
// the script's handler (which might show a message or BREAK).
class HandlerOff {
 public:
  explicit HandlerOff(Runtime& rt) : rt_(rt), saved_(std::move(rt.error_block())) {
    rt_.error_block() = Value();
  }
  ~HandlerOff() { rt_.error_block() = std::move(saved_); }
  HandlerOff(const HandlerOff&) = delete;
  HandlerOff& operator=(const HandlerOff&) = delete;

 private:
  Runtime& rt_;
  Value saved_;
};

// What TYPE() answers for an evaluation that failed: an unknown variable or
// alias makes the type undefined, an unknown function indeterminate, and any
// other run-time error counts as an error in the expression.
const char* failed_type(int gencode) {
  switch (gencode) {
    case EG_NOVAR:
    case EG_NOALIAS: return "U";
    case EG_NOFUNC: return "UI";
    default: return "UE";
  }
}

// TYPE(text): the type letter of what the text evaluates to ("U" for NIL),
// or "UE" when it does not compile.
Value fn_type(Args& a) {
  const std::string& text = a.str(1);
  Runtime& rt = a.rt();
  if (rt.check(text)) return Value("UE");
  HandlerOff off(rt);
  try {
    return Value(std::string(1, rt.eval(text).type_letter()));
  } catch (const ScriptError& e) {
    return Value(failed_type(e.error.gencode));
  }
}

Value fn_empty(Args& a) { return Value(a[1].empty()); }

// Arguments go through as passed, so a block parameter may be a reference.
// Something other than a block is the runtime's "no method" error.
Value fn_eval(Args& a) {
  std::span<Value> rest = a.count() > 1 ? a.all().subspan(1) : std::span<Value>();
  return a.rt().call(a[1], rest);
}

Value fn_iif(Args& a) { return a.log(1) ? a[2] : a[3]; }

const FunctionEntry kTypeFunctions[] = {
    {"VALTYPE", fn_valtype}, {"TYPE", fn_type}, {"EMPTY", fn_empty},
    {"EVAL", fn_eval},       {"IIF", fn_iif},   {"IF", fn_iif},
};

}  // namespace

XB_REGISTRATION void register_type_functions(Registry& r) { r.add(kTypeFunctions); }

}  // namespace xb
