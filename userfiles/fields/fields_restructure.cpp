// The restructure of a kind's table after its fields changed: a temporary
// table of the new columns beside it, every record (deleted ones too)
// copied by column name, then the files swapped.  The old files are only
// moved aside until the new ones stand under the table's name, so a
// failure on the way leaves the old table whole.
#include <filesystem>
#include <system_error>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "userfiles/fields/fields.h"
#include "userfiles/model/sal.h"

namespace vd::cmps {

namespace {

namespace fs = std::filesystem;
using xb::Value;

// The kind's columns as cmps describes them, in code order.
std::vector<Column> described_columns(const std::string& prefix) {
  std::vector<Column> out;
  AliasGuard open({"cmps"}, "R");
  dbf::Table* t = open.ok() ? open_table("cmps") : nullptr;
  if (!t) return out;
  nl::KeepOrder keep(t);
  (void)t->set_order(1);
  for (dbf::Status s = t->seek(Value(prefix), true); s.ok() && !t->eof(); s = t->skip(1)) {
    const std::string code = nl::trim(column_text(*t, "COMP"));
    if (code.rfind(prefix, 0) != 0) break;
    if (t->deleted()) continue;
    Value w, d;
    (void)t->get("LGE", &w);
    (void)t->get("LGZ", &d);
    const std::string type = column_text(*t, "TIP");
    out.push_back({code, type.empty() ? 'C' : type[0], w.is_number() ? xb::to_int(w.n()) : 0,
                   d.is_number() ? xb::to_int(d.n()) : 0});
  }
  return out;
}

std::string stem(const std::string& dbf_path) { return dbf_path.substr(0, dbf_path.size() - 4); }

// The memo file beside a table, "" when there is none.
std::string memo_of(const std::string& dbf_path) {
  for (const char* ext : {".FPT", ".fpt", ".DBT", ".dbt"})
    if (fs::exists(stem(dbf_path) + ext)) return stem(dbf_path) + ext;
  return "";
}

bool move(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return !ec;
}

void erase_table_files(const std::string& dbf_path) {
  std::error_code ec;
  for (const char* ext : {".DBF", ".FPT", ".DBT"}) fs::remove(stem(dbf_path) + ext, ec);
}

// Every record of from appended to to, fields by name, deletions kept.
bool copy_records(dbf::Table& from, dbf::Table& to) {
  uint32_t count = 0;
  if (!from.lastrec(&count).ok()) return false;
  std::vector<std::pair<int, int>> pairs;  // (from, to) field indexes
  for (size_t i = 0; i < to.fields().size(); ++i) {
    const int f = from.field_index(to.fields()[i].name);
    if (f >= 0) pairs.emplace_back(f, static_cast<int>(i));
  }
  for (uint32_t r = 1; r <= count; ++r) {
    if (!from.go_to(r).ok() || !to.append_blank(false).ok()) return false;
    for (const auto& [f, t] : pairs) {
      Value v;
      if (from.get(f, &v).ok()) (void)to.put(t, v);  // a value too wide for its new column is dropped
    }
    if (from.deleted() && !to.mark_deleted().ok()) return false;
  }
  return to.commit().ok();
}

// The new table's files put under the table's name: the old ones moved
// aside first and back again when the swap fails.
bool swap_in(const std::string& table, const std::string& temp, const std::string& aside) {
  const std::string old_memo = memo_of(table), new_memo = memo_of(temp);
  const std::string aside_memo = old_memo.empty() ? "" : stem(aside) + old_memo.substr(old_memo.size() - 4);
  erase_table_files(aside);
  if (!move(table, aside)) return false;
  if (!old_memo.empty() && !move(old_memo, aside_memo)) {
    (void)move(aside, table);
    return false;
  }
  const std::string table_memo = new_memo.empty() ? "" : stem(table) + new_memo.substr(new_memo.size() - 4);
  if (move(temp, table) && (new_memo.empty() || move(new_memo, table_memo))) {
    erase_table_files(aside);
    return true;
  }
  if (fs::exists(table) && !fs::exists(temp)) (void)move(table, temp);
  (void)move(aside, table);
  if (!old_memo.empty()) (void)move(aside_memo, old_memo);
  return false;
}

// Slot 5 of the kind's entry: the period field's place in the new table.
void refresh_period_position(const std::string& prefix, const std::vector<dbf::Field>& fields) {
  const int position = sal::SAL_FINDEX(prefix);
  Value* list = nl::rt().var("X_FISIERE");
  if (position <= 0 || !list || !list->deref().is_array()) return;
  xb::Array& entries = list->deref().arr();
  if (static_cast<size_t>(position) > entries.size() || !entries[static_cast<size_t>(position - 1)].deref().is_array()) return;
  xb::Array& e = entries[static_cast<size_t>(position - 1)].deref().arr();
  int at = 0;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == "S" + prefix + "00") at = static_cast<int>(i) + 1;
  if (e.size() < 5) e.resize(5);
  e[4] = Value::num(at);
}

// The kind's table opened again as it was before the restructure.
void reopen(const std::string& alias, bool was_open) {
  if (was_open) (void)H_USEALIAS(alias, Value(), "S");
}

}  // namespace

