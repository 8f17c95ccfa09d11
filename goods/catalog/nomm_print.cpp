// The catalogue listings: boxed two-line headings, the name and the
// description wrapped together, groups by article group or a light line
// every five articles, and the count at the end.
#include "goods/catalog/nomm_print.h"

#include <map>
#include <memory>

#include "framework/session/access.h"
#include "goods/catalog/nomm_browse.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/xbase/format.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"

namespace vd::nomm {

namespace {

using xb::Value;
using namespace ref::detail;

// The same margin is used for odd and even pages.
constexpr int kLeftMargin = 12;
constexpr int kEvery = 5;

// A line of one repeated character as wide as the heading, used above and below the two heading
// lines.
std::string rule(size_t width) { return std::string(width, '\xC4'); }

// Two heading lines between box lines; every column after the name opens
// with a blank so that the columns stay apart.
Value heading(const std::string& first, const std::string& second, size_t width, bool lead) {
  const std::string gap = lead ? " " : "";
  const size_t w = width + gap.size();
  return Value::array({Value(rule(w)), Value(gap + padr(first, width)), Value(gap + padr(second, width)),
                       Value(rule(w))});
}

Value field(const std::string& name) { return field_of(table_of("nomm"), name); }

using ValueFn = std::function<Value()>;

// Without a picture a string is padded to the width and any other value prints as blanks; with
// one, TRANSFORM's result is used, or blanks when it returns no string.
std::string formatted(const Value& v, const std::string& picture, size_t width) {
  if (picture.empty()) return padr(v.is_string() ? v.str() : std::string(), width);
  Value t = call_named("TRANSFORM", {v, Value(picture)});
  return t.is_string() ? t.str() : std::string(width, ' ');
}

// The value function runs once per printed record; the body gets the same leading blank as the
// heading so the data lines up under it.
Value column(const std::string& first, const std::string& second, size_t width, ValueFn value,
             const std::string& picture = "", bool lead = true) {
  return H_NEWPCOLUMN(heading(first, second, width, lead),
                      native_block([value, picture, width, lead](xb::Runtime&, std::span<Value>) {
                        return Value((lead ? " " : "") + formatted(value(), picture, width));
                      }));
}

Value text_column(const std::string& first, const std::string& second, size_t width, const std::string& name) {
  return column(first, second, width, [name] { return Value(text_of(table_of("nomm"), name)); });
}

Value number_column(const std::string& first, const std::string& second, size_t width, const std::string& name,
                    const std::string& picture) {
  return column(first, second, width, [name] { return field(name); }, picture);
}

// A blank, the code and a blank before the name.
Value code_column(const std::string& second) {
  // lead is false, so the 17 columns hold the code's own blank, the code and padding.
  return column("Cod", second, 17, [] { return Value(" " + text_of(table_of("nomm"), "COD")); }, "", false);
}

// The name, a blank and the trimmed description, wrapped at blanks and ",;:-".
Value name_column(const std::string& second) {
  ValueFn text = [] {
    std::string descr = text_of(table_of("nomm"), "DESCR");
    // Leading blanks are stripped from the description; an all-blank one becomes empty and the
    // outer rtrim drops the joining blank.
    const size_t first = descr.find_first_not_of(' ');
    descr.erase(0, first == std::string::npos ? descr.size() : first);
    return Value(rtrim(rtrim(text_of(table_of("nomm"), "DENUM")) + " " + rtrim(descr)));
  };
  return H_NEWPCOLUMN(heading("Denumire/descriere", second, 30, false),
                      native_block([text](xb::Runtime&, std::span<Value>) { return text(); }), "",
                      Value(" ,;:-"));
}

xb::Array catalogue_columns() {
  return {code_column(""),
          name_column(""),
          text_column("UM", "", 3, "UM"),
          number_column("Masa neta", "", 13, "MASAN", "@Z 999999.999999"),
          text_column("Grupa", "", 6, "GRUPA"),
          number_column("Vama", "(%)", 5, "VAMA", "999.9"),
          text_column("Pozitie", "", 10, "VAMAPOZ"),
          number_column("TVA", "(%)", 3, "TVA", "999"),
          text_column("TipTVA", "", 6, "TVAPOZ"),
          number_column("Acciz", "(%)", 5, "ACZ", "999"),
          text_column("Poz.", "", 4, "ACZPOZ"),
          text_column("Cod produs", "taxare inv.", 13, "PROD_TXI"),
          text_column("Cod produs", "PF", 13, "PROD_TX0"),
          text_column("CAEN", "activit.", 8, "CAEN_ACT")};
}

// Field names are upper-cased before comparing, so callers pass upper-case names; the result is
// null when nomm is not open.
const dbf::Field* field_info(const char* name) {
  dbf::Table* t = table_of("nomm");
  if (!t) return nullptr;
  for (const dbf::Field& f : t->fields())
    if (upper(f.name) == name) return &f;
  return nullptr;
}

// The currency price: as wide as the field, its heading as long as fits.
Value currency_price_column() {
  // Width and decimals default to 12 and 3 without the field; a field of width 10 with 2 decimals
  // gives "@Z 9999999.99" and the headings "P.liv" and "(Moneda)", and a width under 5 leaves both
  // headings blank.
  const dbf::Field* f = field_info("PVINV");
  const size_t width = f ? f->len : 12;
  const size_t dec = f ? f->dec : 3;
  std::string first, second;
  if (width >= 12) first = "Pret livrare", second = "(Moneda)";
  else if (width >= 5) first = "P.liv", second = width >= 8 ? "(Moneda)" : "(Mon)";
  std::string picture = "@Z " + std::string(dec ? width - dec - 1 : width, '9');
  if (dec) picture += "." + std::string(dec, '9');
  return number_column(first, second, width, "PVINV", picture);
}

double cross_rate() {
  const Value pvinv = field("PVINV"), pvin = field("PVIN");
  const double v = pvinv.is_number() ? pvinv.n() : 0;
  return v == 0 ? 0 : xb::round_decimal((pvin.is_number() ? pvin.n() : 0) / v, 6);
}

xb::Array price_columns(bool currency) {
  xb::Array cols{code_column("articol"), name_column("articol"), text_column("UM", "", 3, "UM")};
  // The currency price, the currency and the cross rate go between UM and the lei price.
  if (currency) {
    cols.push_back(currency_price_column());
    cols.push_back(text_column("Mon", "eda", 3, "MONEDA"));
    cols.push_back(column("Curs de", "schimb", 9, [] { return Value::num(cross_rate(), 6); }, "@Z 99999.999"));
  }
  cols.push_back(number_column("Pret livrare", "(lei)", 12, "PVIN", "@Z 999999999.99"));
  cols.push_back(number_column("TVA", "%", 3, "TVA", "999"));
  cols.push_back(number_column("Pret vinzare", "(lei)", 12, "PVINA", "@Z 999999999.99"));
  return cols;
}

// Looks the group up by order 1 of grm and puts its order and record back; the name is "" when grm
// is not open or the code is not found.
std::string group_name(const std::string& code) {
  dbf::Table* grm = table_of("grm");
  if (!grm) return "";
  const uint32_t here = grm->recno();
  const int order = grm->order();
  (void)grm->set_order(1);
  std::string name;
  if (grm->seek(Value(code), false).ok() && grm->found()) name = rtrim(text_of(grm, "DENUM"));
  (void)grm->set_order(order);
  (void)grm->go_to(here);
  return name;
}

// The key block is a constant, so a single group spans the whole listing and its label prints the
// record count 5 wide.
Value total_group() {
  Value label = native_block([](xb::Runtime&, std::span<Value>) {
    return Value(" TOTAL:" + xb::str_number(static_cast<double>(report_records()), 5, 0));
  });
  return H_NEWGROUP(Value(), label, constant_block(Value(true)));
}

Value article_group() {
  Value title = native_block([](xb::Runtime&, std::span<Value>) {
    const std::string code = text_of(table_of("nomm"), "GRUPA");
    return Value(" GRUPA:" + code + " -> " + group_name(code));
  });
  return H_NEWGROUP(title, Value(), native_block([](xb::Runtime&, std::span<Value>) { return field("GRUPA"); }));
}

// Runs of five articles: the key is the article's place in the listing
// divided by five, each record numbered the first time it is met.
Value fives_group(size_t width) {
  // Each record number keeps the index at which it was first met, so reprinting a record keeps its
  // key: the seventh distinct record gets 6, and 6/5 gives key 1.
  auto seen = std::make_shared<std::map<uint32_t, long>>();
  Value key = native_block([seen](xb::Runtime&, std::span<Value>) {
    dbf::Table* t = table_of("nomm");
    const uint32_t r = t ? t->recno() : 0;
    auto it = seen->find(r);
    if (it == seen->end()) it = seen->emplace(r, static_cast<long>(seen->size())).first;
    return Value::num(static_cast<double>(it->second / kEvery));
  });
  std::string line;
  while (line.size() + 2 <= width) line += std::string(" ") + '\xC4';
  // Only after a full run: the count closes the last one.
  Value label = native_block([line](xb::Runtime&, std::span<Value>) {
    return report_records() == kEvery ? Value(line) : Value();
  });
  return H_NEWGROUP(Value(), label, key);
}

// Total of the columns' PC_WIDTH values, the width of the five-article line.
size_t columns_width(const xb::Array& cols) {
  size_t w = 0;
  for (const Value& c : cols) w += static_cast<size_t>(c.deref().arr()[PC_WIDTH - 1].deref().n());
  return w;
}

// The browse's FP_ORDER parameter when it is a number, otherwise the table's own order, 0 without
// a table.
int browse_order(const Window& browse, dbf::Table* t) {
  if (browse) {
    const Value& p = browse.slot(W_PARAMS).deref();
    if (p.is_array() && p.arr().size() >= FP_ORDER && p.arr()[FP_ORDER - 1].deref().is_number())
      return static_cast<int>(p.arr()[FP_ORDER - 1].deref().n());
  }
  return t ? t->order() : 0;
}

struct Kind {
  const char* code;
  const char* title;
};
// Indexed by kind - 1: the report code and the title.
const Kind kKinds[3] = {{"NOMM", "Nomenclator de articole"},
                        {"NOMMCPL", "Catalog de preturi"},
                        {"NOMMCPV", "Catalog de preturi"}};

}  // namespace

bool NOMM_PRINT(int kind) {
  dbf::Table* t = table_of("nomm");
  if (!t || !select_alias("nomm")) return false;
  // An out-of-range kind prints the catalogue listing.
  if (kind < 1 || kind > 3) kind = 1;
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  make_private("X_OPER", Value("P"));
  // A refused access returns true without printing.
  if (!X_ACCESTEST("P")) return true;
  const Window browse = current_browse();
  xb::Array cols = kind == 1 ? catalogue_columns() : price_columns(kind == 3);
  // Only price lists from a browse in order 3 group by article group; everything else gets the
  // five-article lines.
  Value inner = kind != 1 && browse_order(browse, t) == 3 ? article_group() : fives_group(columns_width(cols));
  NewPrintArgs a;
  a.columns = Value::array(std::move(cols));
  // The total group is outermost, so the count closes the listing after the inner groups.
  a.groups = Value::array({total_group(), inner});
  a.left_odd = Value::num(kLeftMargin);
  a.left_even = Value::num(kLeftMargin);
  a.page_len = Value::num(0);
  a.titles = Value::array({Value(""), Value(kKinds[kind - 1].title), Value(), Value("")});
  Value job = H_NEWPRINT("", kKinds[kind - 1].code, kKinds[kind - 1].title, a);
  make_private("X_OPRINT", job);
  // From the browse the listing starts at the first record it shows;
  // without one, at the first of the table's order.
  if (!browse) (void)t->go_top();
  X_LIST(job, Value(), Value(), browse.value());
  (void)select_alias("nomm");
  return true;
}

}  // namespace vd::nomm
