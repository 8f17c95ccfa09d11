// The simple layout's entry and window: the browse of the cards under the
// bar "Fise de magazie", the grouping menu, the lot selection and the
// extraction they feed.
#include <optional>

#include "cards/lotf/lotf_extract.h"
#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_list.h"
#include "cards/lotf/lotf_window_common.h"
#include "documents/accounts/account.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "receipts/lotm/lotm_regs_internal.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd {

namespace lotf {

using xb::Value;
using lotm_regs::Filter;

namespace {

// The code is what SEL_LOTM and extract_simple receive. In this file only its second character is
// read, by selection_columns.
struct Grouping {
  const char* text;
  const char* code;
};
// Entries past the first three refer to group or account. GRUPARE offers only the first three when
// lotf lacks a GRUPA field.
constexpr Grouping kGroupings[] = {
    {"gestiune+articol+lot ", "G L"},       {"gestiune+articol+pret", "G  "},
    {"articol+pret", "   "},                {"gestiune+grupa+articol+lot", "GGL"},
    {"gestiune+grupa+articol+pret", "GG "}, {"grupa+articol+pret", " G "},
    {"gestiune+cont+articol+lot", "GCL"},   {"cont+articol+lot", " CL"},
    {"cont+articol+pret", " C "},
};

bool has_group_field() { return has_field(table("lotf"), "GRUPA"); }

// --- Grouping and lot selection ------------------------------------------------------------

Value lot_text(const char* f, size_t width) { return lotm_regs::lot_text_value(f, width); }

// Shows the STARE of the receipt whose NRTRAN matches the current lotm record, padded to 3
// characters. The second block is the column's filter test.
Value state_column() {
  Value state = native_block([](xb::Runtime&, std::span<Value>) {
    std::optional<Value> s = lotm_regs::receipt_field(text(table("lotm"), "NRTRAN"), "STARE");
    return Value(pad(s && s->is_string() ? s->str() : "", 3));
  }, "{|| TRAN->STARE}");
  Value contains = native_block([](xb::Runtime&, std::span<Value> a) {
    // A missing, non-string or blank filter accepts every row. Otherwise the row passes when the
    // trimmed filter occurs anywhere in the value, so filter "V" passes "AV ".
    if (a.size() < 2 || !a[1].is_string() || trim(a[1].str()).empty()) return Value(true);
    return Value(a[0].is_string() && a[0].str().find(trim(a[1].str())) != std::string::npos);
  }, "{|x, f| f $ x}");
  return H_NEWFCOLUMN(Value("St."), state, Value(), Value(), contains, Value("V"), Value(), Value());
}

Value selection_columns(const std::string& code) {
  xb::Array cols{lotm_regs::lot_column("Gest", lot_text("GEST", 4), Filter::kCode, "", 2)};
  // A code shorter than two characters behaves as if its second character were blank. The lot
  // number column then follows the location.
  const char second = code.size() > 1 ? code[1] : ' ';
  if (second == 'G') cols.push_back(lotm_regs::lot_column("Grupa ", lot_text("GRUPA", 6), Filter::kCode));
  else if (second == 'C') cols.push_back(lotm_regs::lot_column("Cont  ", lot_text("CONT", 6), Filter::kCode));
  else cols.push_back(lotm_regs::lot_column("Nr.rec", lot_text("NRTRAN", 6), Filter::kCode, "", 1));
  cols.push_back(state_column());
  cols.push_back(lotm_regs::lot_column("  Cod articol  ", lot_text("CODMAT", 15), Filter::kCode, "", 3));
  cols.push_back(lotm_regs::lot_column("     Stoc   ", lotm_regs::lot_stock_value(), Filter::kNumber,
                                       "99999999.999"));
  cols.push_back(lotm_regs::lot_column("Pret contab.", lotm_regs::lot_field_value("PCONT"), Filter::kNumber,
                                       "999999999.99"));
  cols.push_back(lotm_regs::lot_column("    Observatii   ", lot_text("OBS", 17), Filter::kCode));
  return Value::array(std::move(cols));
}

}  // namespace

// Returns the chosen grouping's code. It returns nullopt when the menu is left without a true
// result or the choice falls outside the items shown.
std::optional<std::string> GRUPARE() {
  xb::Array items;
  const size_t n = has_group_field() ? std::size(kGroupings) : 3;
  for (size_t i = 0; i < n; ++i) items.push_back(H_NEWPCMD(kGroupings[i].text, constant_block(Value(true))));
  Window w = H_NEWPULLDOWN("", {}, {}, {}, Value("CRITERII DE GRUPARE"), {}, Value::array(std::move(items)));
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Selectare optiune", Value(true));
  const Value r = H_POPUPWINDOW(w).deref();
  const int chosen = pulldown_choice(w);
  // Both checks are needed because the popup's result and the highlighted item are read
  // separately.
  if (!r.is_logical() || !r.logical() || chosen < 1 || static_cast<size_t>(chosen) > n) return std::nullopt;
  return std::string(kGroupings[chosen - 1].code);
}

// Opens a browse over lotm in order 1 from the top. After Enter it walks all of lotm and keeps
// every undeleted record that passes the browse's filter. Esc, an empty browse or no passing
// record gives nullopt.
std::optional<std::vector<uint32_t>> SEL_LOTM(const std::string& code) {
  dbf::Table* lots = table("lotm");
  if (!lots || !select("lotm")) return std::nullopt;
  (void)lots->set_order(1);
  (void)lots->go_top();
  // X_WFILE is private to this scope, so its value set below disappears when the function returns.
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  nl::make_private("X_WFILE", Value());
  const int cols = con::console().screen().cols();
  Window w = H_NEWFILEWINDOW("", 4, 0, 19, cols - 1, Value("Selectie loturi de intrare/stoc"), {},
                             selection_columns(code),
                             Value::array({Value("lotm"), Value::num(1), Value::num(1), Value::num(1)}));
  // X_WFILE holds the window for as long as it is open.
  xb::Runtime::current().assign("X_WFILE", w.value());
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  const Value r = H_POPUPWINDOW(w).deref();
  (void)select("lotm");
  // A browse recno of 0 means the browse had no record under it, which counts as no selection even
  // after Enter.
  if (!r.is_logical() || !r.logical() || browse_recno(w) == 0) return std::nullopt;
  std::vector<uint32_t> out;
  for (vd::nl::disk_ok(lots->go_top()); !lots->eof(); vd::nl::disk_ok(lots->skip(1)))
    if (!lots->deleted() && HF_FILTER(w)) out.push_back(lots->recno());
  if (out.empty()) return std::nullopt;
  return out;
}

// Runs in a fixed order: grouping, then lot selection, then the extraction. Leaving either prompt
// stops it. lotf is selected again whatever the outcome. X_OPER is "O" only while this runs.
void simple_extraction() {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  nl::make_private("X_OPER", Value("O"));
  const std::optional<std::string> code = GRUPARE();
  if (!code) return;
  const std::optional<std::vector<uint32_t>> lots = SEL_LOTM(*code);
  (void)select("lotf");
  if (!lots) return;
  (void)extract_simple(*code, *lots);
}

namespace {

Value second_column() {
  dbf::Table* t = table("lotf");
  // Decided once, when the columns are built, from the current lotf record. With a GRUPA field and
  // a blank lot, the second column shows the group; otherwise it shows the lot number.
  if (has_group_field() && trim(text(t, "NRTRAN")).empty()) return text_column("Grupa ", "GRUPA", 0, picker_help("HLP_GRM"));
  return text_column("Nr.rec", "NRTRAN", 3, picker_help("HLP_TRAN"));
}

Value columns() {
  xb::Array cols{text_column("Gest", "GEST", 1, picker_help("HLP_GEST")), second_column(),
                 text_column("  Cod articol  ", "CODMAT", 2, picker_help("HLP_NOMM")),
                 text_column("T.doc", "CODDOC"), text_column("Nr.doc", "NRDOC"), date_column(), quantity_column(),
                 price_column()};
  // OP_LOTF0 declares X_COLGEST private, so while inside it this stores the Gest column there.
  if (xb::Runtime::current().var("X_COLGEST")) xb::Runtime::current().assign("X_COLGEST", cols.front());
  return Value::array(std::move(cols));
}

// The movement and card listings get 1 for no monthly breakdown and 6 for the breakdown, the
// values LOTF_PMS and LOTF_PRINT check.
Value listings(std::shared_ptr<WindowState> s) {
  auto item = [s](const char* text, std::function<void()> fn) { return H_NEWPCMD(text, action_item(s, fn)); };
  return Value::array({item("Miscari-fara defalcare pe luni", [] { LOTF_PMS(1); }),
                       item("       -cu   defalcare pe luni", [] { LOTF_PMS(6); }), separator(30),
                       item("Fise   -fara defalcare pe luni", [] { LOTF_PRINT(1); }),
                       item("       -cu   defalcare pe luni", [] { LOTF_PRINT(6); }), separator(30),
                       item("Balanta analitica             ", [] { LOTF_PRBAL0(); }),
                       item("Balanta sintetica             ", [] { LOTF_PRSIN(); }),
                       item("Lista de inventariere         ", [] { LOTF_PRINV0(); }), separator(30),
                       item("Liste utilizator              ", [] { LOTF_REPO(); }),
                       item("Export in Excel               ", [] { call_by_name("X_XLS"); })});
}

Value bar(std::shared_ptr<WindowState> s) {
  xb::Array cmds{H_NEWBCMD(" Vizualizare ", action_item(s, [] { (void)LOTF0_VIEW(); }, true, false)),
                 H_NEWBCMD(" Extragere ", action_item(s, simple_extraction, false, false)), H_NEWBCMD(" Listare ", listings(s))};
  if (nl::registered("BLDIEMENU")) {
    const Value ie = nl::call_named("BLDIEMENU", {Value("LOTF")});
    // The extra entry is added only when BLDIEMENU returns an array with at least a string label
    // and an action.
    if (ie.is_array() && ie.arr().size() >= 2 && ie.arr()[0].deref().is_string())
      cmds.push_back(H_NEWBCMD(" " + ie.arr()[0].deref().str() + " ", ie.arr()[1].deref()));
  }
  // The Esc entry's block yields false.
  cmds.push_back(H_NEWBCMD(" Esc-revenire ", constant_block(Value(false))));
  const int cols = con::console().screen().cols();
  return H_NEWMENUBAR("", 1, 0, cols - 1, Value("Fise de magazie"), {}, Value::array(std::move(cmds))).value();
}

}  // namespace

}  // namespace lotf

