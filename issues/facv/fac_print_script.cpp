// Script adaptors of printing and posting.
#include "issues/facv/fac_valid.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Value fn_model(Args& a) { return Value(FAC_MODEL(opt_text(a, 1))); }
Value fn_printd(Args&) { return Value(FAC_PRINTD()); }
Value fn_printofac(Args& a) { return Value(FAC_PRINTOFAC(a.count() >= 1 ? a[1].deref() : Value())); }

// FAC_2STR(@lOk): the text of one copy; lOk tells whether it was built.
Value fn_2str(Args& a) {
  bool ok = false;
  std::string text = FAC_2STR(&ok);
  a.set_ref(1, Value(ok));
  return Value(std::move(text));
}

Value fn_contare(Args& a) {
  const Value d = a.count() >= 1 ? a[1].deref() : Value();
  return Value(FAC_CONTARE(d.is_date() ? d.date() : xb::Date{}));
}

const xb::FunctionEntry kFunctions[] = {
    {"FAC_MODEL", fn_model},     {"FAC_PRINTD", fn_printd},   {"FAC_PRINTOFAC", fn_printofac},
    {"FAC_2STR", fn_2str},       {"FAC_CONTARE", fn_contare},
};

}  // namespace

XB_REGISTRATION void register_fac_print_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
