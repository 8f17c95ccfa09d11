// The catalogue browse's eleven column views: which columns each shows,
// how the name column narrows so views 9-11 fit the screen, and the
// FColumns built over the open nomm.
#include <algorithm>

#include "documents/family/doc_views.h"
#include "goods/catalog/nomm_browse.h"
#include "goods/catalog/user_codes.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"

namespace vd::nomm {

namespace {

using xb::Value;
using namespace ref::detail;

struct ColumnDef {
  Col col;
  const char* heading;
  const char* field;
  int width;
  const char* picture;
};

// Headings and widths as the screen shows them.
const ColumnDef kColumns[] = {
    {Col::kCod, "      Cod      ", "COD", 15, ""},
    {Col::kDenum, "Denumire", "DENUM", kNameWidth, ""},
    {Col::kUm, "U.M", "UM", 3, ""},
    {Col::kPvinv, "Pret liv-val", "PVINV", 13, "999999999.999"},
    {Col::kMoneda, "Mon", "MONEDA", 3, ""},
    {Col::kPvin, "Pret liv-lei", "PVIN", 12, "999999999.99"},
    {Col::kPvina, "Pret van-lei", "PVINA", 12, "999999999.99"},
    {Col::kGrupa, "Grupa ", "GRUPA", 6, ""},
    {Col::kVamaPoz, " Pozitie  ", "VAMAPOZ", 10, ""},
    {Col::kVama, "Vama ", "VAMA", 5, "999.9"},
    {Col::kTvaPoz, "  TipTVA  ", "TVAPOZ", 10, ""},
    {Col::kTva, "TVA", "TVA", 3, "999"},
    {Col::kAczPoz, " Pozitie  ", "ACZPOZ", 10, ""},
    {Col::kAcz, "Acc", "ACZ", 3, "999"},
    {Col::kProdTxi, " Cod Prod.Txi", "PROD_TXI", 13, ""},
    {Col::kProdTx0, " Cod Prod.PF ", "PROD_TX0", 13, ""},
    {Col::kCaenAct, "CaenAct.", "CAEN_ACT", 8, ""},
    {Col::kNc, "   Cod NC   ", "NC", 12, ""},
    {Col::kCpv, "   Cod CPV  ", "CPV", 12, ""},
    {Col::kUmEce, "Um-ECE", "", 6, ""},
};

// Falls back to the Cod entry for a column absent from kColumns, such as Col::kSupl. Callers that
// can meet kSupl must handle it before asking for its definition.
const ColumnDef& def(Col c) {
  for (const ColumnDef& d : kColumns)
    if (d.col == c) return d;
  return kColumns[0];
}

// Indexed by view number minus one. View 11 is last, so dropping the last entry removes the
// supplementary-fields view.
const char* const kViewTexts[kViews] = {
    " 1. Pret livrare si vanzare in lei", " 2. Pret livrare in lei",   " 3. Pret vanzare in lei",
    " 4. Pret livrare in valuta",         " 5. Pret livrare in valuta si lei ", " 6. Taxe si impozite: TVA",
    " 7. Taxe si impozite: Vama",         " 8. Taxe si impozite: Accize", " 9. Coduri D394",
    "10. Coduri NC,CPV,Um-ECE",           "11. Campuri suplimentare"};

// The columns after Cod and Denumire.
std::vector<Col> view_columns(int view) {
  using C = Col;
  // Views 1 and any unknown number share the default set: unit, delivery price and sale price in
  // lei.
  switch (view) {
    case 2: return {C::kGrupa, C::kUm, C::kAcz, C::kPvin, C::kTva};
    case 3: return {C::kGrupa, C::kUm, C::kTva, C::kPvina};
    case 4: return {C::kGrupa, C::kUm, C::kPvinv, C::kMoneda, C::kTva};
    case 5: return {C::kPvinv, C::kMoneda, C::kPvin};
    case 6: return {C::kGrupa, C::kTva, C::kTvaPoz, C::kVama, C::kAcz};
    case 7: return {C::kGrupa, C::kVama, C::kVamaPoz, C::kTva, C::kAcz};
    case 8: return {C::kGrupa, C::kAcz, C::kAczPoz, C::kVama, C::kTva};
    case 9: return {C::kProdTxi, C::kProdTx0, C::kCaenAct};
    case 10: return {C::kNc, C::kCpv, C::kUm, C::kUmEce};
    case 11: return {C::kGrupa, C::kUm, C::kPvin, C::kPvina};
    default: return {C::kUm, C::kPvin, C::kPvina};
  }
}

using docviews::erase_col;
using docviews::fits;
using docviews::span;

// View 11: the name goes first when too narrow, then the prices, unit and
// group, then supplementary columns from the right.
void fit_supplementary(std::vector<ViewColumn>& cols, int screen_cols) {
  docviews::fit_dropping(cols, screen_cols, {Col::kPvina, Col::kPvin, Col::kUm, Col::kGrupa});
}

}  // namespace

// Returns "" for a view outside 1..kViews instead of indexing past the table.
std::string view_text(int view) { return view >= 1 && view <= kViews ? kViewTexts[view - 1] : ""; }

// Lists the view names for a menu, leaving out view 11 when with_supl is false. Every item is
// padded with spaces to the longest one so the menu lines are of equal width.
std::vector<std::string> view_items(bool with_supl) {
  std::vector<std::string> out(kViewTexts, kViewTexts + (with_supl ? kViews : kViews - 1));
  size_t width = 0;
  for (const std::string& s : out) width = std::max(width, s.size());
  for (std::string& s : out) s.resize(width, ' ');
  return out;
}

// Supplementary columns have no heading here, because def would otherwise give them Cod's heading.
std::string heading(Col c) { return c == Col::kSupl ? "" : def(c).heading; }

// An out-of-range view is treated as view 1. Cod and the view's columns are collected first, and
// in view 11 one kSupl entry is appended per supplementary width, numbered from 1. This lets the
// name column's width be worked out from what is left on the screen.
std::vector<ViewColumn> view_layout(int view, int screen_cols, const std::vector<int>& supl_widths) {
  if (view < 1 || view > kViews) view = 1;
  std::vector<ViewColumn> others;
  others.push_back({Col::kCod, def(Col::kCod).width});
  for (Col c : view_columns(view)) others.push_back({c, def(c).width});
  if (view == 11)
    for (size_t i = 0; i < supl_widths.size(); ++i) others.push_back({Col::kSupl, supl_widths[i], int(i) + 1});
  int name = kNameWidth;
  // Only views 9-11 narrow the name: it gets screen_cols minus the span of the other columns minus
  // 2, and never more than kNameWidth.
  if (view >= 9) name = std::min(kNameWidth, screen_cols - span(others) - 2);
  std::vector<ViewColumn> cols = others;
  // Views 1-8 always include Denumire at full width. Views 9 and 10 include it if at least one
  // column is left for it. View 11 includes it only if at least kNarrowestName columns are left;
  // otherwise the name is dropped entirely.
  if (view < 9 || name >= (view == 11 ? kNarrowestName : 1))
    cols.insert(cols.begin() + 1, ViewColumn{Col::kDenum, view < 9 ? kNameWidth : name});
  // Only view 11 then drops columns until the layout fits screen_cols.
  if (view == 11) fit_supplementary(cols, screen_cols);
  return cols;
}

// --- FColumns ---------------------------------------------------------------------------

namespace {

// Accepts every value when no filter text is given or the filter is not a string. Otherwise
// H_FEQNE decides. The same rule holds for the name and number filters below.
Value code_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || H_FEQNE(a[0], a[1].str()));
  }, "{|x, f| H_FEQNE(x, f)}");
}

