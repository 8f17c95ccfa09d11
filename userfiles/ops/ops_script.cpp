// Operations over whole user files and per record, the export run with its per-field formulas, the consolidation and the outside file formats.
#include <algorithm>

#include "framework/data/netlib_util.h"
#include "platform/xbase/runtime.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"
#include "userfiles/ops/opfilter.h"
#include "userfiles/ops/ops_internal.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;


// XOP_BLD_OBJ("CR") builds the running operation's filter, ("DEL") drops it.
Value s_xop_bld_obj(Args& a) {
  const std::string what = nl::upper(nl::trim(opt_text(a, 1)));
  if (what == "DEL") {
    sal::drop_operation_filter();
    return Value(true);
  }
  if (what != "CR") return Value(false);
  const std::optional<sal::Definition> d = salops::running_definition();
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

Value s_xop_filter(Args& a) { return Value(sal::XOP_FILTER(nl::upper(nl::trim(opt_text(a, 1))) == "V")); }

// A number argument as an operation or list number ("01").
std::string number_arg(Args& a, size_t i) {
  if (a[i].is_number()) return salops::two_digits(static_cast<int>(a[i].n()));
  return nl::trim(opt_text(a, i));
}

Value s_sal_operatie(Args& a) {
  return Value(salops::SAL_OPERATIE(nl::upper(nl::trim(opt_text(a, 1))), number_arg(a, 2),
                                    a[3].is_logical() && a[3].logical()));
}

// SAL_CALCN(n1, ..., n6) or SAL_CALCN({n1, ...}): the progress fields.
Value s_sal_calcn(Args& a) {
  std::vector<int> progress;
  auto add = [&](const Value& v) {
    if (v.is_number() && progress.size() < 6) progress.push_back(static_cast<int>(v.n()));
  };
  if (a[1].is_array())
    for (const Value& v : a[1].arr()) add(v.deref());
  else
    for (size_t i = 1; i <= a.count(); ++i) add(a[i]);
  return Value(salops::SAL_CALCN(progress));
}

Value s_sal_calca(Args& a) {
  return Value(salops::SAL_CALCA(number_arg(a, 1), a[2].is_logical() && a[2].logical()));
}

int int_arg(Args& a, size_t i) {
  if (a[i].is_number()) return static_cast<int>(a[i].n());
  const std::string t = nl::trim(opt_text(a, i));
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }) ? std::stoi(t) : 0;
}

// The arguments after the record filter, from position i on.
salops::ExportRequest export_request(Args& a, size_t i, Value record_filter) {
  salops::ExportRequest r;
  r.code = nl::upper(nl::trim(opt_text(a, 1)));
  r.record_filter = std::move(record_filter);
  r.consolidation = int_arg(a, i);
  r.outside = nl::upper(nl::trim(opt_text(a, i + 1)));
  r.file = a[i + 2];
  r.list = a[i + 3];
  return r;
}

// OPEXPORT(code, consolidation, kind, file, list)
Value s_opexport(Args& a) { return Value(salops::OPEXPORTSEL(export_request(a, 2, Value()))); }
// OPEXPORTSEL(code, record filter, consolidation, kind, file, list)
Value s_opexportsel(Args& a) { return Value(salops::OPEXPORTSEL(export_request(a, 3, a[2]))); }

Value s_cimp(Args& a) { return salops::CIMP(a[1]); }

Value s_x_centralizare(Args& a) { return Value(salops::X_CENTRALIZARE(opt_text(a, 1), int_arg(a, 2))); }

// XINDEXKEY(n1, n2, ...) or XINDEXKEY({n1, n2, ...}): descriptor positions.
Value s_xindexkey(Args& a) {
  std::vector<int> positions;
  if (a[1].is_array()) {
    for (const Value& v : a[1].arr())
      if (v.deref().is_number()) positions.push_back(static_cast<int>(v.deref().n()));
  } else {
    for (size_t i = 1; i <= a.count(); ++i)
      if (a[i].is_number()) positions.push_back(static_cast<int>(a[i].n()));
  }
  return Value(salops::XINDEXKEY(positions));
}

// X_NOSEARCH(prefix): whether it is the source an export walks;
// X_NOSEARCH(NIL, prefix) marks it ("" none).
Value s_x_nosearch(Args& a) {
  if (a[1].is_nil() && a.count() >= 2) {
    salops::walked_source() = nl::upper(nl::trim(opt_text(a, 2)));
    return Value(true);
  }
  const std::string p = nl::upper(nl::trim(opt_text(a, 1)));
  return Value(!p.empty() && p == salops::walked_source());
}

Value s_x_extern(Args& a) { return Value(salops::X_EXTERN(opt_text(a, 1), a[2], a[3])); }

const xb::FunctionEntry kFunctions[] = {
    {"OPEXPORT", s_opexport},           {"OPEXPORTSEL", s_opexportsel}, {"CIMP", s_cimp},
    {"X_CENTRALIZARE", s_x_centralizare}, {"XINDEXKEY", s_xindexkey},   {"X_NOSEARCH", s_x_nosearch},
    {"X_EXTERN", s_x_extern},
    {"SAL_OPERATIE", s_sal_operatie}, {"SAL_CALCN", s_sal_calcn}, {"SAL_CALCA", s_sal_calca},
    {"XOP_BLD_OBJ", s_xop_bld_obj}, {"XOP_GOTOP", s_xop_gotop},   {"XOP_EOF", s_xop_eof},
    {"XOP_SKIP", s_xop_skip},       {"XOP_FILTER", s_xop_filter},
};

}  // namespace

XB_REGISTRATION void register_sal_ops_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
