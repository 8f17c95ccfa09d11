// The operations on one field from the editor's menus: the form run
// together with the formulas window of another family, the field's cmps
// row locked for the whole of it.
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/console/keys.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "userfiles/fields/fields.h"
#include "userfiles/fields/fields_checks.h"
#include "userfiles/fields/fields_form.h"
#include "userfiles/fields/fields_internal.h"
#include "userfiles/model/sal.h"

namespace vd::cmps {

namespace {

using xb::Value;

// The formulas of the field (calculation: the export code blank) as
// (record, condition value) pairs.
std::vector<std::pair<uint32_t, std::string>> formulas_of(const std::string& code, const std::string& exp) {
  // Both export codes are trimmed, so the blank code "  " matches calculation rows whose FEXP is
  // blank.
  std::vector<std::pair<uint32_t, std::string>> out;
  (void)each_row("cmpf", "R", [&](dbf::Table& t) {
    if (nl::trim(column_text(t, "COMP")) == code && nl::trim(column_text(t, "FEXP")) == nl::trim(exp))
      out.emplace_back(t.recno(), column_text(t, "TIPF"));
    return true;
  });
  return out;
}

// True only for a non-empty string made entirely of '~': "~~~" is true, "" is false.
bool all_tildes(const std::string& s) { return !s.empty() && s.find_first_not_of('~') == std::string::npos; }

void formula_window(bool attach) {
  // A non-blank X_FISEXP means an export. CMPE_WFILE is called with no arguments, while CMPF_WFILE
  // takes attach. If the function is not registered, the key beeps.
  const bool exporting = !nl::trim(nl::var_text("X_FISEXP")).empty();
  const char* name = exporting ? "CMPE_WFILE" : "CMPF_WFILE";
  if (!nl::registered(name)) {
    H_BEEPKEY();
    return;
  }
  const Window w = Window::from(exporting ? call_named(name, {}) : call_named(name, {Value(attach)}));
  if (w) (void)H_POPUPWINDOW(w);
}

bool accepted(const Value& r) { return r.is_logical() && r.logical(); }
bool to_formulas(const Value& r) { return r.is_string() && r.str() == "TAB"; }

// The view: the form shown until a key; Tab goes to the formulas.
Value view_keys() {
  const int key = H_INKEY(0.0);
  // Tab or Shift-Tab gives "TAB"; any other key gives false, which ends the view.
  return key == con::K_TAB || key == con::K_SH_TAB ? Value("TAB") : Value(false);
}

bool run(FormMode m) {
  // X_OPER and X_FISEXP are made private so the form and the formulas window can read the mode.
  nl::rt().make_private("X_OPER", Value(m.op));
  nl::rt().make_private("X_FISEXP", Value(m.exp));
  // The formulas window's F10 operations run the formula editor by name.
  nl::rt().make_private("X_OPBLOCK", native_block([](xb::Runtime&, std::span<Value> a) {
                          if (!nl::registered("OP_CMPF")) return Value(H_BEEPKEY());
                          return call_named("OP_CMPF", std::vector<Value>(a.begin(), a.end()));
                        }));
  select_cmps();
  // The cmps row lock is held through the whole loop; UnlockGuard releases it on every return.
  if (!H_FILLOCK()) return false;
  UnlockGuard unlock;
  bool saved = false;
  for (;;) {
    // The form is rebuilt on each pass because the mode can change from "A" to "M".
    Window w = CMPS_GETS(m);
    ShownWindow shown(w);
    // A delete shows the form and returns the result of CMPS_DELETE at once.
    if (m.op == "S") return CMPS_DELETE(true);
    const Value r = m.op == "V" ? view_keys() : H_READ(w).deref();
    if (!accepted(r) && !to_formulas(r)) break;
    const bool adding = m.op == "A";
    if (m.op == "M" || adding) {
      select_cmps();
      // A failed save shows the form again for correction.
      if (!CMPS_RECOP(adding)) continue;
      saved = true;
      // After the first save, m and X_OPER both become "M", so later passes edit the saved row.
      m.op = "M";
      nl::rt().assign("X_OPER", Value("M"));
    }
    // A field just added stays on the screen as an edit of it (code and
    // type locked), so that its formulas and flags can follow.
    if (adding && !to_formulas(r)) continue;
    if (!to_formulas(r)) break;
    formula_window(m.attach);
    select_cmps();
  }
  // True when at least one save succeeded.
  return saved;
}

}  // namespace

bool condition_editable() {
  const auto f = formulas_of(nl::trim(buf_text("COMP")), nl::var_text("X_FISEXP"));
  // For example, a field with no formulas, or with a single formula whose condition value is
  // "~~~~", keeps the condition open.
  return f.empty() || (f.size() == 1 && all_tildes(nl::trim(f[0].second)));
}

void follow_condition(const std::string& condition) {
  const std::string exp = nl::var_text("X_FISEXP");
  // Calculation uses "COND"; an export such as "E2" uses "E2COND".
  const std::string column = nl::trim(exp).empty() ? "COND" : "E" + exp.substr(1, 1) + "COND";
  // The input holds the new value already: the row has the old one.
  const std::string code = nl::trim(buf_text("COMP"));
  std::string stored;
  (void)each_row("cmps", "R", [&](dbf::Table& t) {
    if (nl::trim(column_text(t, "COMP")) != code) return true;
    stored = nl::trim(column_text(t, column));
    return false;
  });
  // An unchanged condition leaves the formula alone.
  if (nl::trim(condition) == stored) return;
  const auto f = formulas_of(code, exp);
  if (f.size() != 1 || !all_tildes(nl::trim(f[0].second))) return;
  // The width is the new condition field's LGE. It is 30 when the condition is blank, not found or
  // not numeric, and it is clamped to 1..30. For example, a condition field of width 8 gives
  // "~~~~~~~~", and one of width 50 gives 30 tildes.
  int width = 30;
  if (!nl::trim(condition).empty()) {
    (void)each_row("cmps", "R", [&](dbf::Table& t) {
      if (nl::trim(column_text(t, "COMP")) != nl::trim(condition)) return true;
      Value w;
      (void)t.get("LGE", &w);
      width = w.is_number() ? xb::to_int(w.n()) : 30;
      return false;
    });
  }
  nl::AreaRestore keep_area;
  AliasGuard open({"cmpf"});
  dbf::Table* t = open.ok() ? open_table("cmpf") : nullptr;
  if (!t) return;
  Update update("MODIFICARE");
  (void)nl::areas().select(nl::areas().area_of("cmpf"));
  nl::KeepOrder keep(t);
  (void)t->go_to(f[0].first);
  // The update must begin and the record must lock before writing; otherwise nothing changes.
  if (!update.ok() || !H_RECLOCK()) return;
  UnlockGuard unlock;
  const std::string tildes(static_cast<size_t>(std::clamp(width, 1, 30)), '~');
  // The update counts as successful only if both the put and the commit succeed.
  update.finish(vd::nl::disk_ok(t->put("TIPF", Value(tildes))) && vd::nl::disk_committed(*t));
  sal::forget_descriptors();
}

void reference_help() {
  // LRN "D" opens the HLP_DICTR pick list and "N" lists the reference aliases; any other value
  // beeps.
  const std::string kind = nl::trim(buf_text("LRN"));
  if (kind == "D") {
    if (!nl::registered("HLP_DICTR")) {
      H_BEEPKEY();
      return;
    }
    (void)call_named("HLP_DICTR", {Value::num(5), Value(), Value::num(19), Value(false), Value()});
    return;
  }
  if (kind != "N") {
    H_BEEPKEY();
    return;
  }
  xb::Array items;
  for (const std::string& a : reference_aliases()) {
    std::string shown = a;
    // Each alias is padded or cut to 6 characters, then followed by its catalog user name.
    shown.resize(6, ' ');
    items.push_back(Value::array({Value(shown + catalog_user_name(catalog_entry(a))), Value(a), Value(), Value::num(0)}));
  }
  int chosen = 0;
  (void)H_HLIST({}, {}, Value(), Value("Alias / Fisier nomenclator "), Value::array(std::move(items)), chosen);
}

void fill_titles(const std::string& column, char kind) {
  const std::string name = nl::trim(buf_text("DENUM"));
  // Kinds other than '5' fill one title. TF is cut to the field width clamped to 1..20, and other
  // columns to 20. For example, LGE 8 and the name "Valoare totala" give "Valoare ".
  if (kind != '5') {
    const size_t width = column == "TF" ? static_cast<size_t>(std::clamp(buf_number("LGE"), 1, 20)) : 20;
    set_buf(column, Value(name.substr(0, std::min(width, name.size()))));
    return;
  }
  // Kind '5' splits the name over TL1 to TL4; lines beyond those split are set blank.
  const size_t width = static_cast<size_t>(std::clamp(buf_number("LGE"), 1, 20));
  const std::vector<std::string> lines = split_title(name, width);
  for (size_t i = 0; i < 4; ++i) set_buf("TL" + std::to_string(i + 1), Value(i < lines.size() ? lines[i] : std::string()));
}

// Empty when there is no current kind.
std::string list_name() {
  const std::optional<sal::Kind> k = sal::current_kind();
  return k ? k->list_name : "";
}

bool CMPS_VIEW(bool attach, const std::string& exp) {
  dbf::Table* t = open_table("cmps");
  if (!t || t->eof()) return false;
  read_buffer(*t);
  // An empty export code becomes "  ", the blank code of calculation formulas.
  return run({"V", attach, exp.empty() ? "  " : exp});
}

bool CMPS_EDIT(bool attach, const std::string& exp) {
  dbf::Table* t = open_table("cmps");
  if (!t || t->eof() || !may_change("E")) return false;
  read_buffer(*t);
  return run({"M", attach, exp.empty() ? "  " : exp});
}

bool CMPS_ADD(bool copy) {
  dbf::Table* t = open_table("cmps");
  if (!t || !may_change("A")) return false;
  // A copy keeps the current row's values but resets the code to the prefix plus four spaces and
  // NB_UPD to 0. Otherwise the buffer starts blank for the kind.
  if (copy && !t->eof()) {
    read_buffer(*t);
    set_buf("COMP", Value(kind_prefix() + "    "));
    set_buf("NB_UPD", Value::num(0));
  } else {
    blank_buffer(kind_prefix());
  }
  return run({"A", false, "  "});
}

bool CMPS_REMOVE() {
  dbf::Table* t = open_table("cmps");
  // Deletion needs a current row and the "D" permission.
  if (!t || t->eof() || !may_change("D")) return false;
  read_buffer(*t);
  return run({"S", false, "  "});
}

}  // namespace vd::cmps
