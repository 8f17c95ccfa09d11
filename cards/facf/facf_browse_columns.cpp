// The partner-card browse's screens: their columns, filters and helps, and
// the browse filter FACF_FILT (FURF_FILT).
#include <functional>

#include "cards/facf/facf_browse_internal.h"
#include "cards/facf/facf_dialog.h"
#include "framework/commands/htools_dates.h"
#include "reference/partners/part.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"

namespace vd::facf {

namespace {

using xb::Value;
using namespace ref::detail;
using xb::text::trim;

// Edit picture for every amount column. Its 12 characters match the width that width_of gives
// amounts, so values and headings line up.
constexpr const char* kAmount = "999999999.99";

// The columns a screen can show. layout picks a subset of them for each screen, and def maps each
// one to its headings and field.
enum class Col { kPartner, kNr, kData, kTipDoc, kNrDoc, kNrDocShort, kMoneda, kFac, kPla, kDolFac, kDolPla, kOpTva,
                 kDataExig, kTvaNeex, kTvaExig, kRS };

// One column's headings and the field it reads. A null field means value_of builds the value
// itself, as it does for the partner column from TIPPART and PARTENER.
struct Def {
  Col col;
  const char* client;    // heading
  const char* supplier;  // heading on the supplier side ("" the same)
  const char* field;
};

// Every Col value has exactly one entry here. kNrDoc and kNrDocShort both read NRDOC and differ
// only in heading. Because width_of sizes them by heading, the long form is 15 columns wide and
// the short one 11.
const Def kDefs[] = {
    {Col::kPartner, "Partener ", "", nullptr},       {Col::kNr, "Nr.fac", "Nr.rec", "NR"},
    {Col::kData, " Data fac.", " Data rec.", "DATA"}, {Col::kTipDoc, "T.doc", "", "TIPDOC"},
    {Col::kNrDoc, " Nr.document...", "", "NRDOC"},   {Col::kNrDocShort, "Nr.docum...", "", "NRDOC"},
    {Col::kMoneda, "Mon", "", "MONEDA"},             {Col::kFac, "Tot. factura", "", "VALFAC"},
    {Col::kPla, "  Incasari  ", "    Plati   ", "VALPLA"}, {Col::kDolFac, "Tot. factura", "", "DOLFAC"},
    {Col::kDolPla, "  Incasari  ", "    Plati   ", "DOLPLA"}, {Col::kOpTva, "OpTva", "", "OPTVA"},
    {Col::kDataExig, "Data exig", "", "DSCADTVA"},  {Col::kTvaNeex, " TVA neexig.", "", "VALTVA"},
    {Col::kTvaExig, " TVA exigib.", "", "INCTVA"},  {Col::kRS, "#0", "", "RS"},
};

// Linear lookup. Since every enumerator has an entry, the fallback to the partner entry is reached
// only for a value outside the enum.
const Def& def(Col c) {
  for (const Def& d : kDefs)
    if (d.col == c) return d;
  return kDefs[0];
}

// Screen 3 shows the currency amounts (DOLFAC/DOLPLA) with the currency code and the short
// document number. Screen 4 shows the VAT data. Any other number, including 1 and 2, gets the lei
// layout; screens 1 and 2 differ only in the rows row_shows lets through.
std::vector<Col> layout(int screen) {
  switch (screen) {
    case 3:
      return {Col::kPartner, Col::kNr, Col::kData, Col::kTipDoc, Col::kNrDocShort, Col::kMoneda, Col::kDolFac,
              Col::kDolPla, Col::kRS};
    case 4:
      return {Col::kPartner, Col::kNr, Col::kData, Col::kTipDoc, Col::kOpTva, Col::kDataExig, Col::kTvaNeex,
              Col::kTvaExig, Col::kRS};
    default:
      return {Col::kPartner, Col::kNr, Col::kData, Col::kTipDoc, Col::kNrDoc, Col::kFac, Col::kPla, Col::kRS};
  }
}

// These columns get the 12-wide kAmount picture and the numeric filter and help instead of the
// code ones.
bool is_amount(Col c) {
  return c == Col::kFac || c == Col::kPla || c == Col::kDolFac || c == Col::kDolPla || c == Col::kTvaNeex ||
         c == Col::kTvaExig;
}

// Pads with blanks or truncates to exactly width, so every cell of a column has the same length.
// For example, "F-1234" at width 9 becomes "F-1234" followed by three blanks.
std::string cut(std::string s, size_t width) {
  s.resize(width, ' ');
  return s;
}

// Evaluated each time the browse paints a cell, so it reads whatever record the side's table is
// positioned on at that moment. Strings come back at the column width and nil comes back as
// blanks. Any other type, such as a number, is returned unchanged so the picture can format it.
Value value_of(Side side, Col c, const Criteria& stored, size_t width) {
  dbf::Table* t = table_of(alias_of(side));
  std::string field = def(c).field ? def(c).field : "";
  // Only the field changes: the supplier side keeps the " TVA exigib." heading but reads PLATVA
  // instead of INCTVA.
  if (c == Col::kTvaExig && side == Side::kSupplier) field = "PLATVA";
  if (c == Col::kPartner) return Value(cut(text_of(t, "TIPPART") + "-" + text_of(t, "PARTENER"), width));
  if (c == Col::kData) {
    const Value v = field_of(t, "DATA");
    // A non-date field is passed as an empty Date rather than skipped, so the cell is still
    // produced by H_DTOC with the same format.
    return Value(H_DTOC(v.is_date() ? v.date() : xb::Date(), "aaaa.ll.zz", ' '));
  }
  if (c == Col::kDataExig) {
    const Value v = field_of(t, "DSCADTVA");
    const xb::Date d = v.is_date() ? v.date() : xb::Date();
    // A row is marked due only when its due date is set, falls inside the stored period (both ends
    // inclusive) and its OPTVA contains a lowercase 'z'. The search is case-sensitive, so an
    // uppercase 'Z' does not mark the row.
    const bool due = !d.empty() && d >= stored.start && d <= stored.end && text_of(t, "OPTVA").find('z') != std::string::npos;
    // Unmarked rows get two blanks instead of "* ", so the dates stay aligned whether or not a row
    // is marked.
    return Value(std::string(due ? "* " : "  ") + H_DTOC(d, "ll.zz", ' '));
  }
  Value v = field_of(t, field);
  if (v.is_string()) return Value(cut(v.str(), width));
  // An empty field becomes blanks of the column width instead of nil.
  if (v.is_nil()) return Value(std::string(width, ' '));
  return v;
}

// Adapts a plain filter function to a browse block. If the block gets fewer than two arguments or
// a non-string filter text, the row passes. The second argument is only the text form, naming the
// function.
Value filter_of(bool (*fn)(const Value&, const std::string&), const char* name) {
  return native_block([fn](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || fn(a[0], a[1].str()));
  }, std::string("{|x, f| ") + name + "(x, f)}");
}

// "R", "S" or "RS": every letter typed is among the row's marks.
bool marks_filter(const Value& v, const std::string& typed) {
  // Each typed letter is uppercased but the row's marks are not. A blank filter lets every row
  // through, because the loop never runs. A non-string value yields empty marks, so any non-blank
  // filter rejects it. For example, marks "RS" with "r" typed gives true, and with "RX" typed
  // gives false.
  const std::string f = trim(typed), marks = v.is_string() ? v.str() : "";
  for (char ch : f)
    if (marks.find(static_cast<char>(std::toupper(static_cast<unsigned char>(ch)))) == std::string::npos) return false;
  return true;
}

// The function is looked up by name only when help is asked for, and it beeps if that name is not
// registered. The argument builder also runs at that moment, so arguments taken from the table
// reflect the current row.
Value named_help(const std::string& function, std::function<std::vector<Value>()> args) {
  return native_block([function, args](xb::Runtime&, std::span<Value>) {
    if (!registered(function)) return Value(H_BEEPKEY());
    return call_named(function, args());
  }, "{|| " + function + "()}");
}

// Offers the three mark choices R, S and RS. H_HLIST receives the block's first argument when
// there is one, and nil otherwise.
Value marks_help() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    xb::Array list{Value::array({Value("R - Rulaj # 0"), Value("R"), Value(), Value()}),
                   Value::array({Value("S - Sold final # 0"), Value("S"), Value(), Value()}),
                   Value::array({Value("RS- Rulaj si sold final # 0"), Value("RS"), Value(), Value()})};
    int chosen = 0;
    return Value(H_HLIST({}, {}, a.empty() ? Value() : a[0], Value("Rulaj si/sau sold final # 0 ?"),
                         Value::array(std::move(list)), chosen));
  }, "{|c| H_HLIST(...)}");
}

