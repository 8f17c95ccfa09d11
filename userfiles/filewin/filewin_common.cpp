// Helpers the file window, its menus and its listings share.
#include <algorithm>

#include "framework/data/netlib_util.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "userfiles/filewin/filewin.h"

namespace vd::filewin {

// A value counts as true only when, once dereferenced, it is a logical holding true; NIL, numbers
// and strings all give false.
bool truthy(const xb::Value& v) { return v.deref().is_logical() && v.deref().logical(); }

// Gets the kind's definitions for the prefix and keeps only those sal::offered accepts, in their
// original order.
std::vector<sal::Definition> offered_definitions(std::string_view prefix, char kind) {
  std::vector<sal::Definition> out = sal::definitions(prefix, kind);
  std::erase_if(out, [](const sal::Definition& d) { return !sal::offered(d); });
  return out;
}

namespace {

// The current kind's table field of a code, NIL when it cannot be read.
xb::Value table_value(std::string_view code) {
  // Gives NIL when there is no current table, when it is at end of file, or when the get fails.
  // The code is trimmed before CMPS_FLD maps it to a table field.
  dbf::Table* t = sal::current_table();
  if (!t || t->eof()) return {};
  xb::Value v;
  if (!t->get(sal::CMPS_FLD(xb::text::trim(code)), &v).ok()) return {};
  return v;
}

// Strings are right-trimmed and numbers go through std::to_string, so 5 becomes "5.000000". Any
// other type gives "".
std::string as_text(const xb::Value& v) {
  const xb::Value& d = v.deref();
  if (d.is_string()) return xb::text::rtrim(d.str());
  if (d.is_number()) return std::to_string(d.n());
  if (d.is_date()) return d.date().dtos();
  if (d.is_logical()) return d.logical() ? "T" : "F";
  return "";
}

}  // namespace

// A definition with no filter field passes every record. Otherwise filter_value is compiled and
// run as a formula on every call, and both sides are compared as text. A field that cannot be read
// gives "", so it matches a formula whose result is "" or NIL.
bool record_passes(const sal::Definition& d) {
  if (d.filter_field.empty()) return true;
  const xb::Value value = sal::run_formula(sal::compile_formula(d.filter_value));
  return as_text(table_value(d.filter_field)) == as_text(value);
}

// An empty filter on either side matches anything.
bool same_filter(const sal::Definition& d, const std::string& field, const std::string& value) {
  if (d.filter_field.empty() || field.empty()) return true;
  return d.filter_field == field && d.filter_value == value;
}

std::string numbered(const sal::Definition& d) { return d.number + " " + d.name; }

// Pads only 0 to 9, so 7 gives "07", 12 gives "12" and -3 stays "-3".
std::string two_digits(int n) { return n >= 0 && n < 10 ? "0" + std::to_string(n) : std::to_string(n); }

std::string list_name() {
  // Gives an empty name when no kind is current.
  std::optional<sal::Kind> k = sal::current_kind();
  return k ? k->list_name : std::string();
}

std::string prefix() {
  std::optional<sal::Kind> k = sal::current_kind();
  return k ? k->prefix : std::string();
}

// Reads the browse from the MY_WFILE runtime variable. When that variable is absent, the window is
// built from NIL.
Window file_browse() {
  const xb::Value* w = rt().var("MY_WFILE");
  return Window::from(w ? w->deref() : xb::Value());
}

}  // namespace vd::filewin