dbf::Field table_column(const Column& c) {
  const std::string name = "S" + c.code;
  switch (sal::CMPTIP_CLIPTIP(c.type, "")[0]) {
    case 'N':
      return {name, 'N', static_cast<uint16_t>(c.width), static_cast<uint8_t>(c.decimals)};
    case 'D':
      return {name, 'D', 8, 0};
    case 'M':
      return {name, 'M', 10, 0};
    default:
      return {name, 'C', static_cast<uint16_t>(std::max(1, c.width)), 0};
  }
}

bool with_exclusive_table(const std::function<bool(dbf::Table&)>& fn) {
  const std::string alias = nl::lower(kind_prefix());
  if (alias.empty()) return false;
  nl::AreaRestore keep_area;
  const int area = nl::areas().area_of(alias);
  const bool was_open = area > 0;
  if (was_open) (void)nl::areas().close(area);
  bool ok = false;
  if (H_USEALIAS(alias, Value(), "EW")) {
    dbf::Table* t = open_table(alias);
    ok = t && fn(*t) && t->commit().ok();
    H_CLOSEALIAS(alias);
  }
  reopen(alias, was_open);
  return ok;
}

bool CMPS_SALSTR(const std::optional<Column>& extra) {
  const std::string prefix = kind_prefix();
  const std::string alias = nl::lower(prefix);
  const int entry = prefix.empty() ? 0 : catalog_entry(alias);
  if (entry <= 0) return false;
  nl::AreaRestore keep_area;
  std::vector<dbf::Field> fields;
  for (const Column& c : described_columns(prefix)) fields.push_back(table_column(c));
  fields.push_back({"NB_UPD", 'N', 3, 0});
  if (extra) fields.push_back(table_column(*extra));

  const std::string table = catalog_table_file(entry);
  const std::string folder = table.substr(0, table.find_last_of("/\\") + 1);
  const std::string station = nl::trim(H_STATID());
  const std::string temp = folder + "SALTMP" + station + ".DBF";
  std::unique_ptr<dbf::Table> tmp;
  if (!dbf::Table::create(temp, fields, nl::areas().env()).ok() ||
      !dbf::Table::open(temp, {true, false}, &tmp, nl::areas().env()).ok()) {
    erase_table_files(temp);
    return false;
  }
  const int area = nl::areas().area_of(alias);
  const bool was_open = area > 0;
  if (was_open) (void)nl::areas().close(area);
  if (!H_USEALIAS(alias, Value(), "EW")) {
    (void)tmp->close();
    erase_table_files(temp);
    reopen(alias, was_open);
    return false;
  }
  dbf::Table* old = open_table(alias);
  const bool copied = old && copy_records(*old, *tmp);
  (void)tmp->close();
  H_CLOSEALIAS(alias);
  const bool swapped = copied && swap_in(table, temp, folder + "SALOLD" + station + ".DBF");
  if (!swapped) erase_table_files(temp);
  if (swapped && H_USEALIAS(alias, Value(), "EW")) {
    if (dbf::Table* t = open_table(alias)) (void)t->reindex();
    H_CLOSEALIAS(alias);
  }
  reopen(alias, was_open);
  if (swapped) refresh_period_position(prefix, fields);
  sal::forget_descriptors();
  return swapped;
}

}  // namespace vd::cmps
