// The dictionary's lookups: a term by rubric and key, a rubric's settings.
#include <algorithm>
#include <vector>

#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "reference/dict/dict.h"
#include "reference/partners/part_internal.h"

namespace vd {

namespace {

// Gives the table open under the alias "dict", or null when `area_of` reports no work area for it
// (0).
dbf::Table* dict_table() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  int area = w.area_of("dict");
  return area ? w.table(area) : nullptr;
}

std::string text(dbf::Table& t, const char* field) {
  xb::Value v;
  // An unreadable field, or one that is not a string, reads as the empty string, so callers cannot
  // tell a missing field from a blank one.
  return t.get(field, &v).ok() && v.is_string() ? v.str() : "";
}

int number(dbf::Table& t, const char* field) {
  xb::Value v;
  // An unreadable or non-numeric field reads as 0; a fractional number is truncated by the int
  // cast.
  return t.get(field, &v).ok() && v.is_number() ? static_cast<int>(v.n()) : 0;
}

// RUB followed by the significant part of TERM.
std::string row_key(dbf::Table& t) {
  std::string term = text(t, "TERM");
  int width = number(t, "LUNG");
  // LUNG cuts TERM to its significant width; a negative LUNG, or one not shorter than the term,
  // leaves TERM whole. Example: TERM "ABCDEF" with LUNG 3 and RUB "COLOR" padded to 12 gives
  // "COLOR       ABC".
  if (width >= 0 && static_cast<size_t>(width) < term.size()) term.resize(width);
  return text(t, "RUB") + term;
}

bool on_row(dbf::Table& t) { return !t.eof() && !t.bof() && !t.deleted(); }

// Moves to the term; false when it is not there (the table then stands on
// the rubric's first row, or where it was when the rubric has none).
bool find_term(dbf::Table& t, const std::string& key) {
  // Fast path: the current row already matches, so no seek happens and the order stays untouched.
  if (on_row(t) && row_key(t) == key) return true;
  uint32_t before = t.recno();
  int order = t.order();
  (void)t.set_order(1);
  std::string rubric = part::pad(key, 12);
  bool found = false;
  if (t.seek(xb::Value(rubric), false).ok() && !t.eof()) {
    uint32_t first = t.recno();
    for (dbf::Status s; s.ok() && !t.eof() && text(t, "RUB") == rubric; s = t.skip(1)) {
      // The key must be a prefix of the row's key; a row key shorter than the key never matches.
      if (!t.deleted() && row_key(t).compare(0, key.size(), key) == 0) {
        found = true;
        break;
      }
    }
    if (!found) (void)t.go_to(first);
  } else {
    (void)t.go_to(before);
  }
  (void)t.set_order(order);
  return found;
}

}  // namespace

bool VF_DICT(std::string_view key_in, std::string* name, int* nb_upd) {
  xb::Runtime& rt = xb::Runtime::current();
  std::string key(key_in);
  // Outputs are reset first, so every early false leaves "" and 0.
  if (name) *name = "";
  if (nb_upd) *nb_upd = 0;
  if (!part::catalogued("dict")) return false;
  AliasGuard guard("dict", "S");
  dbf::Table* t = guard.ok() ? dict_table() : nullptr;
  if (!t) return false;
  bool found = find_term(*t, key);
  // With softseek on, a miss still reports the name and update count of the row the search stopped
  // on. The record number goes into the fourth slot of each saved guard entry that has at least
  // four slots.
  if (found || rt.settings().softseek) {
    if (name) *name = on_row(*t) ? text(*t, "DEN") : "";
    if (nb_upd) *nb_upd = on_row(*t) ? number(*t, "NB_UPD") : 0;
    uint32_t at = t->recno();
    for (xb::Value& item : guard.save_list().arr())
      if (item.deref().is_array() && item.deref().arr().size() >= 4) item.deref().arr()[3] = xb::Value::num(at);
  } else if (name) {
    int f = t->field_index("DEN");
    *name = std::string(f >= 0 ? t->fields()[f].len : 0, ' ');
  }
  return found;
}

std::optional<Rubric> dict_rubric(std::string_view rubric) {
  if (!part::catalogued("dict")) return std::nullopt;
  AliasGuard guard("dict", "S");
  dbf::Table* t = guard.ok() ? dict_table() : nullptr;
  if (!t) return std::nullopt;
  std::string name = part::pad(rubric, 12);
  // The seek uses whatever order the table already has; a row whose RUB differs from the padded
  // name counts as absent.
  if (!t->seek(xb::Value(name), false).ok() || t->eof() || text(*t, "RUB") != name) return std::nullopt;
  xb::Value upper;
  (void)t->get("UPPER", &upper);
  return Rubric{name, number(*t, "LUNG"), upper.is_logical() && upper.logical(), text(*t, "TIP")};
}

bool DICT_NDEN() {
  if (!part::catalogued("dict")) return false;
  AliasGuard guard("dict", "S");
  dbf::Table* t = guard.ok() ? dict_table() : nullptr;
  // True only when the table has a DEN2 field.
  return t && t->field_index("DEN2") >= 0;
}

int DICT_LDEN() {
  if (!part::catalogued("dict")) return 0;
  AliasGuard guard("dict", "S");
  dbf::Table* t = guard.ok() ? dict_table() : nullptr;
  if (!t) return 0;
  int width = 0;
  for (const char* f : {"DEN", "DEN2"}) {
    int i = t->field_index(f);
    // The result is the widest of DEN and DEN2; it is 0 when neither field exists or the table
    // cannot be opened.
    if (i >= 0) width = std::max<int>(width, t->fields()[i].len);
  }
  return width;
}

std::string dict_app_code() {
  // The result is empty when H_APPLCODE is unset or not a string.
  const xb::Value* v = xb::Runtime::current().var("H_APPLCODE");
  return v && v->is_string() ? v->str() : "";
}

}  // namespace vd
