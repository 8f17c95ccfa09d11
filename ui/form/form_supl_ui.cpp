// Supplementary fields on the screen: form items (label and field), browse
// columns with their filters, choosing and dropping columns to fit the
// screen, and the script bindings of the module.
#include <algorithm>

#include "framework/session/hend.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/form/form_supl.h"
#include "ui/form/kind_support.h"

namespace vd {
namespace {

using xb::Value;

// Returns the descriptor at a 1-based index. The program ends through H_END with a sequence error
// when the list is not an array, the index is outside 1..size, or the entry is not an array of at
// least CS_SLOTS (eleven) elements. Because of that check, the slot readers below can index d[s -
// 1] without bounds checks.
const xb::Array& desc(const Value& fields, int index) {
  const Value& list = fields.deref();
  if (!list.is_array() || index < 1 || index > static_cast<int>(list.arr().size()) ||
      !list.arr()[static_cast<size_t>(index - 1)].deref().is_array() ||
      list.arr()[static_cast<size_t>(index - 1)].deref().arr().size() < CS_SLOTS)
    H_END(kEndSequence, "parametru descriptor in h_csGetA()");
  return list.arr()[static_cast<size_t>(index - 1)].deref().arr();
}

// CsSlot values count from 1 like the xBase descriptor, hence s - 1. A slot of the wrong type
// reads as "", 0 or false and does not fail, so a NIL nOrder reads as 0 (no order).
std::string text_at(const xb::Array& d, CsSlot s) { return d[s - 1].is_string() ? d[s - 1].str() : ""; }
// The int cast truncates a fractional number toward zero.
int num_at(const xb::Array& d, CsSlot s) { return d[s - 1].is_number() ? static_cast<int>(d[s - 1].n()) : 0; }
bool log_at(const xb::Array& d, CsSlot s) { return d[s - 1].is_logical() && d[s - 1].logical(); }

// A function of another module, called by name when it is registered (NIL
// otherwise).
Value call_if_known(const char* fn, std::vector<Value> args) {
  xb::Runtime& rt = xb::Runtime::current();
  // With this registry check, a help or check whose module is absent gets NIL and raises no
  // unknown-function error.
  if (!rt.registry().find(fn)) return {};
  return rt.call(fn, std::span<Value>(args));
}

std::string named_text(const char* var) {
  // A missing variable, or one that is not text, gives "". The result is used as the message line
  // of a field.
  const Value* v = xb::Runtime::current().var(var);
  return v && v->deref().is_string() ? v->deref().str() : "";
}

// The term picker of a rubric; with_enter types Enter after the term.
Value dictionary_help(const std::string& rubric, bool with_enter) {
  // The outer block passes its first argument on as the top row only when at least two arguments
  // came and the first is a number. The inner block returns the chosen term, with "\r" appended
  // when with_enter is set, so the term is typed and then confirmed.
  return native_block([rubric, with_enter](xb::Runtime&, std::span<Value> a) {
    Value top = a.size() >= 2 && a[0].is_number() ? a[0] : Value();
    Value type = native_block([with_enter](xb::Runtime&, std::span<Value> t) {
      std::string term = !t.empty() && t[0].is_string() ? t[0].str() : "";
      return Value(with_enter ? term + "\r" : term);
    });
    // In the option array only positions 1, 4, 5 and 7 are filled: the top row, the typing block,
    // the rubric and true. The other positions stay NIL.
    return call_if_known("OP_DICT", {Value("H"), Value::array({top, Value(), Value(), type, Value(rubric),
                                                               Value(), Value(true)})});
  }, "{|| OP_DICT('H', ...)}");
}

// The calendar as the F1 of a date field: the chosen date becomes its value.
Value calendar_help(const Value& field_list, int index) {
  return native_block([field_list, index](xb::Runtime&, std::span<Value>) {
    // The descriptor is looked up at each press, so the calendar starts from the current CS_VALUE.
    // Only a date result is stored, so any other result leaves the value as it was.
    const Value& d = field_list.deref().arr()[static_cast<size_t>(index - 1)];
    Value chosen = call_if_known("H_CALENDAR", {Value(), Value(), d.deref().arr()[CS_VALUE - 1]});
    if (chosen.is_date()) kind::set_at(d, CS_VALUE, chosen);
    return Value(true);
  }, "{|| H_CALENDAR()}");
}

// A number is the status itself. From an array, the first number is used, or the second when
// dictionary is true and that element is numeric: {1, 3} gives 3 for a dictionary-checked field
// and 1 otherwise. Any other value ends the program with a configuration error.
int status_of(const Value& status, bool dictionary) {
  const Value& s = status.deref();
  if (s.is_number()) return static_cast<int>(s.n());
  if (s.is_array() && !s.arr().empty() && s.arr()[0].deref().is_number()) {
    if (dictionary && s.arr().size() >= 2 && s.arr()[1].deref().is_number())
      return static_cast<int>(s.arr()[1].deref().n());
    return static_cast<int>(s.arr()[0].deref().n());
  }
  H_END(kEndConfig, "parametru stare in h_csGetA()");
}

void append(Value& items, Value item) {
  // A non-array items value, such as NIL, is replaced by a new array, so callers may start from
  // NIL.
  if (!items.deref().is_array()) items = Value::array();
  items.deref().arr().push_back(std::move(item));
}

Value say(int row, const std::string& text) {
  // A Say item is {row, column 1, a block returning the text, NIL}.
  return Value::array({Value::num(row), Value::num(1), constant_block(Value(text)), Value()});
}

// --- Browse columns ------------------------------------------------------------------------

std::string heading_of(const xb::Array& d) {
  // The heading is the label after its last colon, trimmed, so a group member labelled "Xxx
  // :Member" is headed "Member". A label without a colon is used whole.
  std::string label = text_at(d, CS_LABEL);
  size_t colon = label.rfind(':');
  return nl::trim(colon == std::string::npos ? label : label.substr(colon + 1));
}

// Dates take 10, the length of "aaaa.ll.zz". Text fields take at most 20 of their width, other
// fields their full width, and never less than the heading. E.g. a C field of width 40 headed
// "Nume" gives max(4, 20) = 20.
int column_width(const xb::Array& d, int heading) {
  const std::string type = text_at(d, CS_TYPE);
  if (type == "D") return 10;
  if (type == "C") return std::max(heading, std::min(20, num_at(d, CS_WIDTH)));
  return std::max(heading, num_at(d, CS_WIDTH));
}

std::string centred(const std::string& s, int width) {
  // Text as long as the width or longer is cut. Otherwise the left pad is half the slack, rounded
  // down, and the rest goes right: "Cod" in 8 becomes 2 blanks, "Cod", 3 blanks.
  if (static_cast<int>(s.size()) >= width) return s.substr(0, static_cast<size_t>(width));
  size_t left = static_cast<size_t>(width - static_cast<int>(s.size())) / 2;
  std::string out = std::string(left, ' ') + s;
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

// The column's value: the field at its position in the current work area.
Value column_value(int pos, const std::string& type, int width) {
  return native_block([pos, type, width](xb::Runtime&, std::span<Value>) {
    dbf::Table* t = nl::areas().table();
    Value v;
    // The field is read at each call from the current work area, so the column follows the
    // browse's record. No table or a failed read shows NIL. The position is 1-based, while get
    // takes 0-based.
    if (!t || !t->get(pos - 1, &v).ok()) return Value();
    // Text is cut to the column width. Logicals show "D" or "N". Dates show "aaaa.ll.zz" text, or
    // "" for a non-date. Other values pass unchanged.
    if (type == "C" && v.is_string()) return Value(v.str().substr(0, static_cast<size_t>(width)));
    if (type == "L") return Value(v.is_logical() && v.logical() ? "D" : "N");
    if (type == "D") return Value(v.is_date() ? H_DTOC(v.date(), "aaaa.ll.zz", ' ') : std::string());
    return v;
  }, "{|| FIELDGET(n)}");
}

using FilterFn = bool (*)(const Value&, const std::string&);
Value filter_block(FilterFn fn) {
  // The block receives the value and the filter text. Missing arguments become NIL and "".
  return native_block([fn](xb::Runtime&, std::span<Value> a) {
    std::string f = a.size() >= 2 && a[1].is_string() ? a[1].str() : "";
    return Value(fn(a.empty() ? Value() : a[0], f));
  });
}

// The helps below are column filter helps: the browse gives them the column.
Value yes_no_help() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    // Calls H_HLOGIC with the fixed arguments 12 and 50 and the column the browse passes.
    return call_if_known("H_HLOGIC", {Value::num(12), Value::num(50), a.empty() ? Value() : a[0], Value("Da/Nu ?")});
  }, "{|c| H_HLOGIC(12, 50, c, 'Da/Nu ?')}");
}

