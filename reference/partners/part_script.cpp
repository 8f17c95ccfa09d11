// Script bindings of the partner functions; the validators register with
// them (they share one module).
#include "reference/partners/part.h"

namespace vd {

// Defined with the validators; register_partner_functions calls it so that both sets register
// together.
XB_REGISTRATION void register_valid_functions(xb::Registry& r);

namespace {

using xb::Args;
using xb::Value;

// The width of the text a by-reference argument holds (0 otherwise).
size_t ref_width(Args& a, size_t i) {
  // Gives the current length of the text in a by-reference variable, so VF_PART can shape its type
  // and county outputs to the caller's variable: an 11-wide type variable gets the whole firm
  // type.
  xb::Ref cell = a.ref(i);
  return cell && cell->is_string() ? cell->str().size() : 0;
}

Value s_pict_part(Args& a) {
  // Argument 2 is read only when it is text; PICT_PART cuts it to the kind's width, and the result
  // is written back through the reference.
  std::string code = a[2].is_string() ? a[2].str() : "";
  std::string picture = PICT_PART(a.str(1, ""), &code);
  a.set_ref(2, Value(code));
  return Value(picture);
}

Value s_vf_part(Args& a) {
  // Both widths are read before any set_ref below overwrites arguments 4 and 9.
  PartnerWidths widths{ref_width(a, 4), ref_width(a, 9)};
  Partner p;
  bool found = VF_PART(a.str(1, ""), &p, widths);
  // These outputs are written even when the partner is not found, so the caller gets the blanks
  // VF_PART reset them to.
  a.set_ref(2, Value(p.name));
  a.set_ref(3, Value::num(p.nb_upd));
  a.set_ref(4, Value(p.type));
  a.set_ref(5, Value(p.postcode));
  a.set_ref(6, Value(p.locality));
  a.set_ref(7, Value(p.addr1));
  a.set_ref(8, Value(p.addr2));
  // The county is written only when the caller passed a text variable in argument 9; otherwise
  // that argument is left as it was.
  if (widths.county > 0) a.set_ref(9, Value(p.county));
  a.set_ref(10, Value(p.bank));
  a.set_ref(11, Value(p.account));
  a.set_ref(12, Value(p.fiscal));
  a.set_ref(13, Value(p.tradereg));
  a.set_ref(14, Value(p.acc_db));
  a.set_ref(15, Value(p.acc_cr));
  return Value(found);
}

Value s_flt_part(Args& a) { return Value(FLT_PART(a[1], a.str(2, ""), a[3])); }

Value s_hlp_part(Args& a) {
  return Value(HLP_PART(a[1], a[2], a[3], a[4], a.str(5, ""), a[6]));
}

Value s_part_csupl(Args&) { return Value(PART_CSUPL()); }

// Writes attribute, digits and error to three consecutive by-reference arguments starting at
// first: 3 for H_VALCIFCIF (after code and locality), 2 for H_VALCIFEXT.
void put_check(Args& a, size_t first, const CifCheck& c) {
  a.set_ref(first, Value(c.attribute));
  a.set_ref(first + 1, Value(c.digits));
  a.set_ref(first + 2, Value(c.err));
}

Value s_h_valcifcif(Args& a) {
  CifCheck c;
  bool ok = H_VALCIFCIF(a.str(1, ""), a.str(2, ""), &c);
  put_check(a, 3, c);
  return Value(ok);
}

Value s_h_valcifext(Args& a) {
  CifCheck c;
  bool ok = H_VALCIFEXT(a.str(1, ""), &c);
  put_check(a, 2, c);
  return Value(ok);
}

Value s_firm_valcif(Args& a) {
  std::string err;
  bool ok = FIRM_VALCIF(a.str(1, ""), &err);
  a.set_ref(2, Value(err));
  return Value(ok);
}

const xb::FunctionEntry kPartnerFunctions[] = {
    {"PICT_PART", s_pict_part},     {"VF_PART", s_vf_part},
    {"FLT_PART", s_flt_part},       {"HLP_PART", s_hlp_part},
    {"PART_CSUPL", s_part_csupl},   {"H_VALCIFCIF", s_h_valcifcif},
    {"H_VALCIFEXT", s_h_valcifext}, {"FIRM_VALCIF", s_firm_valcif},
};

}  // namespace

XB_REGISTRATION void register_partner_functions(xb::Registry& r) {
  r.add(kPartnerFunctions);
  register_valid_functions(r);
}

}  // namespace vd
