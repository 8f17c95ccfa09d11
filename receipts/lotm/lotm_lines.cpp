// LOTM_WFILE: the lines window of the receipt dialog, a browse of the
// receipt's lots whose keys follow what the dialog may do with them.
#include <optional>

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
#include "ui/input/xtools.h"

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

Value field_block(const char* field) {
  return native_block([field](xb::Runtime&, std::span<Value>) { return field_of(lots(), field); });
}

// The receipt's own lots: the hidden first column's filter.  It runs in
// the window's order 1, whose key begins with the receipt number, so the
// browse reads only the receipt's lots instead of the whole table.
Value receipt_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    dbf::Table* t = lots();
    const bool same = a.size() > 1 && a[0].deref().is_string() && a[1].deref().is_string() &&
                      a[0].deref().str() == a[1].deref().str();
    return Value(same && t && !t->deleted());
  });
}

Value columns(const std::string& number) {
  xb::Array c;
  c.push_back(H_NEWFCOLUMN(Value("Nr.rec"), field_block("NRTRAN"), {}, Value("N"), receipt_filter(), Value(number),
                           Value::num(1)));
  c.push_back(H_NEWFCOLUMN(Value("Gest"), field_block("GEST")));
  c.push_back(H_NEWFCOLUMN(Value("  Cod articol  "), field_block("CODMAT")));
  c.push_back(H_NEWFCOLUMN(Value("   Intrat   "), field_block("STOCI"), Value("99999999.999")));
  c.push_back(H_NEWFCOLUMN(Value(" Pret cump. "), field_block("PACH"), Value(kAmount)));
  c.push_back(H_NEWFCOLUMN(Value("Pret contab."), field_block("PCONT"), Value(kAmount)));
  c.push_back(H_NEWFCOLUMN(Value("Pret livrare"), field_block("PLIV"), Value(kAmount)));
  return Value::array(std::move(c));
}

// The window comes back on the lot handled when it is still one of the
// receipt's, else as near to where it was as its lines allow.
void show_again(const Window& w, const std::string& number) {
  dbf::Table* t = lots();
  if (!t) return;
  if (!t->eof() && !t->deleted() && text_of(t, "NRTRAN") == number) HF_REFRPOS(w, t->recno(), false);
  else HF_REFRCURRENT(w, false);
}

// One operation of OP_LOTM on the window's current lot.
void run_operation(const Window& w, const std::string& letter) {
  const uint32_t current = browse_recno(w);
  if (letter != "A" && current == 0) {
    H_BEEPKEY();
    return;
  }
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  {
    xb::Runtime::PrivateScope scope(rt());
    make_private("X_WFILE", w.value());
    if (dbf::Table* t = lots(); t && current) (void)t->go_to(current);
    OP_LOTM(letter, "");
  }
  // A lot just added is shown with the receipt's lots before it.
  if (letter == "A") HF_SHOWINGROUP(w, lots(), receipt_number());
  else show_again(w, receipt_number());
  (void)wa.select(area);
}

Value operation_key(const char* letter) {
  const std::string l = letter;
  return native_block([l](xb::Runtime&, std::span<Value>) {
    run_operation(H_ACTWINDOW(), l);
    return Value(true);
  }, "{|| OP_LOTM(\"" + l + "\")}");
}

// The article's record view, from the catalogue.
void view_article(const Window& w) {
  dbf::Table* lot = lots();
  const uint32_t current = browse_recno(w);
  if (!lot || current == 0 || !registered("OP_NOMM")) {
    H_BEEPKEY();
    return;
  }
  (void)lot->go_to(current);
  const std::string code = text_of(lot, "CODMAT");
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  {
    AliasGuard open({"nomm"}, "S");
    dbf::Table* articles = table_of("nomm");
    const bool found = open.ok() && articles && articles->set_order(1).ok() &&
                       articles->seek(Value(code), false).ok() && articles->found();
    if (found) (void)call_named("OP_NOMM", {Value("V")});
    else H_BEEPKEY();
  }
  (void)wa.select(area);
}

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
  return native_block([letters](xb::Runtime&, std::span<Value>) {
    const Window w = H_ACTWINDOW();
    xb::Runtime::PrivateScope scope(rt());
    make_private("X_OPBLOCK", native_block([w](xb::Runtime&, std::span<Value> a) {
                   run_operation(w, !a.empty() && a[0].deref().is_string() ? a[0].deref().str() : std::string());
                   return Value(true);
                 }, "{|c| OP_LOTM(c)}"));
    return Value(X_F10(letters, extra_items(w)));
  }, "{|| X_F10()}");
}

// After a header add the save leaves X_LOTREFRESH .T.: the receipt's
// number may have changed since the window was made (typed, or the next
// free one taken), so the window takes TRAN_NRTRAN again as its filter and
// starts from that receipt's first lot.
void follow_receipt(const Window& w) {
  const Value* refresh = rt().var("X_LOTREFRESH");
  if (!refresh || !refresh->deref().is_logical() || !refresh->deref().logical()) return;
  rt().assign("X_LOTREFRESH", Value(false));
  xb::Value& items = w.slot(W_ITEMS);
  if (!items.deref().is_array() || items.deref().arr().empty()) return;
  xb::Array& first = items.deref().arr().front().deref().arr();
  if (first.size() >= FC_FTEXT) first[FC_FTEXT - 1] = Value(receipt_number());
  HF_HOME(w, false);
}

Value following_run(const Value& browse_run) {
  return native_block([browse_run](xb::Runtime&, std::span<Value> a) {
    if (!a.empty()) follow_receipt(Window::from(a[0]));
    return eval_action(browse_run, {a.empty() ? Value() : a[0]});
  });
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
  w.set(W_RUN, following_run(w.slot(W_RUN)));
  (void)wa.select(area);
  return w;
}

}  // namespace vd