using namespace lotf;

bool LOTF0_ALL() { return card_window(columns, bar); }

// Declares the shared variables private for the session, opens the tables and shows the window
// only if every check passes in turn. save lets H_CLOSEALIAS put back whatever open_entry
// recorded, even when opening failed. It always returns true.
bool OP_LOTF0() {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  for (const char* v : {"X_ISFLDGRUPA", "X_ISINDGRUPA", "X_WFILE", "X_COLGEST", "X_OPER"})
    nl::make_private(v, Value());
  Value save = Value::array();
  const bool opened = open_entry({{"lotf", "EW"}, {"lotm", ""}, {"nomm", ""}, {"grm", "", true}, {"tdoc", "", true},
                                  {"tjur", "S", true}, {"tran", ""}, {"gest", "S", true}, {"firm", "S", true}, {"cont", "S", true}},
                                 save);
  if (opened && VPLAXVER() && select("lotf") && X_ACCESTEST()) {
    dbf::Table* t = table("lotf");
    // Without any order the key is empty, so X_ISINDGRUPA becomes false.
    const std::string key = t->order_count() >= 1 ? t->order_info(1).key : std::string();
    xb::Runtime::current().assign("X_ISFLDGRUPA", Value(has_field(t, "GRUPA")));
    // The GRUPA test ignores case, because the key is uppercased first.
    xb::Runtime::current().assign("X_ISINDGRUPA", Value(xb::text::upper_ascii(key).find("GRUPA") != std::string::npos));
    (void)LOTF0_ALL();
  }
  H_CLOSEALIAS({}, save);
  return true;
}

}  // namespace vd
