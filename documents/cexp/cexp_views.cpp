// The buffer browse's eight views: their menu texts, their columns, the
// hidden filter columns that keep each view to its kind of line, and the
// pick lists of the filters.
#include <algorithm>

#include "documents/cexp/cexp_internal.h"
#include "framework/commands/htools_dates.h"
#include "reference/pattern/refconfig.h"
#include "documents/family/doc_columns.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"

namespace vd::cexp {

namespace {

using xb::Value;
using namespace ref;
using nl::call_named;
using nl::registered;

// Indexed by view number minus one: view_text maps views 1 to kViews onto it, and view_columns
// builds view 1 in its default case and views 2 to 8 in their own cases, in this order.
const char* const kViewTexts[kViews] = {"1. Inregistrari valorice",
                                        "2. Inregistrari cu explicatii ",
                                        "3. Inregistrari cantitativ-valorice",
                                        "4. Inregistrari cu numar comanda",
                                        "5. Inregistrari valorice - centre DB",
                                        "6. Inregistrari valorice - centre CR",
                                        "7. Inregistrari cantitativ-valorice - centre DB",
                                        "8. Inregistrari cantitativ-valorice - centre CR"};

// insert_explanation clamps the room left on screen between these two widths: a narrow screen
// still gets 10 characters, and a wide one never gets more than 40.
constexpr size_t kExplanationMax = 40;
constexpr size_t kExplanationMin = 10;

// Looked up on every call, so the cell blocks below read the "cexp" table as it stands when a row
// is drawn, not when the column is built.
dbf::Table* buffer_table() { return nl::table_of("cexp"); }
std::string text(const char* field) { return nl::text_of(buffer_table(), field); }
// An empty string also counts as blank, because find_first_not_of returns npos when there is
// nothing to search.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The rubric is computed only when the help is asked for. When HELP_DICT is not in the program,
// the block returns H_BEEPKEY's result instead of a list. The inner block hands back its first
// argument, or "" without one.
Value dictionary_help(std::function<std::string()> rubric) {
  return native_block([rubric](xb::Runtime&, std::span<Value>) {
    if (!registered("HELP_DICT")) return Value(H_BEEPKEY());
    Value back = native_block([](xb::Runtime&, std::span<Value> a) { return a.empty() ? Value("") : a[0]; });
    return call_named("HELP_DICT", {Value::array({Value::num(5), Value(), Value::num(19), back, Value(rubric()),
                                                   Value(), Value(true)})});
  }, "{|| HELP_DICT(...)}");
}

// Takes the column by value and returns it, so the call can wrap a freshly built column in one
// expression.
Column with_filter_help(Column c, Value help) {
  c.filter_help = std::move(help);
  return c;
}

// Index order 1; the journal pick list gets four NIL arguments.
Column journal_column() {
  return with_filter_help(column("Jurn.", "NRJUR", Filter::kCode, 1),
                          docbrowse::named_help("HLP_TJUR", [] { return std::vector<Value>(4); }));
}

// The filter typed over the journal column of the browse running.
std::string journal_filter() {
  const Value* w = xb::Runtime::current().var("X_WFILE");
  const Window browse = Window::from(w ? w->deref() : Value());
  const Value items = browse ? browse.slot(W_ITEMS).deref() : Value();
  if (!items.is_array()) return "";
  for (const Value& c : items.arr()) {
    const xb::Array& col = c.deref().arr();
    // Each column entry is read as an array that holds at least the FC_HEADING and FC_FTEXT slots.
    const Value& heading = col[FC_HEADING - 1].deref();
    const Value& typed = col[FC_FTEXT - 1].deref();
    if (heading.is_string() && heading.str() == "Jurn." && typed.is_string()) return typed.str();
  }
  return "";
}

// The types of the journal typed in the journal filter (every journal's
// when it is empty).
Column type_column(int order) {
  // The argument lambda runs each time the help is asked for, so the sixth argument carries the
  // journal filter typed at that moment, not the one typed when the view was built.
  return with_filter_help(column("T.doc", "CODDCM", Filter::kCode, order), docbrowse::named_help("HLP_TDOC", [] {
    return std::vector<Value>{Value(), Value(), Value(), Value(false), Value(), Value(journal_filter())};
  }));
}

Column date_column() {
  // The five blanks used for a missing date match the width of the "Data " heading, which is also
  // the width of a "zz/ll" text.
  Column c = column("Data ", "DATADOC", Filter::kCode, 0, [] {
    Value d = nl::field_of(buffer_table(), "DATADOC");
    return Value(d.is_date() ? H_DTOC(d.date(), "zz/ll") : std::string(5, ' '));
  });
  return c;
}

Value account_help() { return docbrowse::named_help("HLP_CONT", [] { return std::vector<Value>(4); }); }

// An account is shown only while the other side carries no unit.
Column account_column(bool debit) {
  // For the debit side, CONTDB is shown only when UMCR is blank. The 11 blanks otherwise shown
  // match the 11-character heading "  Cont DB  ".
  const char* own = debit ? "CONTDB" : "CONTCR";
  const char* other_unit = debit ? "UMCR" : "UMDB";
  Column c = column(debit ? "  Cont DB  " : "  Cont CR  ", own, Filter::kCode, 0, [own, other_unit] {
    return Value(blank(text(other_unit)) ? text(own) : std::string(11, ' '));
  });
  return with_filter_help(c, account_help());
}

// Unit columns carry no filter help.
Column unit_column(bool debit) { return column(debit ? "UmD" : "UmC", debit ? "UMDB" : "UMCR"); }

Column centre_column(bool debit) {
  return with_filter_help(column(debit ? " Cent DB   " : " Cent CR   ", debit ? "CENTDB" : "CENTCR"),
                          dictionary_help(centre_rubric));
}

Column order_number_column() {
  // The dictionary rubric is the heading text itself, blanks included.
  return with_filter_help(column("Nr.comanda  ", "NRCMD"), dictionary_help([] { return std::string("Nr.comanda  "); }));
}

// Both pictures and the heading are 15 characters wide. Views 3, 4, 7 and 8 ask for three
// decimals; the other views ask for two.
Column value_column(bool three_decimals) {
  Column c = column("        Valoare", "VAL", Filter::kNumber);
  c.picture = three_decimals ? "99999999999.999" : "999999999999.99";
  return c;
}

// Hidden: only the lines without units (the value lines).  A column's
// value is cut to its heading's width.
Column value_lines_only() {
  // Hidden through the "N" option. The six blanks of its filter text are as wide as the "Um    "
  // heading, against which UMDB followed by UMCR is cut.
  Column c = column("Um    ", "", Filter::kCode, 0, [] { return Value(text("UMDB") + text("UMCR")); });
  c.options = "N";
  c.filter_text = std::string(6, ' ');
  return c;
}

// Hidden: only the lines whose side is filled.
Column side_filled(bool debit) {
  // The heading of 25 blanks sets the width to which one side's account, unit and centre, joined
  // in that order, are cut.
  Column c = column(std::string(25, ' '), "", Filter::kCode, 0, [debit] {
    return debit ? Value(text("CONTDB") + text("UMDB") + text("CENTDB"))
                 : Value(text("CONTCR") + text("UMCR") + text("CENTCR"));
  });
  c.options = "N";
  c.filter_text = "# ";
  return c;
}

// Each visible column counts its heading plus one separator; hidden columns count nothing.
// Example: view 1 before its explanation column is added has headings of 5+5+6+5+11+11+15 = 58,
// plus 7 separators = 65.
size_t used_width(const std::vector<Column>& cols) {
  size_t n = 0;
  for (const Column& c : cols)
    if (c.options.find('N') == std::string::npos) n += c.heading.size() + 1;
  return n;
}

// The explanation takes what the other columns leave of the screen.
void insert_explanation(std::vector<Column>& cols, size_t at, int screen_cols, bool by_order) {
  // For the view 1 example, used = 65 + 1 + 2 = 68. An 80-column screen leaves 12, so the width is
  // 12; a 132-column screen leaves 64, clamped to 40; a 70-column screen leaves 2, raised to 10.
  const size_t frame = 2;
  const size_t used = used_width(cols) + 1 + frame;
  // A negative screen width is taken as 0. The subtraction happens only when the screen is wider
  // than what is used, so room never wraps below zero.
  const size_t room = static_cast<size_t>(std::max(0, screen_cols)) > used ? screen_cols - used : 0;
  const size_t width = std::clamp(room, kExplanationMin, kExplanationMax);
  // The heading is padded to the chosen width. With by_order the column filters as a code under
  // index order 5; otherwise it filters as a name with no order.
  Column c = column(xb::text::padr("Explicatii", width), "REF", by_order ? Filter::kCode : Filter::kName,
                    by_order ? 5 : 0);
  // `at` counts the hidden first column. In view 1 position 5 puts the explanation after the date,
  // before the debit account; in view 2 position 4 puts it after the date, before the value.
  cols.insert(cols.begin() + static_cast<long>(at), c);
}

}  // namespace

// Out-of-range views get an empty text.
std::string view_text(int view) { return view >= 1 && view <= kViews ? kViewTexts[view - 1] : ""; }

bool quantity_view(int view) { return view == 3 || view == 7 || view == 8; }
bool centre_view(int view) { return view >= 5 && view <= 8; }

// Any view number other than 2 to 8 gets view 1's columns. Views 3, 4, 7 and 8 have no explanation
// column, so screen_cols and by_order do not affect them. View 2 has no journal column, and its
// type column takes index order 2.
std::vector<Column> view_columns(int view, int screen_cols, bool by_order) {
  std::vector<Column> c;
  switch (view) {
    case 2:
      c = {value_lines_only(), type_column(2), column("Nr.doc", "NRDOC"), date_column(), value_column(false)};
      insert_explanation(c, 4, screen_cols, by_order);
      return c;
    case 3:
      return {journal_column(), type_column(0), column("Nr.doc", "NRDOC"), date_column(), account_column(true),
              unit_column(true), account_column(false), unit_column(false), value_column(true)};
    case 4:
      return {journal_column(), type_column(0), column("Nr.doc", "NRDOC"), date_column(), account_column(true),
              account_column(false), order_number_column(), value_column(true)};
    case 5:
    case 6: {
      const bool debit = view == 5;
      c = {value_lines_only(), journal_column(), type_column(0), column("Nr.doc", "NRDOC"), date_column(),
           account_column(debit), centre_column(debit), value_column(false)};
      insert_explanation(c, 5, screen_cols, by_order);
      return c;
    }
    case 7:
    case 8: {
      const bool debit = view == 7;
      return {side_filled(debit), journal_column(), type_column(0), column("Nr.doc", "NRDOC"), date_column(),
              account_column(debit), unit_column(debit), centre_column(debit), value_column(true)};
    }
    default:
      c = {value_lines_only(), journal_column(), type_column(0), column("Nr.doc", "NRDOC"), date_column(),
           account_column(true), account_column(false), value_column(false)};
      insert_explanation(c, 5, screen_cols, by_order);
      return c;
  }
}

}  // namespace vd::cexp
