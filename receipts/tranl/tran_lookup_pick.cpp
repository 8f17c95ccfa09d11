// HLP_TRAN and HLP_TRANTVAP: the receipt pick lists of the payments, over
// the receipts browse's own columns, typing the chosen number back.
#include "framework/data/partner_key.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "receipts/tranb/tran_browse.h"
#include "receipts/tranl/tran_lookup.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/input/xtools.h"

namespace vd {

using namespace ref::detail;
using tran::Col;
using xb::Value;
using xb::text::trim;

namespace {

// One column of the list: the browse's column at a width, under its own
// heading, with its filter preset and options.
struct Spec {
  // A browse column from tran::browse_columns. build asks for it at the width of the heading.
  Col col;
  const char* heading;
  // Filter text the column opens with, such as "#0", ">0" or "V"; empty leaves the browse's own.
  std::string preset = {};
  // Written to FC_OPTIONS when not empty. A column whose options contain "N" is left out of
  // width_of.
  const char* options = "";
  const char* picture = nullptr;
  // Filter help block (state_help for RecSt). Nil leaves the browse's own.
  Value help = {};
};

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The CODL column, placed first in payable lists. Its filter keeps a row when the trimmed filter
// text occurs in the code. Missing or non-text arguments keep every row.
Value list_code_column() {
  Value keep = native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[0].is_string() || !a[1].is_string() || contains(a[0].str(), trim(a[1].str())));
  }, "{|x, f| f $ x}");
  Value value = native_block([](xb::Runtime&, std::span<Value>) { return Value(text_of(table_of("tran"), "CODL")); },
                             "{|| CODL}");
  return H_NEWFCOLUMN(Value("Cod lista "), value, {}, Value("N"), keep, Value("F"));
}

// Only firms that are named, and the one preset when a partner is given.
Value named_firm_filter() {
  // A preset "10" keeps "1001" but not "2010", because the value must begin with the preset. Blank
  // values are always dropped.
  return native_block([](xb::Runtime&, std::span<Value> a) {
    const std::string v = !a.empty() && a[0].is_string() ? trim(a[0].str()) : std::string();
    const std::string f = a.size() > 1 && a[1].is_string() ? trim(a[1].str()) : std::string();
    return Value(!v.empty() && (f.empty() || v.rfind(f, 0) == 0));
  }, "{|x, f| !EMPTY(x) .AND. x = f}");
}

// Relies on browse_columns returning the columns in the order of specs, since entry i is patched
// with spec i. Only the fields a spec sets are overwritten.
Value build(const std::vector<Spec>& specs, bool firm_filter) {
  std::vector<tran::ViewColumn> layout;
  // The width is the heading's length: "Nr.rec" gives 6.
  for (const Spec& s : specs) layout.push_back({s.col, static_cast<int>(std::string(s.heading).size())});
  Value cols = tran::browse_columns(layout, Value::array(), tran::Journal{});
  xb::Array& arr = cols.arr();
  for (size_t i = 0; i < specs.size(); ++i) {
    xb::Array& c = arr[i].arr();
    c[FC_HEADING - 1] = Value(specs[i].heading);
    if (!specs[i].preset.empty()) c[FC_FTEXT - 1] = Value(specs[i].preset);
    if (*specs[i].options) c[FC_OPTIONS - 1] = Value(specs[i].options);
    if (specs[i].picture) c[FC_PICTURE - 1] = Value(specs[i].picture);
    if (!specs[i].help.is_nil()) c[FC_FHELP - 1] = specs[i].help;
    if (firm_filter && (specs[i].col == Col::kFVama || specs[i].col == Col::kFChel)) c[FC_FILTER - 1] = named_firm_filter();
  }
  return cols;
}

// "F-1001" and "F1001" both give "1001". A single letter gives "".
std::string code_of(const std::string& partner) {
  std::string p = trim(partner);
  if (p.size() > 2 && p[1] == '-') return p.substr(2);
  return p.size() > 1 ? p.substr(1) : std::string();
}

// The customs and expenses firms are firms: a partner of another kind
// presets nothing.
std::string firm_code_of(const std::string& partner) {
  // "V1001" presets nothing; "F-1001" presets "1001".
  return trim(partner).rfind('F', 0) == 0 ? code_of(partner) : std::string();
}

// The supplier column shows kind + "-" + code.
std::string furn_preset(const std::string& partner) {
  // "F1001" becomes "F-1001", and "F-1001" is kept. The partner arrives already trimmed.
  if (partner.size() > 1 && partner[1] != '-') return partner.substr(0, 1) + "-" + partner.substr(1);
  return partner;
}