Value name_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    // A non-string cell is matched as an empty string, and a string cell is upper-cased before
    // H_FNAME compares it.
    Value v = a.empty() || !a[0].is_string() ? Value(std::string()) : Value(upper(a[0].str()));
    return Value(a.size() < 2 || !a[1].is_string() || H_FNAME(v, a[1].str()));
  }, "{|x, f| H_FNAME(UPPER(x), f)}");
}

Value number_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || H_FNUM(a[0], a[1].str()));
  }, "{|x, f| H_FNUM(x, f)}");
}

// A pick list reached by name, typing the code chosen into the filter.
Value named_help(const char* function) {
  // The name is copied into the block so the block does not keep a pointer to the caller's string.
  std::string name = function;
  return native_block([name](xb::Runtime&, std::span<Value>) {
    // Looks the function up when the key is pressed, not when the column is built. If the function
    // is not registered, the key gets H_BEEPKEY's result instead.
    if (!registered(name)) return Value(H_BEEPKEY());
    return call_named(name, {Value(), Value(), Value(), Value(false)});
  }, "{|| " + name + "()}");
}

// The terms of a dictionary rubric, typing the chosen one.
Value dictionary_help(const std::string& rubric) {
  return native_block([rubric](xb::Runtime&, std::span<Value>) {
    // The block given to HELP_DICT returns its first argument, or "" when called with none.
    Value back = native_block([](xb::Runtime&, std::span<Value> a) { return a.empty() ? Value("") : a[0]; });
    return call_named("HELP_DICT", {Value::array({Value::num(5), Value(), Value::num(19), back, Value(rubric),
                                                   Value(), Value(true)})});
  }, "{|| HELP_DICT(...)}");
}

