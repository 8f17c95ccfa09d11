// LOTM_WFILE: the lines window of the receipt dialog, a browse of the
// receipt's lots whose keys follow what the dialog may do with them.
#include <optional>

#include "documents/family/doc_lines.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "receipts/lotm/lotm_ops.h"
#include "receipts/lotm/lotm_ops_internal.h"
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
using namespace lotmops;
using xb::Value;

constexpr const char* kAmount = "999999999.99";

// What the dialog lets the lines window do.
enum class Lines { kAll, kViewOnly, kViewEdit, kNone };

Lines lines_state() {
  const std::string oper = text_var("X_OPER");
  const bool validated = !rtrim(text_var("TRAN_STARE")).empty();
  if (oper == "A" || (oper == "E" && !validated)) return Lines::kAll;
  if (oper == "V") return catalogued("nomm") ? Lines::kViewOnly : Lines::kNone;
  return Lines::kViewEdit;
}

std::string receipt_number() { return padr(text_var("TRAN_NRTRAN"), 6); }

Value field_block(const char* field) { return doclines::field_block(lots, field); }

Value columns(const std::string& number) {
  xb::Array c;
  c.push_back(H_NEWFCOLUMN(Value("Nr.rec"), field_block("NRTRAN"), {}, Value("N"), doclines::same_document_filter(lots), Value(number),
                           Value::num(1)));
  c.push_back(H_NEWFCOLUMN(Value("Gest"), field_block("GEST")));
  c.push_back(H_NEWFCOLUMN(Value("  Cod articol  "), field_block("CODMAT")));
  c.push_back(H_NEWFCOLUMN(Value("   Intrat   "), field_block("STOCI"), Value("99999999.999")));
  c.push_back(H_NEWFCOLUMN(Value(" Pret cump. "), field_block("PACH"), Value(kAmount)));
  c.push_back(H_NEWFCOLUMN(Value("Pret contab."), field_block("PCONT"), Value(kAmount)));
  c.push_back(H_NEWFCOLUMN(Value("Pret livrare"), field_block("PLIV"), Value(kAmount)));
  return Value::array(std::move(c));
}

std::string lot_receipt(dbf::Table* t) { return text_of(t, "NRTRAN"); }

// One operation of OP_LOTM on the window's current lot.
void run_operation(const Window& w, const std::string& letter) {
  doclines::run_operation(w, letter, lots, lot_receipt, receipt_number, [&] { OP_LOTM(letter, ""); });
}

Value operation_key(const char* letter) {
  const std::string l = letter;
  return native_block([l](xb::Runtime&, std::span<Value>) {
    run_operation(H_ACTWINDOW(), l);
    return Value(true);
  }, "{|| OP_LOTM(\"" + l + "\")}");
}

std::string article_code(dbf::Table* t) { return text_of(t, "CODMAT"); }

// The article's record view, from the catalogue.
void view_article(const Window& w) { doclines::view_linked(w, lots, "nomm", "OP_NOMM", article_code, {Value("V")}); }

Value extra_items(const Window& w) {
  Value items = X_READIEF10("O", "lotm");
  if (browse_recno(w) != 0 && catalogued("nomm"))
    items.arr().push_back(H_NEWPCMD("Vizualizare articol", native_block([w](xb::Runtime&, std::span<Value>) {
                                      view_article(w);
                                      return Value(true);
                                    })));
  return items;
}

// F10: the operations the state allows, run by OP_LOTM, then the general
// commands of the lots and the article's view.
Value menu_key(const std::string& letters) {
  return doclines::menu_key(letters, "{|c| OP_LOTM(c)}", [](const Window& w, std::span<Value> a) {
    run_operation(w, !a.empty() && a[0].deref().is_string() ? a[0].deref().str() : std::string());
  }, extra_items);
}

// After a header add the save leaves X_LOTREFRESH .T.: the receipt's
// number may have changed since the window was made (typed, or the next
// free one taken), so the window takes TRAN_NRTRAN again as its filter and
// starts from that receipt's first lot.
void follow_receipt(const Window& w) {
  const Value* refresh = rt().var("X_LOTREFRESH");
  if (!refresh || !refresh->deref().is_logical() || !refresh->deref().logical()) return;
  rt().assign("X_LOTREFRESH", Value(false));
  doclines::refilter(w, receipt_number());
}

void set_keys(const Window& w, Lines state) {
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire", Value(false));
  kind::set_exit_key(w, con::K_TAB, "Tab        - Salt la antet", Value(true));
  kind::set_exit_key(w, con::K_SH_TAB, "Shift Tab  - Salt la text liber", Value(true));
  if (state == Lines::kNone) return;
  kind::set_func_key_action(w, con::alt_key('V'), "Alt V      - Vizualizare rind", operation_key("V"));
  if (state == Lines::kViewOnly) {
    kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii", menu_key("V"));
    return;
  }
  kind::set_func_key_action(w, con::alt_key('M'), "Alt M      - Modificare rind", operation_key("E"));
  if (state == Lines::kViewEdit) {
    kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii", menu_key("VE"));
    return;
  }
  kind::set_func_key_action(w, con::alt_key('A'), "Alt A      - Adaugare rind", operation_key("A"));
  kind::set_func_key_action(w, 'A', "", operation_key("A"));
  kind::set_func_key_action(w, con::alt_key('S'), "Alt S      - Stergere rind", operation_key("D"));
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii", menu_key("VEADd"));
}

}  // namespace

Window LOTM_WFILE(int top) {
  const std::string number = receipt_number();
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  if (dbf::Table* t = lots()) {
    (void)t->set_order(1);
    (void)t->seek(Value(number), true);
  }
  const con::Screen& s = con::console().screen();
  Window w = H_NEWFILEWINDOW("", top, 0, s.rows() - 2, s.cols() - 1, Value(), Value(), columns(number),
                             Value::array({Value("lotm"), Value::num(2), Value::num(1), Value::num(1)}));
  set_keys(w, lines_state());
  w.set(W_RUN, doclines::following_run(w.slot(W_RUN), follow_receipt));
  (void)wa.select(area);
  return w;
}

}  // namespace vd
