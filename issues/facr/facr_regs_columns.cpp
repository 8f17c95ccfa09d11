// The register's columns over the current issue line: its own fields, the
// values of its document ("???" when the document is missing), of its
// client, of its lot, and the simplified mode's station filters.
#include "issues/facr/facr_regs_columns.h"

#include "goods/stock/stock.h"
#include "reference/partners/part.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"

namespace vd::facr_regs {

namespace {

using xb::Value;
using ValueFn = std::function<Value()>;

// Every column reads the record currently under this alias, and the document, partner and lot
// lookups put the table's place back afterwards.
constexpr const char* kAlias = "facr";

// The kind of a column picks both its typed-filter test and its default help block.
enum class Filter { kCode, kNumber, kDate };

dbf::Table* lines() { return table_of(kAlias); }
std::string line_text(const char* field) { return text_of(lines(), field); }

bool typed_match(Filter f, const Value& v, const Value& typed) {
  if (!typed.is_string()) return true;
  switch (f) {
    case Filter::kNumber: return H_FNUM(v, typed.str());
    case Filter::kDate: return v.is_date() ? H_FDATE(v, typed.str()) : rtrim(typed.str()).empty();
    default: return H_FEQNE(v, typed.str());
  }
}

Value filter_block(Filter f) {
  // With fewer than the value and the typed text as arguments, the row is kept.
  return native_block([f](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || typed_match(f, a[0], a[1]));
  }, "{|x, f| ...}");
}

Value default_help(Filter f) {
  switch (f) {
    case Filter::kNumber: return filter_help_block(H_HNUM, "H_HNUM");
    case Filter::kDate: return filter_help_block(H_HDATE, "H_HDATE");
    default: return filter_help_block(H_HCODE, "H_HCODE");
  }
}

// A zero order, a null picture and a null preset are passed to H_NEWFCOLUMN as NIL. The hidden
// flag is passed as "N".
struct Spec {
  Filter filter = Filter::kCode;
  const char* picture = nullptr;
  int order = 0;
  bool hidden = false;
  const char* preset = nullptr;
};

Value make(const std::string& heading, ValueFn fn, const Spec& s) {
  // The getter is wrapped as a block with no arguments, so each redraw computes the value again
  // against the current facr record.
  Value value = native_block([fn](xb::Runtime&, std::span<Value>) { return fn(); }, "{|| ...}");
  return H_NEWFCOLUMN(Value(heading), value, s.picture ? Value(s.picture) : Value(), s.hidden ? Value("N") : Value(),
                      filter_block(s.filter), s.preset ? Value(s.preset) : Value(),
                      s.order ? Value::num(s.order) : Value(), default_help(s.filter));
}

ValueFn line_field(const char* field, size_t width) {
  // The result is padded to the screen width so that text columns keep their size when the field
  // is shorter.
  return [field, width] { return Value(padr(line_text(field), width)); };
}

ValueFn line_number(const char* field) {
  return [field] { return field_of(lines(), field); };
}

ValueFn document(const char* field, size_t width) {
  return [field, width] { return Value(document_text(kAlias, field, width)); };
}

Value document_date_value() {
  std::optional<Value> d = document_field(kAlias, "DATAFAC");
  return d && d->is_date() ? *d : Value(padr("???", 8));
}

// The client's locality or county; "???" without the document.
ValueFn partner(bool county, size_t width) {
  // `who` is "K-code" padded to 9, so substr(2) is the code alone. A blank code, or a partner that
  // VF_PART cannot find, gives blanks without any error. The county width is 2 only when the
  // county is asked for.
  return [county, width] {
    const std::string who = document_client(kAlias);
    if (rtrim(who) == "???") return Value(padr("???", width));
    Partner p;
    PartnerWidths w;
    w.county = county ? 2 : 0;
    if (rtrim(who.substr(2)).empty() || !VF_PART(rtrim(who), &p, w)) return Value(std::string(width, ' '));
    return Value(padr(county ? p.county : p.locality, width));
  };
}

Value lot_account() {
  // The lot is found in lotm, order 1, by the line's NRTRAN+CODMAT+GEST. The result is 11 blanks
  // when there is no such lot or its CONT is not text.
  std::optional<Value> v = lookup_field("lotm", 1, line_text("NRTRAN") + line_text("CODMAT") + line_text("GEST"),
                                        "NRTRAN+CODMAT+GEST", "CONT");
  return Value(padr(v && v->is_string() ? v->str() : std::string(), 11));
}

std::string journal_and_type() { return document_text(kAlias, "NRJUR", 5) + line_text("TIP"); }

Value state_column(bool hidden) {
  Spec s;
  s.hidden = hidden;
  // The state filter starts preset to "V", which the screen names show as "(St.=V)".
  s.preset = "V";
  return make(heading(Col::kStare), document("STARE", 5), s);
}

}  // namespace

