/*
 * Reads a kind's field descriptors from the cmps and cmpf tables, and turns a descriptor into the
 * 43-slot array scripts see and back. load_fields takes the current kind's table and calls
 * read_fields, directly or inside a waiting notice when a console exists. Any formula that failed
 * to compile is told only after that call returns. read_fields opens both tables, lifts their
 * filters and locks cmps unless it is already locked or read-only. It then walks the cmps rows
 * whose COMP begins with the prefix, and read_field turns each row into a Field, taking the
 * field's calculation formulas from cmpf. field_value and field_from_value use one slot order, so
 * a descriptor written by one reads back with the other.
 */
#include "userfiles/model/sal_load.h"

#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"
#include "userfiles/model/sal_internal.h"

namespace vd::sal::detail {

using xb::Value;

// Untrimmed text, or "" when the column is missing, cannot be read or is not text; callers trim or
// pad as they need.
std::string raw_text(dbf::Table& t, const std::string& name) {
  Value v;
  if (t.field_index(name) < 0 || !t.get(name, &v).ok() || !v.is_string()) return "";
  return v.str();
}

int number(dbf::Table& t, const char* name) {
  Value v;
  if (t.field_index(name) < 0 || !t.get(name, &v).ok() || !v.is_number()) return 0;
  return xb::to_int(v.n());
}

namespace {

// Nineteen codes, one per E?COND column; kExportCount leaves out the terminating NUL, giving 19
// slots, 25 through 43.
const char kExportCodes[] = "123456789ABCDEFGHIJ";
constexpr size_t kExportCount = sizeof(kExportCodes) - 1;  // slots 25-43

bool logical(dbf::Table& t, const char* name) {
  Value v;
  return t.field_index(name) >= 0 && t.get(name, &v).ok() && v.is_logical() && v.logical();
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool ends_with(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// The field's formulas that do not compile, each named with its error:
// they are left out, the field working as without them, and told once
// the descriptions are read and the lock on them let go.
using Refusals = std::vector<std::string>;

// A formula that does not compile is added to refused with the field code, what it was for and the
// error, and gives NIL, so the field works as if no formula were stored.
Value field_formula(const std::string& code, const char* what, const std::string& text, Refusals& refused) {
  if (const std::string e = formula_error(text); !e.empty()) {
    refused.push_back("Cimpul " + nl::trim(code) + ": formula de " + what + " eronata (" + e + "): " + nl::trim(text));
    return Value();
  }
  return compile_formula(text);
}

// The validation formula: the join operator at either end tells whether the
// built-in check comes first; without one the formula is not used.
void set_validation(Field& f, const std::string& stored, Refusals& refused) {
  std::string text = nl::trim(stored);
  const std::string up = nl::upper(text);
  struct Join {
    const char* op;
    bool leading;
    const char* join;
  };
  // Leading forms are tried before trailing ones, and a trailing ".AND." before "AND.". Example:
  // "X>0 .AND." ends with ".AND.", so join "~.AND." and formula "X>0 ". When nothing matches,
  // valid and valid_join keep their defaults.
  static const Join kJoins[] = {{".AND.", true, ".AND.~"}, {".OR.", true, ".OR.~"},
                                {".AND.", false, "~.AND."}, {"AND.", false, "~.AND."},
                                {".OR.", false, "~.OR."}};
  for (const Join& j : kJoins) {
    const size_t n = std::string_view(j.op).size();
    if (j.leading ? !starts_with(up, j.op) : !ends_with(up, j.op)) continue;
    f.valid_join = j.join;
    f.valid = field_formula(f.code, "validare", j.leading ? text.substr(n) : text.substr(0, text.size() - n), refused);
    return;
  }
}

// The calculation formulas of a code: cmpf rows of the code with an empty
// FEXP, in order 1.
std::vector<Formula> formulas_of(dbf::Table& cmpf, const std::string& code6, Refusals& refused) {
  std::vector<Formula> out;
  nl::KeepOrder keep(&cmpf);
  (void)cmpf.set_order(1);
  (void)cmpf.seek(Value(code6 + "  "), false);
  for (; !cmpf.eof() && raw_text(cmpf, "COMP") == code6 && nl::trim(raw_text(cmpf, "FEXP")).empty();
       vd::nl::disk_ok(cmpf.skip(1))) {
    Formula fm;
    fm.cond = nl::rtrim(raw_text(cmpf, "TIPF"));
    fm.text = nl::rtrim(raw_text(cmpf, "FCALC"));
    fm.block = field_formula(code6, "calcul", fm.text, refused);
    out.push_back(std::move(fm));
  }
  return out;
}

struct Sources {
  dbf::Table* cmps;
  dbf::Table* cmpf;
  dbf::Table* table;  // the kind's own
  std::vector<std::string> orders;
  Refusals* refused;
};

Field read_field(const Sources& s) {
  dbf::Table& c = *s.cmps;
  Field f;
  // Padded to 6 so it matches the COMP part of the cmpf key and the codes in the index-order list.
  f.code = xb::text::padr(raw_text(c, "COMP"), 6);
  const std::string tip = raw_text(c, "TIP");
  // A missing or blank TIP counts as text type 'C'.
  f.type = tip.empty() || tip[0] == ' ' ? 'C' : tip[0];
  f.width = number(c, "LGE");
  f.decimals = number(c, "LGZ");
  f.cond = nl::trim(raw_text(c, "COND"));
  const std::string rubric = raw_text(c, "RUBR");
  const std::string table = raw_text(c, "FISN");
  // RUBR wins over FISN: a dictionary reference 'D' keeps the rubric name untrimmed, while a table
  // reference 'N' is lower-cased and padded to 4.
  if (!nl::trim(rubric).empty()) f.ref_kind = 'D', f.ref_name = rubric;
  else if (!nl::trim(table).empty()) f.ref_kind = 'N', f.ref_name = xb::text::padr(nl::lower(nl::trim(table)), 4);
  set_validation(f, raw_text(c, "FVAL"), *s.refused);
  f.init = field_formula(f.code, "initializare", raw_text(c, "FINI"), *s.refused);
  f.file_flags = raw_text(c, "FF");
  f.col_title = nl::rtrim(raw_text(c, "TF"));
  f.rec_flags = raw_text(c, "FG");
  f.label = nl::rtrim(raw_text(c, "TG"));
  f.list_flags = raw_text(c, "LL");
  for (int i = 0; i < 4; ++i) f.list_titles[i] = nl::rtrim(raw_text(c, "TL" + std::to_string(i + 1)));
  f.formulas = formulas_of(*s.cmpf, f.code, *s.refused);
  // Positions are 1-based; a field missing from the kind's table gets -1 + 1 = 0.
  f.table_pos = s.table->field_index(f.table_field()) + 1;
  // The 1-based position of the first entry in orders equal to the code; 0 when none is.
  for (size_t i = 0; i < s.orders.size() && f.index_order == 0; ++i)
    if (s.orders[i] == f.code) f.index_order = static_cast<int>(i) + 1;
  f.open = logical(c, "DESCH");
  f.name = nl::rtrim(raw_text(c, "DENUM"));
  // One value per export code in fixed order, NIL where cmps lacks the column, so export_conds
  // always holds 19 values.
  for (char e : std::string_view(kExportCodes)) {
    const std::string column = std::string("E") + e + "COND";
    f.export_conds.push_back(c.field_index(column) >= 0 ? Value(nl::rtrim(raw_text(c, column))) : Value());
  }
  return f;
}

std::optional<std::vector<Field>> read_fields(const std::string& prefix, dbf::Table* table, Refusals& refused) {
  nl::AreaRestore area;
  // The index-order list is built once per load and shared by every field read.
  Sources s{nullptr, nullptr, table, BLDINDORD(), &refused};
  AliasGuard open({"cmps", "cmpf"});
  if (!open.ok()) return std::nullopt;
  const int cmps_area = nl::areas().area_of("cmps");
  s.cmps = nl::areas().table(cmps_area);
  s.cmpf = nl::areas().table(nl::areas().area_of("cmpf"));
  if (!s.cmps || !s.cmpf) return std::nullopt;
  // The field editor may have them open under a filter: every row counts here.
  nl::FilterLifted all_fields(s.cmps), all_formulas(s.cmpf);
  // Other stations must not change the descriptions while they are read;
  // a lock the caller already holds stays the caller's, and a table open
  // only for reading cannot be locked (nor changed from here).
  const bool held = s.cmps->table_locked() || s.cmps->read_only();
  (void)nl::areas().select(cmps_area);
  // The lock is taken only when not already held, and Release unlocks only what was locked here,
  // on every return path after this point.
  if (!held) (void)H_FILLOCK();
  struct Release {
    dbf::Table* t;
    bool held;
    ~Release() {
      if (!held) (void)t->unlock();
    }
  } release{s.cmps, held};
  std::vector<Field> out;
  (void)s.cmps->set_order(1);
  (void)s.cmps->seek(Value(prefix), false);
  // Walks order 1 (COMP) from the prefix while COMP begins with it; the prefix is compared
  // untrimmed.
  for (; !s.cmps->eof() && starts_with(raw_text(*s.cmps, "COMP"), prefix); vd::nl::disk_ok(s.cmps->skip(1)))
    out.push_back(read_field(s));
  return out;
}

}  // namespace

std::optional<std::vector<Field>> load_fields(const std::string& prefix) {
  dbf::Table* table = current_table();
  if (!table) return std::nullopt;
  Refusals refused;
  std::optional<std::vector<Field>> out;
  // Without a console the descriptors are read directly; otherwise the same read runs under the
  // loading notice.
  if (!con::current_console()) {
    out = read_fields(prefix, table, refused);
  } else {
    const Window notice = H_NEWMESSAGE("", std::nullopt, std::nullopt, Value(), Value(), {" Incarcare descrieri "});
    H_WAITBLOCK(notice, [&] {
      out = read_fields(prefix, table, refused);
      return Value();
    });
  }
  // Refusals are told only after read_fields has returned, so the cmps lock is already released
  // and any notice is done.
  for (const std::string& m : refused) tell_refused_formula(m);
  return out;
}

// Example: "DESCEND(SX2B1+SX2B2)" with prefix "X2" loses its blanks and the DESCEND( wrapper,
// begins with "SX2", and reads identifier characters from index 1: "X2B1". The H_DTOC( wrapper is
// dropped only when the key also holds "AA.LL.ZZ", and codes over 6 characters give "".
std::string leading_field(std::string_view key, std::string_view prefix) {
  std::string k;
  for (char ch : nl::upper(key))
    if (ch != ' ') k += ch;
  if (k.find("AA.LL.ZZ") != std::string::npos && starts_with(k, "H_DTOC(")) k.erase(0, 7);
  if (starts_with(k, "DESCEND(")) k.erase(0, 8);
  const std::string field = "S" + std::string(prefix);
  if (!starts_with(k, field)) return "";
  size_t end = 1;
  while (end < k.size() && ident_char(k[end])) ++end;
  const std::string code = k.substr(1, end - 1);
  return code.size() <= 6 ? code : "";
}

Value field_value(const Field& f) {
  // a[i] is script slot i + 1, in the same order field_from_value reads.
  xb::Array a(43);
  a[0] = Value(f.code);
  a[1] = Value(std::string(1, f.type));
  a[2] = Value::num(f.width);
  a[3] = Value::num(f.decimals);
  a[4] = Value(f.cond);
  a[5] = Value(std::string(1, f.ref_kind));
  a[6] = Value(f.ref_name);
  a[7] = f.valid;
  a[8] = Value(f.valid_join);
  a[9] = f.init;
  a[10] = Value(f.file_flags);
  a[11] = Value(f.col_title);
  a[12] = Value(f.rec_flags);
  a[13] = Value(f.label);
  a[14] = Value(f.list_flags);
  for (int i = 0; i < 4; ++i) a[15 + static_cast<size_t>(i)] = Value(f.list_titles[i]);
  xb::Array pairs;
  // Each formula becomes a {condition, block} pair; its text is not stored, so field_from_value
  // gives formulas with empty text.
  for (const Formula& fm : f.formulas) pairs.push_back(Value::array({Value(fm.cond), fm.block}));
  a[19] = Value::array(std::move(pairs));
  a[20] = Value::num(f.table_pos);
  // An index order of 0 is stored as NIL, which field_from_value reads back as 0.
  a[21] = f.index_order ? Value::num(f.index_order) : Value();
  a[22] = Value(f.open);
  a[23] = Value(f.name);
  for (size_t i = 0; i < kExportCount && i < f.export_conds.size(); ++i) a[24 + i] = f.export_conds[i];
  return Value::array(std::move(a));
}

// Missing or wrongly typed slots give defaults: type 'C', ref_kind ' ', numbers 0, text "".
Field field_from_value(const Value& v) {
  Field f;
  auto text = [&](size_t i) { return slot_text(v, i); };
  auto num = [&](size_t i) {
    const Value n = slot(v, i);
    return n.is_number() ? xb::to_int(n.n()) : 0;
  };
  auto letter = [&](size_t i, char def) { return text(i).empty() ? def : text(i)[0]; };
  f.code = xb::text::padr(text(1), 6);
  f.type = letter(2, 'C');
  f.width = num(3);
  f.decimals = num(4);
  f.cond = nl::trim(text(5));
  f.ref_kind = letter(6, ' ');
  f.ref_name = text(7);
  f.valid = slot(v, 8);
  f.valid_join = text(9);
  f.init = slot(v, 10);
  f.file_flags = text(11);
  f.col_title = text(12);
  f.rec_flags = text(13);
  f.label = text(14);
  f.list_flags = text(15);
  for (size_t i = 0; i < 4; ++i) f.list_titles[i] = text(16 + i);
  const Value pairs = slot(v, 20);
  if (pairs.is_array())
    for (const Value& p : pairs.arr()) f.formulas.push_back(Formula{slot_text(p, 1), "", slot(p, 2)});
  f.table_pos = num(21);
  f.index_order = num(22);
  const Value open = slot(v, 23);
  // A slot 23 that is not logical reads as open, whereas read_field gives false when DESCH is
  // missing.
  f.open = !open.is_logical() || open.logical();
  f.name = text(24);
  // Always 19 export conditions, NIL for slots past the array's end.
  for (size_t i = 0; i < kExportCount; ++i) f.export_conds.push_back(slot(v, 25 + i));
  return f;
}

}  // namespace vd::sal::detail