Value date_help() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    // The filter text is taken from slot FC_FTEXT of the column, and only when the column has that
    // many slots.
    Value text = !a.empty() && a[0].is_array() && a[0].arr().size() >= FC_FTEXT ? a[0].arr()[FC_FTEXT - 1] : Value();
    return call_if_known("H_HCALENDAR", {Value(), Value(), text, Value("aaaa.ll.zz")});
  }, "{|c| H_HCALENDAR(NIL, NIL, c[6], 'aaaa.ll.zz')}");
}

// A column is exact when its field is upper-cased or has an index order. Exact columns are marked
// "C", and exact text columns filter with H_FEQNE in place of H_FNAME. The order is passed only
// when positive.
Value make_column(const xb::Array& d) {
  const std::string type = text_at(d, CS_TYPE), heading = heading_of(d), rubric = text_at(d, CS_RUBRIC);
  const int width = column_width(d, static_cast<int>(heading.size())), order = num_at(d, CS_ORDER);
  const bool upper = log_at(d, CS_UPPER), exact = upper || order > 0;
  Value picture(""), filter, help;
  if (type == "C") {
    picture = Value(std::string(static_cast<size_t>(width), upper ? '!' : 'X'));
    filter = filter_block(exact ? H_FEQNE : H_FNAME);
    // With a rubric, F1 offers the dictionary picker without Enter; without one it offers the name
    // help.
    help = !nl::trim(rubric).empty() ? dictionary_help(rubric, false) : filter_help_block(H_HNAME, "H_HNAME");
  } else if (type == "N") {
    picture = Value(text_at(d, CS_PICTURE));
    filter = filter_block(H_FNUM);
    help = filter_help_block(H_HNUM, "H_HNUM");
  } else if (type == "L") {
    picture = Value("!");
    filter = filter_block(H_FEQNE);
    help = yes_no_help();
  } else {
    filter = filter_block(H_FEQNE);
    help = date_help();
  }
  return H_NEWFCOLUMN(Value(centred(heading, width)), column_value(num_at(d, CS_FIELDPOS), type, width), picture,
                      Value(exact ? "C" : ""), filter, Value(""), order > 0 ? Value::num(order) : Value(), help);
}