Value line_column(const ViewColumn& v, const ColumnContext& ctx) {
  const std::string h = heading(v.col, ctx.with_deleg);
  const size_t w = static_cast<size_t>(v.width);
  // Quantity pictures carry 3 decimals and amount pictures carry 2.
  const Spec code, number_q{Filter::kNumber, "99999999.999"}, amount{Filter::kNumber, "999999999.99"};
  switch (v.col) {
    // view_layout gives the state column width 0 on every screen except 1 and 2, and that makes it
    // hidden here.
    case Col::kStare: return state_column(v.width == 0);
    case Col::kJurn: return make(h, document("NRJUR", w), code);
    // TIP, CODMAT and NRTRAN are the only columns that pass an order to H_NEWFCOLUMN: 1, 2 and 3.
    case Col::kTfac: return make(h, line_field("TIP", w), Spec{Filter::kCode, nullptr, 1});
    case Col::kNrfac: return make(h, line_field("NRFAC", w), code);
    case Col::kData: return make(h, document_date_value, Spec{Filter::kDate});
    case Col::kCod: return make(h, line_field("CODMAT", w), Spec{Filter::kCode, nullptr, 2});
    case Col::kGrupa: return make(h, line_field("GRUPA", w), code);
    case Col::kGest: return make(h, line_field("GEST", w), code);
    case Col::kNrrec: return make(h, line_field("NRTRAN", w), Spec{Filter::kCode, nullptr, 3});
    // The three quantity columns all read CANT and differ only in picture. kCantInt shows no
    // decimals.
    case Col::kCant: return make(h, line_number("CANT"), number_q);
    case Col::kCantInt: return make(h, line_number("CANT"), Spec{Filter::kNumber, "9999999"});
    case Col::kCant1: return make(h, line_number("CANT"), Spec{Filter::kNumber, "9999999999.9"});
    case Col::kPuliv: return make(h, line_number("PULIV"), amount);
    case Col::kPucont: return make(h, line_number("PUCONT"), amount);
    // The client text is not padded to the width because document_client already gives 9
    // characters.
    case Col::kClient: return make(h, [] { return Value(document_client(kAlias)); }, code);
    case Col::kLocal: return make(h, partner(false, w), code);
    case Col::kJd: return make(h, partner(true, w), code);
    case Col::kCont: return make(h, lot_account, code);
    case Col::kNrcmd: return make(h, document("NRCMD", w), code);
    case Col::kCentlot: return make(h, line_field("CENTLOT", w), code);
    case Col::kCent: return make(h, line_field("CENT", w), code);
    case Col::kDeleg: return make(h, document("DELEG", w), code);
    // The heading is padded to the width fit_observations chose, so the heading spans the widened
    // column.
    case Col::kObs1: return make(padr(h, w), line_field("OBS1", w), code);
    case Col::kTipdoc: return make(h, [w] { return Value(padr(journal_and_type(), w)); }, code);
    // Nothing is built here for a supplementary column: NIL is returned.
    case Col::kSupl: break;
  }
  return Value();
}

// Hidden, with a filter the user cannot clear: the station's document
// types and stock locations.
Value station_limits_column() {
  Value value = native_block([](xb::Runtime&, std::span<Value>) { return Value(journal_and_type()); }, "{|| ...}");
  // A row is kept only when both the journal-and-type text and the trimmed GEST are allowed for
  // this station.
  Value keep = native_block([](xb::Runtime&, std::span<Value>) {
    return Value(H_TDOCALLOWED(Value(journal_and_type())) && H_GESTALLOWED(Value(rtrim(line_text("GEST")))));
  }, "{|| H_TDOCALLOWED(...) .AND. H_GESTALLOWED(GEST)}");
  // The filter is preset to "*".
  return H_NEWFCOLUMN(Value("Statie"), value, {}, Value("N"), keep, Value("*"));
}

}  // namespace vd::facr_regs
