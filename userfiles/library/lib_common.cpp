// The shapes every library function repeats: outside tables by alias, the
// key-or-condition search, the {target, formula} lists and the guards a
// walk of the current user file needs.
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/journal_gate.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "framework/session/hend.h"
#include "ui/window/messages.h"
#include "userfiles/library/library.h"
#include "userfiles/model/sal.h"

namespace vd::lib {

namespace {

constexpr const char* kBadKey = "cheie eronata sau fisier extern fara index !";

}  // namespace

// Strings match on a prefix: sought "AB" matches record "ABC", and an empty sought string matches
// any string. Numbers and dates must be equal, and mixed types never match.
bool key_matches(const Value& record, const Value& sought) {
  if (sought.is_string() && record.is_string()) return record.str().compare(0, sought.str().size(), sought.str()) == 0;
  if (sought.is_number() && record.is_number()) return record.n() == sought.n();
  if (sought.is_date() && record.is_date()) return record.date() == sought.date();
  return false;
}

namespace {

dbf::Table& table_of(int entry) {
  dbf::Table* t = nl::areas().table(entry);
  if (!t) fail("fisier inexistent " + catalog_alias(entry));
  return *t;
}

}  // namespace

void fail(const std::string& message) { H_END(kEndConfig, message); }

// The alias is trimmed. A non-string or blank alias, or one the catalog does not know (entry ≤ 0),
// ends in `fail`.
int outside_entry(const Value& alias) {
  const std::string name = alias.is_string() ? nl::trim(alias.str()) : std::string();
  const int n = name.empty() ? 0 : catalog_entry(name);
  if (n <= 0) fail("fisier inexistent " + name);
  return n;
}

// The table is opened only when its area is empty; a table already open is returned in whatever
// mode it has, whatever `exclusive` asks.
dbf::Table& outside_open(int entry, bool exclusive) {
  if (!nl::areas().table(entry)) {
    const nl::AreaRestore keep;
    if (!H_USEALIAS(catalog_alias(entry), Value(), exclusive ? "E" : "S"))
      fail("Fisierul " + outside_name(entry) + " nu poate fi deschis !");
  }
  return table_of(entry);
}

std::string outside_name(int entry) {
  const std::string user = catalog_user_name(entry);
  return user.empty() ? catalog_alias(entry) : user;
}

Value eval_in(int area, const std::string& text) {
  const nl::AreaRestore keep;
  (void)nl::areas().select(area);
  return nl::rt().eval(text).deref();
}

// The text is refused when it is not a string, is blank, or is flagged by `nl::rt().check`.
std::string key_text(const Value& v, const std::string& fn) {
  if (!v.is_string() || nl::trim(v.str()).empty() || nl::rt().check(v.str()))
    fail("parametru cheie/conditie din " + fn + "() !");
  return v.str();
}

// The text is evaluated once in the outside area. A logical result makes a condition search,
// tested row by row later. A string, number or date result becomes the key, which needs an index
// and a catalog key: "COD='A1'" is a condition, "'A1'" a key.
Search search_of(int entry, const std::string& text) {
  dbf::Table& t = table_of(entry);
  Search s;
  s.text = text;
  const Value r = eval_in(entry, text);
  if (r.is_logical()) {
    s.condition = true;
    return s;
  }
  if (!(r.is_string() || r.is_number() || r.is_date()) || t.order_count() == 0 || nl::trim(catalog_key(entry)).empty())
    fail(kBadKey);
  s.key = r;
  return s;
}

// Key searches compare the current record's first-order key expression with `s.key`, through
// `key_matches`.
bool matches(int entry, const Search& s) {
  dbf::Table& t = table_of(entry);
  if (t.eof() || t.deleted()) return false;
  if (s.condition) return holds(eval_in(entry, s.text));
  return key_matches(eval_in(entry, t.order_info(1).key), s.key);
}

// A condition search accepts the current record first, then scans from the top. A key search seeks
// on order 1, steps over deleted records that still carry the key, then restores the previous
// order while staying on the same record. When nothing is found, the table is left at end of file,
// past the last record.
bool find(int entry, const Search& s) {
  dbf::Table& t = table_of(entry);
  if (s.condition) {
    if (matches(entry, s)) return true;
    for (dbf::Status st = t.go_top(); st.ok() && !t.eof(); st = t.skip(1))
      if (matches(entry, s)) return true;
    return false;
  }
  const int order = t.order();
  (void)t.set_order(1);
  (void)t.seek(s.key, false);
  while (t.found() && !t.eof() && t.deleted() && key_matches(eval_in(entry, t.order_info(1).key), s.key))
    vd::nl::disk_ok(t.skip(1));
  const bool found = matches(entry, s);
  const uint32_t at = t.recno();
  (void)t.set_order(order);
  (void)t.go_to(at);
  if (!found) {
    (void)t.go_bottom();
    vd::nl::disk_ok(t.skip(1));
  }
  return found;
}

// `i` and `next` count arguments from 1. An array at `i` holds {target, formula} pairs and sets
// `next` to i+1; otherwise `i` and i+1 are a single pair and `next` is i+2. For example, (alias,
// key, "A", "x") gives `next` 5. An empty array fails, and targets are trimmed; a nil target,
// allowed only when `name_optional`, becomes "".
std::vector<Pair> pairs_at(std::span<const Value> args, size_t i, const std::string& message, size_t* next,
                           bool name_optional) {
  auto arg = [&](size_t k) -> Value { return k >= 1 && k <= args.size() ? args[k - 1].deref() : Value(); };
  auto name_ok = [&](const Value& v) { return v.is_string() || (name_optional && v.is_nil()); };
  std::vector<Pair> out;
  const Value first = arg(i);
  if (first.is_array()) {
    for (const Value& e : first.arr()) {
      const Value& p = e.deref();
      if (!p.is_array() || p.arr().size() < 2 || !name_ok(p.arr()[0].deref()) || !p.arr()[1].deref().is_string())
        fail(message);
      const Value& name = p.arr()[0].deref();
      out.push_back({name.is_string() ? nl::trim(name.str()) : std::string(), p.arr()[1].deref().str()});
    }
    if (out.empty()) fail(message);
    *next = i + 1;
    return out;
  }
  if (!name_ok(first) || !arg(i + 1).is_string()) fail(message);
  out.push_back({first.is_string() ? nl::trim(first.str()) : std::string(), arg(i + 1).str()});
  *next = i + 2;
  return out;
}

Value run_code_formula(const std::string& text) {
  // A blank formula counts as true, so an empty condition takes every row.
  if (nl::trim(text).empty()) return Value(true);
  return sal::run_formula(sal::compile_formula(text)).deref();
}

bool holds(const Value& v) { return v.deref().is_logical() && v.deref().logical(); }

// Each field's buffer is saved under its trimmed code, together with SAL_NB_UPD; the destructor
// assigns back only names that are still variables.
KeepBuffer::KeepBuffer() {
  for (const sal::Field& f : sal::fields()) saved_.emplace_back(f.trimmed_code(), sal::buffer_value(f.code));
  saved_.emplace_back("SAL_NB_UPD", sal::buffer_value("SAL_NB_UPD"));
}

KeepBuffer::~KeepBuffer() {
  for (auto& [name, v] : saved_)
    if (nl::rt().var(name)) nl::rt().assign(name, std::move(v));
}

ShowDeleted::ShowDeleted() : was_(nl::rt().settings().deleted) { nl::rt().settings().deleted = false; }
ShowDeleted::~ShowDeleted() { nl::rt().settings().deleted = was_; }

bool blank_record(dbf::Table& t) {
  for (const dbf::Field& f : t.fields()) {
    Value blank;
    switch (f.type) {
      case 'N': case 'F': blank = Value::num(0); break;
      case 'D': blank = Value(xb::Date{}); break;
      case 'L': blank = Value(false); break;
      default: blank = Value(std::string()); break;
    }
    if (!nl::disk_ok(t.put(f.name, blank))) return false;
  }
  return true;
}

dbf::Table& current_or_end() {
  dbf::Table* t = sal::current_table();
  if (!t) fail("Fisierul " + list_name() + " nu poate fi deschis !");
  return *t;
}

dbf::Table& current_for_writing() {
  refuse_system_write(sal::X_FIL());
  return current_or_end();
}

std::string list_name() {
  const std::optional<sal::Kind> k = sal::current_kind();
  if (!k) return "";
  return k->list_name.empty() ? k->prefix : k->list_name;
}

// The current area is closed and reopened under the same alias, mode, filter and order.
// `exclusive_work`, when given, runs on an exclusive opening in between. After that work, or when
// the old record cannot be reached, the table goes to the top.
void reopen_current(const std::function<void(dbf::Table&)>& exclusive_work) {
  dbf::Table& t = current_or_end();
  const int area = sal::X_FIL();
  const std::string alias = nl::areas().alias(area);
  const std::string filter = t.filter_text();
  const int order = t.order();
  const uint32_t recno = t.recno();
  const std::string mode = std::string(t.exclusive() ? "E" : "S") + (t.read_only() ? "R" : "");
  const std::string cannot = "Fisierul " + list_name() + " nu poate fi deschis !";
  const nl::AreaRestore keep;
  vd::nl::disk_ok(nl::areas().close(area));
  if (exclusive_work) {
    if (!H_USEALIAS(alias, Value(), "E")) fail(cannot);
    exclusive_work(*nl::areas().table(area));
    vd::nl::disk_ok(nl::areas().close(area));
  }
  if (!H_USEALIAS(alias, Value(), mode)) fail(cannot);
  dbf::Table* again = nl::areas().table(area);
  (void)nl::areas().select(area);
  if (!filter.empty()) (void)again->set_filter(filter);
  (void)again->set_order(order);
  if (exclusive_work || !again->go_to(recno).ok()) (void)again->go_top();
}

std::string temporary_index() { return catalog_path(catalog_entry("tmp")) + "MAN" + station_file_code() + ".NTX"; }

// Any earlier temporary index for this station is erased before the new one is built on the
// current file.
bool order_by_temporary(dbf::Table& t, const std::string& key) {
  const nl::AreaRestore keep;
  (void)nl::areas().select(sal::X_FIL());
  (void)H_SAFEERASE(temporary_index());
  dbf::IndexSpec spec(temporary_index(), key);
  spec.temporary = true;
  return t.create_index(spec).ok();
}

bool same_value(const Value& a, const Value& b) {
  const Value& x = a.deref();
  const Value& y = b.deref();
  // Values of different type letters never match; of the same letter, only nil compares equal when
  // none of the listed kinds applies.
  if (x.type_letter() != y.type_letter()) return false;
  if (x.is_string()) return x.str() == y.str();
  if (x.is_number()) return x.n() == y.n();
  if (x.is_date()) return x.date() == y.date();
  if (x.is_logical()) return x.logical() == y.logical();
  return x.is_nil();
}

void hint_wait() { (void)H_MESHLP("Asteptati !"); }

// Whether the update commits depends on the disk-refusal counter, not on `f`'s result. If `f`
// returns true but one put was refused, the counter moved, so `finish(false)` takes everything
// back.
Value journaled(xb::Args& a, Value (*f)(xb::Args&), Writes target) {
  refuse_system_write(target == Writes::kCurrentFile ? sal::X_FIL() : outside_entry(a[1]));
  const std::string journal = sal::transaction_name();
  const unsigned long refusals = nl::disk_refusals();
  Update update("OPERATIE", journal.c_str());
  if (!update.ok()) return Value(false);
  Value r = f(a);
  update.finish(nl::disk_refusals() == refusals);
  return r;
}

bool empty_records(dbf::Table& t) {
  if (t.exclusive() && gate::shared_alias(t).empty()) return nl::disk_ok(t.zap());
  // Opened exclusively the whole file goes, as a zap would take it;
  // shared, only what its filter shows (the working period).
  std::optional<nl::FilterLifted> lifted;
  if (t.exclusive()) lifted.emplace(&t);
  // Records already deleted are skipped; the first refused mark returns false, leaving the earlier
  // ones marked.
  for (dbf::Status s = t.go_top(); s.ok() && !t.eof(); s = t.skip(1))
    if (!t.deleted() && !nl::disk_ok(t.mark_deleted())) return false;
  return true;
}

}  // namespace vd::lib