int heading_width(const Value& column) {
  const Value& c = column.deref();
  // The width is the length of the column's first slot when that slot is text, and 0 otherwise.
  // Layout counts each column by this width.
  if (!c.is_array() || c.arr().empty() || !c.arr()[0].deref().is_string()) return 0;
  return static_cast<int>(c.arr()[0].deref().str().size());
}

// Columns start at 1 (after the frame) and must end before the last
// screen column (the right frame).
int last_col() { return con::console().screen().max_col(); }

// The first free column after the columns (each its heading and a blank).
int columns_end(const xb::Array& columns) {
  // Each column adds its width plus one blank. Columns of widths 10 and 5 give 1 + 11 + 6 = 18.
  int pos = 1;
  for (const Value& c : columns) pos += heading_width(c) + 1;
  return pos;
}

}  // namespace

// A field is checked against the dictionary when it has a rubric and either its width equals its
// code length or it is upper-cased. A checked field gets a VALID post block and a picker that
// confirms with Enter. A rubric without a check gets the picker alone. A date without a rubric
// gets the calendar. Any other field has no F1.
void H_CSGETA(int index, int row, const Value& status, Value& items, const Value& fields) {
  const xb::Array& d = desc(fields, index);
  const std::string rubric = text_at(d, CS_RUBRIC);
  const bool has_rubric = !nl::trim(rubric).empty();
  const bool checked = has_rubric && (num_at(d, CS_WIDTH) == num_at(d, CS_CODELEN) || log_at(d, CS_UPPER));
  const int st = status_of(status, checked);
  Value cell = fields.deref().arr()[static_cast<size_t>(index - 1)];
  // The block holds the descriptor itself and writes through kind::set_at, so edits land in slot
  // CS_VALUE of the caller's list. Called with NIL, it only reads.
  Value block = native_block([cell](xb::Runtime&, std::span<Value> a) {
    if (!a.empty() && !a[0].is_nil()) kind::set_at(cell, CS_VALUE, a[0]);
    return cell.deref().arr()[CS_VALUE - 1];
  }, "{|x| IIF(x == NIL, x_cs[i, 6], x_cs[i, 6] := x)}");
  Value post, f1;
  if (checked) {
    post = native_block([rubric](xb::Runtime&, std::span<Value> a) {
      std::string v = !a.empty() && a[0].is_string() ? a[0].str() : "";
      Value found = call_if_known("VF_DICT", {Value(rubric + v)});
      // The rubric and the typed text are joined for VF_DICT. A non-logical result, such as NIL
      // when VF_DICT is not registered, counts as found, so only an explicit false fails.
      return Value(H_VALID(!found.is_logical() || found.logical(), "Termen INEXISTENT in DICTIONAR !"));
    }, "{|x| H_VALID(VF_DICT(rubric + x), 'Termen INEXISTENT in DICTIONAR !')}");
  }
  if (has_rubric) f1 = dictionary_help(rubric, checked);
  else if (text_at(d, CS_TYPE) == "D") f1 = calendar_help(fields, index);
  // The label is fitted to 10 characters plus a colon, in column 1, and the field starts at column
  // 13.
  append(items, say(row, kind::fit(text_at(d, CS_LABEL), 10) + ":"));
  Value field = GETNEW(row, 13, block, "x_cs[" + std::to_string(index) + ", 6]", text_at(d, CS_PICTURE), {}, post,
                       named_text(f1.is_nil() ? "H_MESESC" : "H_MESF1ESC"), f1);
  H_SETGETSTATUS(field, st, true, true);
  append(items, field);
}

