// Supplementary fields: the descriptors of a table's unknown fields, their
// pictures and labels, and the small list helpers over descriptors.
#include "ui/form/form_supl.h"

#include <algorithm>
#include <cctype>

#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/form/kind_support.h"

namespace vd {
namespace {

using xb::Value;

// Rubric names are padded to this width before they are compared, so "COD" and "COD" followed by
// nine spaces match.
constexpr size_t kRubricWidth = 12;

// "NUME" gives "Nume": lower case with the first character raised.
std::string capitalised(std::string_view s) {
  std::string out = nl::lower(s);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

using xb::text::padr;

// Numbers keep the field's length and decimals; any type not listed, such as C, gets spaces as
// long as the field.
Value empty_value(const dbf::Field& f) {
  switch (f.type) {
    case 'D': return Value(xb::Date{});
    case 'N': case 'F': return Value::num(0, f.len, f.dec);
    case 'L': return Value(false);
    default: return Value(std::string(f.len, ' '));
  }
}

// The entry of the dictionary for a rubric: its name, code length and case.
struct Rubric {
  std::string name;
  int code_len = 0;
  bool upper = false;
};

// A dictionary column that is missing or of the wrong type leaves its default: an empty name, 0 or
// false.
Rubric read_rubric(dbf::Table& t) {
  Rubric r;
  Value v;
  if (t.get("RUB", &v).ok() && v.is_string()) r.name = padr(v.str(), kRubricWidth);
  if (t.get("LUNG", &v).ok() && v.is_number()) r.code_len = static_cast<int>(v.n());
  if (t.get("UPPER", &v).ok() && v.is_logical()) r.upper = v.logical();
  return r;
}

// False at end of file and on deleted records, so a failed seek or a scan that reaches the end
// never matches.
bool rubric_is(dbf::Table& t, const std::string& key, bool any_case) {
  if (t.eof() || t.deleted()) return false;
  Value v;
  if (!t.get("RUB", &v).ok() || !v.is_string()) return false;
  std::string rub = padr(v.str(), kRubricWidth);
  return any_case ? nl::iequals(rub, key) : rub == key;
}

// The rubric named like the field: an exact seek in order 1, then a scan
// of the whole table that ignores case.
std::optional<Rubric> find_rubric(dbf::Table& t, const std::string& field) {
  const std::string key = padr(field, kRubricWidth);
  // A seek alone is not trusted: the record it lands on must also hold exactly the padded key.
  if (t.order_count() > 0 && t.set_order(1).ok() && t.seek(Value(key), true).ok() && rubric_is(t, key, false))
    return read_rubric(t);
  // The fallback scans every record from the top and compares names without regard to case.
  for (bool ok = t.go_top().ok(); ok && !t.eof(); ok = t.skip(1).ok())
    if (rubric_is(t, key, true)) return read_rubric(t);
  return std::nullopt;
}

// Dictionary facts for the text fields of the descriptors (left as they
// are when the dictionary is not in the catalogue or cannot be opened).
void fill_rubrics(xb::Array& descriptors) {
  if (catalog_entry("dict") == 0) return;
  nl::AreaRestore keep;
  AliasGuard guard("dict", "R");
  dbf::Table* t = guard.ok() ? nl::areas().table(catalog_entry("dict")) : nullptr;
  if (!t) return;
  // find_rubric switches to order 1 and moves the record pointer, so the original order is put
  // back after the loop.
  const int order = t->order();
  for (Value& d : descriptors) {
    xb::Array& a = d.arr();
    // Only text descriptors take dictionary facts; the others keep their defaults.
    if (a[CS_TYPE - 1].str() != "C") continue;
    if (auto r = find_rubric(*t, a[CS_NAME - 1].str())) {
      a[CS_RUBRIC - 1] = Value(r->name);
      a[CS_UPPER - 1] = Value(r->upper);
      a[CS_CODELEN - 1] = Value::num(r->code_len);
    }
  }
  (void)t->set_order(order);
}

// Finds the order whose trimmed, upper-cased key is the field name or alias->field; for alias
// "cli" and field "COD" that is "CLI->COD". Returns 0 when no order matches.
int order_of(dbf::Table& t, const std::string& alias, const std::string& field) {
  for (int o = 1; o <= t.order_count(); ++o) {
    std::string key = nl::upper(nl::trim(t.order_info(o).key));
    if (key == field || key == nl::upper(alias) + "->" + field) return o;
  }
  return 0;
}

// Length 8 with 2 decimals gives "99999.99" (8-2-1 = 5 nines), and length 4 with no decimals gives
// "9999". Text gets "" here, and H_CSUPL replaces it later.
std::string other_picture(const dbf::Field& f) {
  switch (f.type) {
    case 'D': return "@D";
    case 'L': return "@L";
    case 'N': case 'F':
      if (f.dec == 0) return std::string(f.len, '9');
      return std::string(std::max(f.len - f.dec - 1, 0), '9') + "." + std::string(f.dec, '9');
    default: return "";
  }
}

// Labels of the fields from the first after NB_UPD: groups first.
struct Labeller {
  // The prefix and label of the group now open, and whether its first member is still to be
  // labelled.
  std::string group_prefix, group_label;
  bool first_member = false;

  // Whether fields[i] heads a group (it then gets no descriptor).
  bool heading(const std::vector<dbf::Field>& fields, size_t i) {
    const dbf::Field& f = fields[i];
    // A heading is a logical field with a name of at least 3 characters and '_' as its second
    // character, followed by a field whose name starts with the same two characters.
    if (f.type != 'L' || f.name.size() < 3 || f.name[1] != '_' || i + 1 >= fields.size()) return false;
    if (fields[i + 1].name.compare(0, 2, f.name, 0, 2) != 0) return false;
    group_prefix = f.name.substr(0, 2);
    // "A_TIP" gives "Tip" padded to 8 characters plus ":", i.e. "Tip     :".
    group_label = padr(capitalised(f.name.substr(2)), 8) + ":";
    first_member = true;
    return true;
  }
  // The first member of a group gets the group label in front, e.g. "Tip     :Cod"; the following
  // members get spaces of the same width. The first name outside the prefix closes the group.
  std::string label(const std::string& name) {
    if (group_prefix.empty() || name.compare(0, 2, group_prefix) != 0) {
      group_prefix.clear();
      return capitalised(name);
    }
    std::string lead = first_member ? group_label : std::string(group_label.size(), ' ');
    first_member = false;
    return lead + capitalised(name.substr(2));
  }
};

[[noreturn]] void bad_structure(const dbf::WorkAreas& wa) {
  std::string name = wa.used() ? wa.alias() : "";
  // The alias is replaced by its catalogue user name only when that alias's catalogue entry is the
  // current area.
  if (int n = wa.used() ? catalog_entry(name) : 0; n > 0 && n == wa.current()) name = nl::trim(catalog_user_name(n));
  H_END(kEndConfig, "structura eronata: " + name);
}

}  // namespace

// With code_len 3 (step 4), width 7 fits (7+1)/4 = 2 codes, giving "XXX,XXX", and width 8 gives
// "XXX,XXX,". Upper-case fields always get plain "!" characters. With no form width there is no
// picture.
std::string cs_text_picture(int width, bool upper, int code_len, std::optional<int> form_width) {
  if (!form_width) return "";
  std::string pic;
  const int step = code_len + 1;
  if (!upper && code_len > 0 && (width + 1) % step == 0) {
    for (int i = 0; i < (width + 1) / step; ++i) pic += (i ? "," : "") + std::string(code_len, 'X');
  } else if (!upper && code_len > 0 && width % step == 0) {
    for (int i = 0; i < width / step; ++i) pic += std::string(code_len, 'X') + ",";
  } else {
    pic = std::string(width, upper ? '!' : 'X');
  }
  // For a form 40 wide, 24 characters show; a longer picture gets a scroll prefix such as "@xS24
  // ", and the width never goes below 1.
  const int visible = *form_width - 16;
  if (static_cast<int>(pic.size()) > visible)
    return std::string(upper ? "@S" : "@xS") + std::to_string(std::max(visible, 1)) + " " + pic;
  return upper ? pic : "@x " + pic;
}

// Builds one descriptor for each field after NB_UPD, skipping memo fields and group headings;
// stops through H_END when there is no table or no NB_UPD field. Dictionary facts are filled in
// before the text pictures are made, because the pictures depend on the case and code length they
// supply.
Value H_CSUPL(std::optional<int> form_width) {
  dbf::WorkAreas& wa = nl::areas();
  dbf::Table* t = wa.table();
  if (!t) bad_structure(wa);
  const std::vector<dbf::Field>& fields = t->fields();
  const int counter = t->field_index("NB_UPD");
  if (counter < 0) bad_structure(wa);
  const std::string alias = wa.alias();
  xb::Array out;
  Labeller labels;
  for (size_t i = static_cast<size_t>(counter) + 1; i < fields.size(); ++i) {
    const dbf::Field& f = fields[i];
    if (f.type == 'M' || labels.heading(fields, i)) continue;
    out.push_back(Value::array({Value(f.name), Value(std::string(1, f.type == 'F' ? 'N' : f.type)),
                                Value::num(f.len), Value::num(static_cast<double>(i + 1)),
                                Value(labels.label(f.name)), empty_value(f), Value(other_picture(f)),
                                Value(""), Value(false), Value::num(0),
                                Value::num(order_of(*t, alias, f.name))}));
  }
  fill_rubrics(out);
  for (Value& d : out) {
    xb::Array& a = d.arr();
    if (a[CS_TYPE - 1].str() != "C") continue;
    a[CS_PICTURE - 1] = Value(cs_text_picture(static_cast<int>(a[CS_WIDTH - 1].n()), a[CS_UPPER - 1].logical(),
                                              static_cast<int>(a[CS_CODELEN - 1].n()), form_width));
  }
  return Value::array(std::move(out));
}

// --- Lists of descriptors and items -------------------------------------------------------

int H_CSINDEX(const Value& fields, const std::string& name) {
  // Returns the 1-based index of the first descriptor whose first element, trimmed and
  // upper-cased, equals the trimmed, upper-cased name. Returns 0 when there is none or the list is
  // not an array; references are followed on both levels.
  if (!fields.deref().is_array()) return 0;
  const xb::Array& list = fields.deref().arr();
  const std::string wanted = nl::upper(nl::trim(name));
  for (size_t i = 0; i < list.size(); ++i) {
    const Value& d = list[i].deref();
    if (d.is_array() && !d.arr().empty() && d.arr()[0].is_string() && nl::upper(nl::trim(d.arr()[0].str())) == wanted)
      return static_cast<int>(i + 1);
  }
  return 0;
}

// NIL when the name is not found or the descriptor is too short to hold a value.
Value H_CSVREAD(const Value& fields, const std::string& name) {
  int i = H_CSINDEX(fields, name);
  if (i == 0) return {};
  const xb::Array& d = fields.deref().arr()[static_cast<size_t>(i - 1)].deref().arr();
  return d.size() >= CS_VALUE ? d[CS_VALUE - 1] : Value();
}

// False, with nothing written, when no descriptor has the name.
bool H_CSVWRITE(const Value& fields, const std::string& name, const Value& value) {
  int i = H_CSINDEX(fields, name);
  if (i == 0) return false;
  kind::set_at(fields.deref().arr()[static_cast<size_t>(i - 1)], CS_VALUE, value);
  return true;
}

// Takes the first start off the list, then lowers by one the leading number (the row) of each item
// from that 1-based position on. With starts {3,7}, items 3 onward move up one row and starts
// becomes {7}. Returns true only if an item moved.
bool CS_COMPRESS(Value& items, Value& starts) {
  if (!starts.deref().is_array() || starts.deref().arr().empty()) return false;
  xb::Array& st = starts.deref().arr();
  const int from = st[0].deref().is_number() ? static_cast<int>(st[0].deref().n()) : 0;
  // The start is removed before the items are checked, so it is used up even when no item moves.
  st.erase(st.begin());
  if (!items.deref().is_array() || from < 1) return false;
  xb::Array& list = items.deref().arr();
  bool moved = false;
  for (size_t i = static_cast<size_t>(from) - 1; i < list.size(); ++i) {
    const Value& it = list[i].deref();
    if (!it.is_array() || it.arr().empty() || !it.arr()[0].deref().is_number()) continue;
    kind::set_at(it, 1, Value::num(it.arr()[0].deref().n() - 1));
    moved = true;
  }
  return moved;
}

}  // namespace vd
