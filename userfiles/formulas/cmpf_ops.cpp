// OP_CMPF: view, add, edit or delete the formula under the cursor of a
// formula window, through the form of its kind, over the CMPF_ buffer.
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "platform/console/keys.h"
#include "platform/xbase/text.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "userfiles/formulas/cmpf.h"
#include "userfiles/formulas/cmpf_pack.h"
#include "userfiles/formulas/cmpf_save.h"

namespace vd::cmpf {

namespace {

using xb::Value;
using xb::text::padr;

// A calculation formula is edited in an input of at least this width.
constexpr size_t kFormulaInput = 254;

const char* const kBuffer[] = {"CMPF_COMP",   "CMPF_FEXP",   "CMPF_TIPF",   "CMPF_FCALC", "CMPF_NB_UPD",
                               "CMPF_1AOPER", "CMPF_2AOPER", "CMPF_ATITLE", "CMPF_NRFEXP"};

Value padded_list(const std::vector<std::string>& texts) {
  xb::Array a;
  for (const std::string& t : texts) a.push_back(Value(padr(nl::trim(t), sal::kExportFormulaWidth)));
  return Value::array(std::move(a));
}

// The export lists of a packed text, their titles and the positions shown.
void fill_export_buffer(const std::string& packed) {
  const std::vector<std::string> one = sal::CMPE_GETOPER(packed, 1), two = sal::CMPE_GETOPER(packed, 2);
  const std::vector<std::string> titles = export_titles(export_code(), true);
  int last = 0;
  for (size_t i = 0; i < sal::kExportPositions; ++i)
    if (!nl::trim(one[i]).empty() || !nl::trim(two[i]).empty() || !titles[i].empty()) last = static_cast<int>(i) + 1;
  rt().assign("CMPF_1AOPER", padded_list(one));
  rt().assign("CMPF_2AOPER", padded_list(two));
  xb::Array t;
  for (const std::string& s : titles) t.push_back(Value(s));
  rt().assign("CMPF_ATITLE", Value::array(std::move(t)));
  rt().assign("CMPF_NRFEXP", Value::num(last));
}

void fill_formula(const std::string& fcalc) {
  const std::string text = nl::rtrim(fcalc);
  rt().assign("CMPF_FCALC", Value(padr(text, std::max(text.size(), kFormulaInput))));
  if (exporting()) fill_export_buffer(text);
}

void read_buffer(dbf::Table* t) {
  rt().assign("CMPF_COMP", Value(padr(text_of(t, "COMP"), 6)));
  rt().assign("CMPF_FEXP", Value(padr(text_of(t, "FEXP"), 2)));
  rt().assign("CMPF_TIPF", Value(padr(text_of(t, "TIPF"), kCondWidth)));
  rt().assign("CMPF_NB_UPD", Value::num(nl::nb_upd_of(t)));
  fill_formula(text_of(t, "FCALC"));
}

// A new formula, or a copy of the current one with counter 0.  Without a
// condition field it applies to any value; with one its value starts
// blank at the condition field's width.
void init_buffer(dbf::Table* t, bool copy) {
  if (copy) read_buffer(t);
  else fill_formula("");
  rt().assign("CMPF_COMP", Value(field_code()));
  rt().assign("CMPF_FEXP", Value(export_code()));
  rt().assign("CMPF_NB_UPD", Value::num(0));
  const std::optional<CondField> cond = condition_field();
  if (!cond) rt().assign("CMPF_TIPF", Value(any_value()));
  else if (!copy) rt().assign("CMPF_TIPF", Value(std::string(static_cast<size_t>(cond->width), ' ')));
}

Window form_of(const std::string& op) { return exporting() ? export_form(op) : calculation_form(op); }

bool accepted(const Value& r) { return r.is_logical() && r.logical(); }

// Export lists go into CMPF_FCALC packed; false (told) when they do not
// fit in FCALC.
bool packed(dbf::Table* t) {
  if (!exporting()) return true;
  const Value* one = nl::var("CMPF_1AOPER");
  const Value* two = nl::var("CMPF_2AOPER");
  std::vector<std::string> a, b;
  if (one && one->is_array()) for (const Value& v : one->arr()) a.push_back(v.is_string() ? v.str() : "");
  if (two && two->is_array()) for (const Value& v : two->arr()) b.push_back(v.is_string() ? v.str() : "");
  const std::optional<std::string> text = sal::pack_export_formulas(a, b, fcalc_room(t));
  if (!text) {
    H_MESERR("Eroare formule de export: depasire spatiu disponibil !", 0);
    return false;
  }
  rt().assign("CMPF_FCALC", Value(*text));
  return true;
}

// The form read until it is left, or accepted with lists that fit.
bool read_form(const Window& form, dbf::Table* t) {
  for (;;) {
    if (!accepted(H_READ(form).deref())) return false;
    if (packed(t)) return true;
  }
}


// The formula shown; PgDn and PgUp go to the next or previous row of the
// window it was called from.
void view(dbf::Table* t) {
  const Window browse = calling_window();
  for (;;) {
    read_buffer(t);
    int key = 0;
    {
      ShownWindow shown(form_of("V"));
      H_MESHLP(browse ? "PgDn,PgUp - pagina urmatoare/precedenta, ESC - revenire" : var_text("H_MESANYKEY"));
      key = H_INKEY(0.0);
    }
    if (!browse || (key != con::K_PGDN && key != con::K_PGUP)) return;
    const uint32_t before = browse_recno(browse);
    if (key == con::K_PGDN) HF_DOWN(browse, false);
    else HF_UP(browse, false);
    const uint32_t now = browse_recno(browse);
    if (now == 0 || now == before) continue;
    (void)t->go_to(now);
  }
}

bool answer_yes(const std::string& question) {
  std::string answer = "D";
  return H_MESQRY(question, "DN", answer) && answer == "D";
}

}  // namespace

bool OP_CMPF(const std::string& op_in, const std::string& sub_in) {
  dbf::Table* t = table();
  const std::string letters = nl::trim(op_in);
  const std::string op = nl::upper(letters.substr(0, 1));
  // "Ar" and "Ao" name the kind of add in the letter itself.
  const std::string sub = sub_in.empty() && letters.size() > 1 ? letters.substr(1, 1) : sub_in;
  if (!t || op.empty() || std::string("VAED").find(op) == std::string::npos) return false;
  if (op != "V" && !changes_allowed()) return H_BEEPKEY();
  nl::AreaRestore keep_area;
  (void)nl::select_alias("cmpf");
  if (!X_ACCESTEST(op)) return false;
  xb::Runtime::PrivateScope scope(rt());
  for (const char* name : kBuffer) make_private(name, Value());
  make_private("X_OPER", Value(op));
  (void)nl::select_alias("cmpf");
  const uint32_t recno = t->eof() ? 0 : t->recno();
  if (op != "A" && (recno == 0 || row_group(t) != group_key())) return H_BEEPKEY();
  if (op == "V") {
    view(t);
    return true;
  }
  if (op == "A") {
    init_buffer(t, sub == "o");
    const Window form = form_of("A");
    ShownWindow shown(form);
    return read_form(form, t) && save_added(t);
  }
  read_buffer(t);
  const Window form = form_of(op);
  ShownWindow shown(form);
  if (op == "E") return read_form(form, t) && save_changed(t, recno, false);
  if (!answer_yes("Stergeti ? [D/N] : ")) return false;
  return save_changed(t, recno, true);
}

}  // namespace vd::cmpf
