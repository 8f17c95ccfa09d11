// The document types' entry OP_TDOC and their browse TDOC_ALL with the
// menu bar "Tipuri de documente".  The items that work on the current
// type only beep while the browse is empty or the type's journal belongs
// to other applications: each application keeps to its own journals.
#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_ui.h"
#include "documents/tdoc/tdoc_ui_internal.h"
#include "documents/journals/tjur.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"

namespace vd {

using namespace tdocui;

namespace {

using xb::Value;

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }

bool select_types() {
  const int area = areas().area_of("tdoc");
  return area > 0 && areas().select(area).ok();
}

Window browse_window() {
  const Value* v = rt().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

// `tdoc` on the browse's current record; false (with the key beep) when
// there is none or its journal is not this application's.
bool current_type(const Window& w) {
  dbf::Table* t = types();
  const uint32_t recno = w ? browse_recno(w) : 0;
  if (!t || recno == 0 || !select_types() || !t->go_to(recno).ok() || !journal_used()) {
    H_BEEPKEY();
    return false;
  }
  return true;
}

// After an operation the browse shows the record `tdoc` stands on (a
// type just added), or its current one again.
void refresh(const Window& w) {
  dbf::Table* t = types();
  if (!w || !t || !select_types()) return;
  if (!t->eof() && t->recno() > 0 && !t->deleted()) HF_REFRPOS(w, t->recno(), false);
  else HF_REFRCURRENT(w, false);
}

void run_on_type(const Window& w, const std::string& name, std::vector<Value> args) {
  (void)select_types();
  call(name, std::move(args));
  refresh(w);
}

std::vector<std::string> texts(const std::vector<TdocEntry>& entries) {
  std::vector<std::string> out;
  for (const TdocEntry& e : entries) out.push_back(e.text);
  return out;
}

void run_view_entry(const Window& w, const TdocEntry& e, bool edit) {
  const char* form = edit ? "TDOC_EDIT" : "TDOC_VIEW";
  switch (e.kind) {
    case TdocEntry::kType: return run_on_type(w, form, {Value("")});
    case TdocEntry::kFormat: return run_on_type(w, form, {Value("format")});
    case TdocEntry::kSection: return run_on_type(w, "TDOC_OPFORM", {Value(e.section), Value(edit ? "E" : "V")});
    case TdocEntry::kExternal: {
      // The editor learns view or edit from the operation letter.
      xb::Runtime::PrivateScope scope(rt());
      rt().make_private("X_OPER", Value(edit ? "E" : "V"));
      return run_on_type(w, "TDOC_OPFORM", {Value(e.section), Value("X")});
    }
    default: return;
  }
}

// "Vizual." and "Modif.": the pop-up of the current type.
Value view_item(bool edit, bool external) {
  return native_block([edit, external](xb::Runtime&, std::span<Value> a) {
    const Window w = browse_window();
    if (!current_type(w)) return Value(true);
    const auto entries = tdoc_view_entries(model_letter(), field("OK"), reports_program(), external);
    const int chosen = popup(a.empty() ? Value() : a[0], texts(entries));
    if (chosen > 0 && current_type(w)) run_view_entry(w, entries[static_cast<size_t>(chosen - 1)], edit);
    return Value(true);
  });
}

// "Export" and "Import": the DBF command always, the sections of the
// current type when there is one.
Value transfer_item(bool import) {
  return native_block([import](xb::Runtime&, std::span<Value> a) {
    const Window w = browse_window();
    dbf::Table* t = types();
    const uint32_t recno = w ? browse_recno(w) : 0;
    char model = '\0';
    if (t && recno && select_types() && t->go_to(recno).ok()) model = model_letter();
    const auto entries = tdoc_transfer_entries(model, field("OK"), import, reports_program());
    const int chosen = popup(a.empty() ? Value() : a[0], texts(entries));
    if (chosen < 1) return Value(true);
    const TdocEntry& e = entries[static_cast<size_t>(chosen - 1)];
    if (e.kind == TdocEntry::kDbf) {
      std::string result;
      GCMD_EXEC(import ? "TDOCDI" : "TDOCDE", "", result);
      refresh(w);
    } else if (e.kind == TdocEntry::kSection && current_type(w)) {
      run_on_type(w, import ? "TDOC_IMP" : "TDOC_EXP", {Value(e.section)});
    }
    return Value(true);
  });
}

Value add_item() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    const Window w = browse_window();
    const int chosen = popup(a.empty() ? Value() : a[0], {"Creare", "Copiere"});
    if (chosen == 1) run_on_type(w, "TDOC_ADD", {Value("creare")});
    if (chosen == 2 && current_type(w)) run_on_type(w, "TDOC_ADD", {Value("copiere")});
    return Value(true);
  });
}

