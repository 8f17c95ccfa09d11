// The cash register browse's FColumns over the open inc: what each column
// shows, its filter, its index order and its filter help.
#include <algorithm>
#include <functional>

#include "documents/accounts/account.h"
#include "framework/commands/htools_dates.h"
#include "goods/stock/stock.h"
#include "payments/inc/inc.h"
#include "payments/incb/inc_browse.h"
#include "reference/partners/part.h"
#include "documents/family/doc_columns.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"

namespace vd::inc {

namespace {

using xb::Value;
using namespace ref::detail;

// Picture shared by the three amount columns (SUMAVAL, SUMA, TVAIP) in kDefs.
constexpr const char* kAmount = "999999999.99";

// The open "inc" table that value_of reads fields from when a column has its own field.
dbf::Table* documents() { return table_of("inc"); }

// Reads the current record's fields as text or formatted dates for the columns and helps that
// build their own value.
constexpr docbrowse::RowFields kRow{"inc"};

using Def = docbrowse::ColumnDef<Col>;

// Each entry gives the column, its inc field, its picture and its order. The partner has no single
// field, since its value joins two. A non-zero order becomes the column's order number in
// column(); zero gives nil. Only the journal, date, document type, invoice and partner columns
// have one.
const Def kDefs[] = {
    {Col::kJur, "NRJUR", "", 1},         {Col::kNrFila, "NRFILA", "", 0},   {Col::kData, "DATA", "", 5},
    {Col::kTipIP, "TIPIP", "", 0},       {Col::kTipDoc, "TIPDOC", "", 2},   {Col::kModel, "MODEL", "", 0},
    {Col::kNrDoc, "NRDOC", "", 0},       {Col::kDataDoc, "DATADOC", "", 0}, {Col::kNrCmd, "NRCMD", "", 0},
    {Col::kNrFac, "NRFAC", "", 3},       {Col::kObs1, "OBS1FAC", "", 0},    {Col::kObs2, "OBS2FAC", "", 0},
    {Col::kPartener, nullptr, "!-!!!!!!!", 4}, {Col::kObsPart, "OBSPART", "", 0},
    {Col::kSumaVal, "SUMAVAL", kAmount, 0}, {Col::kMoneda, "MONEDA", "", 0}, {Col::kSuma, "SUMA", kAmount, 0},
    {Col::kTvaIP, "TVAIP", kAmount, 0},  {Col::kCont, "CONTCR", "", 0},     {Col::kCentru, "CENTDOC", "", 0},
    {Col::kStare, "STARE", "", 0},
};

// The kDefs entry for a column, looked up through docbrowse::def_of.
const Def& def(Col c) { return docbrowse::def_of(kDefs, c); }

bool is_amount(Col c) { return c == Col::kSumaVal || c == Col::kSuma || c == Col::kTvaIP; }

// Dates are formatted with the view's mask, and the partner is built as TIPPART-PARTENER. Strings
// are cut to the column width, a nil field becomes width blanks so the column keeps its size, and
// numbers pass through for the picture to format. For example, kind "F" and partner "00012" give
// "F-00012", cut to 9, the width of "Partener ".
Value value_of(Col c, const std::string& field, size_t width) {
  if (c == Col::kData) return Value(kRow.date_text(field, "aaaa.ll.zz"));
  if (c == Col::kDataDoc) return Value(kRow.date_text(field, "aa.ll.zz"));
  if (c == Col::kPartener) return Value(docbrowse::cut(kRow.text("TIPPART") + "-" + kRow.text("PARTENER"), width));
  Value v = field_of(documents(), field);
  if (v.is_string()) return Value(docbrowse::cut(v.str(), width));
  if (v.is_nil()) return Value(std::string(width, ' '));
  return v;
}

// Copies col, field and width into the block so it does not depend on vc after return. The text
// argument is the block's shown source, which for the field-less partner is the joined expression.
Value value_block(const ViewColumn& vc) {
  const Col col = vc.col;
  const size_t width = static_cast<size_t>(vc.width);
  // The partner's field is nullptr, which must not be turned into a std::string, so it becomes
  // empty.
  const std::string field = def(col).field ? def(col).field : "";
  return native_block([col, field, width](xb::Runtime&, std::span<Value>) { return value_of(col, field, width); },
                      "{|| " + (field.empty() ? std::string("TIPPART+'-'+PARTENER") : field) + "}");
}

// "/" stands for the collections and payments together, the balances left
// out; anything else is a prefix.
bool kind_filter(const Value& v, const std::string& f) {
  // Only the strings "I" and "P" pass "/", so a balance "S" is filtered out.
  if (f == "/") return v.is_string() && (v.str() == "I" || v.str() == "P");
  return H_FEQNE(v, f);
}

// n nil arguments, for helps that take none from the record.
std::vector<Value> nils(size_t n) { return std::vector<Value>(n); }

// The journal's document types; a family's are those of "MI".
std::string type_journal(const Journal& j) { return j.last_level ? j.trimmed() : "MI"; }

// The settled document of the current record: an invoice of "MVF" for a
// collection, a goods receipt of the payment's kind otherwise.
Value settled_help() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    const std::string nrfac = kRow.text("NRFAC");
    // A blank invoice number has nothing to look up, so the help beeps.
    if (xb::text::trim(nrfac).empty()) return Value(H_BEEPKEY());
    const std::string currency = kRow.text("MONEDA");
    if (kRow.text("TIPIP") == "I") {
      // Each branch beeps instead of calling a help function that is not registered.
      if (!registered("HLP_FAC")) return Value(H_BEEPKEY());
      return call_named("HLP_FAC", {Value(), Value(), Value(), Value(true), Value("MVF  "), Value(), Value(nrfac),
                                    Value(currency)});
    }
    if (!registered("HLP_TRAN")) return Value(H_BEEPKEY());
    return call_named("HLP_TRAN", {Value(), Value(), Value(), Value(true), Value(kRow.text("TIPFACT")), Value(currency)});
  }, "{|| HLP_FAC() / HLP_TRAN()}");
}

