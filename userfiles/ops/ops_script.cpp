// Operations over whole user files and per record, the export run with its per-field formulas, the consolidation and the outside file formats.
#include "framework/data/netlib_util.h"
#include "platform/xbase/runtime.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"
#include "userfiles/ops/opfilter.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

std::string text_arg(Args& a, size_t i) { return a[i].is_string() ? a[i].str() : std::string(); }

// The definition of the operation running on the current kind: X_OPER "I"
// the initial ones, "O" the ordinary ones, numbered by X_NROPER.
std::optional<sal::Definition> running_definition() {
  const std::string letter = nl::var_text("X_OPER");
  const char kind = letter == "I" ? '0' : letter == "O" ? '1' : ' ';
  const std::optional<sal::Kind> k = sal::current_kind();
  if (kind == ' ' || !k || k->prefix.empty()) return std::nullopt;
  return sal::find_definition(k->prefix, kind, nl::var_text("X_NROPER"));
}

// XOP_BLD_OBJ("CR") builds the running operation's filter, ("DEL") drops it.
Value s_xop_bld_obj(Args& a) {
  const std::string what = nl::upper(nl::trim(text_arg(a, 1)));
  if (what == "DEL") {
    sal::drop_operation_filter();
    return Value(true);
  }
  if (what != "CR") return Value(false);
  const std::optional<sal::Definition> d = running_definition();
  if (d) sal::build_operation_filter(*d);
  else sal::drop_operation_filter();
  return Value(d.has_value());
}

Value s_xop_gotop(Args&) {
  sal::XOP_GOTOP();
  return Value(true);
}

Value s_xop_eof(Args&) { return Value(sal::XOP_EOF()); }

Value s_xop_skip(Args&) {
  sal::XOP_SKIP();
  return Value(true);
}

Value s_xop_filter(Args& a) { return Value(sal::XOP_FILTER(nl::upper(nl::trim(text_arg(a, 1))) == "V")); }

const xb::FunctionEntry kFunctions[] = {
    {"XOP_BLD_OBJ", s_xop_bld_obj}, {"XOP_GOTOP", s_xop_gotop},   {"XOP_EOF", s_xop_eof},
    {"XOP_SKIP", s_xop_skip},       {"XOP_FILTER", s_xop_filter},
};

}  // namespace

void register_sal_ops_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
