// The dialogs of issue documents: where a document is printed, and how a
// sale was paid (cash, card, meal tickets, change given back).
#include <algorithm>
#include <cmath>

#include "framework/commands/htools_texts.h"
#include "goods/stock/dialog.h"
#include "goods/stock/stock.h"
#include "goods/stock/stock_internal.h"
#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "ui/input/keys.h"
#include "ui/browse/list.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using stock::rt;
using stock::Cell;
using xb::Value;

constexpr const char* kAmountPicture = "999999999.99";

std::string var_text(const char* name) {
  const Value* v = rt().var(name);
  return v && v->deref().is_string() ? stock::trim(v->deref().str()) : "";
}

Value destination_list(const Cell& dest) {
  return native_block([dest](xb::Runtime&, std::span<Value>) {
    const std::vector<std::string> values = {"IMPRIMANTA", "ECRAN"};
    const std::string now = dest->is_string() ? stock::trim(dest->str()) : "";
    // The list opens on the current choice: ECRAN as item 2, anything else as item 1.
    const int start = now == "ECRAN" ? 2 : 1;
    const int chosen = pick_list({}, {}, {}, "", {}, {{"Destinatie", values}}, start);
    // The choice is padded to 10 to match the 10-blank field. A list closed without a choice keeps
    // the old value.
    if (chosen > 0) *dest = Value(H_PADR(values[static_cast<size_t>(chosen) - 1], 10));
    return Value(true);
  }, "{|| HLP_DESTINATIE()}");
}

double round2(double v) { return std::round(v * 100) / 100; }
// Negative amounts from scripts become 0.
double amount(const Value& v) { return v.is_number() ? std::max(0.0, round2(v.n())) : 0; }

}  // namespace

std::string DOC_PRINTW() {
  // A PRT_DEST of "p" or "P" prints without asking.
  if (stock::upper(var_text("PRT_DEST")) == "P") return "IMPRIMANTA";
  Cell dest = stock::cell(Value(std::string(10, ' ')));
  auto dest_ok = [dest] {
    const std::string d = dest->is_string() ? stock::trim(dest->str()) : "";
    return H_VALID(d == "IMPRIMANTA" || d == "ECRAN", "Destinatie eronata !");
  };
  const std::string title = " Listare Factura/iesire: " + var_text("FAC_TIP") + " " + var_text("FAC_NRFAC") + " ";
  Value items = Value::array({stock::say(2, 3, "Destinatie: "),
                              GETNEW(2, 15, stock::bind(dest), "GETN_DEST", "@!", {}, stock::check(dest_ok), "",
                                     destination_list(dest))});
  // An F1 keystroke is queued before the form opens, so it is the first key the form reads.
  H_KEYBOARD(Value::num(con::K_F1));
  // Cancelling gives an empty destination.
  if (!stock::run_form(H_WTOP(7), H_WLEFT(40), 7, 40, Value(title), items)) return "";
  return stock::trim(dest->str());
}

namespace {

// The cells are shared with the form's fields, so these members read the amounts as they are being
// edited. unpaid is the total less cash, card and tickets, and change is whatever is overpaid: a
// total of 100 with cash of 120 gives unpaid -20 and change 20.
struct Amounts {
  Cell total, cash, card, ticket, change;
  double value(const Cell& c) const { return c->is_number() ? round2(c->n()) : 0; }
  double unpaid() const { return round2(value(total) - value(cash) - value(card) - value(ticket)); }
  void recompute_change() const { *change = Value::num(std::max(0.0, -unpaid()), 2); }
  // The 0.001 of slack absorbs float error in the cent sums.
  bool cards_within_total() const { return value(card) + value(ticket) <= value(total) + 0.001; }
};

// Card + tickets may not pass the total, but moving between the two fields
// (Enter or Down from card, Up from tickets) does not judge it yet.
Value cards_check(const Amounts& a, int free_key, int free_key2) {
  return native_block([a, free_key, free_key2](xb::Runtime&, std::span<Value>) {
    // Change is refreshed before the checks, so it follows each edit even when the move is
    // refused.
    a.recompute_change();
    if (!H_VALRANGE(Value::num(0), Value::num(999999999.99))) return Value(false);
    const int k = con::console().lastkey();
    if (k == free_key || k == free_key2) return Value(true);
    return Value(H_VALID(a.cards_within_total(), "Suma card + tichet > total de plata!"));
  });
}

Value amount_field(int row, const Cell& c, const char* name, const Value& post) {
  return GETNEW(row, 10, stock::bind(c), name, kAmountPicture, {}, post);
}

Value payment_items(const Amounts& a, int width) {
  const std::string line(static_cast<size_t>(width - 2), static_cast<char>(con::cp852::kHLine));
  Value change_refresh = Value::array({variable_block("GETN_REST")});
  Value cash = amount_field(3, a.cash, "GETN_NUMERAR", native_block([a](xb::Runtime&, std::span<Value>) {
    a.recompute_change();
    return Value(H_VALRANGE(Value::num(0), Value::num(999999999.99)));
  }));
  Value card = amount_field(4, a.card, "GETN_CARD", cards_check(a, con::K_ENTER, con::K_DOWN));
  Value ticket = amount_field(5, a.ticket, "GETN_TICHET", cards_check(a, con::K_UP, con::K_UP));
  // Any edit of cash, card or tickets refreshes the change field GETN_REST.
  for (Value* f : {&cash, &card, &ticket}) f->arr()[G_CARGO - 1].arr()[GC_DEPENDENTS - 1] = change_refresh;
  // Card and tickets are entered only when, as given, they pass the total.
  if (a.cards_within_total())
    for (Value* f : {&card, &ticket}) f->arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = Value::num(kValidated);
  return Value::array({stock::say(1, 1, "Total  : "), stock::say_cell(1, 10, a.total, kAmountPicture),
                       stock::say(2, 0, line), stock::say(3, 1, "Numerar:"), cash, stock::say(4, 1, "Card   :"), card,
                       stock::say(5, 1, "Tichet :"), ticket, stock::say(6, 0, line), stock::say(7, 1, "Rest   :"),
                       stock::say_cell(7, 10, a.change, kAmountPicture)});
}

}  // namespace