// Columns not named in the switch get numeric help when they hold amounts and code help otherwise.
Value help_of(Col c, const Journal& j) {
  switch (c) {
    case Col::kJur: return docbrowse::named_help("HLP_TJUR", [] { return nils(4); });
    case Col::kData: return docbrowse::calendar_help("aaaa.ll.zz");
    case Col::kDataDoc: return docbrowse::calendar_help("aa.ll.zz");
    case Col::kTipIP:
      return docbrowse::pick_help("Tip incasare/plata",
                       {{"/ - Incasare sau plata", "/"}, {"I - Incasare", "I"}, {"P - Plata", "P"}, {"S - Sold", "S"}});
    case Col::kTipDoc: {
      // The family is fixed when the column is built and captured by value, not re-read when the
      // help runs.
      const std::string family = type_journal(j);
      return docbrowse::named_help("HLP_TDOC", [family] {
        return std::vector<Value>{Value(), Value(), Value(), Value(false), Value(), Value(family)};
      });
    }
    case Col::kModel:
      // Journal, type and model are read from the current record each time the help runs.
      return docbrowse::named_help("HLP_TDOCMODEL", [] {
        return std::vector<Value>{Value(), Value(), Value(), Value(false), Value(kRow.text("NRJUR")), Value(kRow.text("TIPDOC")),
                                  Value(kRow.text("MODEL"))};
      });
    case Col::kNrCmd: return docbrowse::rubric_help("Nr.comanda  ");
    case Col::kNrFac: return settled_help();
    case Col::kObs2:
      return native_block([](xb::Runtime&, std::span<Value> a) {
        // a[0] is taken as the column array, and its FC_FTEXT element is the text typed into the
        // filter. A missing, non-array or too short argument, or a non-string text, gives an empty
        // string.
        const Value typed = !a.empty() && a[0].is_array() && a[0].arr().size() >= FC_FTEXT ? a[0].arr()[FC_FTEXT - 1]
                                                                                          : Value("");
        return Value(HLP_OBS2FAC(typed.is_string() ? typed.str() : "", 27));
      }, "{|c| HLP_OBS2FAC(c[6], 27)}");
    case Col::kPartener:
      return docbrowse::named_help("HLP_PART", [] {
        return std::vector<Value>{Value(), Value(), Value(), Value(true), Value(kRow.text("TIPPART"))};
      });
    case Col::kMoneda: return docbrowse::rubric_help("Moneda      ");
    case Col::kCont: return docbrowse::named_help("HLP_CONT", [] { return nils(4); });
    case Col::kCentru: return docbrowse::dictionary_help([] { return GET_CENTRU(Value("CENTRU_I")); });
    case Col::kStare:
      return docbrowse::pick_help("Stare", {{"V - validat                     ", "V"},
                                 {"  - nevalidat                   ", " "},
                                 {"F - generat din factura/receptie", "F"}});
    case Col::kNrDoc: case Col::kObs1: case Col::kObsPart: return filter_help_block(H_HNAME, "H_HNAME");
    default: break;
  }
  // Amount columns without their own help get number help; the rest get code help.
  return is_amount(c) ? filter_help_block(H_HNUM, "H_HNUM") : filter_help_block(H_HCODE, "H_HCODE");
}

// The rubrics of the second explanation line turn it into a code.
bool explanation_rubric() { return INC_LOBSFAC("I") || INC_LOBSFAC("P"); }

