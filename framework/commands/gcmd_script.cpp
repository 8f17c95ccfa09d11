// Script bindings of the general-command functions.
#include "framework/commands/gcmd.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// A non-array argument gives four empty texts; only the first four elements are read, and any
// element that is not a string stays empty.
GcmdExplanations explanations_arg(Args& a, size_t i) {
  GcmdExplanations e;
  if (!a[i].is_array()) return e;
  const xb::Array& v = a[i].arr();
  for (size_t k = 0; k < e.size() && k < v.size(); ++k)
    if (v[k].deref().is_string()) e[k] = v[k].deref().str();
  return e;
}

Value explanations_value(const GcmdExplanations& e) {
  xb::Array out;
  for (const std::string& s : e) out.emplace_back(s);
  return Value::array(std::move(out));
}

// Returns one array {code, name, explanations, mark} per command; arguments 2 to 4 are the
// defaults passed on to GCMD_LIST.
Value s_gcmd_list(Args& a) {
  xb::Array rows;
  for (const GcmdListItem& i : GCMD_LIST(a.str(1, ""), a.str(2, ""), a.str(3, ""), explanations_arg(a, 4)))
    rows.push_back(Value::array(xb::Array{Value(i.code), Value(i.name), explanations_value(i.expl), Value(i.mark)}));
  return Value::array(std::move(rows));
}

Value s_gcmd_exec(Args& a) {
  std::string result;
  bool ok = GCMD_EXEC(a.str(1), a.str(2, ""), result);
  // The result text is written to by-reference argument 3 whether the run succeeded or not.
  a.set_ref(3, Value(result));
  return Value(ok);
}

Value s_gcmd_begin(Args& a) {
  // Argument 5 is passed as given, logical or text, so GCMD_BEGIN can interpret it; absent, no
  // confirmation is asked.
  return Value(GCMD_BEGIN(a.str(1), a.str(2, ""), explanations_arg(a, 3), a.str(4, ""),
                          a.has(5) ? a[5] : Value(false), a.log(6, false)));
}

Value s_gcmd_run(Args& a) {
  std::string result;
  bool ok = GCMD_RUN(a.str(1, ""), result);
  a.set_ref(2, Value(result));
  return Value(ok);
}

Value s_gcmd_end(Args&) { return Value(GCMD_END()); }
Value s_gcmd_exsect(Args& a) { return Value(GCMD_EXSECT(a.str(1, ""))); }

Value s_gcmd_getsection(Args& a) {
  int first = 0;
  std::string text = GCMD_GETSECTION(a.str(1, ""), &first);
  // By-reference argument 2 receives the number of script lines before the section.
  a.set_ref(2, Value::num(first));
  return Value(text);
}

Value s_gcmd_getcmd(Args& a) { return Value(GCMD_GETCMD(a.str(1))); }

Value s_gcmd_descr(Args&) {
  GcmdDescr d = GCMD_DESCR();
  return Value::array(xb::Array{Value(d.code), Value(d.name), Value(d.section)});
}

Value s_gcmd_esc(Args& a) {
  // Only a logical argument changes the setting; any other value just reads it.
  return Value(GCMD_ESC(a[1].is_logical() ? std::optional<bool>(a[1].logical()) : std::nullopt));
}

Value s_vf_gcmd(Args& a) {
  std::string name;
  int nb_upd = 0;
  uint32_t recno = 0;
  bool found = VF_GCMD(a.str(1), &name, &nb_upd, &recno);
  // Arguments 2 to 4 are written only when the command exists, otherwise they keep the caller's
  // values.
  if (found) {
    a.set_ref(2, Value(name));
    a.set_ref(3, Value::num(nb_upd));
    a.set_ref(4, Value::num(static_cast<double>(recno)));
  }
  return Value(found);
}

// Script names mapped to their bindings, all added together by register_gcmd_functions.
const xb::FunctionEntry kGcmdFunctions[] = {
    {"GCMD_LIST", s_gcmd_list},     {"GCMD_EXEC", s_gcmd_exec},
    {"GCMD_BEGIN", s_gcmd_begin},   {"GCMD_RUN", s_gcmd_run},
    {"GCMD_END", s_gcmd_end},       {"GCMD_EXSECT", s_gcmd_exsect},
    {"GCMD_GETSECTION", s_gcmd_getsection}, {"GCMD_GETCMD", s_gcmd_getcmd},
    {"GCMD_DESCR", s_gcmd_descr},   {"GCMD_ESC", s_gcmd_esc},
    {"VF_GCMD", s_vf_gcmd},
};

}  // namespace

XB_REGISTRATION void register_gcmd_functions(xb::Registry& r) { r.add(kGcmdFunctions); }

}  // namespace vd
