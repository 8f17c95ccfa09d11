// Touch windows for scripts: reading the descriptor table, the number
// check of edit fields, and the script adaptors.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/input/script_args.h"
#include "ui/input/touch_object.h"

namespace vd {

using xb::Value;

namespace {

using xb::text::upper_ascii;

std::string field_text(dbf::Table& t, const std::string& name) {
  Value v;
  // A field that cannot be read gives "".
  return t.get(name, &v).ok() ? touch::text_of(v) : std::string();
}

// Whether the catalogued table of alias is there to be opened.
bool table_exists(const std::string& alias) {
  const int n = catalog_entry(alias);
  // Entry 0 means the alias is not catalogued.
  if (n == 0) return false;
  const std::string name = catalog_get(n).name;
  std::error_code ec;
  // Both extension cases are tried; the error_code form keeps a filesystem error from throwing,
  // and an error simply counts as absent.
  return std::filesystem::exists(name + ".DBF", ec) || std::filesystem::exists(name + ".dbf", ec);
}

// The object of the current row when it belongs to the window and is active.
Value object_of_row(dbf::Table& t, const std::string& prefix, const std::string& window) {
  // Deleted rows, rows of other windows, inactive rows and unknown types give NIL; the window code
  // is compared trimmed on both sides.
  if (t.deleted() || touch::trim(field_text(t, prefix + "06")) != window) return {};
  if (touch::trim(field_text(t, prefix + "A1")) != "D") return {};
  const std::optional<touch::Type> type = touch::type_named(field_text(t, prefix + "0702"));
  if (!type) return {};
  Value obj = touch::new_object(*type);
  // init reads the current row, so it must finish before the loop below moves on.
  touch::init(*touch::object_of(obj), prefix);
  return obj;
}

}  // namespace

Value HT_READTOUCHWDESCR(const std::string& alias, const std::string& window) {
  Value out = Value::array();
  if (!table_exists(alias)) return out;
  AliasGuard open(alias, "R");
  dbf::Table* t = dbf::WorkAreas::of(xb::Runtime::current()).table();
  if (!open.ok() || !t) return out;
  // A padded lower-case alias such as " men " gives the prefix "SMEN".
  const std::string prefix = "S" + upper_ascii(touch::trim(alias));
  const std::string code = touch::trim(window);
  (void)t->set_order(0);  // the natural order is always there
  // Stops at the first failed move as well as at end of file, returning whatever objects were read
  // so far.
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip()) {
    Value obj = object_of_row(*t, prefix, code);
    if (!obj.is_nil()) out.arr().push_back(obj);
  }
  return out;
}

// --- Number check ---------------------------------------------------------------------

namespace {

bool refuse(std::string* error, const char* message) {
  if (error) *error = message;
  return false;
}

bool well_formed(const std::string& t) {
  if (t.find_first_not_of("0123456789.-") != std::string::npos) return false;
  // Only digits, at most one point and at most one minus, which must come first: "-1.5" passes,
  // "1-5" fails, and an empty text passes as 0.
  if (std::count(t.begin(), t.end(), '.') > 1 || std::count(t.begin(), t.end(), '-') > 1) return false;
  const size_t minus = t.find('-');
  return minus == std::string::npos || minus == 0;
}

// Trailing zeros after the point, and a trailing point, do not count.
std::string significant(std::string t) {
  // Without a point nothing is trimmed, so the zeros of "100" stay; "12.500" becomes "12.5" and
  // "12." becomes "12".
  if (t.find('.') == std::string::npos) return t;
  while (!t.empty() && t.back() == '0') t.pop_back();
  if (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

}  // namespace

bool HT_VALSNR(const std::string& text, std::optional<int> int_digits, std::optional<int> decimals,
               bool no_zero, bool no_negative, std::string* error) {
  if (error) error->clear();
  const std::string t = touch::trim(text);
  if (!well_formed(t)) return refuse(error, "Numar invalid!");
  const double value = std::strtod(t.c_str(), nullptr);
  if (no_negative && value < 0) return refuse(error, "Numar<0!");
  if (no_zero && value == 0) return refuse(error, "Numar=0!");
  // With no integer limit neither limit is checked.
  if (!int_digits) return true;
  const std::string s = significant(t);
  const size_t dot = s.find('.');
  const int decs = dot == std::string::npos ? 0 : static_cast<int>(s.size() - dot - 1);
  // Only significant decimals count, so "1.50" passes with 1 decimal allowed; no decimal limit
  // means none are allowed.
  if (decs > decimals.value_or(0)) return refuse(error, "Numar cu prea multe zecimale!");
  const int before = static_cast<int>(dot == std::string::npos ? s.size() : dot);
  // The count includes a leading minus, so "-12" counts 3 before the point, and ".5" counts 0.
  if (before > *int_digits) return refuse(error, "Numar prea mare!");
  return true;
}

void touch_sendkey(const Value& object, EditInput input) {
  // Values that are not touch objects are ignored.
  if (touch::TouchObject* o = touch::object_of(object)) touch::sendkey(*o, input);
}

// --- Script adaptors ------------------------------------------------------------------

namespace {

using xb::Args;

std::optional<int> opt_int(const Args& a, size_t i) {
  if (!a.has(i)) return std::nullopt;
  return a.int_num(i);
}

Value s_ht_readtouchwdescr(Args& a) { return HT_READTOUCHWDESCR(a.str(1), a.str(2, "")); }

Value s_h_newtouchw(Args& a) {
  // Arguments 2 to 5 are the box, then title, palette, objects and options as they come.
  return H_NEWTOUCHW(a.str(1, ""), ui_args::coord(a, 2), ui_args::coord(a, 3), ui_args::coord(a, 4),
                     ui_args::coord(a, 5), a[6], a[7], a[8], a[9])
      .value();
}

Value s_ht_getobjbyname(Args& a) {
  return HT_GETOBJBYNAME(a.str(1, ""), static_cast<int>(a.num(2, 0)), ui_args::win(a, 3));
}

Value s_ht_valsnr(Args& a) {
  std::string error;
  // Refusing zero and negative values is the default when arguments 4 and 5 are omitted; the
  // message comes back through the reference argument 6.
  const bool ok = HT_VALSNR(a.str(1, ""), opt_int(a, 2), opt_int(a, 3), a.log(4, true), a.log(5, true), &error);
  a.set_ref(6, Value(error));
  return Value(ok);
}

// These create bare objects; their fields stay at the class defaults until a script calls Init,
// settext or attachwindow.
Value s_ht_buton(Args&) { return touch::new_object(touch::Type::Button); }
Value s_ht_label(Args&) { return touch::new_object(touch::Type::Label); }
Value s_ht_grid1(Args&) { return touch::new_object(touch::Type::Grid); }
Value s_ht_edit(Args&) { return touch::new_object(touch::Type::Edit); }

const xb::FunctionEntry kTouchFunctions[] = {
    {"HT_READTOUCHWDESCR", s_ht_readtouchwdescr},
    {"H_NEWTOUCHW", s_h_newtouchw},
    {"HT_GETOBJBYNAME", s_ht_getobjbyname},
    {"HT_VALSNR", s_ht_valsnr},
    {"HT_BUTON", s_ht_buton},
    {"HT_LABEL", s_ht_label},
    {"HT_GRID1", s_ht_grid1},
    {"HT_EDIT", s_ht_edit},
};

}  // namespace

XB_REGISTRATION void register_touch_functions(xb::Registry& r) { r.add(kTouchFunctions); }

}  // namespace vd
