// Opening and closing tables by alias, the program's access mode, ad-hoc
// work areas and the station's environment.
#include "framework/data/netlib.h"

#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/data/netlib_retry.h"
#include "framework/data/netlib_util.h"
#include "framework/data/tables.h"

namespace vd {

namespace {

using xb::Value;

std::string& program_mode() {
  static std::string mode = "W";
  return mode;
}

bool has(std::string_view mode, char c) { return mode.find(c) != std::string_view::npos; }

// The mode H_USEALIAS opens an entry with.  Without a letter of its own the
// program's or the entry's read-only mode wins; an explicit "W" yields only
// to the entry's (the event log of a consultation station still writes its
// start and end).
std::string entry_open_mode(std::string_view asked, int n) {
  std::string m = nl::upper(asked);
  bool entry_ro = catalog_access_mode(n) == "R";
  if (!has(m, 'W') && !has(m, 'R')) {
    m += program_mode() == "R" || entry_ro ? "R" : "W";
  } else if (has(m, 'W') && entry_ro) {
    for (char& c : m)
      if (c == 'W') c = 'R';
  }
  return m;
}

dbf::TableMode table_mode(std::string_view mode) {
  std::string m = nl::upper(mode);
  if (!has(m, 'W') && !has(m, 'R')) m += program_mode();
  bool exclusive = has(m, 'S') ? false : has(m, 'E') || nl::areas().default_exclusive;
  return dbf::TableMode{exclusive, has(m, 'R')};
}

void save_push(const Value& save, Value item) {
  const Value& s = save.deref();
  if (s.is_array()) s.arr().push_back(std::move(item));
}

// The state of a table found open, for H_CLOSEALIAS to put back.
Value open_state(const std::string& alias, dbf::Table& t) {
  return Value::array(xb::Array{Value(alias), Value::num(t.order()), Value(t.filter_text()),
                                Value::num(static_cast<double>(t.recno()))});
}

bool use_one(const std::string& alias, const Value& save, std::string_view mode, int wait) {
  int n = catalog_entry(alias);
  if (n == 0) H_END(kEndConfig, "Fisierul: " + alias + " nu este definit !");
  dbf::WorkAreas& w = nl::areas();
  w.select(n);
  if (dbf::Table* t = w.table(n)) {
    save_push(save, open_state(alias, *t));
    if (t->order_count() > 0) (void)t->set_order(1);  // an order it has
    return true;
  }
  if (!H_NETUSE(catalog_file_name(n), entry_open_mode(mode, n), wait, catalog_user_name(n), alias))
    return false;
  dbf::Table* t = w.table(n);
  if (!nl::attach_indexes(*t, catalog_index_files(n), wait)) {
    (void)w.close(n);  // just opened: nothing written
    return false;
  }
  // A table damaged at its first record is left at its end, where the
  // first walk over it gets the error and reports it.
  (void)t->go_top();
  save_push(save, Value::array(xb::Array{Value(alias)}));
  return true;
}

bool listed(const AliasList& aliases, const std::string& alias) {
  for (const std::string& a : aliases.names)
    if (nl::iequals(nl::trim(a), nl::trim(alias))) return true;
  return false;
}

void close_area(int area) {
  dbf::WorkAreas& w = nl::areas();
  dbf::Table* t = w.table(area);
  if (!t) return;
  std::string path = t->path();
  const std::optional<dbf::CountRepair> repaired = t->count_repair();
  const std::string alias = w.alias(area);
  dbf::Status s = w.close(area);
  if (!s.ok()) w.raise(s, xb::EG_CLOSE, "DBCLOSEAREA", path);
  const int n = catalog_entry(alias);
  nl::report_count_repair(repaired, alias, n ? catalog_user_name(n) : alias);
}

// Puts back a table's order, filter and record; a record deleted meanwhile
// is stepped over.
void restore_state(const xb::Array& item) {
  dbf::WorkAreas& w = nl::areas();
  int area = item[0].deref().is_string() ? w.area_of(item[0].deref().str()) : 0;
  dbf::Table* t = area ? w.table(area) : nullptr;
  if (!t) return;
  w.select(area);
  const Value& order = item[1].deref();
  const Value& filter = item[2].deref();
  const Value& recno = item[3].deref();
  // The caller's position given back on the way out: one that cannot be
  // leaves the table at its end, which the caller's next move reports.
  if (order.is_number() && order.n() >= 0 && order.n() <= t->order_count())
    (void)t->set_order(static_cast<int>(order.n()));
  if (filter.is_string()) (void)t->set_filter(filter.str());
  if (!recno.is_number() || recno.n() < 1) return;
  (void)t->go_to(static_cast<uint32_t>(recno.n()));
  if (!t->eof() && t->deleted() && nl::rt().settings().deleted) vd::nl::disk_ok(t->skip(1));
}

void close_save_list(const AliasList& aliases, xb::Array& list) {
  for (size_t i = list.size(); i-- > 0;) {
    const Value& item = list[i].deref();
    bool well_formed = item.is_array() && !item.arr().empty() && item.arr()[0].deref().is_string();
    if (well_formed && !aliases.empty() && !listed(aliases, item.arr()[0].deref().str())) continue;
    if (well_formed && item.arr().size() >= 4) {
      restore_state(item.arr());
    } else if (well_formed) {
      close_area(nl::areas().area_of(item.arr()[0].deref().str()));
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

namespace nl {

bool attach_indexes(dbf::Table& t, const std::vector<std::string>& files, int wait) {
  for (const std::string& f : files) {
    std::string file = dbf::table_file_name(f, ".NTX");
    dbf::Status damage;
    bool ok = nl::with_retries(wait, nl::Pace::kSeconds, "Incerc sa deschid PARTAJAT fisierul " + f, [&] {
      dbf::Status s = t.attach_index(f);
      if (s.code() != dbf::Status::kCorrupt) return nl::judge(s, xb::EG_OPEN, "DBSETINDEX", file);
      damage = s;
      return nl::Try::kFailed;
    });
    if (!ok && !damage.ok()) ok = nl::rebuild_damaged_index(t, file, damage);
    if (!ok) return false;
  }
  if (t.order_count() > 0) (void)t.set_order(1);  // an order it has
  return true;
}

}  // namespace nl

// --- Opening and closing by alias -----------------------------------------------------

bool H_USEALIAS(const AliasList& aliases, const Value& save_list, std::string_view mode, int wait) {
  for (const std::string& alias : aliases.names)
    if (!use_one(nl::trim(alias), save_list, mode, wait)) return false;
  return true;
}

namespace nl {

bool use_catalogued(const AliasList& aliases, const Value& save_list, std::string_view mode) {
  for (const std::string& alias : aliases.names)
    if (catalogued(alias) && !H_USEALIAS(alias, save_list, mode)) return false;
  return true;
}

bool use_catalogued(std::span<const char* const> aliases, const Value& save_list, std::string_view mode) {
  return use_catalogued(AliasList(std::vector<std::string>(aliases.begin(), aliases.end())), save_list, mode);
}

}  // namespace nl

void H_CLOSEALIAS(const AliasList& aliases, const Value& save_list) {
  dbf::WorkAreas& w = nl::areas();
  int current = w.current();
  const Value& save = save_list.deref();
  if (save.is_array()) {
    close_save_list(aliases, save.arr());
  } else if (!aliases.empty()) {
    for (const std::string& a : aliases.names) close_area(w.area_of(nl::trim(a)));
  } else {
    close_area(current);
  }
  w.select(current);
}

bool H_NETUSE(const std::string& file, std::string_view mode, int wait, const std::string& user_name,
              const std::string& alias) {
  dbf::WorkAreas& w = nl::areas();
  dbf::TableMode tm = table_mode(mode);
  std::string shown = user_name.empty() ? file : user_name;
  std::string notice = std::string("Incerc sa deschid ") + (tm.exclusive ? "EXCLUSIV" : "PARTAJAT") + " fisierul ";
  std::string path = dbf::table_file_name(file, ".DBF");
  bool opened = nl::with_retries(wait, nl::Pace::kSeconds, notice + shown, [&] {
    dbf::Status s = w.use(0, file, alias, tm);
    w.neterr = s.code() == dbf::Status::kLocked;
    int code = s.code() == dbf::Status::kExists ? xb::EG_DUPALIAS : xb::EG_OPEN;
    return nl::judge(s, code, "DBUSEAREA", path);
  });
  if (opened && !nl::accept_short_table(*w.table(), shown)) {
    dbf::Status s = w.close(w.current());
    if (!s.ok()) w.raise(s, xb::EG_CLOSE, "DBCLOSEAREA", path);
    return false;
  }
  return opened;
}

// --- Work areas ----------------------------------------------------------------------

int H_NEWSELECT() {
  dbf::WorkAreas& w = nl::areas();
  int from = std::max(dbf::WorkAreas::kFirstAdHoc, catalog_size() + 1);
  int area = w.first_free(from);
  w.select(area);
  return area;
}

// --- Access modes --------------------------------------------------------------------

std::string H_SETACCESMODE(std::optional<std::string> mode) {
  std::string previous = program_mode();
  if (mode) {
    std::string m = nl::upper(nl::trim(*mode));
    if (m == "R" || m == "W") program_mode() = m;
  }
  return previous;
}

namespace {

std::string learn_mode(int n) {
  std::string file = catalog_table_file(n);
  if (file.empty() || !std::filesystem::exists(file)) return "A";
  std::unique_ptr<dbf::Table> t;
  dbf::TableMode mode{nl::areas().default_exclusive, false, true};
  dbf::Status s = dbf::Table::open(file, mode, &t, nl::areas().env());
  if (t) (void)t->close();  // a probe: nothing written
  return s.ok() ? "W" : "R";
}

}  // namespace

void H_GETACCESMODE(const std::vector<int>& entries) {
  for (int n : entries)
    if (n >= 1 && n <= catalog_size()) set_catalog_access_mode(n, learn_mode(n));
}

// --- Environment ---------------------------------------------------------------------

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string in_case(std::string text, std::string_view letter) {
  std::string l = nl::lower(nl::trim(letter));
  if (l == "l") return nl::lower(text);
  if (l == "u") return nl::upper(text);
  return text;
}

}  // namespace

std::string H_STATID() {
  std::string s = nl::rtrim(env("STATION"));
  if (s.empty()) return "";
  if (s.size() == 1) return s + " ";
  return s.substr(s.size() - 2);
}

std::string station_file_code() {
  std::string out;
  for (char c : H_STATID())
    if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string H_OS(std::string_view letter) {
  std::string v = nl::trim(env("H_OS"));
  if (v.empty()) v = nl::trim(env("OS"));
#if defined(__linux__)
  // A Linux station whose environment names no system is a plain Linux one.
  if (v.empty()) v = "LINUX";
#endif
  return in_case(v, letter);
}

std::string H_STOS(std::string_view letter) { return in_case(nl::trim(env("H_STOS")), letter); }

// --- Guards and state ------------------------------------------------------------------

AliasGuard::AliasGuard(const AliasList& aliases, std::string_view mode, int wait)
    : save_(Value::array()), unwinding_(std::uncaught_exceptions()),
      ok_(H_USEALIAS(aliases, save_, mode, wait)) {}

// While an exception unwinds through the scope, a failure to close must not
// replace it (that would end the process).
AliasGuard::~AliasGuard() noexcept(false) {
  if (std::uncaught_exceptions() == unwinding_) {
    H_CLOSEALIAS({}, save_);
    return;
  }
  try {
    H_CLOSEALIAS({}, save_);
  } catch (...) {
  }
}

void reset_netlib_state() {
  program_mode() = "W";
  nl::reset_quiet_retries();
}

}  // namespace vd
