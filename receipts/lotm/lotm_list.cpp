// The lot listings of the registers: the lots grouped by the register's
// order, the price catalogue, the stocks and the two stock valuations.
// Each walks the lots the register shows, through the print engine.
#include <map>
#include <memory>

#include "framework/session/access.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/xbase/format.h"
#include "receipts/lotm/lotm.h"
#include "receipts/lotm/lotm_transf.h"
#include "receipts/lotm/lotm_transf_internal.h"
#include "reference/pattern/ref_tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/window/window.h"

namespace vd {

namespace {

using namespace ref::detail;
using namespace lotm_transf;
using xb::Value;
using xb::text::padr;
using xb::text::rtrim;

// Each run of this many lots is a unit for fives_group: its key changes every kEvery lots, and its
// light line prints only when a group held exactly kEvery records.
constexpr int kEvery = 5;
// Picture of the 13-wide amount columns; quantities get three decimals instead of two.
constexpr const char* kAmount = "9999999999.99";
constexpr const char* kQuantity = "999999999.999";

using ValueFn = std::function<Value()>;

// May be null when the lots table is not open; lotm_list returns false before any listing in that
// case.
dbf::Table* lots() { return table_of("lotm"); }
double num(const char* field) { return number_of(lots(), field); }
std::string text(const char* field) { return text_of(lots(), field); }
double stock() { return xb::round_decimal(num("STOCI") - num("IESIRI"), 3); }

std::string article_text(const char* field, size_t width) {
  std::optional<Value> v = article_field(text("CODMAT"), field);
  return padr(v && v->is_string() ? v->str() : (std::string(field) == "DENUM" ? "???" : ""), width);
}

// VAT % of the lot: sale over delivery, as a whole percent.
double vat_percent() {
  // A zero delivery price gives 0 instead of dividing. For example PVIN 119 over PLIV 100 gives
  // (1.19 - 1) * 100 = 19.
  const double pliv = num("PLIV");
  return pliv == 0 ? 0 : xb::round_decimal((num("PVIN") / pliv - 1) * 100, 0);
}

double markup_percent() {
  // The markup of the delivery price over PINI, to two decimals: PINI 80 and PLIV 100 give 20 *
  // 100 / 80 = 25.00. A zero PINI gives 0.
  const double pini = num("PINI");
  return pini == 0 ? 0 : xb::round_decimal((num("PLIV") - pini) * 100 / pini, 2);
}

// A run of width copies of the one character the listings draw their heading rules with.
std::string rule(size_t width) { return std::string(width, '\xC4'); }

// A column: two heading lines between rules, a blank before the value.
Value column(const std::string& first, const std::string& second, size_t width, ValueFn value,
             const std::string& picture = "") {
  // One wider than the value, because every heading line and every text value starts with a blank.
  const size_t w = width + 1;
  Value head = Value::array({Value(rule(w)), Value(" " + padr(first, width)), Value(" " + padr(second, width)),
                             Value(rule(w))});
  // An empty picture marks a text column; a numeric column hands its number to the print engine
  // under the "@Z " picture function instead.
  const bool text_value = picture.empty();
  Value block = native_block([value, text_value, width](xb::Runtime&, std::span<Value>) {
    Value v = value();
    // A text column whose value is not a string prints as blanks of the column's width.
    return text_value ? Value(" " + padr(v.is_string() ? v.str() : std::string(), width)) : v;
  });
  return H_NEWPCOLUMN(head, block, picture.empty() ? "" : "@Z " + picture);
}

// Amounts and quantities share the width 13 and differ only in their picture.
Value amount(const std::string& first, const std::string& second, ValueFn fn) {
  return column(first, second, 13, fn, kAmount);
}
Value quantity(const std::string& first, const std::string& second, ValueFn fn) {
  return column(first, second, 13, fn, kQuantity);
}
// The field is read when the block runs, so it is the lot the print engine is on, not the lot
// current when the column was built.
Value field_amount(const std::string& first, const std::string& second, const char* field) {
  return amount(first, second, [field] { return Value::num(num(field), 2); });
}

Value gest_column() { return column("Gest", "", 4, [] { return Value(text("GEST")); }); }
Value code_column() { return column("Cod articol", "", 15, [] { return Value(text("CODMAT")); }); }
Value name_column() { return column("Denumire articol", "", 30, [] { return Value(article_text("DENUM", 30)); }); }
Value unit_column() { return column("UM", "", 3, [] { return Value(article_text("UM", 3)); }); }
Value stock_column() { return quantity("Stoc", "", [] { return Value::num(stock(), 3); }); }
Value expiry_column() {
  return column("Data exp", "", 8, [] {
    // A value that is not a date, or an empty date, prints blank. Otherwise it prints as two-digit
    // day/month/year, with the year taken modulo 100.
    Value d = field_of(lots(), "DATAEXP");
    if (!d.is_date() || d.date().empty()) return Value(std::string());
    int y = 0, m = 0, day = 0;
    d.date().to_ymd(y, m, day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", day, m, y % 100);
    return Value(std::string(buf));
  });
}

// Sums of the lots listed, each lot counted once however often its
// values are read.
struct Tally {
  // The record numbers already counted. emplace fails for a record seen before, so add returns
  // without summing it again. Values past the size of sums are ignored.
  std::map<uint32_t, bool> seen;
  std::vector<double> sums;
  explicit Tally(size_t n) : sums(n, 0) {}
  void add(const std::vector<double>& values) {
    if (!seen.emplace(lots()->recno(), true).second) return;
    for (size_t i = 0; i < values.size() && i < sums.size(); ++i) sums[i] += values[i];
  }
};

// The key is constant, so this is one group over the whole listing; its label shows the count of
// records as a five-wide whole number.
Value count_group() {
  Value label = native_block([](xb::Runtime&, std::span<Value>) {
    return Value(" TOTAL:" + xb::str_number(static_cast<double>(report_records()), 5, 0));
  });
  return H_NEWGROUP(Value(), label, constant_block(Value(true)));
}

// A light line after every run of five lots (the count closes the last).
Value fives_group(size_t width) {
  // Shared so that every copy of the block uses one map. A record gets its sequence number the
  // first time it is seen, and the key is that number / kEvery. Lots 0-4 have key 0 and lots 5-9
  // key 1, so the key changes after every fifth lot.
  auto seen = std::make_shared<std::map<uint32_t, long>>();
  Value key = native_block([seen](xb::Runtime&, std::span<Value>) {
    const uint32_t r = lots() ? lots()->recno() : 0;
    auto it = seen->find(r);
    if (it == seen->end()) it = seen->emplace(r, static_cast<long>(seen->size())).first;
    return Value::num(static_cast<double>(it->second / kEvery));
  });
  std::string line;
  while (line.size() + 2 <= width) line += std::string(" ") + '\xC4';
  Value label = native_block([line](xb::Runtime&, std::span<Value>) {
    // A shorter last run prints no line, so only the count group closes it.
    return report_records() == kEvery ? Value(line) : Value();
  });
  return H_NEWGROUP(Value(), label, key);
}

size_t columns_width(const xb::Array& cols) {
  size_t w = 0;
  // PC_WIDTH is used as a 1-based slot number, hence the - 1.
  for (const Value& c : cols) w += static_cast<size_t>(c.deref().arr()[PC_WIDTH - 1].deref().n());
  return w;
}

Window current_browse() {
  // A missing X_WFILE gives an empty Window, so the listing then walks the table itself.
  const Value* v = rt().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

int browse_order(const Window& browse) {
  if (browse) {
    const Value& p = browse.slot(W_PARAMS).deref();
    // The browse's FP_ORDER parameter wins when it is a number. Otherwise the table's current
    // order is used, or 0 without the table.
    if (p.is_array() && p.arr().size() >= FP_ORDER && p.arr()[FP_ORDER - 1].deref().is_number())
      return static_cast<int>(p.arr()[FP_ORDER - 1].deref().n());
  }
  return lots() ? lots()->order() : 0;
}

struct Listing {
  std::string code, title;
  xb::Array columns, groups;
  int margin = 0;
};

bool print_listing(Listing l) {
  // The same margin on odd and even pages, page length 0, and the title in the second of the four
  // title slots.
  NewPrintArgs a;
  a.columns = Value::array(std::move(l.columns));
  a.groups = Value::array(std::move(l.groups));
  a.left_odd = Value::num(l.margin);
  a.left_even = Value::num(l.margin);
  a.page_len = Value::num(0);
  a.titles = Value::array({Value(""), Value(l.title), Value(), Value("")});
  Value job = H_NEWPRINT("", l.code, l.title, a);
  // The job is a private variable, so it lasts only as long as lotm_list's PrivateScope.
  make_private("X_OPRINT", job);
  const Window browse = current_browse();
  // Without a browse the walk starts from the table's first lot.
  if (!browse) (void)lots()->go_top();
  X_LIST(job, Value(), Value(), browse.value());
  (void)select_alias("lotm");
  // Returns true whether or not anything printed; the lots alias is selected again first.
  return true;
}

// --- The listings ---------------------------------------------------------------------

Listing price_catalogue() {
  Listing l{"CATALG", "Catalog de preturi", {}, {}, 0};
  l.columns = {gest_column(), code_column(), name_column(), unit_column(),
               field_amount("Pret livrare", "", "PLIV"),
               column("TVA", "%", 3, [] { return Value::num(vat_percent()); }, "999"),
               field_amount("Pret vanzare", "", "PVIN")};
  // The light line of fives_group is built as wide as all the columns together.
  l.groups = {count_group(), fives_group(columns_width(l.columns))};
  return l;
}

// The second program's simplified mode leaves out the prices its lot form
// hides: the purchase side, or every price.
Listing stocks() {
  using lotm::PricesShown;
  // kAll adds the wholesale price and the markup. Every value but kNone adds delivery price, VAT
  // and sale price.
  const PricesShown shown = lotm::prices_shown();
  Listing l{"STOC", "Stocuri", {}, {}, 6};
  l.columns = {gest_column(), code_column(), name_column(), unit_column(), stock_column(), expiry_column()};
  if (shown == PricesShown::kAll) {
    l.columns.push_back(field_amount("Pu en-gros", "", "PINI"));
    l.columns.push_back(column("Adaos", "%", 7, [] { return Value::num(markup_percent(), 2); }, "9999.99"));
  }
  if (shown != PricesShown::kNone) {
    l.columns.push_back(field_amount("Pret livrare", "", "PLIV"));
    l.columns.push_back(column("TVA", "%", 3, [] { return Value::num(vat_percent()); }, "999"));
    l.columns.push_back(field_amount("Pret vanzare", "", "PVIN"));
  }
  l.groups = {count_group(), fives_group(columns_width(l.columns))};
  return l;
}

// The valuations: unit prices and the stock's value at each.
Listing valuation(const std::string& code, const std::vector<std::pair<const char*, const char*>>& prices,
                  const std::vector<std::string>& labels) {
  Listing l{code, code == "VSTOC1" ? "Valori stocuri/1" : "Valori stocuri/2", {}, {}, 0};
  // One tally is shared by every value column and every label block of this listing.
  auto tally = std::make_shared<Tally>(prices.size());
  l.columns = {gest_column(), code_column(), name_column(), unit_column(), stock_column()};
  for (const auto& [heading, field] : prices) l.columns.push_back(field_amount("Pu " + std::string(heading), "", field));
  // Each value column computes the values at every price and adds them all. Whichever value column
  // the engine reads first for a lot counts the whole row, and Tally's record check keeps the
  // others from counting it again. For example stock 7.25 at PCONT 10 gives 72.50.
  for (const auto& [heading, field] : prices) {
    std::vector<const char*> fields;
    for (const auto& p : prices) fields.push_back(p.second);
    l.columns.push_back(amount("Valoare", heading, [tally, field, fields] {
      std::vector<double> values;
      for (const char* f : fields) values.push_back(xb::round_decimal(stock() * num(f), 2));
      tally->add(values);
      return Value::num(xb::round_decimal(stock() * num(field), 2), 2);
    }));
  }
  l.columns.push_back(expiry_column());
  xb::Array label_lines;
  // Labels are paired with sums by index, so they follow the order of prices.
  for (size_t i = 0; i < labels.size(); ++i)
    label_lines.push_back(native_block([tally, i, text = labels[i]](xb::Runtime&, std::span<Value>) {
      return Value(text + xb::str_number(tally->sums[i], 15, 2));
    }));
  // The key is constant, so the labelled totals print once, at the end of the listing.
  l.groups = {H_NEWGROUP(Value(), Value::array(std::move(label_lines)), constant_block(Value(true)))};
  return l;
}

// --- The lots grouped by the register's order -----------------------------------------

std::string packaging() {
  const double factor = num("FCTCV");
  // An empty result without a factor or a packaging unit. For example "BAX", 12 and "BUC" give
  // "BAX = 12.000 BUC", after str_number's leading blanks are erased.
  if (factor == 0 || rtrim(text("UMAMB")).empty()) return "";
  std::string f = xb::str_number(factor, 10, 3);
  f.erase(0, f.find_first_not_of(' '));
  return rtrim(text("UMAMB")) + " = " + f + " " + rtrim(article_text("UM", 3));
}

// A text column of two lines, the second under the first.
Value two_lines(const std::string& heading, size_t width, ValueFn first, ValueFn second) {
  const size_t w = width + 1;
  // The second heading line is blank, because the column has only one heading.
  Value head = Value::array({Value(rule(w)), Value(" " + padr(heading, width)), Value(std::string(w, ' ')),
                             Value(rule(w))});
  auto line = [width](ValueFn fn) {
    return native_block([fn, width](xb::Runtime&, std::span<Value>) {
      Value v = fn();
      return Value(" " + padr(v.is_string() ? v.str() : std::string(), width));
    });
  };
  // Two value blocks, so each lot takes two print lines in this column.
  return H_NEWPCOLUMN(head, Value::array({line(first), line(second)}));
}

// Narrower numbers than the other listings: the lot listing is wide.
Value lot_amount(const std::string& first, const std::string& second, ValueFn fn) {
  return column(first, second, 11, fn, "99999999.99");
}

// Values at the recording price PINR, to two decimals.
double value_at_recording(double quantity) { return xb::round_decimal(quantity * num("PINR"), 2); }

xb::Array lot_columns(bool with_receipt) {
  xb::Array cols = {gest_column()};
  // The receipt column appears only when the listing is not grouped by receipt.
  if (with_receipt) cols.push_back(column("Nr.rec", "", 6, [] { return Value(text("NRTRAN")); }));
  cols.push_back(two_lines("Cod articol", 15, [] { return Value(text("CODMAT")); },
                           [] { return Value(text("OBS").substr(0, 15)); }));
  cols.push_back(two_lines("Denumire/ambalaj", 20, [] { return Value(article_text("DENUM", 20)); },
                           [] { return Value(packaging()); }));
  cols.push_back(unit_column());
  for (const auto& [second, field] : std::vector<std::pair<const char*, const char*>>{
           {"cumparare", "PACH"}, {"inregistr.", "PINR"}, {"vanzare", "PVIN"}})
    cols.push_back(lot_amount("Pret", second, [field] { return Value::num(num(field), 2); }));
  cols.push_back(column("Cantitate", "intrata", 11, [] { return Value::num(num("STOCI"), 3); }, "9999999.999"));
  cols.push_back(column("Cantitate", "iesita", 11, [] { return Value::num(num("IESIRI"), 3); }, "9999999.999"));
  cols.push_back(column("Stoc", "", 11, [] { return Value::num(stock(), 3); }, "9999999.999"));
  cols.push_back(lot_amount("Valoare", "intrata", [] { return Value::num(value_at_recording(num("STOCI")), 2); }));
  cols.push_back(lot_amount("Valoare", "iesita", [] { return Value::num(value_at_recording(num("IESIRI")), 2); }));
  cols.push_back(lot_amount("Valoare", "stoc", [] { return Value::num(value_at_recording(stock()), 2); }));
  cols.push_back(lot_amount("Cistig", "realizat", [] { return Value::num(num("CIST"), 2); }));
  cols.push_back(expiry_column());
  return cols;
}

// Totals of the values and the profit; of the quantities too for one
// article.
Value totals(size_t columns, size_t first_value, bool quantities) {
  // Slots first_value..first_value+3 hold the three values and the profit, at two decimals. With
  // quantities, the three slots before them hold the quantities, at three decimals. Other columns
  // get no total.
  xb::Array slots(columns);
  for (size_t i = 0; i < 3; ++i) {
    slots[first_value + i] = Value::num(0, 2);
    if (quantities) slots[first_value - 3 + i] = Value::num(0, 3);
  }
  slots[first_value + 3] = Value::num(0, 2);
  return Value::array(std::move(slots));
}

Value text_block(std::function<std::string()> fn) {
  return native_block([fn](xb::Runtime&, std::span<Value>) { return Value(fn()); });
}

Value key_block(std::function<std::string()> fn) { return text_block(std::move(fn)); }

std::string location_title(const std::string& prefix) {
  Value name;
  const std::string gest = text("GEST");
  (void)VF_GEST(Value(gest), &name);
  // A location name that is not a string shows as blank after the dash.
  return prefix + gest + " - " + (name.is_string() ? rtrim(name.str()) : std::string());
}

std::string article_title() { return "  " + text("CODMAT") + " " + rtrim(article_text("DENUM", 30)); }

// A total only after more than one lot.
Value several(const std::string& label) {
  // An article with a single lot prints no total line of its own.
  return native_block([label](xb::Runtime&, std::span<Value>) { return report_records() > 1 ? Value(label) : Value(); });
}

Listing lot_listing(int order) {
  const Value* kind = rt().var("X_INTSTOC");
  // X_INTSTOC equal to "S" gives the stock-lot title; any other value, or none, gives the
  // receipt-lot title.
  const bool stock_kind = kind && kind->deref().is_string() && kind->deref().str() == "S";
  Listing l{"LOTM", stock_kind ? "Loturi de stoc" : "Loturi de intrare", {}, {}, 0};
  l.columns = lot_columns(order != 1);
  // Counting from 0, the columns are Gest, code, name, UM, three prices, three quantities, then
  // the values. So the first value is slot 10, or 11 when the receipt column is added.
  const size_t n = l.columns.size(), values = order != 1 ? 11 : 10;
  Value overall = H_NEWGROUP(Value(), Value("TOTAL:"), constant_block(Value(true)), false, totals(n, values, false));
  // Order 2 groups articles within each location, keyed GEST+CODMAT so an article restarts in
  // every location. Order 3 groups locations within each article.
  if (order == 2) {
    l.groups = {overall,
                H_NEWGROUP(text_block([] { return location_title("GESTIUNEA: "); }), Value("TOTAL GESTIUNE:"),
                           key_block([] { return text("GEST"); }), false, totals(n, values, false)),
                H_NEWGROUP(text_block(article_title), several("TOTAL ARTICOL:"),
                           key_block([] { return text("GEST") + text("CODMAT"); }), false, totals(n, values, true))};
  } else if (order == 3) {
    l.groups = {overall,
                H_NEWGROUP(text_block(article_title), Value("TOTAL ARTICOL:"), key_block([] { return text("CODMAT"); }),
                           false, totals(n, values, true)),
                H_NEWGROUP(text_block([] { return location_title("Gestiunea: "); }), Value("Total gestiune:"),
                           key_block([] { return text("CODMAT") + text("GEST"); }), false, totals(n, values, true))};
  } else {
    // Any other order groups by receipt; the receipt column is dropped only for order 1.
    l.groups = {overall,
                H_NEWGROUP(text_block([] { return "RECEPTIE - " + text("NRTRAN"); }), Value("TOTAL RECEPTIE: "),
                           key_block([] { return text("NRTRAN"); }), false, totals(n, values, false))};
  }
  return l;
}

}  // namespace

bool lotm_list(const std::string& code) {
  // Only this check returns false; every later path returns true, including an access refusal.
  if (!lots() || !select_alias("lotm")) return false;
  xb::Runtime::PrivateScope scope(rt());
  // X_OPER and the print job are private to this scope, so both are gone on return.
  make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return true;
  if (code == "CATALG") return print_listing(price_catalogue());
  if (code == "STOC") return print_listing(stocks());
  if (code == "VSTOC1")
    return print_listing(valuation(code, {{"contabil", "PCONT"}, {"livrare", "PLIV"}},
                                   {" TOTAL valoare contabila:   ", "       valoare livrare:     "}));
  if (code == "VSTOC2")
    return print_listing(valuation(code,
                                   {{"cumparare", "PACH"}, {"inregistr.", "PINR"}, {"livrare", "PLIV"}, {"vanzare", "PVIN"}},
                                   {" TOTAL valoare cumparare:   ", "       valoare inregistrare:", "       valoare livrare:     ",
                                    "       valoare vanzare:     "}));
  // Any code not named above prints the lots grouped by the browse's order.
  return print_listing(lot_listing(browse_order(current_browse())));
}

}  // namespace vd
