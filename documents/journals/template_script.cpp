// Script adaptors of the printed-form templates.
#include "documents/journals/template.h"

namespace vd {

namespace {

using xb::Args;
using xb::Value;

// Anything that is not a string after deref, NIL included, reads as "".
std::string text_or_empty(const Value& v) { return v.deref().is_string() ? v.deref().str() : ""; }

// A section name, or {section, page-end section, page-start section}.
std::vector<std::string> section_names(const Value& v) {
  // A single string gives one name. An array gives at most its first three entries, with
  // non-strings as "". Anything else gives an empty list, which TDOC_FRMPROCESS answers with ""
  // before preparing the form. For example, {"HEAD", 7} gives {"HEAD", ""}.
  const Value& s = v.deref();
  if (s.is_string()) return {s.str()};
  std::vector<std::string> names;
  if (s.is_array())
    for (size_t i = 0; i < s.arr().size() && i < 3; ++i) names.push_back(text_or_empty(s.arr()[i]));
  return names;
}

// The caller's cache: its own array when given, else one for this call.
Value cache_of(const Args& a, size_t i) {
  const Value& v = a[i];
  // A non-array argument, NIL included, gets a fresh empty array. prepare_template fills it, but
  // it is dropped when the call ends, so the next call compiles the form again.
  return v.is_array() ? v : Value::array();
}

Value fn_frmprocess(Args& a) {
  Value cache = cache_of(a, 3);
  return Value(TDOC_FRMPROCESS(a.rt(), a.str(1), section_names(a[2]), cache));
}

Value fn_frmexists(Args& a) {
  Value cache = cache_of(a, 3);
  // Arguments 4 to 6 are outputs by reference. When the type cannot be prepared they get an empty
  // list, NIL and 0, and the result is false.
  std::optional<TemplateEntry> entry = prepare_template(a.rt(), a.str(1), cache);
  const FormSection* s = entry ? entry->form->find(text_or_empty(a[2])) : nullptr;
  Value list = Value::array();
  if (entry)
    for (const FormSection& sec : entry->form->sections)
      list.arr().push_back(Value::array({Value(sec.name), Value::num(sec.height)}));
  // Each section of the form as a {name, height} pair, in the form's order.
  a.set_ref(4, list);
  a.set_ref(5, entry ? entry->page.value() : Value());
  // The height of the section named by argument 2, or 0 when no section has that name.
  a.set_ref(6, Value::num(s ? s->height : 0));
  return Value(s != nullptr);
}

Value fn_blddscrobj(Args& a) {
  return field_list_value(read_field_list(a.rt(), a.str(1, "")));
}

Value fn_vfmsintax(Args& a) {
  // The defaults of 56 lines and 78 columns match text_area's defaults. The last argument is the
  // tab width, and values of 0 or less become 4 in TDOC_VFMSINTAX.
  return Value(TDOC_VFMSINTAX(a.rt(), a.str(1, ""), a.str(2, ""), a.str(3, ""),
                              static_cast<int>(a.integer(4, 56)), static_cast<int>(a.integer(5, 78)),
                              static_cast<int>(a.integer(6, 4))));
}

Value fn_newpg(Args& a) {
  std::optional<double> lines;
  // Without a numeric argument the break request carries no line count.
  if (a[1].is_number()) lines = a[1].n();
  TemplatePrinter::request_page_break(lines);
  return Value("");
}

Value fn_getsect(Args& a) {
  Value names = Value::array();
  // Only reads the cache in argument 3 and never compiles. If the cache holds another type key or
  // no form, the result is an empty array.
  std::optional<TemplateEntry> entry = cached_template(a.str(1), a[3]);
  if (!entry) return names;
  std::string prefix = a.str(2, "");
  // An empty prefix matches every section.
  for (const FormSection& s : entry->form->sections)
    if (s.name.starts_with(prefix)) names.arr().push_back(Value(s.name));
  return names;
}

const xb::FunctionEntry kTemplateFunctions[] = {
    {"TDOC_FRMPROCESS", fn_frmprocess}, {"TDOC_FRMEXISTS", fn_frmexists},
    {"H_BLDDSCROBJ", fn_blddscrobj},    {"TDOC_VFMSINTAX", fn_vfmsintax},
    {"XF_NEWPG", fn_newpg},             {"XR_NEWPG", fn_newpg},
    {"XI_NEWPG", fn_newpg},             {"TDOC_GETSECT", fn_getsect},
};

}  // namespace

XB_REGISTRATION void register_template_functions(xb::Registry& r) { r.add(kTemplateFunctions); }

}  // namespace vd