Value type_item(const char* name) {
  return native_block([name](xb::Runtime&, std::span<Value>) {
    const Window w = browse_window();
    if (current_type(w)) run_on_type(w, name, {});
    return Value(true);
  });
}

Value print_item() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    const Window w = browse_window();
    std::vector<std::string> items{"Tip document", "Cuprins selectiv"};
    if (!reports_program()) items.push_back("Contare selectiv");
    const int chosen = popup(a.empty() ? Value() : a[0], items);
    if (chosen == 1 && current_type(w)) tdoc_print_type();
    if (chosen == 2) tdoc_print_contents();
    if (chosen == 3) tdoc_print_postings();
    refresh(w);
    return Value(true);
  });
}

Value bar_commands(bool external) {
  xb::Array cmds;
  cmds.push_back(H_NEWBCMD("Vizual.", view_item(false, external)));
  cmds.push_back(H_NEWBCMD("Modif.", view_item(true, external)));
  cmds.push_back(H_NEWBCMD("Adaugare", add_item()));
  cmds.push_back(H_NEWBCMD("Export", transfer_item(false)));
  cmds.push_back(H_NEWBCMD("Import", transfer_item(true)));
  cmds.push_back(H_NEWBCMD("Desch/inch", type_item("TDOC_DESINC")));
  cmds.push_back(H_NEWBCMD("Stergere", type_item("TDOC_DELETE")));
  cmds.push_back(H_NEWBCMD("Listare", print_item()));
  cmds.push_back(H_NEWBCMD("Esc-revenire", constant_block(Value(false))));
  return Value::array(std::move(cmds));
}

std::string yes_no(bool yes) { return yes ? "D" : "N"; }

// "Jurn." takes the journal picker as its filter help.
Value journal_column() {
  Value c = text_column("Jurn.", [] { return field("NRJUR"); }, true, 1);
  // The browse gives its filter help the column alone: the picker takes
  // its own place.
  c.arr()[FC_FHELP - 1] = native_block([](xb::Runtime&, std::span<Value>) {
    return call("HLP_TJUR", {Value(), Value(), Value(), Value(false)});
  }, "{|c| HLP_TJUR(NIL, NIL, NIL, .F.)}");
  return c;
}

Value browse_columns() {
  const std::string own = application_code();
  xb::Array c;
  c.push_back(journal_column());
  c.push_back(text_column(" Tip ", [] { return field("COD"); }));
  c.push_back(text_column("Model", [] { return field("MODEL"); }));
  c.push_back(text_column(acct::pad("Denumire", 30), [] { return field("DENUM"); }, false));
  c.push_back(text_column(acct::pad(tjur_app_name(own), 5), [] { return yes_no(journal_used()); }));
  if (own != "C")
    c.push_back(text_column("VPLAX", [] { return yes_no(journal_aplic().find('C') != std::string::npos); }));
  c.push_back(text_column("Exp", [] { return field("EXP"); }));
  c.push_back(text_column("Dest", [] { return field("DEST"); }));
  c.push_back(text_column("Desch", [] {
    dbf::Table* t = types();
    return yes_no(t && !t->eof() && acct::logical(t, "DESCH"));
  }));
  return Value::array(std::move(c));
}

}  // namespace

bool TDOC_ALL() {
  dbf::Table* t = types();
  if (!t || !select_types()) return false;
  (void)t->set_order(1);
  xb::Runtime::PrivateScope scope(rt());
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, browse_columns(),
                                  Value::array({Value("tdoc"), Value::num(1), Value::num(1), Value::num(1)}));
  rt().make_private("X_WFILE", browse.value());
  // The outside editor's command is looked up once for the whole browse.
  const bool external = reports_program() && VF_GCMD("TDOC_E");
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value("Tipuri de documente"), {}, bar_commands(external));
  H_FILEMENU(browse, bar);
  return true;
}

bool OP_TDOC(const std::string& op) {
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("H_DOCUTIL", Value("tdoc"));
  const int area = areas().current();
  Value save = Value::array();
  std::vector<std::string> aliases{"tdoc", "apl", "tjur"};
  if (catalog_entry("dict") > 0) aliases.push_back("dict");
  if (H_USEALIAS(AliasList(aliases), save, "S") && select_types() && X_ACCESTEST()) {
    if (op == "V") call("TDOC_VIEW", {Value("")});
    else TDOC_ALL();
  }
  H_CLOSEALIAS({}, save);
  (void)areas().select(area);
  return true;
}

}  // namespace vd
