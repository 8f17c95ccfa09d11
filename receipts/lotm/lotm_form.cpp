// LOTM_GETS: the lot form "LOT DE INTRARE/STOC".  Its rows follow the
// lot's origin (the first letter of the receipt type's MACHETA); the
// price fields are linked through the build-up of lotm_price, so a value
// typed anywhere in the chain moves the ones after it.  Which fields may
// be typed depends on the operation, the receipt's state, the stock type
// and the type's MACHETA letters.
#include <algorithm>
#include <memory>
#include <optional>

#include "documents/family/doc_form.h"
#include "documents/accounts/account.h"
#include "documents/journals/month.h"
#include "framework/commands/gcmd.h"
#include "framework/data/recbuf.h"
#include "goods/stock/stock.h"
#include "platform/console/console.h"
#include "receipts/lotm/lotm_form.h"
#include "reference/dict/dict.h"
#include "reference/pattern/ref_checks.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::lotm {

using namespace ref::detail;

bool lot_exists(const std::string& key) {
  // A registered VF_LOTM takes the place of the table lookup entirely.
  if (registered("VF_LOTM")) {
    xb::Value r = call_named("VF_LOTM", {xb::Value(key)});
    return r.is_logical() && r.logical();
  }
  dbf::Table* tb = table_of("lotm");
  if (!tb) return false;
  const uint32_t at = tb->recno();
  const int order = tb->order();
  // Order 1 of lotm is searched with the whole key, for example NRTRAN + article padded to 15 +
  // location. A deleted match does not count. The caller's order and record are put back below.
  const bool found = tb->set_order(1).ok() && tb->seek(xb::Value(key), false).ok() && tb->found() && !tb->deleted();
  (void)tb->set_order(order);
  (void)tb->go_to(at);
  return found;
}

namespace {

constexpr const char* kAmount = "999999999.99";
// The columns of the price rows: the label at 2, the percentage at 34, its "%  =" at 41, the
// amount at 46 and the value shown beside it at 62.
constexpr int kLabel = 2;
constexpr int kPercentCol = 34;
constexpr int kAmountCol = 46;
constexpr int kValueCol = 62;

// What decides whether a field may be typed.
enum class Kind { kKey, kQuantity, kBuy, kSell, kPack, kNotes, kCentre };

// A check block gets the typed value first and a "changed" flag second. A missing or mistyped
// argument reads as "" or false.
std::string arg_text(std::span<xb::Value> a) { return !a.empty() && a[0].is_string() ? a[0].str() : std::string(); }
bool arg_changed(std::span<xb::Value> a) { return a.size() > 1 && a[1].is_logical() && a[1].logical(); }

// The general command run when the article changes; looked for once a run.
std::optional<bool>& hook_known() {
  // The cached answer lives for the whole run; reset_lotm_form_state clears it so that the next
  // form looks again.
  static std::optional<bool> exists;
  return exists;
}

bool article_hook_exists() {
  std::optional<bool>& exists = hook_known();
  if (!exists) {
    // A false answer is cached too, so a missing command is not searched for on every article
    // change.
    exists = false;
    for (const GcmdListItem& c : GCMD_LIST("RLOTM"))
      if (c.code == "RLOTM ") exists = true;
  }
  return *exists;
}


std::string name_in(const std::string& alias, const std::string& key) {
  dbf::Table* tb = table_of(alias);
  if (!tb || trim(key).empty()) return "";
  const uint32_t at = tb->recno();
  const int order = tb->order();
  std::string name;
  bool found = false;
  if (tb->set_order(1).ok() && tb->seek(xb::Value(key), false).ok() && tb->found() && !tb->deleted()) {
    found = true;
    name = text_of(tb, "DENUM");
  }
  (void)tb->set_order(order);
  (void)tb->go_to(at);
  // A record that is found but has a blank DENUM gives " ", so callers testing empty() still see
  // it as existing.
  return found ? (name.empty() ? " " : name) : "";
}

// The stock accounts of location and group: sets group, stock type and
// account; the refusal, "" when accepted.  Without the stock-account table
// open the type and account stay blank.
std::string account_check(const std::string& gest, const std::string& group) {
  set("GRUPA", xb::Value(pad(group, 6)));
  // GRUPA is set before this test, so the group is recorded even without cnts.
  if (!table_of("cnts")) return "";
  StockAccounts sa;
  const bool found = CNTS_GETCONT(gest, group, sa);
  const std::string account = found ? sa.accounts[0] : "";
  // A blank account is accepted only when TIP is "S". In that case TIPGEST and CONT are written
  // blank below.
  if (trim(account).empty() && text("TIP") != "S")
    return "Gest:" + pad(gest, 4) + " grupa:" + pad(group, 6) + " - Cont de stoc INEXISTENT !";
  set("TIPGEST", xb::Value(pad(found ? sa.type : "", 2)));
  set("CONT", xb::Value(pad(account, 11)));
  return "";
}

// Every item of the form shown again after a value moved the others.  The
// blocks only see the items while the form runs: they are part of them.
void show_again(const std::weak_ptr<xb::Array>& items) {
  // The weak pointer is held because the items own the blocks; when the form is gone, the lock
  // fails and nothing is redrawn.
  if (auto all = items.lock()) X_REFRESH(*all);
}

char lot_origin() { return origin_of(text("TIP")); }

// What the article and location checks need of the form.
struct Context {
  std::string op;
  xb::Date date;
};

struct Form {
  std::string op;
  PricesShown prices = PricesShown::kAll;
  bool from_register = false;
  Receipt receipt;
  bool validated = false;
  bool archived = false;
  std::string stock_type;
  std::shared_ptr<xb::Array> items = std::make_shared<xb::Array>();
  int row = 0;