Value calendar() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    // Takes the FC_FTEXT element (1-based) of the array argument. When the argument is missing,
    // not an array or too short, nil is passed instead.
    Value text = !a.empty() && a[0].is_array() && a[0].arr().size() >= FC_FTEXT ? a[0].arr()[FC_FTEXT - 1] : Value();
    return call_named("H_HCALENDAR", {Value(), Value(), text, Value("aaaa.ll.zz")});
  }, "{|c| H_HCALENDAR(NIL, NIL, c[6], 'aaaa.ll.zz')}");
}

// Help for each column. kNr depends on the side: clients get HLP_FAC with "MVF  ", suppliers get
// HLP_TRAN. The partner and document-type helps pass TIPPART and the trimmed JURIP of the row
// current when help is asked. Columns with no case here get the numeric help if they are amounts,
// and H_HCODE otherwise.
Value help_of(Side side, Col c) {
  const char* alias = alias_of(side);
  switch (c) {
    case Col::kPartner:
      return named_help("HLP_PART", [alias] {
        return std::vector<Value>{Value(), Value(), Value(), Value(true), Value(text_of(table_of(alias), "TIPPART"))};
      });
    case Col::kNr:
      if (side == Side::kClient)
        return named_help("HLP_FAC", [] {
          return std::vector<Value>{Value(), Value(), Value(), Value(true), Value("MVF  ")};
        });
      return named_help("HLP_TRAN", [] { return std::vector<Value>{Value(), Value(), Value(), Value(true)}; });
    case Col::kData: return calendar();
    case Col::kTipDoc:
      return named_help("HLP_TDOC", [alias] {
        return std::vector<Value>{Value(), Value(), Value(), Value(false), Value(),
                                  Value(trim(text_of(table_of(alias), "JURIP")))};
      });
    case Col::kOpTva:
      return named_help("HELP_DICT", [] {
        // Callback handed to HELP_DICT. It returns its first argument unchanged, or "" when called
        // with none.
        Value back = native_block([](xb::Runtime&, std::span<Value> a) { return a.empty() ? Value("") : a[0]; });
        return std::vector<Value>{Value::array({Value::num(5), Value(), Value::num(19), back, Value("Oper.TVA  /I"),
                                                Value(), Value(true)})};
      });
    case Col::kRS: return marks_help();
    case Col::kNrDoc: case Col::kNrDocShort: return filter_help_block(H_HNAME, "H_HNAME");
    default: break;
  }
  return is_amount(c) ? filter_help_block(H_HNUM, "H_HNUM") : filter_help_block(H_HCODE, "H_HCODE");
}

