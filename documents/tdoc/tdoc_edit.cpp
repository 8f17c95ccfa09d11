// Document types: the sub-memo editor.  A section is edited in the
// full-screen memo editor, or by the installation's own editor (the
// general command "TDOC_E", given the text through TDOC_PARAM); either
// way the text comes back through the one checked store.
#include <unistd.h>

#include <optional>

#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc_edit.h"
#include "documents/tdoc/tdoc_internal.h"
#include "documents/tdoc/tdoc_rec.h"
#include "documents/journals/template.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/data/submemo.h"
#include "output/view/editor.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using namespace tdocx;
using xb::Value;

constexpr int kLineWidth = 254;
constexpr int kPageLines = 100;

std::optional<bool>& external_lookup() {
  // Empty until the lookup is done; tdoc_reset_external_editor empties it again, so the next call
  // looks up anew.
  static std::optional<bool> found;
  return found;
}

// Example: " model " becomes "MODEL".
std::string section_of(std::string_view s) { return acct::upper(acct::trim(s)); }

int line_width(const std::string& section) {
  // MODEL takes TDOC_LATXT when it is wider: 300 gives 300, while 100 still gives 254. Every other
  // section gets 254.
  return section == "MODEL" ? std::max(kLineWidth, var_int("TDOC_LATXT")) : kLineWidth;
}

// The fields of the buffer's FORMULE as the editor offers them.
FieldList buffer_fields() { return read_field_list(rt(), H_GETSUBMEMO(buf("DESCR"), "FORMULE"), false); }

std::string placeholder(const TemplateField& f) {
  std::string name = f.name;
  // The name is padded to length - 2, so with the braces the placeholder is as long as the field.
  // For example, name TOTAL with length 10 gives "{TOTAL   }", and a name that is already that
  // long is kept whole.
  if (f.length - 2 > static_cast<int>(name.size())) name.resize(static_cast<size_t>(f.length - 2), ' ');
  return "{" + name + "}";
}

// --- External editor ----------------------------------------------------------

Value field_list_param() {
  Value list = Value::array();
  for (const TemplateField& f : buffer_fields().fields)
    list.arr().push_back(Value::array({Value(f.name), Value(f.label), Value::num(f.length), Value(placeholder(f))}));
  return list;
}

// Runs "TDOC_E" on the section; the text it hands back, when it does.
std::optional<std::string> run_external(const std::string& section, const std::string& mode) {
  const std::string descr = buf("DESCR");
  const bool form = section == "MODEL";
  // Slot 2 (0-based) carries MODEL's form text, and slot 3 carries its field list or another
  // section's text. Slot 4 is the done flag and slot 5 the variables file.
  const size_t text_slot = form ? 2 : 3;
  Value param = Value::array({Value(mode), Value(section), form ? Value(H_GETSUBMEMO(descr, "MODEL")) : Value(),
                              form ? field_list_param() : Value(H_GETSUBMEMO(descr, section)), Value(),
                              Value(tdoc_variables_file(buf("NRJUR")))});
  // The scope keeps TDOC_PARAM private to this call, so it is released when run_external returns.
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("TDOC_PARAM", param);
  std::string result;
  if (!GCMD_EXEC("TDOC_E", "", result)) return std::nullopt;
  const Value* after = rt().var("TDOC_PARAM");
  // No text is taken unless TDOC_PARAM still has at least five slots, slot 4 is logical true and
  // the text slot holds a string.
  if (!after || !after->deref().is_array() || after->deref().arr().size() < 5) return std::nullopt;
  const xb::Array& a = after->deref().arr();
  const Value& done = a[4].deref();
  const Value& text = a[text_slot].deref();
  if (!done.is_logical() || !done.logical() || !text.is_string()) return std::nullopt;
  return text.str();
}

// " Editor intern " 1, " Editor extern " 2, Esc 0.
int choose_editor(const std::string& title) {
  return H_OPTIONBOX(title,
                     {"Jurn:     " + buf("NRJUR"), "Tip:      " + buf("COD"), "Model:    " + buf("MODEL"),
                      "Denumire: " + buf("DENUM")},
                     {" Editor intern ", " Editor extern "});
}

// --- F1 in the internal editor -------------------------------------------------

void pick_field() {
  const FieldList list = buffer_fields();
  PickColumn code{"Cod         ", {}}, name{"Denumire                      ", {}}, len{"Lg.Cimp", {}};
  for (const TemplateField& f : list.fields) {
    code.values.push_back(f.name);
    name.values.push_back(f.label);
    len.values.push_back(std::to_string(f.length));
  }
  // The 1-based row picked indexes list.fields because the columns were filled in field order. A
  // result of 0 or less types nothing; otherwise the placeholder is typed into the editor.
  const int chosen = pick_list(std::nullopt, std::nullopt, std::nullopt, "Lista de cimpuri", {}, {code, name, len});
  if (chosen > 0) H_KEYBOARD(Value(placeholder(list.fields[static_cast<size_t>(chosen) - 1])));
}

void show_variables(const std::string& file) {
  // The reports program views the file itself. Elsewhere the general command RUND gets the file
  // name in private X_1, and its result is ignored.
  if (reports_program()) {
    H_VIEWFILE(file, "Variabile jurnal: " + buf("NRJUR"), kLineWidth, 66, "");
    return;
  }
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_1", Value(file));
  std::string result;
  (void)GCMD_EXEC("RUND", "", result);
}

void formula_help() {
  if (!rt().registry().find("HLP_FORMULE")) return;
  std::vector<Value> none;
  (void)rt().call("HLP_FORMULE", std::span<Value>(none));
}