void H_CSSAYA(int count, int row, Value& items) {
  // The count is clamped to 0..99 and zero-padded to two digits: 7 gives "07", 150 gives "99".
  std::string n = std::to_string(std::clamp(count, 0, 99));
  append(items, say(row, "Campuri neafisate: " + std::string(2 - n.size(), '0') + n));
}

// Columns are laid out from first_col, which defaults to 1. The first column whose width would
// pass last_col() ends the loop, so narrower columns after it are not tried. Entries that are not
// full descriptors are skipped.
Value H_CSFCOL(const Value& fields, std::optional<int> first_col) {
  xb::Array out;
  if (!fields.deref().is_array()) return Value::array();
  int pos = first_col.value_or(1);
  for (const Value& d : fields.deref().arr()) {
    if (!d.deref().is_array() || d.deref().arr().size() < CS_SLOTS) continue;
    Value c = make_column(d.deref().arr());
    const int w = heading_width(c);
    if (pos + w > last_col()) break;
    pos += w + 1;
    out.push_back(std::move(c));
  }
  return Value::array(std::move(out));
}

void H_CSHCOL(const Value& fields, const Value& names, Value& columns) {
  if (!columns.deref().is_array()) columns = Value::array();
  std::vector<std::string> wanted;
  // Names are trimmed and upper-cased. Headings are compared upper-cased, and heading_of already
  // trims them.
  for (const std::string& n : kind::texts_of(names)) wanted.push_back(nl::upper(nl::trim(n)));
  if (!fields.deref().is_array()) return;
  xb::Array& cols = columns.deref().arr();
  int pos = columns_end(cols);
  // Matches are appended after the existing columns in descriptor order, not in the order of
  // names, and the first one that does not fit ends the loop.
  for (const Value& d : fields.deref().arr()) {
    if (!d.deref().is_array() || d.deref().arr().size() < CS_SLOTS) continue;
    const std::string h = nl::upper(heading_of(d.deref().arr()));
    if (std::find(wanted.begin(), wanted.end(), h) == wanted.end()) continue;
    Value c = make_column(d.deref().arr());
    const int w = heading_width(c);
    if (pos + w > last_col()) break;
    pos += w + 1;
    cols.push_back(std::move(c));
  }
}