// The partner filter is the only one that forwards a third argument, the column, to its function.
// Amount columns get the numeric filter; every other unlisted column gets the H_FEQNE filter.
Value filter_for(Col c) {
  switch (c) {
    case Col::kPartner:
      return native_block([](xb::Runtime&, std::span<Value> a) {
        return Value(a.size() < 2 || !a[1].is_string() || FLT_PART(a[0], a[1].str(), a.size() > 2 ? a[2] : Value()));
      }, "{|x, f, c| FLT_PART(x, f, c)}");
    case Col::kData: return filter_of(H_FDATE, "H_FDATE");
    case Col::kNrDoc: case Col::kNrDocShort: return filter_of(H_FNAME, "H_FNAME");
    case Col::kRS: return filter_of(marks_filter, "FACF_FRS");
    default: break;
  }
  return is_amount(c) ? filter_of(H_FNUM, "H_FNUM") : filter_of(H_FEQNE, "H_FEQNE");
}

// The fixed widths match what the cells hold. Partner is 9 to match its "!-!!!!!!!" picture, date
// is 10 for "aaaa.ll.zz", and amounts are 12 for kAmount. The remaining columns take their
// heading's length on that side; for example, kNr on the supplier side ("Nr.rec") is 6 and kTipDoc
// ("T.doc") is 5.
int width_of(Side side, Col c) {
  if (c == Col::kPartner) return 9;
  if (c == Col::kData) return 10;
  if (c == Col::kDataExig) return 9;
  if (is_amount(c)) return 12;
  const Def& d = def(c);
  const std::string h = side == Side::kSupplier && *d.supplier ? d.supplier : d.client;
  if (c == Col::kNrDoc || c == Col::kNrDocShort) return static_cast<int>(h.size());
  if (c == Col::kRS) return 2;
  if (c == Col::kMoneda) return 3;
  return static_cast<int>(h.size());
}

}  // namespace

