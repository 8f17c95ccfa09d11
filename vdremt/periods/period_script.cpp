// Script adaptors of periods and period files.
#include "platform/xbase/optional_args.h"
#include "platform/xbase/runtime.h"
#include "vdremt/periods/periods.h"

namespace vd {

namespace {

using xb::Args;
using xb::opt_text;
using xb::Value;
using namespace vdremt;

// An argument that is not a date gives an empty date.
xb::Date date_arg(const Args& a, size_t i) { return a[i].is_date() ? a[i].date() : xb::Date{}; }

// A period function with its flag by reference.
template <std::string (*Fn)(xb::Date, std::string&)>
Value with_flag(Args& a) {
  std::string flag;
  const std::string code = Fn(date_arg(a, 1), flag);
  a.set_ref(2, Value(flag));
  return Value(code);
}

// Argument 1 is passed in and receives Fn's resulting date even when Fn fails. The script gets the
// success flag.
template <bool (*Fn)(xb::Date&)>
Value date_by_ref(Args& a) {
  xb::Date d = date_arg(a, 1);
  const bool ok = Fn(d);
  a.set_ref(1, Value(d));
  return Value(ok);
}

Value s_op_stat(Args&) { return Value(OP_STAT()); }
Value s_stat_edit(Args&) { return Value(STAT_EDIT()); }
Value s_abandoninit(Args& a) {
  // Any first argument that is not logical, absent included, passes nullopt.
  return Value(ABANDONINIT(a[1].is_logical() ? std::optional<bool>(a[1].logical()) : std::nullopt));
}
Value s_datacurenta(Args&) { return Value(DATACURENTA()); }
Value s_t_period(Args&) { return Value(T_PERIOD()); }
Value s_t_d394t(Args& a) { return Value(T_D394T(opt_text(a, 1))); }
Value s_save_dappl(Args&) {
  SAVE_DAPPL();
  return Value();
}

// Arguments 2 and 3 are always written back: on a miss they get thirty spaces and 0.
Value s_nume_part(Args& a) {
  std::string name;
  int nb_upd = 0;
  const bool found = NUME_PART(opt_text(a, 1), name, nb_upd);
  a.set_ref(2, Value(name));
  a.set_ref(3, Value::num(nb_upd));
  return Value(found);
}

// A non-array argument, or any element that is not a string, is ignored, so an empty list is
// passed on.
Value s_salv_per(Args& a) {
  std::vector<std::string> aliases;
  if (a[1].is_array())
    for (const Value& v : a[1].arr())
      if (v.deref().is_string()) aliases.push_back(v.deref().str());
  SALV_PER(aliases);
  return Value();
}

Value s_sch_per(Args& a) { return Value(SCH_PER(opt_text(a, 1), opt_text(a, 2))); }
Value s_del_ftmp(Args&) { return Value(DEL_FTMP()); }
Value s_b_meserr(Args& a) { return B_MESERR(opt_text(a, 1), a[2]); }
Value s_sch_perf(Args& a) { return Value(SCH_PERF(opt_text(a, 1))); }
Value s_h_multikey(Args& a) {
  // An order that is not a number gives 0, which H_MULTIKEY refuses.
  return Value(H_MULTIKEY(a[1].is_number() ? static_cast<int>(a[1].n()) : 0, opt_text(a, 2)));
}
Value s_hlp_l_(Args& a) { return Value(HLP_L_(opt_text(a, 1))); }

// The goods program has its own month functions under these names: the
// script console keeps those, this program registers these over them.
const xb::FunctionEntry kPeriodOwnVersions[] = {
    {"OP_STAT", s_op_stat},
    {"STAT_EDIT", s_stat_edit},
    {"DATACURENTA", s_datacurenta},
    {"T_PERIOD", s_t_period},
};

// These are added, not replaced, so a name that is already registered counts as a clash, unlike
// kPeriodOwnVersions.
const xb::FunctionEntry kPeriodFunctions[] = {
    {"ABANDONINIT", s_abandoninit},
    {"NUME_PART", s_nume_part},
    {"DATA_PER", with_flag<DATA_PER>},
    {"DATA_TRIM", with_flag<DATA_TRIM>},
    {"DATA_SEM", with_flag<DATA_SEM>},
    {"SAVE_DAPPL", s_save_dappl},
    {"SALV_PER", s_salv_per},
    {"SCH_PER", s_sch_per},
    {"DEL_FTMP", s_del_ftmp},
    {"B_MESERR", s_b_meserr},
    {"SCH_PERF", s_sch_perf},
    {"M_ARHDATA", date_by_ref<M_ARHDATA>},
    {"T_JURDATA", date_by_ref<T_JURDATA>},
    {"T_D394T", s_t_d394t},
    {"H_MULTIKEY", s_h_multikey},
    {"HLP_L_", s_hlp_l_},
};

}  // namespace

XB_REGISTRATION void register_period_functions(xb::Registry& r) { r.add(kPeriodFunctions); }
// The reports program's month screens and date take the place of the
// documents module's under the same names.
XB_REGISTRATION void register_period_own_versions(xb::Registry& r) { r.replace(kPeriodOwnVersions); }

}  // namespace vd