  // The receipt type's MACHETA letters switch form rows and fields on or off.
  bool has(char letter) const { return receipt.layout.find(letter) != std::string::npos; }
  char origin() const { return lot_origin(); }

  // Outside adding (A) and editing (E), every field is locked. For example, editing a validated
  // receipt locks quantity and purchase prices, but leaves the selling price typable unless the
  // stock type is "MA".
  int status(Kind k) const {
    if (op != "A" && op != "E") return kLocked;
    const bool add = op == "A";
    switch (k) {
      case Kind::kKey: return add ? kNotValidated : kLocked;
      case Kind::kQuantity:
      case Kind::kBuy: return add ? kNotValidated : validated ? kLocked : kValidated;
      case Kind::kSell: return add || !validated || trim(stock_type) != "MA" ? kValidated : kLocked;
      case Kind::kPack: return has('u') ? kValidated : kLocked;
      case Kind::kNotes: return has('o') || (!add && from_register) ? kValidated : kLocked;
      case Kind::kCentre: return add || !archived ? kValidated : kLocked;
    }
    return kLocked;
  }


  void label(int r, int c, const std::string& s) {
    // A label is a constant block with no picture.
    items->push_back(xb::Value::array({xb::Value::num(r), xb::Value::num(c), constant_block(xb::Value(s)), xb::Value()}));
  }
  // A value of the buffer shown, not typed.
  void shown(int r, int c, const std::string& name, const std::string& picture = kAmount) {
    items->push_back(xb::Value::array(
        {xb::Value::num(r), xb::Value::num(c), variable_block("LOTM_" + name), xb::Value(picture)}));
  }
  void computed(int r, int c, std::function<xb::Value()> fn, const std::string& picture = "") {
    xb::Value block = native_block([fn](xb::Runtime&, std::span<xb::Value>) { return fn(); });
    items->push_back(xb::Value::array({xb::Value::num(r), xb::Value::num(c), block, xb::Value(picture)}));
  }
  void field(int r, int c, const std::string& name, const std::string& picture, Kind kind, xb::Value post = {},
             xb::Value f1 = {}) {
    // Each field's status is written into its cargo after GETNEW. The field is also published as a
    // private variable under its field name.
    xb::Value f = GETNEW(r, c, variable_block("LOTM_" + name), get_field_name(name), picture, {}, std::move(post), "",
                         std::move(f1));
    f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(status(kind));
    make_private(get_field_name(name), f);
    items->push_back(f);
  }

