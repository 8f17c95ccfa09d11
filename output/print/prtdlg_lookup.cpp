// Lookups of printer and paper types for forms and filters, the page-format
// help, and the print set-up's functions for scripts.
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "output/print/lst_internal.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "output/print/prtdlg.h"
#include "platform/dbf/workareas.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/browse/list.h"
#include "ui/window/messages.h"

namespace vd {

using xb::Value;

namespace {

// The type on the current row, else the first whose code begins with it.
bool find_type(const char* alias, const std::string& code, std::string* name, int* nb_upd) {
  // A table the catalogue does not know is reported as not found.
  if (!catalog_entry(alias)) return false;
  lst::KeepArea keep;
  AliasGuard guard({alias}, "S", 0);
  dbf::Table* t = guard.ok() ? lst::select_alias(alias) : nullptr;
  if (!t) return false;
  const std::string want = lst::trim(code);
  auto matches = [&](bool exact) {
    const std::string c = lst::trim(lst::field_text(*t, "CODE"));
    // Deleted rows and end of file never match.
    return !t->eof() && !t->deleted() && (exact ? c == want : c.rfind(want, 0) == 0);
  };
  bool found = matches(true);
  // Runs only when the current row is not an exact match; it then scans from the top for a code
  // that begins with the given one. For example, "A" finds "AB1", and an empty code finds the
  // first live row.
  for (dbf::Status s = found ? dbf::Status() : t->go_top(); !found && s.ok() && !t->eof(); s = t->skip(1))
    found = matches(false);
  if (!found) return false;
  // Paper types give an empty name.
  if (name) *name = std::string(alias) == "paps" ? std::string() : lst::field_text(*t, "NAME");
  if (nb_upd) *nb_upd = static_cast<int>(lst::field_num(*t, "NB_UPD"));
  return true;
}

template <typename T>
bool pick(const std::vector<T>& rows, const char* title, bool enter) {
  PickColumn codes{"   Cod    ", {}}, names{"        Denumire         ", {}};
  // The active field's current code preselects its row in the list.
  const std::string current = lst::trim(print::as_text(field_value(GETACTIVE())));
  int start = 1;
  for (size_t i = 0; i < rows.size(); ++i) {
    codes.values.push_back(lst::pad(rows[i].code, 10));
    names.values.push_back(lst::pad(rows[i].name, 25));
    if (!current.empty() && lst::trim(rows[i].code) == current) start = static_cast<int>(i) + 1;
  }
  const int n = pick_list(std::nullopt, std::nullopt, std::nullopt, title, Value("*"), {codes, names}, start);
  if (n <= 0) return false;
  // The chosen code is typed into the keyboard buffer, followed by Enter when enter is true, so
  // the active field receives it as user input.
  std::string keys = rows[static_cast<size_t>(n - 1)].code;
  if (enter) keys += '\r';
  H_KEYBOARD(Value(keys));
  return true;
}

std::string format_file() { return catalog_path(catalog_entry("lst")) + "FORMAT.HLP"; }

bool call_editor(const char* fn, const std::string& path) {
  // Gives false when no script function of that name is registered. Otherwise it is called with
  // the path, a title, 60, 100 and an empty string.
  if (!print::rt().registry().find(fn)) return false;
  std::vector<Value> args{Value(path), Value("FORMATE DE PAGINA"), Value::num(60), Value::num(100), Value("")};
  print::rt().call(fn, args);
  return true;
}

}  // namespace

bool VF_PRTS(const std::string& code, std::string* name, int* nb_upd) { return find_type("prts", code, name, nb_upd); }
bool VF_PAPS(const std::string& code, std::string* name, int* nb_upd) { return find_type("paps", code, name, nb_upd); }

bool HLP_PRTS(std::optional<int>, std::optional<int>, std::optional<int>, bool enter) {
  return pick(load_printer_types(), "Tipuri imprimante", enter);
}

bool HLP_PAPS(std::optional<int>, std::optional<int>, std::optional<int>, bool enter) {
  return pick(load_paper_types(), "Tipuri hirtie", enter);
}

bool X_VIEWFORMAT() {
  const std::string path = format_file();
  // A missing file is reported to the user and gives false.
  if (!std::filesystem::exists(path)) return H_MESERR("Fisier negasit: " + path, 0), false;
  return call_editor("H_VIEWFILE", path);
}

bool H_HELPFORMAT(const std::string& mode) {
  const std::string path = format_file();
  const bool exists = std::filesystem::exists(path);
  // Mode V needs the file to exist. Any other mode opens the editor whether or not it exists.
  if (mode == "V") return exists && call_editor("H_VIEWFILE", path);
  return call_editor("H_EDITFILE", path);
}

namespace {

Value vf(xb::Args& a, bool (*fn)(const std::string&, std::string*, int*)) {
  std::string name;
  int upd = 0;
  // Argument 1 is the code. Arguments 2 and 3 are set by reference only when the type is found.
  const bool ok = fn(a.str(1, ""), &name, &upd);
  if (ok) {
    a.set_ref(2, Value(name));
    a.set_ref(3, Value::num(upd));
  }
  return Value(ok);
}

std::optional<int> opt(const xb::Args& a, size_t i) {
  // A position that is not a number is passed on as absent.
  return a[i].is_number() ? std::optional<int>(a.int_num(i)) : std::nullopt;
}

Value s_vf_prts(xb::Args& a) { return vf(a, VF_PRTS); }
Value s_vf_paps(xb::Args& a) { return vf(a, VF_PAPS); }
// Argument 4 is the enter flag and defaults to false.
Value s_hlp_prts(xb::Args& a) { return Value(HLP_PRTS(opt(a, 1), opt(a, 2), opt(a, 3), a.log(4, false))); }
Value s_hlp_paps(xb::Args& a) { return Value(HLP_PAPS(opt(a, 1), opt(a, 2), opt(a, 3), a.log(4, false))); }
Value s_maxwidth(xb::Args&) { return Value::num(X_MAXWIDTH()); }
Value s_viewformat(xb::Args&) { return Value(X_VIEWFORMAT()); }
Value s_helpformat(xb::Args& a) { return Value(H_HELPFORMAT(a.str(1, "V"))); }
Value s_printwindow(xb::Args&) { return X_PRINTWINDOW().value(); }

Value s_printmonit(xb::Args& a) {
  // A non-array argument is ignored, and the call always returns true.
  if (a[1].is_array()) X_PRINTMONIT(a[1]);
  return Value(true);
}

const xb::FunctionEntry kFunctions[] = {
    {"VF_PRTS", s_vf_prts},         {"VF_PAPS", s_vf_paps},           {"HLP_PRTS", s_hlp_prts},
    {"HLP_PAPS", s_hlp_paps},       {"X_MAXWIDTH", s_maxwidth},       {"X_VIEWFORMAT", s_viewformat},
    {"H_HELPFORMAT", s_helpformat}, {"X_PRINTWINDOW", s_printwindow}, {"X_PRINTMONIT", s_printmonit},
};

}  // namespace

XB_REGISTRATION void register_print_setup_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
