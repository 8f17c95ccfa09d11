// The receipts browse's FColumns over the open tran: what each column
// shows, its filter, its sort order and its filter help.
#include <algorithm>
#include <functional>

#include "framework/commands/htools_dates.h"
#include "goods/stock/stock.h"
#include "receipts/tranb/tran_browse.h"
#include "documents/family/doc_columns.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"

namespace vd::tran {

namespace {

using xb::Value;
using namespace ref::detail;

// The picture of the amount columns: nine integer digits and two decimals, 12 characters wide.
constexpr const char* kAmount = "999999999.99";

dbf::Table* receipts() { return table_of("tran"); }

// Reads fields of the current tran record for the computed columns.
constexpr docbrowse::RowFields kRow{"tran"};

// The amount still to pay, from the receipts' own rule; blanks when that
// rule is not in the program.
Value rest(double value, double paid, const char* kind) {
  // Twelve blanks stand in for the amount, the width of kAmount.
  if (!registered("TRAN_REST")) return Value(std::string(12, ' '));
  std::vector<Value> args{Value::num(value, 2), Value::num(paid, 2)};
  // The kind letter is passed only when non-empty. The plain and dollar remainders therefore call
  // TRAN_REST with two arguments, the customs and transport ones with three.
  if (*kind) args.emplace_back(kind);
  return call_named("TRAN_REST", std::move(args));
}

// Faza and EtSt: the transport fields of the user file f5 record of this
// receipt (type + number), blanks without one.
Value transport_field(const char* field) {
  dbf::Table* f5 = table_of("f5");
  if (!f5) return Value(std::string(4, ' '));
  // The record and order of f5 are saved and then restored, so this lookup leaves the user file
  // where it was.
  const uint32_t here = f5->recno();
  const int order = f5->order();
  (void)f5->set_order(1);
  std::string out;
  // f5 is searched in order 1 on TIPDCM followed by NRTRAN. Without a match the column shows four
  // blanks.
  if (f5->seek(Value(kRow.text("TIPDCM") + kRow.text("NRTRAN")), false).ok() && f5->found()) {
    Value v = field_of(f5, field);
    out = v.is_string() ? v.str() : "";
  }
  (void)f5->set_order(order);
  (void)f5->go_to(here);
  // The result is cut to the 4 characters these columns show.
  return Value(docbrowse::cut(out, 4));
}

Value neexigible_vat() {
  // Only an OPTVA that contains 'z' has a non-exigible part: TVA minus TVANED minus TVAP. For
  // example, 190 - 0 - 90 shows 100.00, and every other record shows 0.
  if (kRow.text("OPTVA").find('z') == std::string::npos) return Value::num(0, 2);
  return Value::num(kRow.num("TVA") - kRow.num("TVANED") - kRow.num("TVAP"), 2);
}

Value value_of(Col c, size_t width) {
  switch (c) {
    case Col::kDataInt: return Value(kRow.date_text("DATAINT", "aaaa.ll.zz"));
    case Col::kDataDoc: return Value(kRow.date_text("DATADOC", "zz.ll.aa"));
    case Col::kDataVama: return Value(kRow.date_text("DATAVAMA", "zz.ll.aa"));
    case Col::kDataChel: return Value(kRow.date_text("DATACHEL", "zz.ll.aa"));
    case Col::kFurn: return Value(docbrowse::cut(kRow.text("TIPFURN") + "-" + kRow.text("FURNIZOR"), width));
    case Col::kFDoc: return Value(docbrowse::cut(kRow.text("NRDOC"), 1));
    case Col::kNrDoc: case Col::kDocShort: return Value(docbrowse::cut(kRow.text("NRDOC"), width, 1));
    case Col::kFChelKind: return Value(docbrowse::cut(kRow.text("NRCHEL"), 1));
    case Col::kNrChel: return Value(docbrowse::cut(kRow.text("NRCHEL"), width, 1));
    // The value includes the revaluation: VAL 1000 and VALREV 50 show 1050.00. kRest computes the
    // remainder on that same sum.
    case Col::kVal: return Value::num(kRow.num("VAL") + kRow.num("VALREV"), 2);
    case Col::kRest: return rest(kRow.num("VAL") + kRow.num("VALREV"), kRow.num("PLA"), "");
    case Col::kRestDol: return rest(kRow.num("VALDOL"), kRow.num("PLADOL"), "");
    case Col::kRestVama: return rest(kRow.num("VALVAMA"), kRow.num("PLAVAMA"), "V");
    case Col::kRestChel: return rest(kRow.num("VALCHEL"), kRow.num("PLACHEL"), "C");
    // The deductible VAT is TVA less its non-deductible part TVANED.
    case Col::kTvaDed: return Value::num(kRow.num("TVA") - kRow.num("TVANED"), 2);
    case Col::kTvaNeex: return neexigible_vat();
    case Col::kFaza: return transport_field("SF5B22");
    case Col::kEtSt: return transport_field("SF5B23");
    default: break;
  }
  // Columns with a field in kDefs are read directly in value_block and never reach this point.
  // Computed columns not listed above give NIL.
  return Value();
}

using Def = docbrowse::ColumnDef<Col>;

// Each entry gives the column, the field it shows directly (nullptr when value_of computes it),
// its picture (empty for text) and the index order it sorts by (0 for none). The orders match
// tran's indexes: 1 NRTRAN, 2 DATAINT, 3 TIPFURN+FURNIZOR, 4 GEST, 5 NRJUR.
const Def kDefs[] = {
    {Col::kJur, "NRJUR", "", 5},       {Col::kNrCmd, "NRCMD", "", 0},     {Col::kDeleg, "DELEG", "", 0},
    {Col::kCentru, "CENTDOC", "", 0},  {Col::kOpTva, "OPTVA", "", 0},     {Col::kGest, "GEST", "", 4},
    {Col::kNrTran, "NRTRAN", "", 1},   {Col::kTipDcm, "TIPDCM", "", 0},   {Col::kModel, "MODEL", "", 0},
    {Col::kDataInt, nullptr, "", 2},   {Col::kFurn, nullptr, "", 3},      {Col::kFDoc, nullptr, "", 0},
    {Col::kNrDoc, nullptr, "", 0},     {Col::kDocShort, nullptr, "", 0},  {Col::kDataDoc, nullptr, "", 0},
    {Col::kVal, nullptr, kAmount, 0},  {Col::kRest, nullptr, kAmount, 0}, {Col::kTvaDed, nullptr, kAmount, 0},
    {Col::kTvaNeex, nullptr, kAmount, 0}, {Col::kMoneda, "MONEDA", "", 0}, {Col::kValDol, "VALDOL", kAmount, 0},
    {Col::kRestDol, nullptr, kAmount, 0}, {Col::kFVama, "FURVAMA", "", 0}, {Col::kNrVama, "NRVAMA", "", 0},
    {Col::kDataVama, nullptr, "", 0},  {Col::kValVama, "VALVAMA", kAmount, 0}, {Col::kRestVama, nullptr, kAmount, 0},
    {Col::kFChel, "FURCHEL", "", 0},   {Col::kFChelKind, nullptr, "", 0}, {Col::kNrChel, nullptr, "", 0},
    {Col::kDataChel, nullptr, "", 0},  {Col::kValChel, "VALCHEL", kAmount, 0}, {Col::kRestChel, nullptr, kAmount, 0},
    {Col::kEtMasa, "ETMASA", "9999999.99", 0}, {Col::kEtVliv, "ETVLIV", kAmount, 0}, {Col::kEtTip, "ET_TIP", "", 0},
    {Col::kFaza, nullptr, "", 0},      {Col::kEtSt, nullptr, "", 0},      {Col::kStare, "STARE", "", 0},
};

const Def& def(Col c) { return docbrowse::def_of(kDefs, c); }

bool is_rest(Col c) { return c == Col::kRest || c == Col::kRestDol || c == Col::kRestVama || c == Col::kRestChel; }

bool is_date(Col c) { return c == Col::kDataInt || c == Col::kDataDoc || c == Col::kDataVama || c == Col::kDataChel; }

Value value_block(const ViewColumn& vc) {
  const Def& d = def(vc.col);
  const Col col = vc.col;
  const size_t width = static_cast<size_t>(vc.width);
  const std::string field = d.field ? d.field : "";
  // col, width and field are captured by value, so the block outlives the ViewColumn it came from.
  // String fields are padded to the column width.
  return native_block([col, width, field](xb::Runtime&, std::span<Value>) {
    if (field.empty()) return value_of(col, width);
    Value v = field_of(receipts(), field);
    if (v.is_string()) v = Value(padr(v.str(), width));
    return v;
  }, "{|| " + (field.empty() ? std::string("TRAN_COL()") : field) + "}");
}

// The states the St. column can be filtered on.
Value state_help() { return docbrowse::pick_help("St.", {{"V - validat", "V"}, {"  - anulat", " "}, {"X - incomplet", "X"}}); }

Value help_of(Col c) {
  switch (c) {
    case Col::kJur: return docbrowse::table_help("HLP_TJUR");
    case Col::kDeleg: return docbrowse::table_help("HLP_PER");
    case Col::kGest: return docbrowse::table_help("HLP_GEST");
    case Col::kTipDcm: return docbrowse::table_help("HLP_TDOC");
    case Col::kFVama: case Col::kFChel: return docbrowse::table_help("HLP_FIRM");
    case Col::kOpTva: return docbrowse::named_help("HLP_OPTVA", {Value("I"), Value("")});
    case Col::kFDoc: case Col::kFChelKind: return docbrowse::named_help("HLP_TDOCFURN", {Value(true)});
    case Col::kCentru: return docbrowse::dictionary_help([] { return GET_CENTRU(Value("CENTRU_R")); });
    case Col::kMoneda: return docbrowse::dictionary_help([] { return std::string("Moneda      "); });
    case Col::kEtTip: return docbrowse::dictionary_help([] { return std::string("e-TipT      "); });
    case Col::kStare: return state_help();
    case Col::kDataInt: return docbrowse::calendar_help("aaaa.ll.zz");
    case Col::kDataDoc: case Col::kDataVama: case Col::kDataChel: return docbrowse::calendar_help("zz.ll.aa");
    default: break;
  }
  // A column without help of its own gets numeric help when it has a picture, and code help
  // otherwise.
  return *def(c).picture ? filter_help_block(H_HNUM, "H_HNUM") : filter_help_block(H_HCODE, "H_HCODE");
}

Value filter_for(Col c) {
  // The filter kind follows the column: H_FNUM for pictured columns, H_FDATE for dates, H_FNAME
  // for OPTVA, and H_FEQNE for all the rest.
  if (*def(c).picture) return docbrowse::filter_block(H_FNUM, "H_FNUM");
  if (is_date(c)) return docbrowse::filter_block(H_FDATE, "H_FDATE");
  if (c == Col::kOpTva) return docbrowse::filter_block(H_FNAME, "H_FNAME");
  return docbrowse::filter_block(H_FEQNE, "H_FEQNE");
}

Value column(const ViewColumn& vc, const Journal& j) {
  const Def& d = def(vc.col);
  // Without the rule the amounts to pay are blanks, which no picture takes.
  const bool blank = is_rest(vc.col) && !registered("TRAN_REST");
  Value picture = *d.picture && !blank ? Value(d.picture) : Value();
  Value options, text;
  // Inside a last-level journal the journal column gets option "L". Its text argument is the
  // journal code there, and also for any family other than "MR".
  if (vc.col == Col::kJur && j.last_level) options = Value("L");
  if (vc.col == Col::kJur && (j.last_level || j.code != "MR")) text = Value(j.code);
  // The index order is passed only when it is nonzero. Otherwise NIL goes in its place.
  return H_NEWFCOLUMN(Value(heading(vc.col, vc.width)), value_block(vc), picture, options, filter_for(vc.col), text,
                      d.order ? Value::num(d.order) : Value(), help_of(vc.col));
}

}  // namespace

Value browse_columns(const std::vector<ViewColumn>& layout, const Value& supl_columns, const Journal& j) {
  xb::Array out;
  // add_layout is given Col::kSupl with the supplementary columns, and it builds every other slot
  // through column().
  docbrowse::add_layout(out, layout, Col::kSupl, supl_columns, [&j](const ViewColumn& c) { return column(c, j); });
  // A view that does not show the journal column still receives one, hidden. Its option and
  // journal code text are therefore present in every view.
  if (!docbrowse::shows(layout, Col::kJur)) out.push_back(docbrowse::hidden(column({Col::kJur, 5}, j)));
  return Value::array(std::move(out));
}

}  // namespace vd::tran