  // A price field: a change moves the chain on from it.
  xb::Value price(Typed typed) const {
    // The block always accepts the value. Only a changed value recomputes the chain from the typed
    // position, writes the prices back and redraws every item.
    std::weak_ptr<xb::Array> all = items;
    return native_block([all, typed](xb::Runtime&, std::span<xb::Value> a) {
      if (!arg_changed(a)) return xb::Value(true);
      Prices p = buffer_prices();
      recompute(p, typed);
      set_buffer_prices(p);
      show_again(all);
      return xb::Value(true);
    });
  }

  // A refusal rule as a check.
  xb::Value check(std::function<std::string(const std::string&, bool)> rule) const {
    std::weak_ptr<xb::Array> all = items;
    return native_block([rule, all](xb::Runtime&, std::span<xb::Value> a) {
      const std::string refusal = rule(arg_text(a), arg_changed(a));
      if (refusal.empty()) show_again(all);
      // With a refusal, the answer is whatever H_VALID(false, refusal) returns; the items are
      // redrawn only when there is no refusal.
      return xb::Value(refusal.empty() || H_VALID(false, refusal));
    });
  }

  void percent_row(const std::string& prompt, const char* pct, Typed typed_pct, const char* amount, Typed typed_amount,
                   const std::string& picture, Kind kind) {
    label(row, kLabel, prompt);
    field(row, kPercentCol, pct, picture, kind, price(typed_pct));
    label(row, kPercentCol + 7, "%  =");
    field(row, kAmountCol, amount, kAmount, kind, price(typed_amount));
    ++row;
  }
  void amount_row(const std::string& prompt, const char* name, Typed typed, Kind kind, const char* value = nullptr) {
    label(row, kLabel, prompt);
    field(row, kAmountCol, name, kAmount, kind, price(typed));
    if (value) shown(row, kValueCol, value);
    ++row;
  }
  // It does not advance row: each caller follows it with sale_rows, whose first step moves below
  // it.
  void shown_row(const std::string& prompt, const char* name) {
    label(row, kLabel, prompt);
    shown(row, kAmountCol, name);
  }