// `started` means the caller typed a number. The "#0", ">0" and "V" presets are then dropped, so a
// paid or unvalidated receipt can still be found. With no kind and no payment this is the general
// list with gestiune, document type and value.
std::vector<Spec> tran_specs(const TranPickArgs& a, bool started) {
  const std::string kind = trim(a.kind);
  const bool payable = kind == "F" || a.payment;
  const std::string partner = trim(a.partner);
  std::vector<Spec> s;
  if (kind.empty() && !a.payment) s = {{Col::kGest, "Gest"}, {Col::kTipDcm, "T.doc"}};
  s.push_back({Col::kNrTran, "Nr.rec"});
  s.push_back({Col::kDataInt, " Data rec "});
  const std::string open = started ? "" : "#0";
  if (kind.empty() && !a.payment) {
    s.push_back({Col::kFurn, "Furnizor ", furn_preset(partner)});
    s.push_back({Col::kVal, "Valoare lei "});
  } else if (payable) {
    s.push_back({Col::kFurn, "Furnizor ", furn_preset(partner)});
    s.push_back({Col::kNrDoc, "Document furnizor"});
    // In payment lists the supplier document date is shown only on screens wider than 88 columns.
    if (!a.payment || con::console().screen().cols() > 88) s.push_back({Col::kDataDoc, "Data fur"});
    if (a.payment) {
      s.push_back({Col::kRestDol, "De plata mon"});
      s.push_back({Col::kMoneda, "Mon", trim(a.currency)});
      s.push_back({Col::kRest, "De plata lei", open});
    } else {
      // Without a currency the remainder is shown in lei, with one in the currency, and Mon is
      // preset to that currency.
      s.push_back({trim(a.currency).empty() ? Col::kRest : Col::kRestDol, "  De plata  ", open});
      s.push_back({Col::kMoneda, "Mon", trim(a.currency), "L"});
    }
  } else if (kind == "V") {
    s.push_back({Col::kFVama, "F.vama ", firm_code_of(partner)});
    s.push_back({Col::kNrVama, "   Document vama  "});
    s.push_back({Col::kDataVama, "Data vam"});
    s.push_back({Col::kRestVama, "  De plata  ", started ? "" : ">0"});
  } else if (kind == "C") {
    s.push_back({Col::kFChel, "F.chelt", firm_code_of(partner)});
    s.push_back({Col::kNrChel, "Document cheltuiel"});
    s.push_back({Col::kDataChel, "Data che"});
    s.push_back({Col::kRestChel, "  De plata  ", started ? "" : ">0"});
  }
  // Unless a number was typed, only validated receipts are listed.
  s.push_back({Col::kStare, "St.", started ? "" : "V"});
  return s;
}

// The states RecSt can be filtered on.
Value state_help() {
  // Offers the three RecSt states through H_HLIST, starting from the column's current filter text
  // when one is passed.
  return native_block([](xb::Runtime&, std::span<Value> a) {
    auto item = [](const char* text, const char* value) {
      return Value::array({Value(text), Value(value), Value(), Value()});
    };
    const Value items =
        Value::array({item("V - validat final", "V"), item("  - anulat", " "), item("X - incomplet", "X")});
    int chosen = 0;
    return Value(H_HLIST({}, {}, a.empty() ? Value() : a[0], Value("RecSt"), items, chosen));
  }, "{|c| H_HLIST(NIL, NIL, c, 'RecSt', aItems)}");
}

// Starts at 1 and adds each counted heading plus one separator. With "Nr.rec" (6) and " Data rec "
// (10) the width is 1 + 7 + 11 = 19.
int width_of(const Value& cols) {
  int w = 1;
  for (const Value& c : cols.arr()) {
    const xb::Array& col = c.deref().arr();
    const Value& opt = col[FC_OPTIONS - 1].deref();
    if (opt.is_string() && contains(opt.str(), "N")) continue;
    const Value& h = col[FC_HEADING - 1].deref();
    w += (h.is_string() ? static_cast<int>(h.str().size()) : 0) + 1;
  }
  return w;
}

// Enter returns true and Esc false; run_pick treats only true as a choice.
void view_keys(const Window& w) {
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  // Alt V is offered only when the lotm table is catalogued.
  if (!catalogued("lotm")) return;
  kind::set_func_key_action(w, con::alt_key('V'), "Alt V      - Vizualizare receptie",
                            native_block([](xb::Runtime&, std::span<Value>) {
                              // The window is found again through the X_WFILE private that
                              // run_pick sets before the popup. It beeps when there is no window,
                              // no record or no OP_TRAN, and refreshes the current row after
                              // viewing.
                              const Value* v = rt().var("X_WFILE");
                              Window w = Window::from(v ? v->deref() : Value());
                              if (!w || browse_recno(w) == 0 || !registered("OP_TRAN")) return Value(H_BEEPKEY());
                              (void)call_named("OP_TRAN", {Value("V")});
                              HF_REFRCURRENT(w, false);
                              return Value(true);
                            }, "{|| OP_TRAN('V')}"));
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([](xb::Runtime&, std::span<Value>) { return Value(X_F10("V")); },
                                         "{|| X_F10('V')}"));
}