// Entry i of priority ranks column i. Each round removes the column ranked p (1, then 2, and so
// on) together with its priority entry, which keeps the two lists aligned. Rounds stop when the
// columns fit or no entry has rank p. E.g. with ranks {2, 1, 3}, the first round drops the second
// column.
void H_CSDCOL(Value& columns, const Value& priority) {
  if (!columns.deref().is_array() || !priority.deref().is_array()) return;
  xb::Array& cols = columns.deref().arr();
  xb::Array& prio = priority.deref().arr();
  // columns_end minus one is the last screen column in use, and it must not pass last_col().
  for (int p = 1; columns_end(cols) - 1 > last_col(); ++p) {
    auto it = std::find_if(prio.begin(), prio.end(), [p](const Value& v) { return v.deref().is_number() && v.deref().n() == p; });
    if (it == prio.end()) break;
    size_t i = static_cast<size_t>(it - prio.begin());
    prio.erase(it);
    if (i < cols.size()) cols.erase(cols.begin() + static_cast<long>(i));
  }
}

// --- Script bindings -------------------------------------------------------------------------

namespace {

std::optional<int> opt_int(const xb::Args& a, size_t i) {
  // A non-numeric argument gives no value, so the default applies: no form width, or first column
  // 1.
  if (!a[i].is_number()) return std::nullopt;
  return xb::to_int(a[i].n());
}

// An array argument that the function extends: the caller's array, or a
// new one stored back when the caller passed NIL by reference.
Value list_arg(xb::Args& a, size_t i) {
  if (a[i].is_array()) return a[i];
  Value v = Value::array();
  // set_ref stores the new array into the caller's by-reference argument.
  a.set_ref(i, v);
  return v;
}

Value s_H_CSUPL(xb::Args& a) { return H_CSUPL(opt_int(a, 1)); }
Value s_H_CSGETA(xb::Args& a) {
  // Argument 4 is the items list. The binding both extends it and returns it.
  Value items = list_arg(a, 4);
  H_CSGETA(static_cast<int>(a.integer(1)), static_cast<int>(a.integer(2)), a[3], items, a[5]);
  return items;
}
Value s_H_CSSAYA(xb::Args& a) {
  Value items = list_arg(a, 3);
  // A missing count reads as 0.
  H_CSSAYA(static_cast<int>(a.integer(1, 0)), static_cast<int>(a.integer(2)), items);
  return items;
}
Value s_H_CSFCOL(xb::Args& a) { return H_CSFCOL(a[1], opt_int(a, 2)); }
Value s_H_CSHCOL(xb::Args& a) {
  Value cols = list_arg(a, 3);
  H_CSHCOL(a[1], a[2], cols);
  return cols;
}
Value s_H_CSDCOL(xb::Args& a) {
  Value cols = a[1];
  H_CSDCOL(cols, a[2]);
  return cols;
}
Value s_CS_COMPRESS(xb::Args& a) {
  Value items = a[1], starts = a[2];
  return Value(CS_COMPRESS(items, starts));
}
Value s_H_CSVREAD(xb::Args& a) { return H_CSVREAD(a[1], a.str(2, "")); }
Value s_H_CSVWRITE(xb::Args& a) { return Value(H_CSVWRITE(a[1], a.str(2, ""), a[3])); }
Value s_H_CSINDEX(xb::Args& a) { return Value::num(H_CSINDEX(a[1], a.str(2, ""))); }

// Maps the script names to their bindings; register_form_supl_functions adds them.
const xb::FunctionEntry kFunctions[] = {
    {"H_CSUPL", s_H_CSUPL},       {"H_CSGETA", s_H_CSGETA},     {"H_CSSAYA", s_H_CSSAYA},
    {"H_CSFCOL", s_H_CSFCOL},     {"H_CSHCOL", s_H_CSHCOL},     {"H_CSDCOL", s_H_CSDCOL},
    {"CS_COMPRESS", s_CS_COMPRESS}, {"H_CSVREAD", s_H_CSVREAD}, {"H_CSVWRITE", s_H_CSVWRITE},
    {"H_CSINDEX", s_H_CSINDEX},
};

}  // namespace

XB_REGISTRATION void register_form_supl_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