bool DOC_TIPINC(const std::string& title_arg, double total_arg, Payment& p) {
  const double total = round2(total_arg);
  // A total that rounds to 0, is negative or is NaN is refused, and p is left unchanged.
  if (!(total > 0)) return false;
  const std::string title = title_arg.empty() ? "Tipuri de incasare" : title_arg;
  p.card = std::max(0.0, round2(p.card));
  p.ticket = std::max(0.0, round2(p.ticket));
  // Cash that is not given is the remainder after card and tickets: a total of 100 with card 30
  // and tickets 20 fills cash with 50.
  p.cash = p.cash > 0 ? round2(p.cash) : std::max(0.0, round2(total - p.card - p.ticket));
  Amounts a{stock::cell(Value::num(total, 2)), stock::cell(Value::num(p.cash, 2)), stock::cell(Value::num(p.card, 2)),
            stock::cell(Value::num(p.ticket, 2)), stock::cell(Value::num(0, 2))};
  a.recompute_change();
  // The width is the title plus 4, kept between 25 and 78.
  const int width = static_cast<int>(std::clamp<size_t>(title.size() + 4, 25, 78));
  xb::Runtime::PrivateScope scope(rt());
  // The form is rebuilt on each pass from the same cells, so amounts entered before a refusal come
  // back.
  for (;;) {
    // The change is a field no one enters, so it can be refreshed.
    Value change_shown = GETNEW(7, 10, stock::bind(a.change), "GETN_REST", kAmountPicture);
    change_shown.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = Value::num(kLocked);
    // The field is made private so the dependents blocks, which find GETN_REST by name, reach this
    // field.
    rt().make_private("GETN_REST", change_shown);
    Value items = payment_items(a, width);
    // The last item, the change that payment_items shows, is swapped for this locked field.
    items.arr().back() = change_shown;
    if (!stock::run_form(H_WTOP(13), H_WLEFT(width), 13, width, Value(title), items)) {
      p = Payment{};
      return false;
    }
    // The card and ticket sum is checked again after the form closes, because cards_check lets
    // certain keys pass without judging it.
    if (!a.cards_within_total()) { H_MESERR("Suma card + tichet > total de plata!"); continue; }
    if (a.unpaid() > 0) { H_MESERR("Nu a fost incasata toata suma !"); continue; }
    p = Payment{a.value(a.cash), a.value(a.card), a.value(a.ticket), std::max(0.0, -a.unpaid())};
    return true;
  }
}

namespace {

Value s_doc_printw(xb::Args&) { return Value(DOC_PRINTW()); }

Value s_doc_tipinc(xb::Args& a) {
  // Arguments 3 to 5 preset cash, card and tickets, and change always starts at 0.
  Payment p{amount(a[3]), amount(a[4]), amount(a[5]), 0};
  const bool ok = DOC_TIPINC(stock::text_of(a[1]), a[2].is_number() ? a[2].n() : 0, p);
  // References are written on success and also on a cancel with a positive total, which hands back
  // the cleared amounts. A total of 0.004 rounds to 0, so DOC_TIPINC refuses it, yet the preset
  // amounts are still written back.
  if (ok || (a[2].is_number() && a[2].n() > 0)) {
    a.set_ref(3, Value::num(p.cash, 2));
    a.set_ref(4, Value::num(p.card, 2));
    a.set_ref(5, Value::num(p.ticket, 2));
    a.set_ref(6, Value::num(p.change, 2));
  }
  return Value(ok);
}

const xb::FunctionEntry kIssueDialogFunctions[] = {{"DOC_PRINTW", s_doc_printw}, {"DOC_TIPINC", s_doc_tipinc}};

}  // namespace

XB_REGISTRATION void register_issue_dialog_functions(xb::Registry& r) { r.add(kIssueDialogFunctions); }

}  // namespace vd
