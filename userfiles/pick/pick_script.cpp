// Script adaptors of the user-file engine's pick family.
#include "platform/xbase/runtime.h"
#include "userfiles/pick/pick.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// A number argument becomes an int through xb::to_int; any other argument, nil or text, gives
// nullopt, so an omitted coordinate stays unset rather than becoming zero.
std::optional<int> coord(Args& a, size_t i) {
  return a[i].is_number() ? std::optional<int>(xb::to_int(a[i].n())) : std::nullopt;
}

// Three consecutive arguments from `first` give the place: HLP_SAL reads arguments 2 to 4 and
// HLP_N8 reads 1 to 3.
sal::PickPlace place(Args& a, size_t first) { return {coord(a, first), coord(a, first + 1), coord(a, first + 2)}; }


// VF_SAL(cPrefix, cKey, @nNbUpd, @cName, aMessage): the message goes into
// the holder's first element.
Value s_vf_sal(Args& a) {
  sal::Found f;
  const bool found = sal::VF_SAL(opt_text(a, 1), a[2], &f);
  // The by-reference outputs are written even when the key is not found, so the caller always gets
  // what VF_SAL left in `f`.
  a.set_ref(3, Value::num(f.nb_upd));
  a.set_ref(4, Value(f.name));
  const Value& holder = a[5];
  // A non-empty array holder receives the message in its first element and otherwise stays as it
  // is; any other holder is replaced by the message text.
  if (holder.is_array() && !holder.arr().empty()) holder.arr()[0] = Value(f.message);
  else a.set_ref(5, Value(f.message));
  return Value(found);
}

// HLP_SAL(cPrefix, nTop, nLeft, nBottom, lEnter, xColumns, lNoPosition)
Value s_hlp_sal(Args& a) {
  return Value(sal::HLP_SAL(opt_text(a, 1), place(a, 2), a.log(5, false), a[6], a.log(7, false)));
}

Value s_hlp_sal_xx(Args& a) {
  // The window number may come as a number or as text; text goes through std::atoi, so "12" gives
  // 12 and non-numeric text gives 0.
  const int window = a[2].is_number() ? xb::to_int(a[2].n()) : std::atoi(opt_text(a, 2).c_str());
  return Value(sal::HLP_SAL_XX(opt_text(a, 1), window));
}

Value s_sal_hlpfm(Args& a) { return sal::SAL_HLPFM(a[1]); }

// READ_HLP_DEFINITIONS(["-"]): the pairs {alias, window number}; "-"
// forgets them.
Value s_read_hlp_definitions(Args& a) {
  // "-" only forgets the definitions and answers an empty array, so no list is read.
  if (opt_text(a, 1) == "-") {
    sal::forget_hlp_definitions();
    return Value::array();
  }
  xb::Array out;
  for (const auto& [alias, window] : sal::READ_HLP_DEFINITIONS())
    out.push_back(Value::array({Value(alias), Value::num(window)}));
  return Value::array(std::move(out));
}

Value s_hlp_n8(Args& a) { return Value(sal::HLP_N8(place(a, 1), a.log(4, false))); }
Value s_sal_x_f10(Args&) { return Value(sal::SAL_X_F10()); }
Value s_sal_valn(Args& a) { return Value(sal::SAL_VALN(a[1], a[2])); }
Value s_sal_hlpgn(Args& a) { return Value(sal::SAL_HLPGN(a[1])); }
Value s_sal_hlpf(Args& a) { return Value(sal::SAL_HLPF(a[1])); }
Value s_sal_delcheck(Args& a) { return Value(sal::SAL_DELCHECK(opt_text(a, 1))); }
Value s_hlp_salc(Args&) { return sal::new_hlp_sal_object(); }

// Maps each script name to its adaptor; register_sal_pick_functions adds all twelve entries to the
// registry.
const xb::FunctionEntry kFunctions[] = {
    {"VF_SAL", s_vf_sal},
    {"HLP_SAL", s_hlp_sal},
    {"HLP_SAL_XX", s_hlp_sal_xx},
    {"SAL_HLPFM", s_sal_hlpfm},
    {"READ_HLP_DEFINITIONS", s_read_hlp_definitions},
    {"HLP_N8", s_hlp_n8},
    {"SAL_X_F10", s_sal_x_f10},
    {"SAL_VALN", s_sal_valn},
    {"SAL_HLPGN", s_sal_hlpgn},
    {"SAL_HLPF", s_sal_hlpf},
    {"SAL_DELCHECK", s_sal_delcheck},
    {"HLP_SALC", s_hlp_salc},
};

}  // namespace

XB_REGISTRATION void register_sal_pick_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
