// The lookups and columns the registers and the pickers share: the lot's
// receipt and article read without moving the caller, and FColumns over
// the current lot.
#include <cmath>

#include "documents/family/doc_register.h"
#include "receipts/lotm/lotm_regs_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"

namespace vd::lotm_regs {

namespace {

using xb::Value;

// Seeks key in order 1 of the table open under alias and reads a field of
// the record found; the table's order and record are put back.
std::optional<Value> lookup(const char* alias, const std::string& key, const char* field) {
  // A table that is not open, or a key that is blank after trimming, returns nullopt before the
  // table is touched. Otherwise the current record and order are saved so that the caller's browse
  // does not move.
  dbf::Table* t = table_of(alias);
  if (!t || rtrim(key).empty()) return std::nullopt;
  const uint32_t here = t->recno();
  const int order = t->order();
  std::optional<Value> out;
  // The seek is not soft, but a found record counts only when it is not deleted and its key field
  // (NRTRAN for tran, COD for any other alias) equals the trimmed key. This rejects a longer code
  // that merely starts with the key.
  if (t->set_order(1).ok() && t->seek(Value(key), false).ok() && t->found() && !t->deleted() &&
      rtrim(text_of(t, alias == std::string("tran") ? "NRTRAN" : "COD")) == rtrim(key))
    out = field_of(t, field);
  (void)t->set_order(order);
  (void)t->go_to(here);
  // The order and record have already been put back on every path, success or failure. Errors from
  // that restore are ignored.
  return out;
}

// Compares only the first prefix.size() characters, so a string shorter than the prefix gives
// false.
bool begins(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// A missing argument or non-text filter text passes every row, so a column nobody has filtered
// shows all lots. The number and date blocks below follow the same rule.
Value code_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || H_FEQNE(a[0], a[1].str()));
  }, "{|x, f| H_FEQNE(x, f)}");
}

Value number_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || H_FNUM(a[0], a[1].str()));
  }, "{|x, f| H_FNUM(x, f)}");
}

Value date_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || H_FDATE(a[0], a[1].str()));
  }, "{|x, f| H_FDATE(x, f)}");
}

// Any filter kind other than number or date gets the code help.
Value default_help(Filter f) {
  switch (f) {
    case Filter::kNumber: return filter_help_block(H_HNUM, "H_HNUM");
    case Filter::kDate: return filter_help_block(H_HDATE, "H_HDATE");
    default: return filter_help_block(H_HCODE, "H_HCODE");
  }
}

}  // namespace

std::optional<Value> receipt_field(const std::string& nrtran, const char* field) {
  return lookup("tran", nrtran, field);
}

// A closed tran, a missing receipt or a state that is not text all give false. Only a state
// beginning with "V" counts.
bool receipt_validated(const std::string& nrtran) {
  std::optional<Value> s = receipt_field(nrtran, "STARE");
  return s && s->is_string() && begins(s->str(), "V");
}

std::optional<Value> article_field(const std::string& codmat, const char* field) {
  return lookup("nomm", codmat, field);
}

// Any value that is not a number gives 0, so stock arithmetic never sees nil.
double lot_number(const char* field) {
  Value v = field_of(table_of("lotm"), field);
  return v.is_number() ? v.n() : 0.0;
}

Value lot_column(const std::string& heading, Value value, Filter filter, const std::string& picture, int order,
                 const std::string& options, const std::string& ftext, Value help) {
  Value block;
  switch (filter) {
    case Filter::kCode: block = code_filter(); break;
    case Filter::kNumber: block = number_filter(); break;
    case Filter::kDate: block = date_filter(); break;
    case Filter::kNone: break;
  }
  // A default help is added only when the caller passes nil and the column has a filter. kNone
  // columns get no filter block and keep whatever help was passed.
  if (help.is_nil() && filter != Filter::kNone) help = default_help(filter);
  // An empty picture, options or filter text, and an order of 0, are sent as nil so that
  // H_NEWFCOLUMN treats them as absent.
  return H_NEWFCOLUMN(Value(heading), value, picture.empty() ? Value() : Value(picture),
                      options.empty() ? Value() : Value(options), block, ftext.empty() ? Value() : Value(ftext),
                      order ? Value::num(order) : Value(), help);
}

// A non-text value becomes blanks of the full width, so an empty lot still fills its column.
Value lot_text_value(const std::string& field, size_t width) {
  return native_block([field, width](xb::Runtime&, std::span<Value>) {
    Value v = field_of(table_of("lotm"), field);
    return Value(padr(v.is_string() ? v.str() : std::string(), width));
  }, "{|| " + field + "}");
}

Value lot_field_value(const std::string& field) {
  return native_block([field](xb::Runtime&, std::span<Value>) { return field_of(table_of("lotm"), field); },
                      "{|| " + field + "}");
}

Value lot_stock_value() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    // Scaling by 1000, rounding and dividing back removes floating-point noise. For example, STOCI
    // 0.3 and IESIRI 0.1 give 0.19999999999999998, which becomes 200 after scaling and rounding,
    // and so 0.2.
    return Value::num(std::round((lot_number("STOCI") - lot_number("IESIRI")) * 1000) / 1000, 3);
  }, "{|| STOCI - IESIRI}");
}

// The receipt's state: only "V" (validated) passes the preset filter.
Value validated_column() {
  // The state is read from tran again for each row. A lot whose receipt cannot be found shows
  // three blanks, which differ from the preset "V".
  Value state = native_block([](xb::Runtime&, std::span<Value>) {
    std::optional<Value> s = receipt_field(text_of(table_of("lotm"), "NRTRAN"), "STARE");
    return s && s->is_string() ? *s : Value(std::string("   "));
  }, "{|| TRAN->STARE}");
  // Passes options "N" and preset filter text "V", with no picture or order.
  return lot_column("St", state, Filter::kCode, "", 0, "N", "V");
}

// Delegates under the module name "lotm", so this module's items are told apart from other
// registers' items.
bool call_other(const std::string& name, std::vector<Value> args) {
  return docregister::call_other("lotm", name, std::move(args));
}

}  // namespace vd::lotm_regs
