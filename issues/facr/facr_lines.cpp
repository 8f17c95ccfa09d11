// FACR_WFILE: the lines window under an issue document's header, a browse
// of the document's lines whose keys follow what the dialog may do.
#include "documents/family/doc_lines.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "issues/facr/facr_ops.h"
#include "issues/facr/facr_ops_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/input/xtools_browse.h"

namespace vd {

namespace {

using namespace ref::detail;
using namespace facrops;
using xb::Value;

constexpr const char* kAmount = "999999999.99";

// Decides which keys set_keys offers, from full editing down to exits only.
enum class Lines { kAll, kViewEdit, kViewOnly, kNone };

// Adding ("A"), or editing a document whose FAC_STARE is blank after rtrim, allows everything.
// Editing a validated document allows view and edit only with layout 'c' or '2'. Otherwise viewing
// needs "nomm" catalogued.
Lines lines_state() {
  const std::string oper = nl::var_text("X_OPER");
  const bool validated = !rtrim(nl::var_text("FAC_STARE")).empty();
  if (oper == "A" || (oper == "E" && !validated)) return Lines::kAll;
  if (oper == "E" && (layout_has('c') || layout_has('2'))) return Lines::kViewEdit;
  return catalogued("nomm") ? Lines::kViewOnly : Lines::kNone;
}

// An unregistered function counts as false, as does any result that is not a logical true.
bool call_true(const char* name) {
  if (!nl::registered(name)) return false;
  const Value r = call_named(name, {}).deref();
  return r.is_logical() && r.logical();
}

// True when FAC_NRJUR begins with "MVF".
bool invoice_journal() { return nl::var_text("FAC_NRJUR").rfind("MVF", 0) == 0; }

// The VAT type may be changed on invoices priced with VAT that carry it.
bool vat_change_offered() {
  const Value* vat = nl::var("FAC_FACTVA");
  return invoice_journal() && call_true("FACR_VARTVA") && vat && vat->is_logical() && vat->logical();
}

// Any value that is not a number reads as 0.
double number_of(const char* field) {
  const Value v = field_of(lines(), field);
  return v.is_number() ? v.n() : 0;
}

Value field_block(const char* field) { return doclines::field_block(lines, field); }

// Multiplies the line's quantity by the given price, as a number with 2 decimals.
Value value_block(const char* price) {
  return native_block([price](xb::Runtime&, std::span<Value>) { return Value::num(number_of("CANT") * number_of(price), 2); });
}

// The markup over the reference price, 0 without one.
Value markup_block() {
  // For example, PUINI 80 and PULIV 100 give (100 - 80) * 100 / 80 = 25.
  return native_block([](xb::Runtime&, std::span<Value>) {
    const double ref = number_of("PUINI");
    return Value::num(ref == 0 ? 0 : (number_of("PULIV") - ref) * 100 / ref, 0);
  });
}

// The first column carries the document filter and key, so the browse keeps to this document's
// lines. Layout 'm' shows sale prices instead of delivery prices. The markup column is left out
// when X_FSIMPL is true.
Value columns(const std::string& key) {
  const bool sale = layout_has('m');
  xb::Array c;
  c.push_back(H_NEWFCOLUMN(Value("Document"), native_block([](xb::Runtime&, std::span<Value>) {
                             return Value(line_document(lines()));
                           }),
                           {}, Value("N"), doclines::same_document_filter(lines), Value(key), Value::num(1)));
  c.push_back(H_NEWFCOLUMN(Value("  Cod articol  "), field_block("CODMAT")));
  c.push_back(H_NEWFCOLUMN(Value("Grupa "), field_block("GRUPA")));
  c.push_back(H_NEWFCOLUMN(Value("Gest"), field_block("GEST")));
  c.push_back(H_NEWFCOLUMN(Value("Nr.rec"), field_block("NRTRAN")));
  c.push_back(H_NEWFCOLUMN(Value("  Cantitate "), field_block("CANT"), Value("99999999.999")));
  c.push_back(H_NEWFCOLUMN(Value(sale ? " PU vanzare " : " PU livrare "), field_block(sale ? "PUVIN" : "PULIV"),
                           Value(kAmount)));
  c.push_back(H_NEWFCOLUMN(Value("   Valoare  "), value_block(sale ? "PUVIN" : "PULIV"), Value(kAmount)));
  if (!call_true("X_FSIMPL")) c.push_back(H_NEWFCOLUMN(Value("Ad.C"), markup_block(), Value("999")));
  return Value::array(std::move(c));
}

// One operation of OP_FACR on the window's current line.
void run_operation(const Window& w, const std::string& letter, const std::string& sub) {
  doclines::run_operation(w, letter, lines, line_document, document_key, [&] { OP_FACR(letter, sub); });
}

// The block runs OP_FACR on the active window. The string is the block's text form.
Value operation_key(const char* letter, const char* sub = "") {
  const std::string l = letter, s = sub;
  return native_block([l, s](xb::Runtime&, std::span<Value>) {
    run_operation(H_ACTWINDOW(), l, s);
    return Value(true);
  }, "{|| OP_FACR(\"" + l + "\", \"" + s + "\")}");
}

std::string article_key(dbf::Table* t) { return text_of(t, "CODMAT"); }
// The key is the receipt, then the article, then the location. This is the order given to the
// "lotm" view.
std::string lot_key(dbf::Table* t) { return text_of(t, "NRTRAN") + text_of(t, "CODMAT") + text_of(t, "GEST"); }
std::string receipt_key(dbf::Table* t) { return text_of(t, "NRTRAN"); }

Value pull_item(const char* text, const Window& w, const char* alias, const char* entry,
                std::string (*key)(dbf::Table*), std::vector<Value> args) {
  return H_NEWPCMD(text, native_block([=](xb::Runtime&, std::span<Value>) {
                     doclines::view_linked(w, lines, alias, entry, key, args);
                     return Value(true);
                   }));
}

// The F10 menu starts from X_READIEF10's items. Linked views are added only on a real record, not
// at record number 0. The lot and receipt views are left out when X_VDREMO is true.
Value extra_items(const Window& w) {
  Value items = X_READIEF10("O", "facr");
  if (browse_recno(w) == 0) return items;
  xb::Array& a = items.arr();
  if (catalogued("nomm")) a.push_back(pull_item("Vizualizare articol", w, "nomm", "OP_NOMM", article_key, {Value("V")}));
  if (!call_true("X_VDREMO")) {
    a.push_back(pull_item("Lot de stoc", w, "lotm", "OP_LOTM", lot_key, {Value("V"), Value("S")}));
    a.push_back(pull_item("Document intrare", w, "tran", "OP_TRAN", receipt_key, {Value("V")}));
  }
  return items;
}

Value menu_key(const std::string& letters) {
  return doclines::menu_key(letters, "{|c, s| OP_FACR(c, s)}", [](const Window& w, std::span<Value> a) {
    // Missing or non-string arguments become empty strings.
    auto text = [&a](size_t i) { return a.size() > i && a[i].deref().is_string() ? a[i].deref().str() : std::string(); };
    run_operation(w, text(0), text(1));
  }, extra_items);
}

// A header save may store another number than the one the window was made
// with (typed, or the next free one taken): each run takes the buffer's
// document again as the window's filter, and starts from its first line
// when it changed.
void follow_document(const Window& w) {
  // Needs a first column with a filter text. A window without one is left as it is.
  xb::Value& items = w.slot(W_ITEMS);
  if (!items.deref().is_array() || items.deref().arr().empty()) return;
  xb::Array& first = items.deref().arr().front().deref().arr();
  if (first.size() < FC_FTEXT) return;
  const std::string key = document_key();
  const Value& shown = first[FC_FTEXT - 1].deref();
  if (shown.is_string() && shown.str() == key) return;
  doclines::refilter(w, key);
}

// The four exit keys are always set. Each state then adds keys in steps. The F10 letters grow to
// "VE", "t" when a VAT change is offered, "A", "R" on invoice journals, and "Dd". For example,
// without VAT change on an invoice journal the letters are "VEARDd".
void set_keys(const Window& w, Lines state) {
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  kind::set_exit_key(w, con::K_TAB, "Tab        - Salt la antet factura", Value(true));
  kind::set_exit_key(w, con::K_SH_TAB, "Shift Tab  - Salt la text factura", Value(true));
  if (state == Lines::kNone) return;
  kind::set_func_key_action(w, con::alt_key('V'), "Alt V      - Vizualizare lot", operation_key("V"));
  if (state == Lines::kViewOnly) {
    kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii", menu_key("V"));
    return;
  }
  kind::set_func_key_action(w, con::alt_key('M'), "Alt M      - Modificare lot", operation_key("E"));
  if (state == Lines::kViewEdit) {
    kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii", menu_key("VE"));
    return;
  }
  std::string letters = "VE";
  kind::set_func_key_action(w, con::alt_key('A'), "Alt A      - Adaugare lot", operation_key("A"));
  // The plain 'A' key also adds a line, with no help text.
  kind::set_func_key_action(w, 'A', "", operation_key("A"));
  if (vat_change_offered()) {
    kind::set_func_key_action(w, con::alt_key('T'), "Alt T      - Modificare TVA", operation_key("t"));
    letters += "t";
  }
  letters += "A";
  if (invoice_journal()) {
    kind::set_func_key_action(w, con::alt_key('R'), "Alt R      - Adaugare lot retur", operation_key("A", "R"));
    letters += "R";
  }
  kind::set_func_key_action(w, con::alt_key('S'), "Alt S      - Stergere lot", operation_key("D"));
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii", menu_key(letters + "Dd"));
}

}  // namespace

// Positions the lines table on the document key with a soft seek before building the window, so
// the browse starts at the document's first line. The work area selected on entry is selected
// again before returning.
Window FACR_WFILE(int top) {
  const std::string key = document_key();
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  if (dbf::Table* t = lines()) {
    (void)t->set_order(1);
    (void)t->seek(Value(key), true);
  }
  const con::Screen& s = con::console().screen();
  // The window runs from top to two rows above the screen's bottom and spans the full width.
  Window w = H_NEWFILEWINDOW("", top, 0, s.rows() - 2, s.cols() - 1, Value(), Value(), columns(key),
                             Value::array({Value("facr"), Value::num(2), Value::num(1), Value::num(1)}));
  set_keys(w, lines_state());
  // Wraps the window's run so that follow_document refreshes the filter on each run.
  w.set(W_RUN, doclines::following_run(w.slot(W_RUN), follow_document));
  (void)wa.select(area);
  return w;
}

}  // namespace vd
