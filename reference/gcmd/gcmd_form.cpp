// The command's form: the header fields on rows 1-12 and the script's memo
// window below them, over the buffers GCMD_<FIELD>.
#include "framework/commands/gcmd.h"
#include "framework/data/catalog.h"
#include "framework/data/recbuf.h"
#include "output/view/editor.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "reference/gcmd/gcmd_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/browse/helplists.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd::gcmd {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

constexpr int kLabelCol = 2, kFieldCol = 19;  // columns 3 and 20 of the screen

Value say(int row, const std::string& text) {
  return Value::array({Value::num(row), Value::num(kLabelCol), constant_block(Value(text)), Value()});
}

std::string typed(std::span<Value> a) { return !a.empty() && a[0].is_string() ? a[0].str() : ""; }

bool code_valid(const std::string& code) {
  const std::string c = part::trim(code);
  if (c.empty()) return H_VALID(false, "Cod eronat !");
  for (char ch : c)
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_')) return H_VALID(false, "Cod eronat !");
  if (VF_GCMD(c)) H_MESWAR("Atentie, comanda existenta !", 2);
  return true;
}

Value post(bool (*check)(const std::string&)) {
  return native_block([check](xb::Runtime&, std::span<Value> a) { return Value(check(typed(a))); });
}

Value field(int row, const char* var, const std::string& picture, Value valid = {}, Value f1 = {}) {
  const std::string name = get_field_name(std::string(var).substr(5));
  Value f = GETNEW(row, kFieldCol, variable_block(var), name, picture, {}, valid, "", f1);
  rt().make_private(name, f);
  return f;
}

void set_status(const Value& f, int status) { f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = Value::num(status); }

Value applications_help() {
  return native_block([](xb::Runtime&, std::span<Value>) { return Value(HLP_APL(5, {}, 19, true, false)); });
}

Window header(const std::string& op, int edit_mode) {
  xb::Array items;
  const bool editable = (op == "A" || op == "E") && edit_mode != 4;
  std::vector<Value> fields;
  items.push_back(say(0, "Cod:"));
  Value code = field(0, "GCMD_COD", "@!", post([](const std::string& c) { return code_valid(c); }));
  items.push_back(say(1, "Denumire:"));
  Value name = field(1, "GCMD_NUME", "");
  items.push_back(say(2, "Aplicatii:"));
  Value apps = field(2, "GCMD_APLIC", "", post([](const std::string& a) {
                       return H_VALID(applications_defined(a), "Aplicatie INEXISTENTA !");
                     }), applications_help());
  items.push_back(say(3, "Explicatii  :"));
  fields = {code, name, apps};
  for (int i = 0; i < 4; ++i) {
    static const char* const kVars[] = {"GCMD_EXPL1", "GCMD_EXPL2", "GCMD_EXPL3", "GCMD_EXPL4"};
    fields.push_back(field(3 + i, kVars[i], ""));
  }
  items.push_back(say(7, "Deschis ? [D,N]:"));
  fields.push_back(field(7, "GCMD_DESCH", "!", post([](const std::string& v) {
                           return H_VALID(v == "D" || v == "N", "Valoare eronata !  Introduceti: D sau N");
                         })));
  for (const Value& f : fields) {
    set_status(f, editable ? kValidated : kLocked);
    items.push_back(f);
  }
  if (op == "E") set_status(code, kLocked);
  if (op == "A") set_status(code, kNotValidated);
  // An application field that no longer holds defined applications is
  // shown in error, so that the edit mends it.
  if (op == "E" && editable && !applications_defined(var_text("GCMD_APLIC"))) {
    set_status(apps, kInvalid);
    apps.arr()[G_CARGO - 1].arr()[GC_ERROR - 1] = Value("Aplicatie INEXISTENTA !");
  }
  const int cols = con::console().screen().cols();
  return H_NEWGETWINDOW("", 1, 0, 12, cols - 1, Value(form_operation_word(op) + "COMANDA"), {},
                        Value::array(std::move(items)));
}

