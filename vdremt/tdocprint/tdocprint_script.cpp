// Script adaptors: printing user-file records through document templates.
#include "platform/xbase/runtime.h"
#include "vdremt/tdocprint/tdocprint.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Reads the script arguments by position 1 to 4: key and name default to "", mode to "M", and the
// fourth is passed on as given.
Value tdoc_pdhm2(Args& a) { return Value(vdremt::TDOC_PDHM2(a.str(1, ""), a.str(2, ""), a.str(3, "M"), a[4])); }

Value tdoc_credpr(Args& a) {
  return Value(vdremt::TDOC_CREDPR(a.str(1, ""), a.str(2, ""), a.str(3, "M"), a[4], a.str(5, "")));
}

// Both adaptors go into the registry under these script names.
const xb::FunctionEntry kFunctions[] = {
    {"TDOC_PDHM2", tdoc_pdhm2},
    {"TDOC_CREDPR", tdoc_credpr},
};

}  // namespace

XB_REGISTRATION void register_tdocprint_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