  void heading();
  void article_row();
  void location_row();
  void quantity_row();
  void import_rows();
  void domestic_rows();
  void production_rows(bool excise);
  void sale_rows(const std::string& markup, const std::string& delivery);
  void closing_rows();
  void price_closing_rows();
};

// The checks run in order: existence, a duplicate lot when adding with a known location, then the
// stock account (or just the group when there is no location). Only a changed value goes on to
// reload the article's values into the buffer.
std::string article_rule(const Context& f, const std::string& v, bool changed) {
  const Article a = article_of(v);
  if (!a.found) return "Articol INEXISTENT !";
  const std::string gest = text("GEST");
  // The key is the same as lot_exists expects, for example NRTRAN, article padded to 15, then
  // location.
  if (f.op == "A" && !trim(gest).empty() && lot_exists(text("NRTRAN") + pad(v, 15) + gest)) return "Lot EXISTENT !";
  if (!trim(gest).empty()) {
    if (std::string no = account_check(gest, a.group); !no.empty()) return no;
  } else {
    set("GRUPA", xb::Value(pad(a.group, 6)));
  }
  if (!changed) return "";
  set("UM", xb::Value(pad(a.unit, 3)));
  set_amount("ACC", a.excise);
  set_amount("PNOM", a.pvin);
  set_amount("PNOMA", a.pvina);
  set_amount("TVA", lot_vat_rate(a, text("TIPGEST"), f.date));
  Prices p = buffer_prices();
  // An imported lot takes the duty % and excise % from the article and recomputes from the duty %.
  // Own production recomputes from the delivery price; every other origin recomputes from the VAT
  // rate.
  if (lot_origin() == 'I') {
    p.vama_pct = a.duty;
    p.accr_pct = a.excise;
    recompute(p, Typed::kDutyPct);
  } else {
    // Own production's excise in price follows the article's excise %.
    recompute(p, lot_origin() == 'P' ? Typed::kDelivery : Typed::kVatRate);
  }
  set_buffer_prices(p);
  // The general command RLOTM runs only after the buffer holds the new article's values; its
  // result is ignored.
  if (article_hook_exists()) {
    std::string result;
    (void)GCMD_EXEC("RLOTM ", "", result);
  }
  return "";
}

std::string location_rule(const Context& f, const std::string& v) {
  if (name_in("gest", v).empty()) return "Gestiune INEXISTENTA !";
  const std::string code = text("CODMAT");
  const Article a = article_of(code);
  // An article that cannot be found does not block the location; the article field refuses it on
  // its own.
  if (!a.found) return "";
  if (f.op == "A" && lot_exists(text("NRTRAN") + pad(code, 15) + pad(v, 4))) return "Lot EXISTENT !";
  if (std::string no = account_check(v, a.group); !no.empty()) return no;
  // The stock type known only now may change the VAT rate.
  const double rate = lot_vat_rate(a, text("TIPGEST"), f.date);
  if (rate != number("TVA")) {
    set_amount("TVA", rate);
    Prices p = buffer_prices();
    recompute(p, Typed::kVatRate);
    set_buffer_prices(p);
  }
  return "";
}

// The location is typed (after the article) only when the receipt has
// none and a lot is added; it stands on the heading row either way.
void Form::heading() {
  label(row, kLabel, "Gestiunea:");
  // When the receipt has a location, or the lot is not being added, GEST is shown here but locked.
  // Otherwise location_row adds the typable field at the same spot.
  if (!trim(receipt.gest).empty() || op != "A") {
    field(row, 13, "GEST", "@!", Kind::kKey);
    (*items).back().arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(kLocked);
  }
  // The location's name is worked out again on each redraw, so it follows a newly typed location.
  computed(row, 18, [] { return xb::Value(pad(trim(name_in("gest", text("GEST"))), 22)); });
  label(row, 42, "Nr.recep:");
  shown(row, 52, "NRTRAN", "");
  label(row, 59, "din");
  shown(row, 63, "DATAINT", "");
  ++row;
}

void Form::article_row() {
  label(row, kLabel, "Cod articol:");
  const Context ctx{op, receipt.date};
  field(row, 15, "CODMAT", "@!", Kind::kKey,
        check([ctx](const std::string& v, bool changed) { return article_rule(ctx, v, changed); }),
        ref::checks::picker("HLP_NOMM", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false)}));
  computed(row, 32, [] {
    const Article a = article_of(text("CODMAT"));
    return xb::Value(pad(a.found ? trim(a.name) : "", 40));
  });
  ++row;
  // Lots of origin 'S' have no packing row.
  if (origin() == 'S') return;
  label(row, kLabel, "Ambalat in:");
  field(row, 15, "UMAMB", "@!", Kind::kPack, check([](const std::string& v, bool) {
          // A blank packing unit is accepted; any other value must name an existing unit.
          return trim(v).empty() || !name_in("um", v).empty() ? "" : "Unitate de masura INEXISTENTA !";
        }),
        ref::checks::picker("HLP_UM", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false)}));
  label(row, 20, "=");
  field(row, 22, "FCTCV", "999999.999", Kind::kPack);
  shown(row, 34, "UM", "");
  ++row;
}

void Form::location_row() {
  if (!trim(receipt.gest).empty() || op != "A") return;
  const Context ctx{op, receipt.date};
  // Row 0 is the heading row. Adding the field after the article row makes the article come first
  // when the form is read.
  field(0, 13, "GEST", "@!", Kind::kKey, check([ctx](const std::string& v, bool) { return location_rule(ctx, v); }),
        ref::checks::picker("HLP_GEST", {xb::Value::num(5), xb::Value::num(10), xb::Value::num(20), xb::Value(false)}));
}

void Form::quantity_row() {
  label(row, kLabel, "UM:");
  shown(row, 6, "UM", "");
  label(row, 12, "Intrat:");
  field(row, 20, "STOCI", "99999999.999", Kind::kQuantity, price(Typed::kQuantity));
  // Issues and final stock mean nothing for a lot that is still being added, so they are shown
  // only for other operations.
  if (op != "A") {
    label(row, 34, "Iesit:");
    shown(row, 41, "IESIRI", "99999999.999");
    label(row, 55, "Stoc:");
    shown(row, 61, "STOCF", "99999999.999");
  }
  ++row;
}

