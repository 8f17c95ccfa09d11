// Script adaptors of the numbering ranges.
#include "documents/x2/x2.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// A non-date argument becomes the empty date, for which the range finds return false.
xb::Date date_arg(const Args& a, size_t i) { return a[i].is_date() ? a[i].date() : xb::Date{}; }

// Flags arrive by reference and go back the same way.
Value with_flags(Args& a, bool ok, const std::string& flags) {
  // Argument 1 is the caller's flags variable, passed by reference.
  a.set_ref(1, Value(flags));
  return Value(ok);
}

// The script arguments are the flags, journal, date and series, in that order; flags start empty
// because X2_1SRINT clears them anyway.
Value fn_x2_1srint(Args& a) {
  std::string flags;
  const bool ok = X2_1SRINT(flags, opt_text(a, 2), date_arg(a, 3), opt_text(a, 4));
  return with_flags(a, ok, flags);
}

Value fn_x2_2srint(Args& a) {
  std::string flags;
  const bool ok = X2_2SRINT(flags, opt_text(a, 2), date_arg(a, 3), opt_text(a, 4), opt_text(a, 5), opt_text(a, 6),
                            opt_text(a, 7));
  return with_flags(a, ok, flags);
}

Value fn_val_1x2(Args& a) {
  // Unlike the finds, VAL_1X2 adds to the flags it is given, so the caller's value is read first.
  std::string flags = opt_text(a, 1);
  const bool ok = VAL_1X2(flags, opt_text(a, 2), date_arg(a, 3));
  return with_flags(a, ok, flags);
}

Value fn_x2_maxnrrs(Args&) { return Value(X2_MAXNRRS()); }
Value fn_x2_maxnrdoc(Args&) { return Value(X2_MAXNRDOC()); }
Value fn_x2_meserr_nrdoc(Args& a) { return Value(X2_MESERR_NRDOC(opt_text(a, 1), date_arg(a, 2), opt_text(a, 3))); }
Value fn_x_decrnrdoc(Args& a) { return Value(X_DECRNRDOC(opt_text(a, 1))); }
// The document and ret values are passed on unchanged, references included.
Value fn_hlp_nrrs(Args& a) { return Value(HLP_NRRS(a[1], a[2])); }

const xb::FunctionEntry kX2Functions[] = {
    {"X2_1SRINT", fn_x2_1srint},           {"X2_2SRINT", fn_x2_2srint},   {"VAL_1X2", fn_val_1x2},
    {"X2_MAXNRRS", fn_x2_maxnrrs},         {"X2_MAXNRDOC", fn_x2_maxnrdoc}, {"X2_MESERR_NRDOC", fn_x2_meserr_nrdoc},
    {"X_DECRNRDOC", fn_x_decrnrdoc},       {"HLP_NRRS", fn_hlp_nrrs},
};

}  // namespace

XB_REGISTRATION void register_x2_functions(xb::Registry& r) { r.add(kX2Functions); }

}  // namespace vd
