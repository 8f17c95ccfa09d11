// The issue documents browse's FColumns over the open fac: what each
// column shows, its filter, its index order and its filter help.
#include <algorithm>
#include <cmath>
#include <functional>

#include "framework/commands/htools_dates.h"
#include "goods/stock/stock.h"
#include "issues/fac/fac_browse.h"
#include "reference/partners/part.h"
#include "documents/family/doc_columns.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"

namespace vd::fac {

namespace {

using xb::Value;
using namespace ref::detail;

constexpr const char* kAmount = "999999999.99";

// Looked up on each call rather than held, so a block evaluated later reads the fac table open at
// that moment; null when it is not open.
dbf::Table* documents() { return table_of("fac"); }

constexpr docbrowse::RowFields kRow{"fac"};

// Halves go away from zero: 0.125 gives 12.5, rounded to 13, so 0.13; -0.125 gives -0.13.
double round2(double v) { return std::round(v * 100) / 100; }

// What is left to collect, by the documents' own rule; NIL when that rule
// is not in the program.
Value rest(double value, double collected) {
  // Checked by name so the browse still runs when the rule is not in the program; the NIL it
  // returns is painted as blanks by value_block.
  if (!registered("FAC_REST")) return Value();
  return call_named("FAC_REST", {Value::num(value, 2), Value::num(collected, 2)});
}

// The document's total is the two amounts added and then rounded: 100.004 + 20.003 = 120.007,
// shown as 120.01.
double total() { return round2(kRow.num("VALINC") + kRow.num("VALREV")); }

// Days the collection is late: from the due date to today, none without a
// due date or with nothing left to collect.
Value days_late() {
  const Value due = field_of(documents(), "DSCAD");
  const Value left = rest(total(), kRow.num("VALPLA"));
  // Without the rule there is no amount left, so the days column stays blank instead of showing 0.
  if (left.is_nil()) return Value();
  // Collected beyond what is owed (or collected on a document that owes
  // nothing yet) is nothing left to collect: no day is late.
  if (!due.is_date() || due.date().empty() || !left.is_number() || round2(left.n()) <= 0) return Value::num(0);
  // The difference of the two day numbers: due on day 2460000 and today day 2460010 gives 10; a
  // due date still ahead gives a negative count.
  const Value today = call_named("DATE", {});
  if (!today.is_date()) return Value::num(0);
  return Value::num(today.date().jd - due.date().jd);
}

Value neexigible_vat() {
  // Only documents whose OPTVA contains a lowercase 'z' have non-exigible VAT; for them it is
  // VALICM - TVAI, so 190 - 76 = 114.
  if (kRow.text("OPTVA").find('z') == std::string::npos) return Value::num(0, 2);
  return Value::num(round2(kRow.num("VALICM") - kRow.num("TVAI")), 2);
}

// Locality and county of the client, blanks when it is not found.
Value client_place(bool county, size_t width) {
  Partner p;
  PartnerWidths w;
  w.county = 2;
  // A client that is not found gives spaces of the column's width, so the row keeps its layout.
  if (!VF_PART(kRow.text("TIPBENEF") + kRow.text("CODBENEF"), &p, w)) return Value(std::string(width, ' '));
  return Value(docbrowse::cut(county ? p.county : p.locality, width));
}

// Faza and EtSt: the transport fields of the user file c5 record of this
// document (type + number), blanks without one.
Value transport_field(const char* field, size_t width) {
  dbf::Table* c5 = table_of("c5");
  // c5 is an optional user file that the entry skips when the catalogue does not name it, so a
  // missing table is normal here.
  if (!c5) return Value(std::string(width, ' '));
  // The position and order of c5 are saved before the seek and restored after it, so the lookup
  // leaves c5 as it found it.
  const uint32_t here = c5->recno();
  const int order = c5->order();
  (void)c5->set_order(1);
  std::string out;
  // The key is type followed by number, looked up on order 1; with no match the field stays empty
  // and is padded to the width.
  if (c5->seek(Value(kRow.text("TIP") + kRow.text("NRFAC")), false).ok() && c5->found()) out = text_of(c5, field);
  (void)c5->set_order(order);
  (void)c5->go_to(here);
  return Value(docbrowse::cut(out, width));
}

// Only the computed columns are answered here; a column with a field of its own falls to the
// default and returns NIL.
Value value_of(Col c, size_t width) {
  switch (c) {
    // The journal is padded to 5 before the type is appended, so "MVF" with type "A" gives "MVF
    // A".
    case Col::kTipJrn: return Value(padr(kRow.text("NRJUR"), 5) + kRow.text("TIP"));
    case Col::kData: return Value(kRow.date_text("DATAFAC", "aaaa.ll.zz"));
    case Col::kClient: return Value(docbrowse::cut(kRow.text("TIPBENEF") + "-" + kRow.text("CODBENEF"), width));
    case Col::kLocalitate: return client_place(false, width);
    case Col::kJd: return client_place(true, width);
    case Col::kTotal: return Value::num(total(), 2);
    case Col::kRest: return rest(total(), kRow.num("VALPLA"));
    case Col::kZInt: return days_late();
    case Col::kTotalDol: return Value::num(round2(kRow.num("DOLINC")), 2);
    case Col::kRestDol: return rest(kRow.num("DOLINC"), kRow.num("DOLPLA"));
    case Col::kTvaNeex: return neexigible_vat();
    case Col::kFaza: return transport_field("SC5B22", width);
    case Col::kEtSt: return transport_field("SC5B23", width);
    default: break;
  }
  return Value();
}

using Def = docbrowse::ColumnDef<Col>;

// Each entry holds the field shown (nullptr means it is computed by value_of), its picture and the
// index order it sorts on (0 means none); kFacSt and kStare both read STARE.
const Def kDefs[] = {
    {Col::kTipJrn, nullptr, "", 0},    {Col::kJur, "NRJUR", "", 5},        {Col::kTip, "TIP", "", 1},
    {Col::kModel, "MODEL", "", 0},     {Col::kNrFac, "NRFAC", "", 0},      {Col::kData, nullptr, "", 2},
    {Col::kNrRef, "NRSEC", "", 4},     {Col::kRegimSpec, "NRRS", "", 6},   {Col::kNrCmd, "NRCMD", "", 0},
    {Col::kOpTva, "OPTVA", "", 0},     {Col::kCentru, "CENTDOC", "", 0},   {Col::kClient, nullptr, "!-!!!!!!!", 3},
    {Col::kLocalitate, nullptr, "", 0}, {Col::kJd, nullptr, "", 0},        {Col::kTotal, nullptr, kAmount, 0},
    {Col::kRest, nullptr, kAmount, 0}, {Col::kZInt, nullptr, "9999", 0},   {Col::kMoneda, "MONEDA", "", 0},
    {Col::kTotalDol, nullptr, kAmount, 0}, {Col::kRestDol, nullptr, kAmount, 0},
    {Col::kTotalTva, "VALICM", kAmount, 0}, {Col::kTvaNeex, nullptr, kAmount, 0}, {Col::kCod, "CODL", "", 0},
    {Col::kDeleg, "DELEG", "", 0},     {Col::kIdInc, "ID_INC", "", 0},     {Col::kIdDes, "ID_DES", "", 0},
    {Col::kEfTip, "EF_TIP", "", 0},    {Col::kEfSta, "EF_STA", "", 0},     {Col::kEtMasa, "ETMASA", "9999999.99", 0},
    {Col::kEtVliv, "ETVLIV", kAmount, 0}, {Col::kEtTip, "ET_TIP", "", 0},  {Col::kFaza, nullptr, "", 0},
    {Col::kEtSt, nullptr, "", 0},      {Col::kFacSt, "STARE", "", 0},      {Col::kStare, "STARE", "", 0},
};

const Def& def(Col c) { return docbrowse::def_of(kDefs, c); }

// The amounts left and the days late have no value without the rule.
bool needs_rest(Col c) { return c == Col::kRest || c == Col::kRestDol || c == Col::kZInt; }
// A picture marks a numeric column, except for the client's, whose picture is a text mask.
bool is_numeric(Col c) { return *def(c).picture && c != Col::kClient; }

// The block captures the column, width and field by value; a string is padded or cut to the width,
// so at width 5 "ABCDEFG" becomes "ABCDE" and "AB" becomes "AB   ", and NIL becomes spaces.
Value value_block(const ScreenColumn& sc) {
  const Def& d = def(sc.col);
  const Col col = sc.col;
  const size_t width = static_cast<size_t>(sc.width);
  const std::string field = d.field ? d.field : "";
  return native_block([col, width, field](xb::Runtime&, std::span<Value>) {
    Value v = field.empty() ? value_of(col, width) : field_of(documents(), field);
    if (v.is_nil()) return Value(std::string(width, ' '));
    if (v.is_string()) v = Value(padr(v.str(), width).substr(0, width));
    return v;
  }, "{|| " + (field.empty() ? std::string("FAC_COL()") : field) + "}");
}

// The states a state column can be filtered on.
Value state_help() {
  // The blank state is one of the choices, so cancelled documents can be filtered too.
  return docbrowse::pick_help("St.", {{"V - validat final  ", "V"}, {"P - validat proform", "P"},
                                      {"  - anulat         ", " "}, {"X - incomplet      ", "X"}});
}

// The numbering ranges of the current document's series.
std::vector<Value> range_args() {
  // NRRS is split after its third character: "AB 123" gives series "AB " and number "123"; three
  // characters or fewer give an empty number.
  const std::string nrrs = kRow.text("NRRS");
  const Value document = Value::array({field_of(documents(), "DATAFAC"), Value("MV"), Value(kRow.text("TIP")),
                                       Value(nrrs.substr(0, std::min<size_t>(3, nrrs.size()))),
                                       Value(nrrs.size() > 3 ? nrrs.substr(3) : ""), Value(kRow.text("NRFAC"))});
  return {document, Value(false)};
}

Value help_of(Col c) {
  switch (c) {
    case Col::kJur: return docbrowse::table_help("HLP_TJUR");
    case Col::kTip: case Col::kTipJrn:
      return docbrowse::named_help("HLP_TDOC", [] {
        return std::vector<Value>{Value(), Value(), Value(), Value(false), Value(), Value(rtrim(kRow.text("NRJUR")))};
      });
    case Col::kModel:
      return docbrowse::named_help("HLP_TDOCMODEL", [] {
        return std::vector<Value>{Value(), Value(), Value(), Value(false), Value(kRow.text("NRJUR")), Value(kRow.text("TIP")),
                                  Value(kRow.text("MODEL"))};
      });
    case Col::kRegimSpec: return docbrowse::named_help("HLP_NRRS", range_args);
    case Col::kNrCmd: return docbrowse::rubric_help("Nr.comanda  ");
    case Col::kOpTva: return docbrowse::rubric_help("Oper.TVA  /E");
    case Col::kCod: return docbrowse::rubric_help("CODL-F      ");
    case Col::kEfTip: return docbrowse::rubric_help("e-TipF      ");
    case Col::kEfSta: return docbrowse::rubric_help("e-Stare     ");
    case Col::kEtTip: return docbrowse::rubric_help("e-TipT      ");
    case Col::kFaza: return docbrowse::rubric_help("e-FazaT     ");
    case Col::kEtSt: return docbrowse::rubric_help("e-StareT    ");
    case Col::kCentru: return docbrowse::dictionary_help([] { return GET_CENTRU(Value("CENTRU_V")); });
    case Col::kClient:
      return docbrowse::named_help("HLP_PART", [] {
        return std::vector<Value>{Value(), Value(), Value(), Value(true), Value(kRow.text("TIPBENEF"))};
      });
    case Col::kDeleg: return docbrowse::table_help("HLP_PER");
    case Col::kLocalitate: return docbrowse::table_help("HLP_LOC");
    case Col::kJd: return docbrowse::table_help("HLP_JUD");
    case Col::kStare: case Col::kFacSt: return state_help();
    case Col::kData: return docbrowse::calendar_help("aaaa.ll.zz");
    default: break;
  }
  // Any column not named above gets the numeric or the code help, chosen by its picture.
  return is_numeric(c) ? filter_help_block(H_HNUM, "H_HNUM") : filter_help_block(H_HCODE, "H_HCODE");
}

Value filter_for(Col c) {
  if (c == Col::kClient) {
    return native_block([](xb::Runtime&, std::span<Value> a) {
      // With fewer than two arguments or a filter that is not text, every record passes.
      return Value(a.size() < 2 || !a[1].is_string() || FLT_PART(a[0], a[1].str(), a.size() > 2 ? a[2] : Value()));
    }, "{|x, f, c| FLT_PART(x, f, c)}");
  }
  if (is_numeric(c)) return docbrowse::filter_block(H_FNUM, "H_FNUM");
  if (c == Col::kData) return docbrowse::filter_block(H_FDATE, "H_FDATE");
  if (c == Col::kOpTva) return docbrowse::filter_block(H_FNAME, "H_FNAME");
  return docbrowse::filter_block(H_FEQNE, "H_FEQNE");
}

// The state column starts on the validated documents where the screen is
// about what they bring in.
bool starts_validated(Screen s) {
  return s == Screen::kClienti || s == Screen::kComenzi || s == Screen::kOpTva || s == Screen::kCentre;
}

// A rest or days column has no rule behind it when FAC_REST is absent, so its picture is dropped
// and its spaces are not formatted as a number.
Value column(Screen s, const ScreenColumn& sc) {
  const Def& d = def(sc.col);
  const bool blank = needs_rest(sc.col) && !registered("FAC_REST");
  Value picture = *d.picture && !blank ? Value(d.picture) : Value();
  // Only kStare starts filtered to "V"; kFacSt reads the same field but starts unfiltered.
  Value text = sc.col == Col::kStare && starts_validated(s) ? Value("V") : Value();
  return H_NEWFCOLUMN(Value(heading(sc.col, sc.width)), value_block(sc), picture, Value(), filter_for(sc.col), text,
                      d.order ? Value::num(d.order) : Value(), help_of(sc.col));
}

// A column never painted that keeps a limit of the screen in force
// whatever the user types into the columns shown.
Value hidden_limit(std::function<bool()> pass, const char* text) {
  // The shown value is always "*"; the test calls pass() on each record, whatever the user typed
  // into other columns.
  Value value = native_block([](xb::Runtime&, std::span<Value>) { return Value("*"); });
  Value test = native_block([pass](xb::Runtime&, std::span<Value>) { return Value(pass()); }, text);
  return H_NEWFCOLUMN(Value(""), value, Value(), Value("N"), test, Value("*"));
}

// Journal and type are each padded to 5, so the key always has ten characters.
bool station_type() { return H_TDOCALLOWED(Value(padr(kRow.text("NRJUR"), 5) + padr(kRow.text("TIP"), 5))); }

// The journal is padded to 5 before the comparison, so "MVF" matches "MVF  ".
bool invoice_or_return() {
  const std::string j = padr(kRow.text("NRJUR"), 5);
  return j == "MVF  " || j == "MVR  ";
}

}  // namespace

// The hidden limits come after the laid-out columns: the type limit only when the journal-type
// column is shown, the invoice-or-return limit only on the special-regime screen.
Value browse_columns(Screen s, const std::vector<ScreenColumn>& layout, const Value& supl_columns) {
  xb::Array out;
  docbrowse::add_layout(out, layout, Col::kSupl, supl_columns, [s](const ScreenColumn& c) { return column(s, c); });
  if (docbrowse::shows(layout, Col::kTipJrn)) out.push_back(hidden_limit(station_type, "{|| H_TDOCALLOWED(NRJUR+TIP)}"));
  if (s == Screen::kRegimSpec) out.push_back(hidden_limit(invoice_or_return, "{|| NRJUR $ 'MVF  MVR  '}"));
  return Value::array(std::move(out));
}

}  // namespace vd::fac