Window script_window(bool editable) {
  const con::Screen& s = con::console().screen();
  Value params = Value::array({Value(editable ? "E" : "V"), Value::num(4), Value(true), Value(true),
                               Value::num(250), Value()});
  return H_NEWMEMO("", 13, 0, s.max_row() - 1, s.max_col(), Value("Comanda"), Value("GET"),
                   Value::array({Value(var_text("GCMD_CMD"))}), params);
}

// F1 in every mode: the command's own documentation.
void documentation() {
  xb::Runtime& r = rt();
  if (!r.registry().find("CMD_F1")) return;
  const int entry = catalog_entry("gcmd");
  const std::string file = catalog_path(entry) + catalog_file_name(entry) + ".HLP";
  std::vector<Value> args{Value(catalog_data_dir()), Value(app_code()), Value(file)};
  (void)r.call("CMD_F1", args);
}

void documentation_key(const Window& w) {
  kind::set_func_key_action(w, con::K_F1, "F1         - Documentatie specifica",
                            native_block([](xb::Runtime&, std::span<Value>) {
                              documentation();
                              return Value(true);
                            }));
}

bool ask(const std::string& question, const std::string& proposed) {
  std::string answer = proposed;
  return H_MESQRY(question, "DN", answer) && answer == "D";
}

bool accepted(const Value& r) { return r.deref().is_logical() && r.deref().logical(); }

// The header as it must be saved: a dialog left from the script may not
// have passed every header input.  The first fault is said.
bool header_complete(const std::string& op) {
  if (op == "A") {
    const std::string c = part::trim(var_text("GCMD_COD"));
    bool ok = !c.empty();
    for (char ch : c) ok = ok && ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_');
    if (!ok) return H_VALID(false, "Cod eronat !");
  }
  if (!applications_defined(var_text("GCMD_APLIC"))) return H_VALID(false, "Aplicatie INEXISTENTA !");
  const std::string open = var_text("GCMD_DESCH");
  if (open != "D" && open != "N") return H_VALID(false, "Valoare eronata !  Introduceti: D sau N");
  return true;
}

// Header and script as one dialog: Enter on the header's last input, Tab
// and Shift Tab go from one to the other; Ctrl W or Esc ends it.  A header
// left incomplete brings the dialog back on the header.
bool edit_dialog(const std::string& op, const Window& head) {
  Window memo = script_window(true);
  documentation_key(memo);
  for (;;) {
    if (!accepted(H_MULTIWINDOW({head, memo}))) return false;
    if (header_complete(op)) break;
  }
  rt().assign("GCMD_CMD", Value(memo_window_text(memo, false)));
  return true;
}

}  // namespace

bool run_form(const std::string& op, int edit_mode, int* page) {
  const bool editable = (op == "A" || op == "E") && edit_mode != 4;
  Window head = header(op, edit_mode);
  if (editable) return edit_dialog(op, head);
  H_BEGWINDOW(head);
  struct End {
    Window w;
    ~End() { H_ENDWINDOW(w); }
  } end{head};
  Window memo = script_window(editable);
  documentation_key(memo);
  // A form nothing in can change waits for its key: Enter goes on (in a
  // view it leaves), PgUp and PgDn of a view move to the neighbour.
  H_BEGWINDOW(memo);
  H_MESHLP(op == "V" ? (page ? "Enter - Iesire, PgDn,PgUp - comanda urmatoare/precedenta" : "Enter - Iesire")
                     : "Enter - Continuare, Esc - Abandon");
  int key = 0;
  for (;;) {
    key = H_INKEY(0);
    if (key == con::K_F1) documentation();
    if (key == con::K_ENTER || key == con::K_ESC || (page && (key == con::K_PGUP || key == con::K_PGDN))) break;
  }
  H_ENDWINDOW(memo);
  if (op == "V") {
    if (page) *page = key == con::K_PGUP ? -1 : key == con::K_PGDN ? 1 : 0;
    return true;
  }
  if (key != con::K_ENTER) return false;
  return op == "D" ? ask("Stergeti ? [D/N] : ", "N") : ask("Salvati ? [D/N] : ", "D");
}

}  // namespace vd::gcmd
