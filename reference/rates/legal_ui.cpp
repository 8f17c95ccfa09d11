// Script bindings of the maintenance of constants and interval rows.
#include "reference/rates/legal.h"
#include "reference/rates/legal_internal.h"
#include "ui/window/window.h"

namespace vd {

bool OP_CF(const std::string& op);
bool CF_ALL();
bool OP_FUNI(const std::string& op, const std::string& sub);
bool HLP_CF(Coord top, Coord left, Coord bottom, bool at_cursor);

namespace {

using xb::Args;
using xb::Value;

Coord coord(Args& a, size_t i) {
  if (a[i].is_number()) return xb::to_int(a[i].n());
  return {};
}

Value s_op_cf(Args& a) { return Value(OP_CF(a.str(1, ""))); }
Value s_cf_all(Args&) { return Value(CF_ALL()); }
Value s_op_funi(Args& a) { return Value(OP_FUNI(a.str(1, ""), a.str(2, ""))); }
Value s_hlp_cf(Args& a) {
  return Value(HLP_CF(coord(a, 1), coord(a, 2), coord(a, 3), a[4].is_logical() && a[4].logical()));
}
Value s_cf_view(Args&) { return Value(legal::cf_view()); }
Value s_cf_edit(Args&) { return Value(legal::cf_edit()); }
Value s_cf_add(Args& a) { return Value(legal::cf_add(a.str(1, "C"))); }
Value s_cf_delete(Args&) { return Value(legal::cf_delete()); }
Value s_cf_print(Args&) { return Value(CF_PRINT()); }
Value s_funi_calc(Args& a) {
  legal::funi_calc(a.str(1, legal::var_text("CF_COD")));
  return Value(true);
}

const xb::FunctionEntry kLegalUiFunctions[] = {
    {"OP_CF", s_op_cf},         {"CF_ALL", s_cf_all},       {"OP_FUNI", s_op_funi},
    {"HLP_CF", s_hlp_cf},       {"CF_VIEW", s_cf_view},     {"CF_EDIT", s_cf_edit},
    {"CF_ADD", s_cf_add},       {"CF_DELETE", s_cf_delete}, {"FUNI_CALC", s_funi_calc},
    {"CF_PRINT", s_cf_print},
};

}  // namespace

XB_REGISTRATION void register_legal_ui_functions(xb::Registry& r) { r.add(kLegalUiFunctions); }

}  // namespace vd
