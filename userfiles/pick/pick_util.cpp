// The pick family's shared helpers.
#include <cctype>

#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/tables.h"
#include "reference/pattern/refpattern.h"
#include "platform/console/keys.h"
#include "platform/xbase/format.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/window/window.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal::pick {

// " P_ " becomes "p_": trimmed, then lowercased.
std::string alias_of(std::string_view prefix) { return lower(trim(std::string(prefix))); }
// The alias padded to four characters, so "p_" becomes "p_" followed by two blanks.
std::string reference_alias(std::string_view prefix) { return padr(alias_of(prefix), 4); }

// The same prefix serves twice: the alias in lowercase and the code in uppercase.
ref::RefTable reference_view(std::string_view prefix) {
  ref::RefTable view;
  view.alias = alias_of(prefix);
  view.code = upper(trim(std::string(prefix)));
  return view;
}

// Only a two-character alias maps back: "p_" gives "P_", and any other length gives an empty
// prefix.
std::string prefix_of_reference(std::string_view alias) {
  const std::string a = trim(std::string(alias));
  return a.size() == 2 ? upper(a) : std::string();
}

// Only the last non-blank character counts, compared in lowercase, so "FacturA" ends in "ea"; a
// blank name never matches.
bool ends_in(std::string_view name, std::string_view letters) {
  const std::string n = rtrim(std::string(name));
  if (n.empty()) return false;
  const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(n.back())));
  return letters.find(last) != std::string_view::npos;
}

// The caller owns `opened`, so a table opened here stays open only while that guard lives; no
// current kind, X_FIL() of 0 or a failed open gives nullptr.
dbf::Table* open_current(std::optional<AliasGuard>& opened) {
  if (dbf::Table* t = current_table()) return t;
  const std::optional<Kind> k = current_kind();
  if (!k || X_FIL() == 0) return nullptr;
  opened.emplace(alias_of(k->prefix), "S");
  return opened->ok() ? current_table() : nullptr;
}

std::string field_text(dbf::Table* t, std::string_view field) { return rtrim(nl::text_of(t, field)); }

const Field* descriptor_of(const xb::Value& v) {
  if (v.is_number()) {
    const std::vector<Field>& all = fields();
    const int i = xb::to_int(v.n());
    // Numbers are 1-based positions: 1 is the first field, while 0 or a position past the count
    // gives nullptr.
    return i >= 1 && static_cast<size_t>(i) <= all.size() ? &all[static_cast<size_t>(i) - 1] : nullptr;
  }
  return v.is_string() ? field(trim(v.str())) : nullptr;
}

bool navigable(std::string_view options) {
  return options.find('N') == std::string_view::npos && options.find('L') == std::string_view::npos;
}

bool navigable_column(const xb::Value& fcolumn) {
  const xb::Value& c = fcolumn.deref();
  // A column with fewer than FC_OPTIONS elements is not navigable; a non-text options element
  // counts as empty and so stays navigable.
  if (!c.is_array() || c.arr().size() < FC_OPTIONS) return false;
  const xb::Value& o = c.arr()[FC_OPTIONS - 1].deref();
  return navigable(o.is_string() ? std::string_view(o.str()) : std::string_view());
}

std::string as_text(const xb::Value& v) {
  if (v.is_string()) return rtrim(v.str());
  if (v.is_nil()) return "";
  return trim(xb::display(v, xb::Runtime::current().settings()));
}

void type_into_input(const std::string& value, bool enter, bool clear) {
  xb::Array keys;
  if (clear) keys.push_back(xb::Value::num(con::K_CTRL_Y));
  keys.push_back(xb::Value(value));
  // The keys are queued in order: Ctrl+Y to clear, then the value, then Enter unless
  // fills_active_input reports true for the value.
  if (enter && !fills_active_input(value)) keys.push_back(xb::Value::num(con::K_ENTER));
  H_KEYBOARD(xb::Value::array(std::move(keys)));
}

Caller caller_now() {
  Caller c;
  if (const std::optional<Kind> k = current_kind()) c.prefix = k->prefix;
  const Window w = H_ACTWINDOW();
  c.typed = typed_by_caller();
  // Only an active window of kind 'g' is a form; only then is the input name read, trimmed and in
  // uppercase.
  c.form = w && w.kind() == 'g';
  if (c.form) {
    const xb::Value f = GETACTIVE();
    if (is_field(f) && f.arr()[G_NAME - 1].deref().is_string()) c.input = upper(trim(f.arr()[G_NAME - 1].deref().str()));
  }
  return c;
}


std::vector<Definition> pick_windows(std::string_view prefix) {
  // Without a catalogued tfl there are no pick windows; AreaRestore puts the work area back after
  // tfl has been opened here.
  if (!nl::catalogued("tfl")) return {};
  nl::AreaRestore keep;
  AliasGuard tfl("tfl", "S");
  std::vector<Definition> out;
  if (!tfl.ok()) return out;
  for (Definition& d : definitions(prefix, '2'))
    if (!d.letters.empty() && (d.letters[0] == 'H' || d.letters[0] == 'h')) out.push_back(std::move(d));
  return out;
}

}  // namespace vd::sal::pick