std::string currency_picture() {
  dbf::Table* tb = table_of("lotm");
  const int i = tb ? tb->field_index("PACHDOL") : -1;
  // Without lotm or its PACHDOL field, the picture falls back to 10 whole and 4 decimal places.
  if (i < 0) return "9999999999.9999";
  const dbf::Field& f = tb->fields()[static_cast<size_t>(i)];
  return BLD_PICT(f.len, f.dec);
}

void Form::import_rows() {
  const std::string pic = currency_picture();
  label(row, kLabel, "Pret la receptie:");
  field(row, 20, "PACHDOL", pic, Kind::kBuy, price(Typed::kCurrencyPrice));
  // The row is laid out from the picture's width. With the 15-character fallback, after is 35: "x"
  // goes at 36, the rate at 38, "=" at 48 and PACH at max(46, 50) = 50.
  const int after = 20 + static_cast<int>(pic.size());
  label(row, after + 1, "x");
  shown(row, after + 3, "FCVLEI", "99.999999");
  label(row, after + 13, "=");
  field(row, std::max(kAmountCol, after + 15), "PACH", kAmount, Kind::kBuy, price(Typed::kLeiPrice));
  ++row;
  label(row, kLabel, "Valoare:");
  // The currency value is the currency price times the quantity entered, rounded to 2 decimals.
  computed(row, 20, [] { return xb::Value::num(round2(number("PACHDOL") * number("STOCI")), 2); }, pic);
  shown(row, kAmountCol, "VACH");
  ++row;
  percent_row("VAMA: Pret in vama:", "INVAMA", Typed::kCustomsPct, "PINVAMA", Typed::kCustoms, "999.99", Kind::kBuy);
  percent_row("      Taxe vamale:", "VAMA", Typed::kDutyPct, "PVAMA", Typed::kDuty, "999.99", Kind::kBuy);
  percent_row("      Accize:", "ACCR", Typed::kExcisePct, "PACCR", Typed::kExcise, "999.99", Kind::kBuy);
  percent_row("      TVA nededuct:", "TAXE", Typed::kNonDeductiblePct, "PTAXE", Typed::kNonDeductible, "999.99",
              Kind::kBuy);
  if (has('H')) amount_row("Cheltuieli", "PCHELT", Typed::kExpenses, Kind::kBuy, "VCHELT");
  shown_row("Pret de inregistrare", "PINI");
  sale_rows("Adaos comercial:", "Pret de livrare (=importator)");
}

void Form::domestic_rows() {
  label(row, kAmountCol - 5, "Pret la receptie:");
  label(row, kValueCol + 4, "Valoare:");
  ++row;
  amount_row("Pret cumparare", "PACH", Typed::kLeiPrice, Kind::kBuy, "VACH");
  if (has('H')) {
    percent_row("Cheltuieli", "ADCACH", Typed::kExpensesPct, "PCHELT", Typed::kExpenses, "999", Kind::kBuy);
    // percent_row has already moved to the next row, so the expenses value goes back onto the row
    // it belongs to.
    shown(row - 1, kValueCol, "VCHELT");
  }
  shown_row("Pret de inregistrare", "PINI");
  sale_rows("Adaos comercial:", "Pret de livrare");
}

void Form::production_rows(bool excise) {
  // With excise the heading names full cost; without it (origin 'S') the label is empty but still
  // takes a row.
  label(row, kLabel, excise ? "Cost complet / Pret complet prestabilit:" : "");
  label(row, kValueCol + 4, "Valoare:");
  ++row;
  if (excise) {
    amount_row("Cost/pret de productie", "PACH", Typed::kLeiPrice, Kind::kBuy, "VACH");
    amount_row("Cost/pret de desfacere", "PCHELT", Typed::kExpenses, Kind::kBuy);
  } else {
    amount_row("Cost / Pret prestabilit", "PACH", Typed::kLeiPrice, Kind::kBuy, "VACH");
  }
  shown_row("Pret de inregistrare", "PINR");
  if (excise) {
    sale_rows("Marja producator:", "Pret de livrare (=producator)");
    label(row, kLabel, "Din care accize:");
    shown(row, kPercentCol, "ACC", "999");
    label(row, kPercentCol + 7, "%  =");
    shown(row, kAmountCol, "PACC");
    ++row;
  } else {
    sale_rows("Marja executant:", "Pret livrare (=tarif executant)");
  }
}