// Where the list opens: on the number being typed, else (with a kind) the
// latest receipt - the supplier's own latest when one is given, since the
// list shows only that supplier's; without a partner, back to the nearest
// receipt the fixed filters keep.
void position(dbf::Table* t, const std::string& start, bool by_date, const std::string& supplier, bool payable_only,
              bool validated_only, bool search_back) {
  // A typed number is soft-sought in order 1. Past the last key the list opens on the last
  // receipt.
  if (!trim(start).empty()) {
    (void)t->set_order(1);
    (void)t->seek(Value(xb::text::rtrim(start)), true);
    if (t->eof()) (void)t->go_bottom();
  } else if (by_date && !supplier.empty()) {
    (void)t->set_order(3);
    (void)t->seek(Value(partner_order_key(*t, 3, supplier.substr(0, 1), supplier.substr(1))), true, true);
    if (t->eof()) (void)t->go_bottom();
  } else if (by_date) {
    (void)t->set_order(2);
    (void)t->go_bottom();
  }
  // Only when no partner was given. Walks back in date order past receipts the fixed filters would
  // hide: CODL must contain "F" when payable_only, and STARE must contain "V" when nothing was
  // typed. It stops at either end or when a skip fails.
  if (search_back) {
    (void)t->set_order(2);
    auto keeps = [&] {
      return (!payable_only || contains(text_of(t, "CODL"), "F")) &&
             (!validated_only || contains(text_of(t, "STARE"), "V"));
    };
    while (!t->bof() && !t->eof() && !keeps())
      if (!t->skip(-1).ok()) break;
  }
}

// The supplier's key (order 3) of a list limited to a supplier, "" for
// the customs and expenses lists and without a partner.
std::string supplier_key(const TranPickArgs& a) {
  // "F-1001" gives "F" followed by "1001" padded to 7 characters. Customs and expenses lists, and
  // partners shorter than 2 characters, give "".
  const std::string kind = trim(a.kind);
  const std::string partner = trim(a.partner);
  if ((kind != "F" && !a.payment) || partner.size() < 2) return "";
  return partner.substr(0, 1) + xb::text::padr(code_of(partner), 7);
}

// How a list opens: its index order, the column the cursor starts on and,
// for the road-transport list, the first receipt of the application date.
struct Style {
  // The index order the window browses in. Defaults to 3, the order used when the list is limited
  // to a supplier.
  int order = 3;
  int column = 1;
  bool from_today = false;
  bool payable_only = false;
  // Whether the chosen number is typed into the caller's field.
  bool type_back = true;
};

void open_on(dbf::Table* t, const TranPickArgs& a, const Style& style, const std::string& start) {
  // The road-transport list soft-seeks the application date in date order; past the end it opens
  // on the last receipt.
  if (style.from_today) {
    (void)t->set_order(2);
    (void)t->seek(Value(tranlk::application_date().dtos()), true);
    if (t->eof()) (void)t->go_bottom();
  } else {
    position(t, start, !trim(a.kind).empty(), supplier_key(a), style.payable_only, trim(start).empty(),
             trim(a.partner).empty());
  }
  (void)t->set_order(style.order);
}

// The chosen number typed into the caller's field, cleared first.
void type_number(dbf::Table* t, bool enter) {
  // Ctrl+Y first clears the caller's field, then the trimmed number is typed; Enter is added only
  // when asked.
  xb::Array keys{Value::num(con::K_CTRL_Y), Value(xb::text::rtrim(text_of(t, "NRTRAN")))};
  if (enter) keys.push_back(Value::num(con::K_ENTER));
  H_KEYBOARD(Value::array(std::move(keys)));
}

