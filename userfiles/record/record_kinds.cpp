// The kinds of a record form's fields: the built-in check, the F1 and F2
// pick lists each kind brings.  The code lists of other user files are
// reached by name, so that a program without them still runs its forms.
#include "output/view/calendar.h"
#include "output/view/editor.h"
#include "platform/xbase/text.h"
#include "reference/dict/dict.h"
#include "reference/pattern/ref_checks.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "userfiles/record/record_kinds.h"

namespace vd::salrec {

namespace {

std::string text_of(std::span<xb::Value> a) {
  const xb::Value v = a.empty() ? xb::Value() : a[0].deref();
  return v.is_string() ? v.str() : "";
}

// The built-in kinds of the goods and reports programs' code lists: the
// code suffix and the list's prefix.
struct CodeList {
  const char* suffix;
  const char* list;
};
constexpr CodeList kCodeLists[] = {{"00", "L_"}, {"03", "P_"}, {"05", "N_"}, {"12", "G_"}};

// The key of a code list exists (in another file) or does not yet (in the
// list itself); VF_SAL gives the message.  No check without VF_SAL.
xb::Value exists_check(const std::string& list, bool own) {
  return native_block([list, own](xb::Runtime&, std::span<xb::Value> a) {
    if (!nl::registered("VF_SAL")) return xb::Value(true);
    xb::Value holder = xb::Value::array({xb::Value("")});
    xb::Value found = call_named("VF_SAL", {xb::Value(list), xb::Value(text_of(a)), xb::Value(), xb::Value(), holder});
    const bool exists = found.is_logical() && found.logical();
    const xb::Value& msg = holder.arr()[0].deref();
    return xb::Value(H_VALID(exists != own, msg.is_string() ? msg.str() : ""));
  }, "{|x| VF_SAL('" + list + "', x)}");
}

// A pick list of the list's own (F1), opened below the form's top rows.
xb::Value list_picker(const std::string& list) {
  return ref::checks::picker("HLP_SAL", {xb::Value(list), xb::Value::num(5), xb::Value(),
                                         xb::Value::num(last_row() - 5), xb::Value(true)});
}

// The F2 block of the further pick lists (nothing when there are none).
xb::Value more_lists(xb::Value of) {
  if (!nl::registered("SAL_HLPFM")) return {};
  xb::Value r = call_named("SAL_HLPFM", {std::move(of)});
  return r.is_block() ? r : xb::Value();
}

xb::Value named_check(const char* function, const std::string& message) {
  std::string name = function;
  return native_block([name, message](xb::Runtime&, std::span<xb::Value> a) {
    if (!nl::registered(name)) return xb::Value(true);
    xb::Value r = call_named(name, {xb::Value(text_of(a))});
    return xb::Value(H_VALID(r.is_logical() && r.logical(), message));
  }, "{|x| " + name + "(x)}");
}

// A term of the rubric, unless the field holds a list of terms.
xb::Value term_check(const sal::Field& f) {
  const std::string rubric = f.ref_name;
  const std::optional<Rubric> r = dict_rubric(xb::text::padr(rubric, 12));
  if (r && r->width < f.width) return {};
  return native_block([rubric](xb::Runtime&, std::span<xb::Value> a) {
    const std::string term = nl::trim(text_of(a));
    if (term.empty()) return xb::Value(true);
    return xb::Value(H_VALID(VF_DICT(xb::text::padr(rubric, 12) + term), "Termen INEXISTENT !"));
  }, "{|x| VF_DICT(x)}");
}

// A reference to a table or another user file: the pick helper's dispatch.
KindSupport referenced(int position) {
  KindSupport k;
  const xb::Value at = xb::Value::num(position);
  k.check = native_block([at](xb::Runtime&, std::span<xb::Value> a) {
    if (!nl::registered("SAL_VALN")) return xb::Value(true);
    xb::Value r = call_named("SAL_VALN", {at, a.empty() ? xb::Value() : a[0].deref()});
    return xb::Value(!r.is_logical() || r.logical());
  }, "{|x| SAL_VALN(n, x)}");
  k.f1 = ref::checks::picker("SAL_HLPGN", {at});
  k.f2 = more_lists(at);
  return k;
}

xb::Value formula_help(const sal::Field& f) {
  const std::string code = nl::trim(f.code);
  const bool terms = code.rfind("N8", 0) == 0 || code.rfind("T6", 0) == 0;
  return ref::checks::picker("HLP_FORMULE", {xb::Value::num(5), xb::Value::num(2), xb::Value(terms ? "nctfap" : "ctfap")});
}

xb::Value character_table() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    H_ASCII_HELP();
    return xb::Value(true);
  }, "{|| H_ASCII_HELP()}");
}

}  // namespace

bool own_key_field(const sal::Field& f) {
  const std::optional<sal::Kind> kind = sal::current_kind();
  if (!kind) return false;
  const std::string code = nl::trim(f.code);
  for (const CodeList& c : kCodeLists)
    if (kind->prefix == c.list && code == kind->prefix + c.suffix) return true;
  return code == kind->prefix + "05" && sal::SAL_FINDEX("N_") == 0;
}

KindSupport field_kind(const sal::Field& f, int position) {
  const std::optional<sal::Kind> kind = sal::current_kind();
  const std::string prefix = kind ? kind->prefix : "";
  const std::string code = nl::trim(f.code);
  const bool table_ref = f.ref_kind == 'N';
  KindSupport k;
  for (const CodeList& c : kCodeLists) {
    const bool period = std::string(c.suffix) == "00";
    // A period field of a program without periods is checked against
    // nothing (VF_SAL on a kind the program lacks would refuse every value).
    if (code != prefix + c.suffix || (!period && table_ref) || sal::SAL_FINDEX(c.list) == 0) continue;
    k.check = exists_check(c.list, prefix == c.list);
    k.f1 = list_picker(c.list);
    k.f2 = more_lists(xb::Value(c.list));
    return k;
  }
  if (code == prefix + "04" && !table_ref) {
    k.check = named_check("VF_SECT", "Sectie INEXISTENTA !");
    k.f1 = ref::checks::picker("HLP_SECT", {xb::Value::num(5), xb::Value(), xb::Value::num(last_row() - 5), xb::Value(true)});
    return k;
  }
  if (f.type == 'D') {
    k.check = native_block([](xb::Runtime&, std::span<xb::Value>) { return xb::Value(H_VALDATE()); }, "{|| H_VALDATE()}");
    k.f1 = date_field_calendar();
    return k;
  }
  if ((f.type == 'C' || f.type == 'T') && f.ref_kind == 'D') {
    k.check = term_check(f);
    k.f1 = ref::checks::dictionary(xb::text::padr(f.ref_name, 12));
    return k;
  }
  if ((f.type == 'C' || f.type == 'T') && table_ref) return referenced(position);
  if (f.type == 'T') k.f1 = character_table();
  if (f.type == 'F') k.f1 = formula_help(f);
  return k;
}

}  // namespace vd::salrec
