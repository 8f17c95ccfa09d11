// HLP_LOTMF, the lot picker of issue lines, and X_HLOTDISP, the help on
// its availability mark.
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "receipts/lotm/lotm_regs_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/input/xtools.h"

namespace vd::lotm_regs {

namespace {

using xb::Value;

// The key code bound below to the lot view, labelled Alt V.
constexpr int kAltV = 303;
// The availability test used when XF_FILTLOT2 is blank. A lot passes when its initial stock is
// zero or its stock less its issues is positive, which is the rule the help text states.
constexpr const char* kAvailable = "lotm->STOCI=0.OR.lotm->STOCI-lotm->IESIRI>0";

// The tables a picker reads, opened when the caller has not.
struct OpenLots {
  // Holds only the tables this picker opened, so the destructor closes those and leaves the
  // caller's tables open.
  Value save = Value::array();
  bool ok = true;
  OpenLots() {
    // Each of lotm, tran and nomm that is not open but is catalogued is opened in shared mode.
    // Every open is still tried after a failure, and any failure turns ok false.
    for (const char* a : {"lotm", "tran", "nomm"})
      if (!table_of(a) && nl::catalogued(a)) ok = H_USEALIAS(a, save, "S") && ok;
    // The picker cannot run without lotm, even when every open succeeded.
    ok = ok && table_of("lotm");
  }
  ~OpenLots() { H_CLOSEALIAS({}, save); }
};

// True for an empty prefix. When s is shorter than prefix, compare gives nonzero, so the result is
// false.
bool begins(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Stock types beginning with "C" are kept out.
Value stock_type_column() {
  // The block keeps a row unless its value begins with the filter text. With filter "C", type "CA"
  // is dropped and "MA" is kept. Missing or non-text arguments keep the row.
  Value keep = native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[0].is_string() || !a[1].is_string() || !begins(a[0].str(), a[1].str()));
  }, "{|x, f| !x = f}");
  // The "N" option makes columns_width leave this column out of the window width.
  return H_NEWFCOLUMN(Value("Tip"), lot_text_value("TIPGEST", 2), {}, Value("N"), keep, Value("C"));
}

// "*" on a lot the expression XF_FILTLOT2 (or the default) accepts.
Value available_mark() {
  // Evaluated for each row as it is shown. A non-blank XF_FILTLOT2 replaces the default test. A
  // result that is not a logical shows a blank, not "*".
  return native_block([](xb::Runtime&, std::span<Value>) {
    const Value* v = rt().var("XF_FILTLOT2");
    const std::string expr = v && v->deref().is_string() && !rtrim(v->deref().str()).empty() ? v->deref().str() : kAvailable;
    const Value r = rt().eval(expr);
    return Value(r.is_logical() && r.logical() ? "*" : " ");
  }, "{|| IIF(&(XF_FILTLOT2), '*', ' ')}");
}

Value availability_help() {
  // The help is called with no position, so H_HELP gets empty top and left.
  return native_block([](xb::Runtime&, std::span<Value>) { return Value(X_HLOTDISP({}, {})); }, "{|| X_HLOTDISP()}");
}

// In full mode the article is a whole code. The code column then gets option "N" and filters on
// the article exactly, and the expiry date is shown. Otherwise the trimmed article filters as a
// prefix. sale swaps PLIV for PVIN under its own heading.
Value picker_columns(const std::string& article, bool full, bool sale) {
  xb::Array c{stock_type_column(), validated_column()};
  c.push_back(lot_column(heading(Col::kCod), lot_text_value("CODMAT", 15), Filter::kCode, "", 3, full ? "N" : "",
                         full ? article : rtrim(article)));
  c.push_back(lot_column(heading(Col::kGest), lot_text_value("GEST", 4), Filter::kCode, "", 2));
  c.push_back(lot_column(heading(Col::kNrrec), lot_text_value("NRTRAN", 6), Filter::kCode, "", 1));
  c.push_back(lot_column("D", available_mark(), Filter::kCode, "", 0, "", "*", availability_help()));
  c.push_back(lot_column(heading(Col::kStoc), lot_stock_value(), Filter::kNumber, "99999999.999"));
  c.push_back(lot_column(sale ? "Pret vanzare" : heading(Col::kPliv), lot_field_value(sale ? "PVIN" : "PLIV"),
                         Filter::kNumber, "999999999.99"));
  if (full) c.push_back(lot_column(heading(Col::kDataexp), lot_field_value("DATAEXP"), Filter::kDate));
  c.push_back(lot_column(heading(Col::kObs), lot_text_value("OBS", 15), Filter::kCode));
  return Value::array(std::move(c));
}

// Starts at 1 and adds each shown heading's length plus 1. Headings "Gest" and "Obs" give 1 + 5 +
// 4 = 10. FC_OPTIONS and FC_HEADING are 1-based positions, hence the - 1.
int columns_width(const Value& cols) {
  int w = 1;
  for (const Value& c : cols.arr()) {
    const xb::Array& col = c.deref().arr();
    const Value& opt = col[FC_OPTIONS - 1].deref();
    if (opt.is_string() && opt.str().find('N') != std::string::npos) continue;
    const Value& h = col[FC_HEADING - 1].deref();
    w += (h.is_string() ? static_cast<int>(h.str().size()) : 0) + 1;
  }
  return w;
}

