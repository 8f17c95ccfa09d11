// Script adaptors of the tax catalogues and the rate and VAT-operation
// functions.  Arguments of the wrong type count as missing.
#include <vector>

#include "goods/taxes/icm_rates.h"
#include "goods/taxes/optva.h"
#include "goods/taxes/taxes_tables.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/optional_args.h"

namespace vd::taxes {
// Defined with the VAT browse. It swaps the ICM table's browse for the three-view loop.
void use_icm_browse(ref::RefTable& t);
}

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Non-numbers read as 0 and non-dates as the empty date.
double number(Args& a, size_t i) { return a[i].is_number() ? a[i].n() : 0; }
xb::Date date(Args& a, size_t i) { return a[i].is_date() ? a[i].date() : xb::Date{}; }
// A non-number becomes an absent coordinate; a number is clamped to plus or minus kCoordLimit.
Coord coord(Args& a, size_t i) {
  if (!a[i].is_number()) return std::nullopt;
  return std::clamp(xb::to_int(a[i].n()), -kCoordLimit, kCoordLimit);
}

// Arguments: the date, the type, then two references that receive the type and the rate. The
// return is true only when the type is not all blanks.
Value s_get_tvact(Args& a) {
  taxes::VatInForce v = taxes::GET_TVACT(date(a, 1), opt_text(a, 2));
  a.set_ref(3, Value(v.type));
  a.set_ref(4, Value::num(v.rate));
  return Value(v.type.find_first_not_of(' ') != std::string::npos);
}
Value s_get_tvac(Args& a) { return Value::num(taxes::GET_TVAC(date(a, 1), opt_text(a, 2))); }
Value s_get_tvat(Args& a) { return Value(taxes::GET_TVAT(date(a, 1), opt_text(a, 2))); }
// The type is argument 2 and the rate argument 3; argument 1 is not read.
Value s_val_tvac(Args& a) { return Value(taxes::VAL_TVAC(opt_text(a, 2), number(a, 3))); }

// Elements of the argument-3 array that are not numbers count as rate 0. Each row is {base, VAT,
// rate, difference}.
Value s_caut_ctva(Args& a) {
  std::vector<double> rates;
  if (a[3].is_array())
    for (const Value& r : a[3].arr()) rates.push_back(r.deref().is_number() ? r.deref().n() : 0);
  xb::Array out;
  for (const taxes::RateFit& f : taxes::CAUT_CTVA(number(a, 1), number(a, 2), rates))
    out.push_back(Value::array({Value::num(f.base), Value::num(f.vat), Value::num(f.rate), Value::num(f.difference)}));
  return Value::array(std::move(out));
}

Value s_val_optva(Args& a) {
  std::string message;
  // The check's message goes back through argument 3 by reference.
  const bool ok = taxes::VAL_OPTVA(opt_text(a, 1), opt_text(a, 2), &message);
  a.set_ref(3, Value(message));
  return Value(ok);
}
Value s_get_optva(Args& a) { return Value(taxes::GET_OPTVA(opt_text(a, 1), opt_text(a, 2))); }
Value s_put_optva(Args& a) { return Value(taxes::PUT_OPTVA(opt_text(a, 1), opt_text(a, 2))); }
Value s_read_1optva(Args& a) { return Value(taxes::READ_1OPTVA(opt_text(a, 1))); }
Value s_hlp_optva(Args& a) { return Value(taxes::HLP_OPTVA(opt_text(a, 1), opt_text(a, 2))); }

Value s_vama_fnivel(Args& a) { return Value(taxes::VAMA_FNIVEL(coord(a, 1), coord(a, 2))); }
Value s_icm_fnivel(Args& a) { return Value(taxes::ICM_FNIVEL(coord(a, 1), coord(a, 2))); }
Value s_icm_crt(Args& a) { return Value(taxes::ICM_CRT(coord(a, 1), coord(a, 2))); }
// A key code arrives as a number; a missing one becomes 0 and is refused as an unknown key.
Value s_vama_rasfoire(Args& a) { return Value(taxes::VAMA_RASFOIRE(xb::to_int(number(a, 1)))); }
Value s_icm_rasfoire(Args& a) { return Value(taxes::ICM_RASFOIRE(xb::to_int(number(a, 1)))); }

Value s_hlp_vama(Args& a) { return Value(taxes::HLP_VAMA(coord(a, 1), coord(a, 2), coord(a, 3), opt_flag(a, 4))); }
// Arguments: top, left, bottom, with_enter, code length, current-only flag, date.
Value s_hlp_icm(Args& a) {
  return Value(taxes::HLP_ICM(coord(a, 1), coord(a, 2), coord(a, 3), opt_flag(a, 4), xb::to_int(number(a, 5)),
                              opt_flag(a, 6), date(a, 7)));
}
// The name, update counter and level come back through references 2 to 4.
Value s_vf_icm(Args& a) {
  Value name, nb_upd, level;
  const bool found = taxes::VF_ICM(opt_text(a, 1), &name, &nb_upd, &level);
  a.set_ref(2, name);
  a.set_ref(3, nb_upd);
  a.set_ref(4, level);
  return Value(found);
}

const xb::FunctionEntry kTaxFunctions[] = {
    {"GET_TVACT", s_get_tvact},     {"GET_TVAC", s_get_tvac},       {"GET_TVAT", s_get_tvat},
    {"VAL_TVAC", s_val_tvac},       {"CAUT_CTVA", s_caut_ctva},     {"VAL_OPTVA", s_val_optva},
    {"GET_OPTVA", s_get_optva},     {"PUT_OPTVA", s_put_optva},     {"READ_1OPTVA", s_read_1optva},
    {"HLP_OPTVA", s_hlp_optva},     {"VAMA_FNIVEL", s_vama_fnivel}, {"ICM_FNIVEL", s_icm_fnivel},
    {"ICM_CRT", s_icm_crt},         {"VAMA_RASFOIRE", s_vama_rasfoire}, {"ICM_RASFOIRE", s_icm_rasfoire},
    {"HLP_VAMA", s_hlp_vama},       {"HLP_ICM", s_hlp_icm},         {"VF_ICM", s_vf_icm},
};

}  // namespace

XB_REGISTRATION void register_icm_functions(xb::Registry& r) {
  ref::add_reference_table(r, taxes::vama_table());
  // The browse is installed before the table is moved into the registry.
  ref::RefTable icm = taxes::icm_table();
  taxes::use_icm_browse(icm);
  ref::add_reference_table(r, std::move(icm));
  ref::add_reference_table(r, taxes::acc_table());
  // Registered after the tables: these replace the component's own
  // pick lists and lookup where the catalogues differ.
  r.replace(kTaxFunctions);
}

}  // namespace vd
