// Script adaptors: the VAT journal written into a spreadsheet template.
#include "platform/xbase/runtime.h"
#include "vdremt/jurxls/jurxls.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// JURTVA2XLS([cName]): a name that is not text counts as none.
Value jurtva2xls(Args& a) {
  const Value& name = a[1];
  return Value(vdremt::JURTVA2XLS(name.is_string() ? name.str() : ""));
}

const xb::FunctionEntry kFunctions[] = {{"JURTVA2XLS", jurtva2xls}};

}  // namespace

XB_REGISTRATION void register_jurxls_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