void add_help_key(const Window& w, const std::string& section) {
  // Wraps a void function as a native block that returns an empty value, together with the text
  // shown for it.
  auto action = [](std::function<void()> fn, std::string text) {
    return native_block([fn](xb::Runtime&, std::span<Value>) {
      fn();
      return Value();
    }, std::move(text));
  };
  // Key slot 28 gets one F1 action: the field picker for MODEL, formula help for FORMULE in the
  // reports program, and otherwise the variables file when it exists on disk.
  if (section == "MODEL") {
    kind::set_func_key_action(w, 28, "F1         - Lista de cimpuri", action(pick_field, "{|| Lista de cimpuri}"));
    return;
  }
  if (section == "FORMULE" && reports_program()) {
    kind::set_func_key_action(w, 28, "F1         - Ajutor formule", action(formula_help, "{|| HLP_FORMULE()}"));
    return;
  }
  const std::string file = tdoc_variables_file(buf("NRJUR"));
  if (file.empty() || ::access(file.c_str(), F_OK) != 0) return;
  kind::set_func_key_action(w, 28, "F1         - Variabile de validare, model si contare",
                            action([file] { show_variables(file); }, "{|| Variabile}"));
}

// The full-screen editor; the accepted text in edit mode.
std::optional<std::string> run_internal(const std::string& section, const std::string& title, bool edit) {
  std::string text = H_GETSUBMEMO(buf("DESCR"), section);
  // An empty CONTARE opened for editing starts from the column header.
  if (edit && section == "CONTARE" && text.empty()) text = tdoc_contare_header();
  const con::Screen& s = con::console().screen();
  const Value params = Value::array({Value(edit ? "E" : "V"), Value::num(4), Value(false), Value(),
                                     Value::num(line_width(section)), Value::num(kPageLines)});
  Window w = H_NEWMEMO("", 1, 0, s.max_row() - 1, s.max_col(), Value(title), Value("GET"),
                       Value::array({Value(text)}), params);
  add_help_key(w, section);
  const Value r = H_POPUPWINDOW(w);
  // Text comes back only in edit mode when the popup returns logical true. It is the first of the
  // window's items, which held the starting text.
  if (!edit || !r.is_logical() || !r.logical()) return std::nullopt;
  const Value& items = w.slot(W_ITEMS).deref();
  if (!items.is_array() || items.arr().empty() || !items.arr()[0].deref().is_string()) return std::nullopt;
  return items.arr()[0].deref().str();
}

}  // namespace

std::string tdoc_contare_header() {
  // The three comment lines end in CR LF, and the last one is a rule of 102 dashes.
  return "// Jurnal Tip doc Nr.doc Data   Explicatii  ContDB        ContCR         Valoare     Titlu DB    Titlu CR\r\n"
         "// C,5    C,5     C,6    D,8    C,40        C,11          C,11           N15.2       C,50        C,50    \r\n"
         "// " + std::string(102, '-') + "\r\n";
}

std::string tdoc_variables_file(std::string_view journal) {
  const int tjur = catalog_entry("tjur");
  // Empty when table tjur is not catalogued. Otherwise, for example, journal " AB123" gives
  // VAR_AB.TXT in tjur's folder, and a one-letter journal gives just one letter.
  if (tjur <= 0) return "";
  const std::string letters(acct::trim(journal).substr(0, 2));
  return catalog_path(tjur) + "VAR_" + letters + (reports_program() ? ".hlp" : ".TXT");
}

bool tdoc_external_editor() {
  std::optional<bool>& found = external_lookup();
  if (!found) {
    // Set to false before the search, so a missing gcmd catalog, or no exact TDOC_E code, is
    // cached as absent.
    found = false;
    if (catalog_entry("gcmd") > 0)
      for (const GcmdListItem& i : GCMD_LIST("TDOC_E"))
        if (acct::trim(i.code) == "TDOC_E") found = true;
  }
  return *found;
}

void tdoc_reset_external_editor() { external_lookup().reset(); }

bool TDOC_OPFORM(std::string_view section_arg, std::string_view op_arg) {
  const std::string section = section_of(section_arg);
  const std::string op = acct::upper(std::string(op_arg));
  const std::string suffix = tdoc_section_title(section);
  if (suffix.empty() || !types() || types()->eof()) return false;
  // Op "V" views, "XV" views in the external editor, "X" or "XE" edits in it, and "E" or "" edits
  // after the editor choice when one is offered.
  const bool direct = !op.empty() && op[0] == 'X';
  const bool edit = direct ? op != "XV" : op != "V";
  const std::string title = std::string(edit ? "Modificare" : "Vizualizare") + suffix;
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_OPER", Value(edit ? "E" : "V"));
  (void)select("tdoc");
  if (!X_ACCESTEST(edit ? "E" : "V", section)) return false;
  TDOC_READ();
  std::optional<std::string> text;
  if (direct) {
    // Direct mode needs the external editor; without it nothing is opened.
    if (!tdoc_external_editor()) return false;
    text = run_external(section, edit ? "E" : "V");
  } else if (tdoc_external_editor()) {
    const int choice = choose_editor(title);
    if (choice == 0) return false;
    text = choice == 2 ? run_external(section, edit ? "E" : "V") : run_internal(section, title, edit);
  } else {
    text = run_internal(section, title, edit);
  }
  // View mode, or no accepted text, returns false even after a successful view; only edited text
  // is stored and saved.
  if (!edit || !text) return false;
  H_MESHLP("Asteptati");
  return tdoc_store_and_save(section, *text, title);
}

}  // namespace vd
