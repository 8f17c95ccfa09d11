// Script bindings of the identity validators.
#include "framework/session/hend.h"
#include "reference/pattern/valid.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// A code given as a text or a number; anything else is a programming error.
std::string code_arg(Args& a, size_t i, const char* wrong) {
  // A text argument is used as written; a number goes through number_digits, so 12345678 becomes
  // "12345678" and a fraction becomes a code the validator rejects.
  if (a[i].is_string()) return a[i].str();
  if (a[i].is_number()) return number_digits(a.num(i));
  H_END(kEndConfig, wrong);
}

Value s_h_valcif(Args& a) {
  std::string code = code_arg(a, 1, "parametru in h_ValCIF()");
  std::string attribute, digits, err;
  bool ok = H_VALCIF(code, &attribute, &digits, &err);
  // The attribute, digits and message are written back to the by-reference arguments whether or
  // not the code is valid.
  a.set_ref(2, Value(attribute));
  a.set_ref(3, Value(digits));
  a.set_ref(4, Value(err));
  return Value(ok);
}

Value s_h_valcnp(Args& a) {
  std::string code = code_arg(a, 1, "parametru CNP in h_ValCNP()");
  CnpExpect expect;
  expect.sex = a.str(2, "");
  // A birth date is compared only when argument 3 is a date; anything else leaves it empty.
  if (a[3].is_date()) expect.birth = a[3].date();
  expect.county = a.str(4, "");
  std::string err;
  // The date window comes from the runtime settings, not from the script.
  bool ok = H_VALCNP(code, expect, a.rt().settings().epoch, &err);
  a.set_ref(5, Value(err));
  return Value(ok);
}

Value s_h_verifiban(Args& a) {
  std::string err;
  // The account is argument 2 and the message goes back through argument 1.
  bool ok = H_VERIFIBAN(a.str(2, ""), &err);
  a.set_ref(1, Value(err));
  return Value(ok);
}

Value s_ext_crc(Args& a) {
  if (!a[1].is_string())
    H_END(kEndConfig, "parametru cod de inmatriculare in registrul comertului in cit_CRC()");
  CrcParts parts;
  std::string err;
  bool ok = EXT_CRC(a[1].str(), &parts, &err);
  a.set_ref(2, Value(parts.county));
  // On a failure these are the county "", number 0 and year 0 that EXT_CRC left.
  a.set_ref(3, Value::num(static_cast<double>(parts.number)));
  a.set_ref(4, Value::num(parts.year));
  a.set_ref(5, Value(err));
  return Value(ok);
}

// Script names mapped to their handlers; register_valid_functions adds the whole table.
const xb::FunctionEntry kValidFunctions[] = {
    {"H_VALCIF", s_h_valcif},
    {"H_VALCNP", s_h_valcnp},
    {"H_VERIFIBAN", s_h_verifiban},
    {"EXT_CRC", s_ext_crc},
};

}  // namespace

XB_REGISTRATION void register_valid_functions(xb::Registry& r) { r.add(kValidFunctions); }

}  // namespace vd
