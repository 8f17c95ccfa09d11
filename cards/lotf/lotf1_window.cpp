// The keyed layout's entry and window: the cards of a period under the
// bar "Fise de magazie: <period>", with the extraction, the monthly
// average and the listings.
#include <cstdlib>

#include "cards/lotf/lotf_extract.h"
#include "cards/lotf/lotf_internal.h"
#include "cards/lotf/lotf_list.h"
#include "cards/lotf/lotf_window_common.h"
#include "documents/accounts/account.h"
#include "framework/session/access.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/xbase/text.h"
#include "receipts/lotm/lotm_regs_internal.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/window/menu.h"

namespace vd {

namespace lotf {

using xb::Value;

namespace {

// "Tr": a row with no mark (opening, closing) passes "D" and "N" alike.
Value transfer_column() {
  // The displayed value is the lotf table's TRSF field, read on each call; the string beside the
  // native block is the block's source form.
  Value value = native_block([](xb::Runtime&, std::span<Value>) { return field(table("lotf"), "TRSF"); }, "{|| TRSF}");
  // The filter receives the row's value and the filter text: it passes when there is no filter
  // (fewer than two arguments, not a string, or blank) or when the row's value is blank; otherwise
  // the trimmed values must be equal. With filter "N", rows "N" and " " pass and "D" does not.
  Value filter = native_block([](xb::Runtime&, std::span<Value> a) {
    if (a.size() < 2 || !a[1].is_string() || trim(a[1].str()).empty()) return Value(true);
    const std::string v = a[0].is_string() ? trim(a[0].str()) : "";
    return Value(v.empty() || v == trim(a[1].str()));
  }, "{|x, f| Empty(f) .OR. Empty(x) .OR. AllTrim(x) == AllTrim(f)}");
  // Help offers the two choices D and N under the title "Transfer ?", starting from the current
  // value when one is passed.
  Value help = native_block([](xb::Runtime&, std::span<Value> a) {
    xb::Array items{Value::array({Value("D - Da"), Value("D"), Value(), Value()}),
                    Value::array({Value("N - Nu"), Value("N"), Value(), Value()})};
    int chosen = 0;
    return Value(H_HLIST({}, {}, a.empty() ? Value() : a[0], Value("Transfer ?"), Value::array(std::move(items)),
                         chosen));
  });
  return H_NEWFCOLUMN(Value("Tr"), value, Value(), Value(), filter, Value(), Value(), help);
}

Value columns() {
  // Padding to four characters keeps the reads of f[0] to f[2] in range when the stored flags are
  // shorter.
  const std::string f = pad(card_state().flags, 4);
  xb::Array cols;
  bool ordered = false;
  // Only the first enabled key column gets order 1 and the later ones get 0, so the sort follows
  // the first of CONT, GEST and GRUPA that is flagged 'D'.
  auto keyed = [&](const std::string& heading, const char* field, const char* help) {
    cols.push_back(text_column(heading, field, ordered ? 0 : 1, picker_help(help)));
    ordered = true;
  };
  if (f[0] == 'D') keyed("    Cont   ", "CONT", "HLP_CONT");
  if (f[1] == 'D') keyed("Gest", "GEST", "HLP_GEST");
  if (f[2] == 'D') keyed("Grupa ", "GRUPA", "HLP_GRM");
  cols.push_back(text_column("  Cod articol  ", "CODMAT", 2, picker_help("HLP_NOMM")));
  cols.push_back(text_column("T.doc", "CODDOC"));
  cols.push_back(transfer_column());
  cols.push_back(text_column("Nr.doc", "NRDOC"));
  cols.push_back(date_column());
  cols.push_back(quantity_column());
  cols.push_back(price_column());
  // Each heading counts its length plus one separator; if the sum exceeds the screen width, only
  // the last column (price) is dropped, and only once.
  size_t width = 0;
  for (const Value& c : cols) width += c.arr()[FC_HEADING - 1].str().size() + 1;
  if (width > static_cast<size_t>(con::console().screen().cols())) cols.pop_back();
  return Value::array(std::move(cols));
}

void extraction(int mode) {
  // The private scope makes X_OPER = "O" visible to the dialog and the extraction and releases it
  // on return.
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  nl::make_private("X_OPER", Value("O"));
  const std::optional<Criteria> c = extraction_dialog(mode);
  // A cancelled dialog extracts nothing and leaves typeahead as it is.
  if (!c) return;
  (void)extract_keyed(*c);
  // Keys pressed during a long extraction are discarded so they do not act on the window
  // afterwards.
  con::console().clear_typeahead();
}

bool average_offered() {
  // The value must equal "DA" after trimming and upper-casing, so " da " qualifies and an unset
  // variable does not.
  const char* env = std::getenv("CMPL");
  return env && xb::text::upper_ascii(trim(env)) == "DA";
}

Value bar(std::shared_ptr<WindowState> s) {
  // Every pulldown item runs its function through action_item with the window's shared state.
  auto item = [s](const char* text, std::function<void()> fn) { return H_NEWPCMD(text, action_item(s, fn)); };
  xb::Array cmds{H_NEWBCMD(" Vizualizare ", action_item(s, [] { (void)LOTF1_VIEW(); }, true, false)),
                 H_NEWBCMD(" Extragere ", Value::array({item("Luna curenta", [] { extraction(1); }),
                                                         item("Perioada    ", [] { extraction(2); })}))};
  if (average_offered())
    cmds.push_back(H_NEWBCMD(" Calcul iesiri ", Value::array({item("C.M.P. lunar", [] { call_by_name("LOTF_CMPL"); })})));
  cmds.push_back(H_NEWBCMD(" Listare ", Value::array({item("Balanta sintetica    ", [] { LOTF_PRSBAL(); }),
                                                      item("Balanta analitica    ", [] { LOTF_PRBAL1(false); }),
                                                      item("Balanta analitica/A4 ", [] { LOTF_PRBAL1(true); }),
                                                      item("Lista de inventariere", [] { LOTF_PRINV1(); }),
                                                      separator(21),
                                                      item("Liste utilizator     ", [] { LOTF_REPO(); }),
                                                      item("Export in Excel      ", [] { call_by_name("X_XLS"); })})));
  // Esc's block returns false.
  cmds.push_back(H_NEWBCMD(" Esc-revenire ", constant_block(Value(false))));
  const int cols = con::console().screen().cols();
  // The bar runs from column 0 to the screen's last column and shows the current period in its
  // title.
  return H_NEWMENUBAR("", 1, 0, cols - 1, Value("Fise de magazie: " + LOTF_PER()), {}, Value::array(std::move(cmds)))
      .value();
}

}  // namespace

bool LOTF_INC(int mode) {
  // Mode 2 selects the period extraction and every other mode selects the current month; the
  // simple layout ignores mode. The result is always true.
  if (keyed_layout()) extraction(mode == 2 ? 2 : 1);
  else simple_extraction();
  return true;
}

}  // namespace lotf

using namespace lotf;

bool LOTF1_ALL() {
  if (!table("lotf")) return false;
  // The card state must be loaded before the window opens, because columns() reads its flags.
  load_card_state();
  return card_window(columns, bar);
}

bool OP_LOTF1() {
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  // Both variables stay private and empty while the entry runs, so the values set inside it are
  // dropped on return.
  for (const char* v : {"X_WFILE", "X_OPER"}) nl::make_private(v, Value());
  Value save = Value::array();
  // save records what open_entry changed, so H_CLOSEALIAS can restore it whether or not the
  // opening succeeded.
  const bool opened = open_entry({{"lotf", "EW"}, {"nomm", "R"}, {"tran", "R"}, {"lotm", ""}, {"stat", ""},
                                  {"grm", "RS", true}, {"gest", "RS", true}, {"tjur", "RS", true},
                                  {"tdoc", "RS", true}, {"cont", "RS", true}},
                                 save);
  // The window opens only when every check passes, taken in order; its result is ignored.
  if (opened && VPLAXVER() && select("lotf") && X_ACCESTEST()) (void)LOTF1_ALL();
  H_CLOSEALIAS({}, save);
  return true;
}

}  // namespace vd
