// The edited definition: one private variable TFL_<FIELD> per column of
// tfl, read from the current row or set to the initial values of a new
// one, and written back.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "userfiles/defs/defs.h"

namespace vd::defs {

namespace {

// Names are upper-cased, which is the case that is_key and the NB_UPD check compare against.
std::vector<std::string> columns(dbf::Table* t) {
  std::vector<std::string> out;
  for (const dbf::Field& f : t->fields()) out.push_back(nl::upper(f.name));
  return out;
}

// A column's initial value: blanks (a group's page break "N"), 0.
xb::Value initial(const dbf::Field& f) {
  if (f.type == 'N') return xb::Value::num(0, f.len, f.dec);
  if (f.type == 'L') return xb::Value(false);
  const std::string name = nl::upper(f.name);
  if (name == "FF1" || name == "FF2" || name == "FF3") return xb::Value(std::string("N"));
  return xb::Value(std::string(f.len, ' '));
}

}  // namespace

// The table of the work area named tfl.
dbf::Table* tfl() { return nl::areas().table(nl::areas().area_of("tfl")); }

bool select_tfl() {
  const int area = nl::areas().area_of("tfl");
  // Succeeds only when the area exists (number above 0) and selecting it worked.
  return area > 0 && nl::areas().select(area).ok();
}

std::string raw_text(dbf::Table& t, std::string_view field) {
  xb::Value v;
  // Empty when the column is missing, the read fails, or the value is not a string.
  return t.field_index(field) >= 0 && t.get(field, &v).ok() && v.is_string() ? v.str() : std::string();
}

std::string var_name(std::string_view field) { return "TFL_" + nl::upper(field); }

std::string text_of(std::string_view field) { return nl::var_text(var_name(field)); }

bool is_key(std::string_view field) {
  const std::string f = nl::upper(field);
  return f == "FIS" || f == "ORD" || f == "NR" || f == "TIP";
}

// Each column becomes a private TFL_<FIELD>. A column that cannot be read gets its initial value,
// so every variable exists afterwards.
void read_buffer() {
  dbf::Table* t = tfl();
  if (!t) return;
  for (const dbf::Field& f : t->fields()) {
    xb::Value v;
    if (!t->get(f.name, &v).ok()) v = initial(f);
    rt().make_private(var_name(f.name), v);
  }
}

// All columns get their initial values first, then the key is set. FIS and NR are padded to 2, so
// "1" becomes "1 ". ORD gets the kind character and TIP the kind's name.
void init_buffer(std::string_view prefix, char kind, std::string_view nr) {
  dbf::Table* t = tfl();
  if (!t) return;
  for (const dbf::Field& f : t->fields()) rt().make_private(var_name(f.name), initial(f));
  rt().assign(var_name("FIS"), xb::Value(xb::text::padr(prefix, 2)));
  rt().assign(var_name("ORD"), xb::Value(std::string(1, kind)));
  rt().assign(var_name("TIP"), xb::Value(kind_name(kind)));
  rt().assign(var_name("NR"), xb::Value(xb::text::padr(nr, 2)));
}

// NB_UPD is never written. A missing variable is skipped. The first refused column stops the loop,
// with earlier columns already written.
bool write_buffer(bool with_key) {
  dbf::Table* t = tfl();
  if (!t) return false;
  for (const std::string& name : columns(t)) {
    if ((!with_key && is_key(name)) || name == "NB_UPD") continue;
    const xb::Value* v = nl::var(var_name(name));
    if (v && !vd::nl::disk_ok(t->put(name, v->deref()))) return false;
  }
  return true;
}

// Like write_buffer, this leaves the key columns and NB_UPD untouched and stops at the first
// refused column.
bool clear_record() {
  dbf::Table* t = tfl();
  if (!t) return false;
  for (const dbf::Field& f : t->fields())
    if (!is_key(f.name) && nl::upper(f.name) != "NB_UPD" && !vd::nl::disk_ok(t->put(f.name, initial(f)))) return false;
  return true;
}

// Empty when there is no current kind.
std::string current_prefix() {
  const std::optional<sal::Kind> k = sal::current_kind();
  return k ? k->prefix : std::string();
}

std::string list_name() {
  const std::optional<sal::Kind> k = sal::current_kind();
  return k ? xb::text::rtrim(k->list_name) : std::string();
}

}  // namespace vd::defs