// The lot's own operations, through OP_LOTM.
Value operation_block() {
  // The operation letter the browse passes is handed to OP_LOTM by name, with any further
  // arguments.
  return native_block([](xb::Runtime&, std::span<Value> a) {
    std::vector<Value> args(a.begin(), a.end());
    return Value(call_other("OP_LOTM", args));
  }, "{|c| OP_LOTM(c)}");
}

void picker_keys(const Window& w) {
  // Enter ends the popup with .T. and Esc with .F.; HLP_LOTMF also needs a current browse record
  // to take .T. as a choice.
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  // The key finds its window when pressed: holding it would keep it alive.
  kind::set_func_key_action(w, kAltV, "Alt V      - Vizualizare lot", native_block([](xb::Runtime&, std::span<Value>) {
                              // An empty browse gets a beep instead of a view. After the view, the
                              // current row is redrawn to show any change.
                              const Value* v = rt().var("X_WFILE");
                              Window w = Window::from(v ? v->deref() : Value());
                              if (!w || browse_recno(w) == 0) return Value(H_BEEPKEY());
                              call_other("OP_LOTM", {Value("V")});
                              HF_REFRCURRENT(w, false);
                              return Value(true);
                            }, "{|| OP_LOTM('V')}"));
  // F10 opens the operations menu for view mode.
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([](xb::Runtime&, std::span<Value>) { return Value(X_F10("V")); },
                                         "{|| X_F10('V')}"));
}

// SOFTSEEK is forced on so a partial article lands on the nearest lot in order 3. A blank article
// starts at the top. Past the end, the table goes to the last lot so the browse opens on a record.
// The setting is restored, and order 1 is left for the browse.
void seek_article(dbf::Table* t, const std::string& article) {
  bool& soft = rt().settings().softseek;
  const bool before = soft;
  soft = true;
  (void)t->set_order(3);
  if (!rtrim(article).empty()) (void)t->seek(Value(article), true);
  else (void)t->go_top();
  if (t->eof()) (void)t->go_bottom();
  soft = before;
  (void)t->set_order(1);
}

// The keys queued for the calling field: Ctrl-Y, the trimmed text, then Enter.
Value typed_back(const std::string& text) {
  return Value::array({Value::num(con::K_CTRL_Y), Value(rtrim(text)), Value::num(con::K_ENTER)});
}

}  // namespace

// The work area is saved before anything is opened, and X_OPBLOCK lives only as long as this
// call's private scope.
bool HLP_LOTMF(const PickArgs& a, std::string* gest, std::string* nrtran, const std::string& options) {
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  xb::Runtime::PrivateScope scope(rt());
  nl::make_private("X_OPBLOCK", operation_block());
  OpenLots open;
  dbf::Table* t = table_of("lotm");
  // On failure the caller's area is reselected; OpenLots's destructor closes what it opened.
  if (!open.ok || !t || !select_alias("lotm")) {
    (void)wa.select(area);
    return false;
  }
  const uint32_t before = t->recno();
  const int order = t->order();
  // An article as long as the 15-character code field is taken as a complete code.
  const bool full = a.article.size() >= 15;
  // Either case of the letter v in options picks the sale price column.
  const bool sale = options.find_first_of("vV") != std::string::npos;
  seek_article(t, a.article);
  const Value cols = picker_columns(a.article, full, sale);
  std::optional<int> right;
  // A right edge is set only when a left edge is given: left plus the shown columns' width.
  if (a.left) right = *a.left + columns_width(cols);
  Window w = H_NEWFILEWINDOW("", a.top, a.left, a.bottom, right, Value(catalog_user_name(catalog_entry("lotm"))),
                             Value("HELP"), cols,
                             Value::array({Value("lotm"), Value::num(1), Value::num(1), Value::num(1)}));
  nl::make_private("X_WFILE", w.value());
  picker_keys(w);
  Value r = H_POPUPWINDOW(w).deref();
  // Enter on an empty browse is not a choice.
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  (void)select_alias("lotm");
  if (chosen) {
    *gest = text_of(t, "GEST");
    *nrtran = text_of(t, "NRTRAN");
    // The field typed back is the location in full mode, where the article is already whole, and
    // otherwise the chosen lot's article code.
    H_KEYBOARD(typed_back(full ? *gest : text_of(t, "CODMAT")));
  } else {
    (void)t->go_to(before);
  }
  (void)t->set_order(order);
  (void)wa.select(area);
  return chosen;
}

// The help box text is fixed; the function always gives true.
bool X_HLOTDISP(std::optional<int> top, std::optional<int> left) {
  H_HELP(top, left, "LOTURI DISPONIBILE PENTRU VINZARE",
         {"Loturile disponibile pentru vinzare sint:", "   - loturile care au stoc > 0",
          "   - loturile din rapoarte de productie/servicii", "     in care stocul initial = 0",
          "Aceste loturi sint marcate cu: * "});
  return true;
}

}  // namespace vd::lotm_regs