void Form::sale_rows(const std::string& markup, const std::string& delivery) {
  ++row;  // below the recording price
  label(row, kLabel, "Pret nomenclator:");
  shown(row, kAmountCol, "PNOM");
  ++row;
  percent_row(markup, "ADCVIN", Typed::kMarkupPct, "PADVIN", Typed::kMarkup, "999", Kind::kSell);
  amount_row(delivery, "PLIV", Typed::kDelivery, Kind::kSell);
}

void Form::price_closing_rows() {
  label(row, kLabel, "T.V.A.:");
  shown(row, kPercentCol, "TVA", "999");
  label(row, kPercentCol + 7, "%  =");
  shown(row, kAmountCol, "VTVA");
  ++row;
  label(row, kLabel, "Pret de vinzare");
  // A "!" in VERR flags the selling price with "!!!"; otherwise the spot is blanked.
  computed(row, 18, [] { return xb::Value(text("VERR") == "!" ? "!!!" : "   "); });
  label(row, kAmountCol - 2, "=");
  field(row, kAmountCol, "PVIN", kAmount, Kind::kSell, price(Typed::kSale));
  shown(row, kValueCol, "PNOMA");
  ++row;
  label(row, kLabel, "Cistig realizat/lot");
  shown(row, kAmountCol, "CIST");
  ++row;
}

void Form::closing_rows() {
  // The VAT, selling-price and gain rows appear only when all prices are shown.
  if (prices == PricesShown::kAll) price_closing_rows();
  label(row, kLabel, "Data expirare:");
  field(row, 17, "DATAEXP", "", Kind::kNotes);
  label(row, 30, "Observatii:");
  field(row, 42, "OBS", "", Kind::kNotes);
  ++row;
  dbf::Table* tb = table_of("lotm");
  // The cost-centre row needs the '2' letter, an open lotm and a CENTLOT field in it.
  if (!has('2') || !tb || tb->field_index("CENTLOT") < 0) return;
  const std::string rubric = GET_CENTRU(xb::Value("CENTRU_LR"));
  label(row, kLabel, "Centru lot:");
  field(row, 14, "CENTLOT", "@!", Kind::kCentre, check([rubric](const std::string& v, bool) {
          if (trim(v).empty()) return std::string();
          std::string key = trim(v);
          // The typed code is padded to the rubric's width, when that width is known, before it is
          // looked up.
          if (auto info = dict_rubric(rubric); info && info->width > 0) key = pad(key, static_cast<size_t>(info->width));
          if (!VF_DICT(rubric + key)) return std::string("Termen INEXISTENT !");
          (void)CENT_HLPKEY(xb::Value(rubric), xb::Value(v), xb::Value("s"));
          return std::string();
        }),
        ref::checks::dictionary(rubric));
  computed(row, 27, [rubric] {
    std::string name;
    const std::string v = trim(text("CENTLOT"));
    if (v.empty() || !VF_DICT(rubric + v, &name)) return xb::Value(pad("", 40));
    return xb::Value(pad("--> " + trim(name), 40));
  });
  ++row;
}

