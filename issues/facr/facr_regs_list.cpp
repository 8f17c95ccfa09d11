// FACR_PRINT: the rows the register shows, in a boxed table with totals,
// grouped by the browse's order: by article, by article group, by stock
// location and article, or a plain list.  Values are rounded to 2.
#include "framework/session/access.h"
#include "issues/facr/facr_regs_internal.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/xbase/format.h"
#include "reference/pattern/ref_tables.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"

namespace vd::facr_regs {

namespace {

using xb::Value;
using ValueFn = std::function<Value()>;

// Pictures for printed values and quantities. column() prefixes them with "@Z", so zeros print as
// blanks.
constexpr const char* kAmount = "9999999999.99";
constexpr const char* kQuantity = "999999999.999";
// Browse orders that choose a grouping. Any other order prints a plain list with only the overall
// total.
constexpr int kByArticle = 2, kByLocation = 3, kByGroup = 5;

dbf::Table* lines() { return table_of("facr"); }
std::string text(const char* field) { return text_of(lines(), field); }
double num(const char* field) { return number("facr", field); }
double round2(double v) { return xb::round_decimal(v, 2); }

// A run of `width` copies of the rule character, used above and below each heading.
std::string rule(size_t width) { return std::string(width, '\xC4'); }

enum class Sum { kNone, kQuantity, kValue };

struct Column {
  Value pcolumn;
  Sum sum = Sum::kNone;
};

Column column(const std::string& heading, size_t width, ValueFn value, const std::string& picture = "",
              Sum sum = Sum::kNone) {
  // Each column is one character wider than its value: a leading space separates it from its
  // neighbour.
  const size_t w = width + 1;
  Value head = Value::array({Value(rule(w)), Value(" " + padr(heading, width)), Value(rule(w))});
  // A column without a picture is text. Its value is printed as a space followed by the text
  // padded to the width, and a non-text value prints as blanks. Columns with a picture return the
  // raw value.
  const bool text_value = picture.empty();
  Value block = native_block([value, text_value, width](xb::Runtime&, std::span<Value>) {
    Value v = value();
    return text_value ? Value(" " + padr(v.is_string() ? v.str() : std::string(), width)) : v;
  });
  return {H_NEWPCOLUMN(head, block, picture.empty() ? "" : "@Z " + picture), sum};
}

Column text_column(const std::string& heading, size_t width, const char* field) {
  return column(heading, width, [field] { return Value(text(field)); });
}

Column amount(const std::string& heading, ValueFn fn, Sum sum = Sum::kNone) {
  return column(heading, 13, std::move(fn), kAmount, sum);
}

std::string article_name(size_t width) {
  std::optional<Value> v = article_field(text("CODMAT"), "DENUM");
  return padr(v && v->is_string() ? v->str() : "???", width);
}

std::string article_unit() {
  std::optional<Value> v = article_field(text("CODMAT"), "UM");
  return padr(v && v->is_string() ? v->str() : "", 3);
}

// Quantity, unit, prices and values of a line.
void amount_columns(std::vector<Column>& c, bool book_values) {
  // The quantity is summed only in the groups that ask for quantities, the per-article ones. Lines
  // of different articles would not add up.
  c.push_back(column("Cantitate", 13, [] { return Value::num(num("CANT"), 3); }, kQuantity, Sum::kQuantity));
  c.push_back(column("UM", 3, [] { return Value(article_unit()); }));
  // Book price and book value are left out in the simplified mode.
  if (book_values) {
    c.push_back(amount("PU contabil", [] { return Value::num(round2(num("PUCONT")), 2); }));
    c.push_back(amount("Val.contabila", [] { return Value::num(round2(num("CANT") * num("PUCONT")), 2); }, Sum::kValue));
  }
  c.push_back(amount("PU livrare", [] { return Value::num(round2(num("PULIV")), 2); }));
  // The value is the line's quantity times the price, rounded to 2. For example, 2.5 × 1.333 =
  // 3.3325 gives 3.33.
  c.push_back(amount("Val.livrare", [] { return Value::num(round2(num("CANT") * num("PULIV")), 2); }, Sum::kValue));
}

// The document columns every layout shows after its own leading ones.
void document_columns(std::vector<Column>& c) {
  c.push_back(text_column("Nr.rec", 6, "NRTRAN"));
  c.push_back(text_column("Nr.fac", 6, "NRFAC"));
  c.push_back(column("Data", 8, [] { return Value(document_date("facr")); }));
  c.push_back(column("Client", 9, [] { return Value(document_client("facr")); }));
}

std::vector<Column> columns_of(int order, bool book_values) {
  std::vector<Column> c;
  // The group title already names the article (by article) or the location and article (by
  // location), so those columns are dropped. By group, both stay.
  if (order != kByArticle && order != kByLocation) c.push_back(text_column("Cod articol", 15, "CODMAT"));
  if (order != kByLocation) c.push_back(text_column("Gest", 4, "GEST"));
  document_columns(c);
  amount_columns(c, book_values);
  return c;
}

// Zeros in the summed columns: values always, quantities for one article.
Value totals(const std::vector<Column>& cols, bool quantities) {
  // Slots for columns that are not summed stay NIL. Value sums start at 0 with 2 decimals and
  // quantity sums at 0 with 3.
  xb::Array slots(cols.size());
  for (size_t i = 0; i < cols.size(); ++i) {
    if (cols[i].sum == Sum::kValue) slots[i] = Value::num(0, 2);
    if (quantities && cols[i].sum == Sum::kQuantity) slots[i] = Value::num(0, 3);
  }
  return Value::array(std::move(slots));
}

Value text_block(std::function<std::string()> fn) {
  return native_block([fn](xb::Runtime&, std::span<Value>) { return Value(fn()); });
}

Value group(std::function<std::string()> title, const std::string& label, std::function<std::string()> key,
            const std::vector<Column>& cols, bool quantities) {
  return H_NEWGROUP(text_block(std::move(title)), Value(label), text_block(std::move(key)), false,
                    totals(cols, quantities));
}

std::string article_title() { return "ARTICOL: " + text("CODMAT") + " --> " + rtrim(article_name(30)); }

std::string location_title() {
  Value name;
  const std::string gest = text("GEST");
  (void)VF_GEST(Value(gest), &name);
  return " GESTIUNEA: " + gest + " - " + (name.is_string() ? rtrim(name.str()) : std::string());
}

xb::Array groups_of(int order, const std::vector<Column>& cols) {
  // The overall group has a constant-true key, so it spans every row. Its label has no leading
  // space under the three grouped orders but gets one in the plain list.
  const Value overall = H_NEWGROUP(Value(), Value(order == kByArticle || order == kByGroup || order == kByLocation
                                                      ? "TOTAL:"
                                                      : " TOTAL:"),
                                   constant_block(Value(true)), false, totals(cols, false));
  auto field = [](const char* f) { return [f] { return text(f); }; };
  switch (order) {
    case kByArticle: return {overall, group(article_title, "TOTAL ARTICOL:", field("CODMAT"), cols, true)};
    case kByGroup:
      return {overall, group([] { return "GRUPA: " + text("GRUPA"); }, "TOTAL GRUPA:", field("GRUPA"), cols, false)};
    case kByLocation:
      return {overall, group(location_title, " TOTAL GESTIUNE:", field("GEST"), cols, false),
              group(article_title, "TOTAL articol:", [] { return text("GEST") + text("CODMAT"); }, cols, true)};
    default: return {overall};
  }
}

// The order is taken from the FP_ORDER slot (1-based) of the browse's parameters when it is a
// number. Otherwise facr's own order is used, or 0 when facr is not open.
int browse_order(const Window& browse) {
  if (browse) {
    const Value& p = browse.slot(W_PARAMS).deref();
    if (p.is_array() && p.arr().size() >= FP_ORDER && p.arr()[FP_ORDER - 1].deref().is_number())
      return static_cast<int>(p.arr()[FP_ORDER - 1].deref().n());
  }
  return lines() ? lines()->order() : 0;
}

}  // namespace

bool FACR_PRINT() {
  // false only when facr cannot be reached. A refused access check still returns true, with
  // nothing printed.
  if (!lines() || !select_alias("facr")) return false;
  // The private scope makes X_OPER and X_OPRINT disappear on return.
  xb::Runtime::PrivateScope scope(rt());
  nl::make_private("X_OPER", Value("P"));
  if (!X_ACCESTEST("P")) return true;
  const Window browse = current_browse();
  const int order = browse_order(browse);
  // Book values are printed only outside the simplified mode.
  const std::vector<Column> cols = columns_of(order, !simplified_mode());
  xb::Array pcolumns;
  for (const Column& c : cols) pcolumns.push_back(c.pcolumn);
  NewPrintArgs a;
  a.columns = Value::array(std::move(pcolumns));
  a.groups = Value::array(groups_of(order, cols));
  a.left_odd = Value::num(0);
  a.left_even = Value::num(0);
  a.page_len = Value::num(0);
  a.titles = Value::array({Value(""), Value("Loturi de iesire"), Value(), Value("")});
  Value job = H_NEWPRINT("", "FACR", "Loturi de iesire", a);
  nl::make_private("X_OPRINT", job);
  // Without a browse, the listing starts from the top of facr. With one, X_LIST is given the
  // browse itself.
  if (!browse) (void)lines()->go_top();
  X_LIST(job, Value(), Value(), browse.value());
  (void)select_alias("facr");
  return true;
}

}  // namespace vd::facr_regs
