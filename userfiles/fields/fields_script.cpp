// The field editor over cmps: adding, changing, renaming and closing fields, the restructuring of a user file's table, the bulk flag moves and the field listings.
#include "framework/data/netlib_util.h"
#include "platform/xbase/runtime.h"
#include "userfiles/fields/fields.h"
#include "userfiles/fields/fields_editor.h"
#include "platform/xbase/optional_args.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

char letter_arg(Args& a, size_t i) {
  const std::string t = nl::upper(nl::trim(opt_text(a, i)));
  return t.empty() ? ' ' : t[0];
}
int int_arg(Args& a, size_t i) { return a[i].is_number() ? xb::to_int(a[i].n()) : 0; }

// CMPS_OPER(cAction, cKind, nFrom, nTo): the kind may be given as a number.
Value s_cmps_oper(Args& a) {
  const char kind = a[2].is_number() ? static_cast<char>('0' + std::clamp(int_arg(a, 2), 0, 9)) : letter_arg(a, 2);
  return Value(cmps::CMPS_OPER(letter_arg(a, 1), kind, int_arg(a, 3), int_arg(a, 4)));
}

// VF_CMPS(cCode, @cName, @nNbUpd)
Value s_vf_cmps(Args& a) {
  std::string name;
  int nb_upd = 0;
  const bool found = cmps::VF_CMPS(opt_text(a, 1), &name, &nb_upd);
  if (found) {
    a.set_ref(2, Value(name));
    a.set_ref(3, Value::num(nb_upd));
  }
  return Value(found);
}

Value s_salstr(Args&) { return Value(cmps::CMPS_SALSTR()); }
Value s_recop(Args& a) { return Value(cmps::CMPS_RECOP(nl::upper(opt_text(a, 1)) == "A" || nl::var_text("X_OPER") == "A")); }
Value s_referit(Args& a) { return Value(cmps::CMPS_REFERIT(nl::trim(opt_text(a, 1)))); }
Value s_desch(Args&) { return Value(cmps::CMPS_DESCH()); }
Value s_chngfldn(Args&) { return Value(cmps::CMPS_CHNGFLDN()); }

const xb::FunctionEntry kFunctions[] = {
    {"CMPS_OPER", s_cmps_oper}, {"VF_CMPS", s_vf_cmps},     {"CMPS_SALSTR", s_salstr},
    {"CMPS_RECOP", s_recop},    {"CMPS_REFERIT", s_referit},
    {"CMPS_DESCH", s_desch},    {"CMPS_CHNGFLDN", s_chngfldn},
};

}  // namespace

XB_REGISTRATION void register_sal_fields_functions(xb::Registry& r) {
  r.add(kFunctions);
  register_field_editor_functions(r);
}

}  // namespace vd