Window build(Form& f) {
  f.heading();
  f.article_row();
  f.location_row();
  f.quantity_row();
  // kDelivery shows only the delivery price, and kNone shows no price rows at all. kAll picks the
  // rows by the lot's origin: 'I' import, 'P' production with excise, 'S' without excise, and
  // domestic for anything else.
  if (f.prices == PricesShown::kDelivery) {
    f.amount_row("Pret de livrare", "PLIV", Typed::kDelivery, Kind::kSell);
  } else if (f.prices == PricesShown::kAll) {
    switch (f.origin()) {
      case 'I': f.import_rows(); break;
      case 'P': f.production_rows(true); break;
      case 'S': f.production_rows(false); break;
      default: f.domestic_rows(); break;
    }
  }
  f.closing_rows();
  ref::RefTable t = lotm_ref();
  t.form_rows = f.row + 2;
  if (f.has('p')) {
    if (ref::has_supplementary(t) && ref::supl_rows(t) == 0)
      H_MESWAR("Mariti fereastra, campurile suplimentare nu pot fi afisate!");
    // For any operation other than adding or editing, the supplementary fields are built for
    // viewing ("V").
    ref::supl_items(t, f.op == "A" || f.op == "E" ? f.op : "V", *f.items);
  }
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  const int supl = f.has('p') ? ref::supl_rows(t) : 0;
  // The height is the rows used, plus 4, plus the supplementary rows, kept under the screen
  // height. The width is at most 80 columns, and the window is centred. For example, on a 25-row
  // screen with row 18 and no supplementary rows, h is 22 and top is 1.
  const int h = std::min(f.row + 4 + supl, rows - 1), w = std::min(80, cols);
  const int top = std::max(0, (rows - h) / 2), left = std::max(0, (cols - w) / 2);
  return H_NEWGETWINDOW("", top, left, top + h - 1, left + w - 1,
                        xb::Value(form_operation_word(f.op) + "LOT DE INTRARE/STOC"), {}, xb::Value::array(*f.items));
}

bool run(Form& f, const Window& form) {
  H_BEGWINDOW(form);
  bool ok = false;
  // Only adding and editing read the fields; D asks for delete confirmation, and any other
  // operation just shows the form until X_INKEY returns, giving false.
  if (f.op == "A" || f.op == "E") {
    xb::Value r = H_READ(form).deref();
    ok = r.is_logical() && r.logical();
  } else if (f.op == "D") {
    ok = docform::confirm_delete();
  } else {
    (void)X_INKEY(0.0);
  }
  H_ENDWINDOW(form);
  return ok;
}

bool switch_on(std::vector<xb::Value> args) {
  // Without a registered X_FSIMPL, the switch counts as off.
  if (!registered("X_FSIMPL")) return false;
  const xb::Value on = call_named("X_FSIMPL", std::move(args));
  return on.is_logical() && on.logical();
}

}  // namespace

PricesShown prices_shown() {
  // With the switch off, every price is shown. When it is on, asking with "S" decides between no
  // prices and the delivery price alone.
  if (!switch_on({})) return PricesShown::kAll;
  return switch_on({xb::Value("S")}) ? PricesShown::kNone : PricesShown::kDelivery;
}

std::vector<docsave::CheckedRef> lot_references() {
  return {
      {"CODMAT", {"CODMAT"}, "nomm", [] { return trim(text("CODMAT")).empty() || article_of(text("CODMAT")).found; },
       "Articol INEXISTENT !"},
      {"GEST", {"GEST"}, "gest", [] { return trim(text("GEST")).empty() || !name_in("gest", text("GEST")).empty(); },
       "Gestiune INEXISTENTA !"},
  };
}

}  // namespace vd::lotm

namespace vd {

using namespace lotm;

void reset_lotm_form_state() { hook_known().reset(); }

bool LOTM_GETS(const std::string& op_arg, bool from_register) {
  Form f;
  // The operation comes from the argument, then from X_OPER, and falls back to viewing ("V").
  f.op = op_arg.empty() ? var_text("X_OPER") : op_arg;
  if (f.op.empty()) f.op = "V";
  f.from_register = from_register;
  f.receipt = receipt_of(text("NRTRAN"), from_register);
  // A receipt counts as validated when its state starts with "V". A receipt with no date is never
  // treated as archived.
  f.validated = f.receipt.state.rfind("V", 0) == 0;
  f.archived = !f.receipt.date.empty() && LPERARHIVA(f.receipt.date);
  f.stock_type = text("TIPGEST");
  f.prices = prices_shown();
  Window form = build(f);
  // This is called before run, so that reading can resume on a remembered field.
  docform::resume_on_field(form);
  return run(f, form);
}

}  // namespace vd
