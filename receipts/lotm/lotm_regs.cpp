// LOTM_ALL, the registers "Loturi de intrare" and "Loturi de stoc": the
// columns of each view over the open lotm, the menu bars and F3.
#include <algorithm>
#include <memory>

#include "documents/accounts/account.h"
#include "documents/family/doc_browse.h"
#include "documents/family/doc_register.h"
#include "goods/stock/stock.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "receipts/lotm/lotm.h"
#include "receipts/lotm/lotm_regs_internal.h"
#include "receipts/lotm/lotm_transf.h"
#include "reference/partners/part.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form_supl.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd::lotm_regs {

namespace {

using xb::Value;

// The key code under which the browse registers the F3 action.
constexpr int kF3 = -2;
// Amounts are shown with 2 decimals and quantities with 3.
constexpr const char* kPicAmount = "999999999.99";
constexpr const char* kPicQuantity = "99999999.999";

// Both read the current record of the open lotm table.
std::string lot_code() { return text_of(table_of("lotm"), "CODMAT"); }
std::string lot_receipt() { return text_of(table_of("lotm"), "NRTRAN"); }

// --- Column values ----------------------------------------------------------------------

// A text of the lot's receipt, "???" when the receipt is missing.
Value receipt_text(const char* field, size_t width, bool unknown_mark = true) {
  std::optional<Value> v = receipt_field(lot_receipt(), field);
  if (!v) return Value(padr(unknown_mark ? "???" : "", width));
  return Value(padr(v->is_string() ? v->str() : std::string(), width));
}

Value receipt_date() {
  std::optional<Value> v = receipt_field(lot_receipt(), "DATAINT");
  return v && v->is_date() ? *v : Value(padr("???", 8));
}

Value supplier() {
  std::optional<Value> kind = receipt_field(lot_receipt(), "TIPFURN");
  std::optional<Value> code = receipt_field(lot_receipt(), "FURNIZOR");
  if (!kind || !code) return Value(padr("???", 9));
  return Value(padr(kind->str(), 1) + "-" + padr(code->str(), 7));
}

Value supplier_locality(size_t width) {
  Value who = supplier();
  if (rtrim(who.str()) == "???") return Value(padr("???", width));
  Partner p;
  if (rtrim(who.str().substr(2)).empty() || !VF_PART(who.str(), &p)) return Value(std::string(width, ' '));
  return Value(padr(p.locality, width));
}

// The name is padded to 30 whatever the view's column width.
Value article_name() {
  std::optional<Value> v = article_field(lot_code(), "DENUM");
  return Value(padr(v && v->is_string() ? v->str() : "???", 30));
}

// Covers only the columns read through the receipt or the catalogue; any other column gets an
// empty value.
Value value_of(Col c, size_t width) {
  switch (c) {
    case Col::kJurn: return receipt_text("NRJUR", width);
    case Col::kTdoc: return receipt_text("TIPDCM", width);
    case Col::kDatarec: return receipt_date();
    case Col::kFurn: return supplier();
    case Col::kLocal: return supplier_locality(width);
    case Col::kNrcmd: return receipt_text("NRCMD", width, false);
    case Col::kDenum: return article_name();
    default: return Value();
  }
}

// The text is only the block's shown source form; the value comes from value_of at each display.
Value computed(Col c, size_t width, const char* text) {
  return native_block([c, width](xb::Runtime&, std::span<Value>) { return value_of(c, width); }, text);
}

// A pick list typing the chosen code into the filter.
Value pick_list(const char* title, std::vector<std::pair<const char*, const char*>> rows) {
  std::string t = title;
  return native_block([t, rows](xb::Runtime&, std::span<Value> a) {
    xb::Array items;
    for (const auto& [text, value] : rows) items.push_back(Value::array({Value(text), Value(value), Value(), Value()}));
    int chosen = 0;
    return Value(H_HLIST({}, {}, a.empty() ? Value() : a[0], Value(t), Value::array(std::move(items)), chosen));
  }, "{|c| H_HLIST(NIL, NIL, c, '" + t + "', aItems)}");
}

Value dictionary_help(const std::string& rubric) {
  return native_block([rubric](xb::Runtime&, std::span<Value>) {
    // Without HELP_DICT the key only beeps.
    if (!registered("HELP_DICT")) return Value(H_BEEPKEY());
    Value back = native_block([](xb::Runtime&, std::span<Value> a) { return a.empty() ? Value("") : a[0]; });
    return call_named("HELP_DICT", {Value::array({Value::num(5), Value(), Value::num(19), back, Value(rubric),
                                                   Value(), Value(true)})});
  }, "{|| HELP_DICT(...)}");
}

// Lot fields are read straight from lotm, receipt and catalogue values are computed per row, and
// the date column alone gets a date filter.
Value column(const ViewColumn& v) {
  const std::string h = heading(v.col);
  const size_t w = static_cast<size_t>(v.width);
  switch (v.col) {
    case Col::kSt: return validated_column();
    case Col::kGest: return lot_column(h, lot_text_value("GEST", w), Filter::kCode, "", 2);
    case Col::kCod: return lot_column(h, lot_text_value("CODMAT", w), Filter::kCode, "", 3);
    case Col::kNrrec: return lot_column(h, lot_text_value("NRTRAN", w), Filter::kCode, "", 1);
    case Col::kGrupa: return lot_column(h, lot_text_value("GRUPA", w), Filter::kCode);
    case Col::kCentru: return lot_column(h, lot_text_value("CENTLOT", w), Filter::kCode);
    case Col::kObs: return lot_column(h, lot_text_value("OBS", w), Filter::kCode);
    case Col::kCont: return lot_column(h, lot_text_value("CONT", w), Filter::kCode, X_CONTPICTURE());
    case Col::kPrv:
      return lot_column(h, lot_text_value("TIP", w), Filter::kCode, "", 0, "", "",
                        pick_list("Provenienta", {{"I - din import", "I"},
                                                  {"C - din comert/de la producator/de la executant intern", "C"},
                                                  {"P - din productie proprie", "P"},
                                                  {"S - servicii, lucrari proprii", "S"}}));
    case Col::kMets:
      return lot_column(h, lot_text_value("METSTOC", w), Filter::kCode, "", 0, "", "",
                        pick_list("Metoda stoc", {{"     - pret fix", "    "}, {"CMPL - cost mediu ponderat lunar", "CMPL"}}));
    case Col::kTip:
      return lot_column(h, lot_text_value("TIPGEST", w), Filter::kCode, "", 0, "", "", dictionary_help("Tip articol "));
    case Col::kPcont: return lot_column(h, lot_field_value("PCONT"), Filter::kNumber, kPicAmount);
    case Col::kPach: return lot_column(h, lot_field_value("PACH"), Filter::kNumber, kPicAmount);
    case Col::kPliv: return lot_column(h, lot_field_value("PLIV"), Filter::kNumber, kPicAmount);
    case Col::kIntrat: return lot_column(h, lot_field_value("STOCI"), Filter::kNumber, kPicQuantity);
    case Col::kStoc: return lot_column(h, lot_stock_value(), Filter::kNumber, kPicQuantity);
    case Col::kDataexp: return lot_column(h, lot_field_value("DATAEXP"), Filter::kDate);
    case Col::kDatarec: return lot_column(h, computed(v.col, w, "{|| TRAN->DATAINT}"), Filter::kDate);
    default: return lot_column(h, computed(v.col, w, "{|| ...}"), Filter::kCode);
  }
}

// --- The browse ------------------------------------------------------------------------

using ::vd::lotm::PricesShown;

// Shared by the menu blocks and the LOTM_ALL loop: kind 'S' is the stock register and 'I' the
// entry register, and rebuild asks for the browse to be built again, for instance after a view
// change.
struct State {
  char kind = 'I';
  int view = 1;
  bool rebuild = false;
  bool simplified = false;  // the second program's simplified mode
  PricesShown prices = PricesShown::kAll;
};

using docbrowse::current_browse;
using docbrowse::screen_cols;
using docbrowse::screen_rows;

bool has_supplementary() { return docbrowse::has_supplementary_fields(table_of("lotm")); }

// Supplementary columns are offered only on the last view, and only when the table has such
// fields.
Value supplementary_columns(const State& s) {
  return docbrowse::supplementary_columns("lotm", s.view == view_count(s.kind, true) && has_supplementary());
}

// The prices the lot form hides stay out of the register too.
bool price_shown(Col c, PricesShown shown) {
  // Book and purchase prices need kAll; the delivery price is hidden only under kNone; every other
  // column is always shown.
  if (c == Col::kPcont || c == Col::kPach) return shown == PricesShown::kAll;
  return c != Col::kPliv || shown != PricesShown::kNone;
}

// Hidden, with a filter the user cannot clear: the station's stock
// locations.
Value station_limits_column() {
  // Added only in the simplified mode; its filter keeps the rows whose location the station
  // allows.
  Value value = native_block([](xb::Runtime&, std::span<Value>) {
    return Value(text_of(table_of("lotm"), "GEST"));
  }, "{|| GEST}");
  Value keep = native_block([](xb::Runtime&, std::span<Value>) {
    return Value(H_GESTALLOWED(Value(rtrim(text_of(table_of("lotm"), "GEST")))));
  }, "{|| H_GESTALLOWED(GEST)}");
  return H_NEWFCOLUMN(Value("Statie"), value, {}, Value("N"), keep, Value("*"));
}

Value columns_of(const State& s) {
  const Value supl = supplementary_columns(s);
  xb::Array out;
  if (s.simplified) out.push_back(station_limits_column());
  // Hidden prices are dropped before placement; a supplementary column is picked by its 1-based
  // number, and a number past the available columns is skipped.
  for (const ViewColumn& v : view_layout(s.kind, s.view, screen_cols(), docbrowse::heading_widths(supl))) {
    if (!price_shown(v.col, s.prices)) continue;
    if (v.col != Col::kSupl) out.push_back(column(v));
    else if (static_cast<size_t>(v.supl) <= supl.arr().size()) out.push_back(supl.arr()[static_cast<size_t>(v.supl - 1)]);
  }
  return Value::array(std::move(out));
}

bool on_article_column(const Window& w) { return docbrowse::on_column(w, heading(Col::kCod)); }

// The alias is selected again first, because the listing or the form may leave another one
// current.
void refresh(const Window& w) {
  (void)select_alias("lotm");
  if (w) HF_REFRCURRENT(w, false);
}

// --- Menu items ----------------------------------------------------------------------------

Value other_item(const std::string& name, std::vector<Value> args, bool needs_row) {
  return docregister::other_item("lotm", name, std::move(args), needs_row);
}

Value related_view(const char* alias, const char* key_field, const char* missing, const char* function,
                   std::vector<Value> args) {
  return docregister::related_view("lotm", alias, key_field, missing, function, std::move(args));
}

// One entry per view of the register's kind; the supplementary view is counted only when the table
// has such fields.
Value window_pulldown(std::shared_ptr<State> s) {
  std::vector<std::string> texts;
  for (int v = 1; v <= view_count(s->kind, has_supplementary()); ++v) texts.push_back(view_text(s->kind, v));
  return docbrowse::state_views(texts, s);
}

Value view_pulldown() {
  return Value::array({H_NEWPCMD("Lot de intrare", other_item("LOTM_VIEW", {}, true)),
                       H_NEWPCMD("Vizualizare articol",
                                 related_view("nomm", "CODMAT", "Articol INEXISTENT !", "OP_NOMM", {Value("V")})),
                       H_NEWPCMD("Receptie/document intrare",
                                 related_view("tran", "NRTRAN", "Receptie INEXISTENTA !", "TRAN_VIEW", {}))});
}

// A lot listing over the rows the browse shows.
Value listing(const char* code) {
  const std::string c = code;
  return native_block([c](xb::Runtime&, std::span<Value>) {
    // The browse is taken before the listing runs, so its current row is refreshed after the
    // listing even when other windows were opened meanwhile.
    Window w = current_browse();
    lotm_list(c);
    refresh(w);
    return Value(true);
  }, "{|| ...}");
}

Value user_lists() {
  return other_item("X_REPO", {Value("lotm"), Value("LOTMU"), Value("Loturi (utilizator)")}, false);
}

// A menu line whose action just returns true.
Value separator() { return H_NEWPCMD(std::string(17, '\xC4'), constant_block(Value(true))); }

// The simplified mode keeps to the fixed listings.
void add_user_listings(xb::Array& items, const State& s, const char* user_text) {
  // Both the user listings and the Excel export are left out in the simplified mode.
  if (s.simplified) return;
  items.push_back(H_NEWPCMD(user_text, user_lists()));
  items.push_back(H_NEWPCMD("Export in Excel  ", other_item("X_XLS", {}, false)));
}

Value receipt_bar(std::shared_ptr<State> s) {
  // The entry register offers just its own listing, plus the user ones; "ESC-revenire" returns
  // false, which closes the menu.
  xb::Array listings{H_NEWPCMD("Loturi de intrare", listing(""))};
  add_user_listings(listings, *s, "Liste utilizator ");
  return Value::array({H_NEWBCMD(" Fereastra ", window_pulldown(s)), H_NEWBCMD(" Vizualizare ", view_pulldown()),
                       H_NEWBCMD(" Listare selectiva ", Value::array(std::move(listings))),
                       H_NEWBCMD(" ESC-revenire ", constant_block(Value(false)))});
}

// In application "R" without the stock accounts, or with issue lines,
// groups and accounts are not recomputed.
bool only_price_recalculation() {
  // True only when H_APPLCODE holds the text "R" and either "cnts" is not catalogued or "facr" is.
  const Value* app = rt().var("H_APPLCODE");
  const bool r = app && app->deref().is_string() && app->deref().str() == "R";
  return r && (!nl::catalogued("cnts") || nl::catalogued("facr"));
}

Value changes_command() {
  // Then only the price recalculation is offered, under a shorter title.
  if (only_price_recalculation())
    return H_NEWBCMD("Modificare sel",
                     Value::array({H_NEWPCMD("Recalculare preturi", other_item("LOTM_MODPVIN", {}, false))}));
  return H_NEWBCMD("Modificari sel",
                   Value::array({H_NEWPCMD("Recalculare selectiva preturi", other_item("LOTM_MODPVIN", {}, false)),
                                 H_NEWPCMD("Modificare grupe+conturi de stoc", other_item("LOTM_CONT", {}, false))}));
}

// The listings of the prices the form hides are left out with them: the
// catalogue of delivery prices stays while the form shows that price, and
// the stocks always (they leave out what is hidden themselves).
Value stock_listings(const State& s) {
  // Under kNone only the stocks and the user listings remain; the value listings and the lot
  // listing need kAll.
  xb::Array items;
  if (s.prices != PricesShown::kNone) items.push_back(H_NEWPCMD("Catalog preturi ", listing("CATALG")));
  items.push_back(H_NEWPCMD("Stocuri         ", listing("STOC")));
  if (s.prices == PricesShown::kAll) {
    items.push_back(separator());
    items.push_back(H_NEWPCMD("Valori stocuri/1", listing("VSTOC1")));
    items.push_back(H_NEWPCMD("Valori stocuri/2", listing("VSTOC2")));
    items.push_back(separator());
    items.push_back(H_NEWPCMD("Loturi de stoc  ", listing("")));
  }
  add_user_listings(items, s, "Liste utilizator");
  return Value::array(std::move(items));
}

// The simplified mode leaves the selective recalculations to the full
// program.
Value stock_bar(std::shared_ptr<State> s) {
  // Editing and transfer act on the current row; the selective recalculations are added only
  // outside the simplified mode.
  xb::Array bar{H_NEWBCMD("Fereastra", window_pulldown(s)), H_NEWBCMD(" Vizualizare ", view_pulldown()),
                H_NEWBCMD("Modificare", other_item("LOTM_EDIT", {Value(true)}, true)),
                H_NEWBCMD("Transfer", other_item("LOTM_TRANSF", {}, true))};
  if (!s->simplified) bar.push_back(changes_command());
  bar.push_back(H_NEWBCMD("Listare sel", stock_listings(*s)));
  bar.push_back(H_NEWBCMD("Revenire", constant_block(Value(false))));
  return Value::array(std::move(bar));
}

// F3: the stock of the lot's equivalent articles; the code is typed into
// the filter only from the article column.
Value equivalents_key() {
  // Beeps when there is no browse or it has no current row (record 0); the location and receipt
  // picked in the help are not used here.
  return native_block([](xb::Runtime&, std::span<Value>) {
    Window w = current_browse();
    if (!w || browse_recno(w) == 0) return Value(H_BEEPKEY());
    (void)select_alias("lotm");
    PickArgs a;
    a.article = lot_code();
    std::string gest, nrtran;
    HLP_LOTME(a, &gest, &nrtran, on_article_column(w));
    (void)select_alias("lotm");
    return Value(true);
  }, "{|| HLP_LOTME()}");
}

bool run_view(std::shared_ptr<State> s) {
  const int rows = screen_rows(), cols = screen_cols();
  // The browse spans rows 6 to two rows above the bottom, under a menu bar on row 1, and is also
  // published in X_WFILE.
  Window browse = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, columns_of(*s),
                                  Value::array({Value("lotm"), Value::num(1), Value::num(1), Value::num(1)}));
  rt().assign("X_WFILE", browse.value());
  kind::set_exit_key(browse, con::K_ESC, "Esc        - Revenire", Value(false));
  kind::set_func_key_action(browse, kF3, "F3         - Articole echivalente", equivalents_key());
  const std::string title =
      (s->kind == 'S' ? "Loturi de stoc [" : "Loturi de intrare [") + rtrim(view_text(s->kind, s->view)) + "]";
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value(title), {}, s->kind == 'S' ? stock_bar(s) : receipt_bar(s));
  // rebuild is cleared before the menu runs, so it is true afterwards only if something in the
  // menu set it during this pass.
  s->rebuild = false;
  call_named("H_FILEMENU", {browse.value(), bar.value(), Value()});
  return s->rebuild;
}

char register_kind() {
  // Only the text "S" chooses the stock register; anything else, unset included, gives the entry
  // register.
  const Value* v = rt().var("X_INTSTOC");
  return v && v->deref().is_string() && v->deref().str() == "S" ? 'S' : 'I';
}

}  // namespace

// Starts on the first lot of order 3 (article first), shown in order 1.
bool LOTM_ALL(const std::string&) {
  // Returns false only when lotm is not open or cannot be selected.
  dbf::Table* t = table_of("lotm");
  if (!t || !select_alias("lotm")) return false;
  (void)t->set_order(3);
  (void)t->go_top();
  (void)t->set_order(1);
  xb::Runtime::PrivateScope scope(rt());
  nl::make_private("X_WFILE", Value());
  nl::make_private("X_FLGECRAN", Value::num(1));
  auto s = std::make_shared<State>();
  s->kind = register_kind();
  s->prices = ::vd::lotm::prices_shown();
  // The simplified mode follows from the form's price visibility: any hidden price turns it on.
  s->simplified = s->prices != PricesShown::kAll;
  while (run_view(s)) (void)select_alias("lotm");
  return true;
}

}  // namespace vd::lotm_regs