// The UN/ECE code of the article's unit.
Value unit_ece_code() {
  // Reads the unit table without moving it for its other users: the record number and order are
  // saved, order 1 is used for the seek, and both are put back afterwards.
  dbf::Table* um = table_of("um");
  dbf::Table* nomm = table_of("nomm");
  if (!um || !nomm) return Value(std::string(6, ' '));
  const uint32_t here = um->recno();
  const int order = um->order();
  (void)um->set_order(1);
  std::string code;
  // The lookup key is the open catalogue record's UM field. When the unit is not found, the code
  // stays empty.
  if (um->seek(Value(text_of(nomm, "UM")), false).ok() && !um->eof()) code = text_of(um, "CODN");
  (void)um->set_order(order);
  (void)um->go_to(here);
  // Always six characters wide, so a missing table or an unknown unit shows as six blanks.
  return Value(padr(code, 6));
}

// Copies the field name, column and width into the block, so the block does not depend on the
// ViewColumn or the static table once the browse is running.
Value value_block(const ViewColumn& c) {
  const ColumnDef& d = def(c.col);
  const std::string field = d.field;
  const Col col = c.col;
  const size_t width = static_cast<size_t>(c.width);
  return native_block([field, col, width](xb::Runtime&, std::span<Value>) {
    // Um-ECE has no field in kColumns, so it is computed from the unit table instead of being read
    // from the catalogue.
    if (col == Col::kUmEce) return unit_ece_code();
    Value v = field_of(table_of("nomm"), field);
    // String values are padded or cut to the column width, so every row of the column is the same
    // width.
    if (v.is_string()) v = Value(padr(v.str(), width));
    return v;
  }, "{|| " + (field.empty() ? std::string("UM->CODN") : field) + "}");
}

Value help_of(Col c) {
  switch (c) {
    case Col::kCod: return named_help("HLP_NOMME");
    case Col::kUm: return named_help("HLP_UM");
    case Col::kMoneda: return dictionary_help("Moneda      ");
    case Col::kGrupa: return named_help("HLP_GRM");
    case Col::kVamaPoz: return named_help("HLP_VAMA");
    case Col::kTvaPoz: return named_help("HLP_ICM");
    case Col::kAczPoz: return named_help("HLP_ACC");
    case Col::kProdTxi: return dictionary_help("394-PROD-TXI");
    case Col::kProdTx0: return dictionary_help("394-PROD-TX0");
    case Col::kCaenAct: return dictionary_help("394-CAEN-ACT");
    case Col::kNc: return catalog_codes::filter_help("U3");
    case Col::kCpv: return catalog_codes::filter_help("U4");
    case Col::kUmEce: return catalog_codes::filter_help("U5");
    default: break;
  }
  // Any other column gets a numeric help when its definition has a picture, and a code help
  // otherwise.
  const ColumnDef& d = def(c);
  return *d.picture ? filter_help_block(H_HNUM, "H_HNUM") : filter_help_block(H_HCODE, "H_HCODE");
}

// Returns the index order to switch to when a column is sorted, or 0 when it cannot be sorted.
// Denumire can be sorted only when by_name_order is set.
int order_of(Col c, bool by_name_order) {
  switch (c) {
    case Col::kCod: return 1;
    case Col::kDenum: return by_name_order ? 2 : 0;
    case Col::kGrupa: return 3;
    case Col::kVamaPoz: return 4;
    default: return 0;
  }
}

Value column(const ViewColumn& c, bool by_name_order) {
  const ColumnDef& d = def(c.col);
  std::string heading = d.heading, picture = d.picture;
  Value filter = *d.picture ? number_filter() : code_filter();
  Value help = help_of(c.col);
  if (c.col == Col::kDenum) {
    // The name column's heading is padded to the width it was actually given. Its picture is "!"
    // followed by width-1 X's, so a width of 30 gives "!" plus 29 X's. A width of 0 still yields
    // "!".
    heading = padr(heading, static_cast<size_t>(c.width));
    picture = "!" + std::string(static_cast<size_t>(std::max(0, c.width - 1)), 'X');
    // With the name order active the name filter is not used, and the name column keeps the code
    // filter and code help.
    if (!by_name_order) filter = name_filter();
    help = filter_help_block(by_name_order ? H_HCODE : H_HNAME, by_name_order ? "H_HCODE" : "H_HNAME");
  }
  const int order = order_of(c.col, by_name_order);
  return H_NEWFCOLUMN(Value(heading), value_block(c), picture.empty() ? Value() : Value(picture), {}, filter, {},
                      order ? Value::num(order) : Value(), help);
}

}  // namespace

// Builds one FColumn per layout entry. A kSupl entry instead takes the caller's prepared column at
// its 1-based index in supl_columns; an index outside that array adds nothing.
Value browse_columns(const std::vector<ViewColumn>& layout, const Value& supl_columns, bool by_name_order) {
  xb::Array out;
  const Value& supl = supl_columns.deref();
  for (const ViewColumn& c : layout) {
    if (c.col != Col::kSupl) {
      out.push_back(column(c, by_name_order));
      continue;
    }
    const size_t i = static_cast<size_t>(c.supl - 1);
    if (supl.is_array() && i < supl.arr().size()) out.push_back(supl.arr()[i]);
  }
  return Value::array(std::move(out));
}

}  // namespace vd::nomm