// The rubric flag switches only the second explanation line between exact-or-prefix matching and
// name matching.
Value filter_for(Col c, bool rubric) {
  switch (c) {
    case Col::kPartener:
      return native_block([](xb::Runtime&, std::span<Value> a) {
        // With fewer than two arguments or a non-string filter text, every row passes.
        return Value(a.size() < 2 || !a[1].is_string() || FLT_PART(a[0], a[1].str(), a.size() > 2 ? a[2] : Value()));
      }, "{|x, f, c| FLT_PART(x, f, c)}");
    case Col::kTipIP: return docbrowse::filter_block(kind_filter, "INC_FTIPIP");
    case Col::kData: case Col::kDataDoc: return docbrowse::filter_block(H_FDATE, "H_FDATE");
    case Col::kNrDoc: case Col::kObs1: case Col::kObsPart: case Col::kStare: return docbrowse::filter_block(H_FNAME, "H_FNAME");
    case Col::kObs2: return rubric ? docbrowse::filter_block(H_FEQNE, "H_FEQNE") : docbrowse::filter_block(H_FNAME, "H_FNAME");
    default: break;
  }
  return is_amount(c) ? docbrowse::filter_block(H_FNUM, "H_FNUM") : docbrowse::filter_block(H_FEQNE, "H_FEQNE");
}

// The state column starts on the validated documents where the view is
// about what they settle by order.
bool starts_validated(int view) { return view == 9 || view == 10; }

Value start_text(Col c, int view, const Journal& j) {
  // Views 9 and 10 open with the state filter set to "V".
  if (c == Col::kStare && starts_validated(view)) return Value("V");
  // Outside a last-level journal the kind filter starts at "/", so balances are hidden.
  if (c == Col::kTipIP && !j.last_level) return Value("/");
  // The journal column starts on the trimmed journal code, except that "MI" starts empty.
  if (c == Col::kJur) return Value(j.trimmed() == "MI" ? std::string() : j.trimmed());
  return Value();
}

Value options_of(Col c, const Journal& j, bool rubric) {
  // Options letters: "L" only for the journal column in a last-level journal, and "C" for the
  // order number, the partner, and the second explanation line when it holds a rubric.
  if (c == Col::kJur && j.last_level) return Value("L");
  if (c == Col::kNrCmd || c == Col::kPartener || (c == Col::kObs2 && rubric)) return Value("C");
  return Value();
}

Value picture_of(Col c) {
  if (c == Col::kCont) return Value(X_CONTPICTURE());
  // An empty picture string in kDefs gives nil rather than an empty picture; the account column
  // takes its picture from X_CONTPICTURE.
  return *def(c).picture ? Value(def(c).picture) : Value();
}

// Arguments to H_NEWFCOLUMN, in order: heading, value block, picture, options, filter, start text,
// order and help.
Value column(int view, const ViewColumn& vc, const Journal& j, bool rubric) {
  const Def& d = def(vc.col);
  return H_NEWFCOLUMN(Value(heading(vc.col, vc.width, view)), value_block(vc), picture_of(vc.col),
                      options_of(vc.col, j, rubric), filter_for(vc.col, rubric), start_text(vc.col, view, j),
                      d.order ? Value::num(d.order) : Value(), help_of(vc.col, j));
}

// A family other than "MI" keeps its bound whatever is typed into the
// journal column shown.
Value family_bound(const Journal& j) {
  // Starts from an ordinary journal column of width 5, then overwrites three of its slots. FC_*
  // are 1-based, hence the -1.
  Value c = column(1, {Col::kJur, 5}, j, false);
  c.arr()[FC_OPTIONS - 1] = Value("N");
  c.arr()[FC_FTEXT - 1] = Value(j.trimmed());
  // Cleared so this fixed column has no index order.
  c.arr()[FC_ORDER - 1] = Value();
  return c;
}

}  // namespace

// The family-bound column, when present, goes first. The rubric flag is computed once and shared
// by every column.
Value browse_columns(int view, const std::vector<ViewColumn>& layout, const Value& supl_columns, const Journal& j) {
  xb::Array out;
  if (j.family_bound()) out.push_back(family_bound(j));
  const bool rubric = explanation_rubric();
  docbrowse::add_layout(out, layout, Col::kSupl, supl_columns,
                        [&](const ViewColumn& c) { return column(view, c, j, rubric); });
  // When the layout leaves out the journal column and no bound column covers it, a hidden one is
  // still added, carrying its start text.
  if (!docbrowse::shows(layout, Col::kJur) && !j.family_bound())
    out.push_back(docbrowse::hidden(column(view, {Col::kJur, 5}, j, rubric)));
  return Value::array(std::move(out));
}

}  // namespace vd::inc