// Shared by the whole process and starting at 1. row_shows reads this value, not any BrowseState,
// so it must be set before rows are filtered.
int& current_screen() {
  static int screen = 1;
  return screen;
}

std::string screen_text(Side s, int screen) {
  static const char* const client[] = {"1. Clienti in lei si valuta", "2. Clienti in lei   ", "3. Clienti in valuta",
                                       "4. Clienti - date TVA      "};
  static const char* const supplier[] = {"1. Furnizori in lei si valuta", "2. Furnizori in lei          ",
                                         "3. Furnizori in valuta       ", "4. Furnizori - date TVA      "};
  // Out-of-range screens are clamped: 0 reads as screen 1 and 7 reads as screen 4.
  const int i = std::clamp(screen, 1, 4) - 1;
  return s == Side::kClient ? client[i] : supplier[i];
}

// A missing table or a deleted record always hides the row. A blank MONEDA means a lei row, so
// screen 2 shows only lei rows, screen 3 only currency rows, and the other screens show all.
bool row_shows(Side side) {
  dbf::Table* t = table_of(alias_of(side));
  if (!t || t->deleted()) return false;
  const bool foreign = !trim(text_of(t, "MONEDA")).empty();
  if (current_screen() == 2) return !foreign;
  if (current_screen() == 3) return foreign;
  return true;
}

// Builds one FColumn per entry of the screen's layout. Each value block captures side, column,
// width and a copy of stored, so the due-date star keeps using the criteria these columns were
// built with. The block's text form names the column's field.
Value screen_columns(Side side, int screen, const Criteria& stored) {
  xb::Array out;
  for (Col c : layout(screen)) {
    const Def& d = def(c);
    const std::string heading = side == Side::kSupplier && *d.supplier ? d.supplier : d.client;
    const size_t width = static_cast<size_t>(width_of(side, c));
    Value value = native_block([side, c, stored, width](xb::Runtime&, std::span<Value>) {
      return value_of(side, c, stored, width);
    }, std::string("{|| ") + (d.field ? d.field : "TIPPART+'-'+PARTENER") + "}");
    const Value picture = c == Col::kPartner ? Value("!-!!!!!!!") : is_amount(c) ? Value(kAmount) : Value();
    // The "C" option goes to the partner column alone; every other column passes nil.
    const Value options = c == Col::kPartner ? Value("C") : Value();
    out.push_back(H_NEWFCOLUMN(Value(heading), value, picture, options, filter_for(c), Value(), Value(), help_of(side, c)));
  }
  return Value::array(std::move(out));
}

}  // namespace vd::facf
