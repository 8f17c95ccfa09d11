// Script adaptors of the document types' entry, browse and pickers.
#include "documents/tdoc/tdoc_ui.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

Coord coord(Args& a, size_t i) {
  if (a[i].is_number()) return xb::to_int(a[i].n());
  return {};
}

// NIL: no family rule; otherwise the flag.
std::optional<bool> rule(Args& a, size_t i) {
  if (a[i].is_logical()) return a[i].logical();
  return std::nullopt;
}

Value fn_op_tdoc(Args& a) { return Value(OP_TDOC(a.str(1, ""))); }
Value fn_tdoc_all(Args&) { return Value(TDOC_ALL()); }

// HLP_TDOC(nTop, nLeft, nBottom, lReturn, lFilter, cJournal, lPutJournal, lPutModel)
Value fn_hlp_tdoc(Args& a) {
  return Value(HLP_TDOC(coord(a, 1), coord(a, 2), coord(a, 3), a.log(4, false), rule(a, 5), a.str(6, ""),
                        a.log(7, false), a.log(8, false)));
}

// HLP_TDOCADD(nTop, nLeft, nBottom, cFamily, lFilter)
Value fn_hlp_tdocadd(Args& a) {
  return Value(HLP_TDOCADD(coord(a, 1), coord(a, 2), coord(a, 3), a.str(4, ""), rule(a, 5)));
}

// HLP_TDOCMODEL(nTop, nLeft, nBottom, lReturn, cJournal, cCode, cModel)
Value fn_hlp_tdocmodel(Args& a) {
  return Value(HLP_TDOCMODEL(coord(a, 1), coord(a, 2), coord(a, 3), a.log(4, false), a.str(5, ""), a.str(6, ""),
                             a.str(7, "")));
}

const xb::FunctionEntry kTdocUiFunctions[] = {
    {"OP_TDOC", fn_op_tdoc},         {"TDOC_ALL", fn_tdoc_all},         {"HLP_TDOC", fn_hlp_tdoc},
    {"HLP_TDOCADD", fn_hlp_tdocadd}, {"HLP_TDOCMODEL", fn_hlp_tdocmodel},
};

}  // namespace

XB_REGISTRATION void register_tdoc_ui_functions(xb::Registry& r) { r.add(kTdocUiFunctions); }

}  // namespace vd