bool run_pick(const TranPickArgs& a, const std::function<std::vector<Spec>(bool)>& specs, const Style& style) {
  // Text already typed in the caller's field decides the opening record and whether the default
  // filters apply.
  const Value typed = typed_by_caller();
  const std::string start = typed.is_string() ? typed.str() : std::string();
  auto& wa = dbf::WorkAreas::of(rt());
  const int area = wa.current();
  // The X_OPBLOCK and X_WFILE privates last only for this call, popup included. X_OPBLOCK gives
  // false when OP_TRAN is not registered.
  xb::Runtime::PrivateScope scope(rt());
  make_private("X_OPBLOCK", native_block([](xb::Runtime&, std::span<Value> x) {
                 std::vector<Value> args(x.begin(), x.end());
                 return registered("OP_TRAN") ? call_named("OP_TRAN", args) : Value(false);
               }, "{|c| OP_TRAN(c)}"));
  AliasGuard open({"tran"}, "S");
  dbf::Table* t = table_of("tran");
  // When tran cannot be opened or selected, the caller's area is selected again and nothing is
  // listed.
  if (!open.ok() || !t || !select_alias("tran")) {
    (void)wa.select(area);
    return false;
  }
  // The record and order are saved so the caller's tran position can be restored after the list.
  const uint32_t before = t->recno();
  const int order = t->order();
  const bool started = !trim(start).empty();
  std::optional<AliasGuard> transport;  // Faza and EtSt, when the user file is there
  // The f5 table, which feeds Faza and EtSt, is opened only for the road-transport list and only
  // when catalogued. It stays open until return.
  if (style.from_today && catalogued("f5")) transport.emplace(AliasList{"f5"}, "S");
  open_on(t, a, style, start);
  // The named-firm filter is used only for the customs ("V") and expenses ("C") lists.
  xb::Array all = build(specs(started), trim(a.kind) == "V" || trim(a.kind) == "C").arr();
  if (style.payable_only) all.insert(all.begin(), list_code_column());
  const Value built = Value::array(std::move(all));
  std::optional<int> right;
  // The right edge is known only when a left edge is given: left plus the width of the counted
  // columns.
  if (a.left) right = *a.left + width_of(built);
  Window w = H_NEWFILEWINDOW("", a.top, a.left, a.bottom, right, Value(catalog_user_name(catalog_entry("tran"))),
                             Value("HELP"), built,
                             Value::array({Value("tran"), Value::num(style.column), Value::num(1), Value::num(style.order)}));
  // Lets the Alt V block find this window.
  make_private("X_WFILE", w.value());
  view_keys(w);
  Value r = H_POPUPWINDOW(w).deref();
  // A choice needs Enter and a record under the cursor.
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  (void)select_alias("tran");
  // NRTRAN is read from the current record, so the number must be typed before the caller's record
  // is restored.
  if (chosen && style.type_back) type_number(t, a.enter);
  (void)t->set_order(order);
  (void)t->go_to(before);
  (void)wa.select(area);
  return chosen;
}

}  // namespace

bool HLP_TRAN(const TranPickArgs& a) {
  // Any kind, or a payment, limits the list to payable receipts and adds the list-code column.
  const bool payable = !trim(a.kind).empty() || a.payment;
  return run_pick(a, [&](bool started) { return tran_specs(a, started); }, Style{.payable_only = payable});
}

bool HLP_TRANTVAP(const TranPickArgs& a) {
  // Opens in order 3 on column 1. By default it lists receipts with non-zero unpaid VAT and OpTva
  // preset to "Iz".
  return run_pick(a, [](bool started) {
    return std::vector<Spec>{{Col::kNrTran, "Nr.rec"},           {Col::kDataInt, " Data rec "},
                             {Col::kFurn, "Furnizor "},          {Col::kNrDoc, "Document furnizor"},
                             {Col::kDataDoc, "Data fur"},        {Col::kOpTva, "OpTva", "Iz"},
                             {Col::kTvaNeex, " TVA neexig.", "#0"}, {Col::kStare, "St.", started ? "" : "V"}};
  }, Style{});
}

// Enter is never typed after the number. Whether the number is typed at all follows `enter`, the
// script's lType.
bool HLP_TRANET(const TranPickArgs& a) {
  TranPickArgs without_enter = a;
  without_enter.enter = false;
  return run_pick(without_enter, [](bool) {
    return std::vector<Spec>{{Col::kTipDcm, " Tip "},         {Col::kNrTran, "Nr.rec"},
                             {Col::kDataInt, "   Data   "},   {Col::kFurn, "Furnizor "},
                             {Col::kEtMasa, "MasaB BRF", "", "", "999999.99"},
                             {Col::kEtVliv, "Valoare BRFR"},  {Col::kEtTip, "Tip"},
                             {Col::kFaza, "Faza"},            {Col::kEtSt, "EtSt"},
                             {Col::kStare, "RecSt", "", "", nullptr, state_help()}};
  }, Style{.order = 2, .column = 3, .from_today = true, .type_back = a.enter});
}

}  // namespace vd
