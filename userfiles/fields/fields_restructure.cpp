// The restructure of a kind's table after its fields changed: a temporary
// table of the new columns beside it, every record (deleted ones too)
// copied by column name and its indexes built, then the files swapped.
// The old files are only moved aside until the new ones stand under the
// table's name, so a failure on the way leaves the old table whole.
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/file_swap.h"
#include "framework/data/hlog.h"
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

dbf::Env* env() { return nl::areas().env(); }

// Every record of from appended to to, fields by name; deleted records
// too when keep_deleted.
bool copy_records(dbf::Table& from, dbf::Table& to, bool keep_deleted) {
  uint32_t count = 0;
  if (!from.lastrec(&count).ok()) return false;
  std::vector<std::pair<int, int>> pairs;  // (from, to) field indexes
  for (size_t i = 0; i < to.fields().size(); ++i) {
    const int f = from.field_index(to.fields()[i].name);
    if (f >= 0) pairs.emplace_back(f, static_cast<int>(i));
  }
  for (uint32_t r = 1; r <= count; ++r) {
    if (!from.go_to(r).ok()) return false;
    if (from.deleted() && !keep_deleted) continue;
    if (!to.append_blank(false).ok()) return false;
    for (const auto& [f, t] : pairs) {
      Value v;
      if (from.get(f, &v).ok()) (void)to.put(t, v);  // a value too wide for its new column is dropped
    }
    if (from.deleted() && !to.mark_deleted().ok()) return false;
  }
  return to.commit().ok();
}

// The change of the cmps row a restructure follows, if any.
RowChange* pending = nullptr;

// The orders of the old table, to be built again over the new one.
std::vector<dbf::IndexSpec> orders_of(dbf::Table& t) {
  std::vector<dbf::IndexSpec> out;
  for (int i = 1; i <= t.order_count(); ++i) {
    const dbf::OrderInfo o = t.order_info(i);
    dbf::IndexSpec s(o.path, o.key);
    s.for_cond = o.for_cond;
    s.unique = o.unique;
    s.descending = o.descending;
    out.push_back(s);
  }
  return out;
}

// The new table's files beside the old ones: its DBF, its memo and its
// indexes, each to take the place of the old file of the same role.
struct NewFiles {
  std::string stem;  // folder + "SALTMP" + station
  std::vector<swap::Pair> pairs;

  std::string index(size_t i) const { return stem + "_" + std::to_string(i + 1) + ".NTX"; }
  void erase() const {
    for (const char* ext : {".DBF", ".FPT", ".DBT"})
      if (env()->exists(stem + ext)) (void)env()->remove(stem + ext);
    for (size_t i = 0; i < 8; ++i)
      if (env()->exists(index(i))) (void)env()->remove(index(i));
  }
};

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
  if (was_open) vd::nl::disk_ok(nl::areas().close(area));
  bool ok = false;
  if (H_USEALIAS(alias, Value(), "EW")) {
    dbf::Table* t = open_table(alias);
    ok = t && fn(*t) && t->commit().ok();
    H_CLOSEALIAS(alias);
  }
  if (was_open) (void)H_USEALIAS(alias, Value(), "S");
  return ok;
}

bool rebuild_table(const std::string& alias, const std::vector<dbf::Field>& fields, bool keep_deleted,
                   const std::string& mode_after) {
  const int entry = catalog_entry(alias);
  if (entry <= 0) return false;
  nl::AreaRestore keep_area;
  const std::string table = catalog_table_file(entry);
  const std::string folder = table.substr(0, table.find_last_of("/\\") + 1);
  const std::string station = station_file_code();
  NewFiles made{folder + "SALTMP" + station, {}};
  const std::string temp = made.stem + ".DBF";
  std::unique_ptr<dbf::Table> tmp;
  if (!dbf::Table::create(temp, fields, env()).ok() || !dbf::Table::open(temp, {true, false}, &tmp, env()).ok()) {
    made.erase();
    return false;
  }
  const int area = nl::areas().area_of(alias);
  const bool was_open = area > 0;
  if (was_open) vd::nl::disk_ok(nl::areas().close(area));
  auto reopen = [&] {
    if (was_open) (void)H_USEALIAS(alias, Value(), mode_after);
  };
  if (!H_USEALIAS(alias, Value(), "EW")) {
    (void)tmp->close();  // erased next: what it held is dropped anyway
    made.erase();
    reopen();
    return false;
  }
  dbf::Table* old = open_table(alias);
  bool ready = old && copy_records(*old, *tmp, keep_deleted);
  if (ready) {
    const std::vector<dbf::IndexSpec> orders = orders_of(*old);
    for (size_t i = 0; ready && i < orders.size() && i < 8; ++i) {
      dbf::IndexSpec s = orders[i];
      s.path = made.index(i);
      ready = tmp->create_index(s).ok();
      made.pairs.push_back({orders[i].path, s.path});
    }
  }
  const std::string old_memo = memo_of(table);
  // The new files whole on disk before any of them takes a table's place.
  ready = ready && tmp->commit().ok();
  ready = tmp->close().ok() && ready;
  H_CLOSEALIAS(alias);
  if (ready) {
    made.pairs.push_back({table, temp});
    const std::string new_memo = memo_of(temp);
    const std::string target = new_memo.empty() ? "" : stem(table) + new_memo.substr(new_memo.size() - 4);
    if (!new_memo.empty()) made.pairs.push_back({target, new_memo});
    if (!old_memo.empty() && old_memo != target) made.pairs.push_back({old_memo, ""});
  }
  swap::Replacement own;
  swap::Replacement* r = pending ? &pending->replacement() : &own;
  const bool begun = ready && (r->begun() || r->begin());
  if (begun && pending) pending->hand_over();
  const bool swapped = begun && r->swap(made.pairs, folder + "SALOLD" + station + ".");
  made.erase();
  reopen();
  return swapped;
}

bool CMPS_SALSTR(const std::optional<Column>& extra) {
  const std::string prefix = kind_prefix();
  const std::string alias = nl::lower(prefix);
  if (prefix.empty() || catalog_entry(alias) <= 0) return false;
  std::vector<dbf::Field> fields;
  for (const Column& c : described_columns(prefix)) fields.push_back(table_column(c));
  fields.push_back({"NB_UPD", 'N', 3, 0});
  if (extra) fields.push_back(table_column(*extra));
  const bool swapped = rebuild_table(alias, fields, true, "S");
  if (swapped) refresh_period_position(prefix, fields);
  sal::forget_descriptors();
  return swapped;
}

void finish_restructures_at_start() {
  swap::finish_interrupted_swaps();
  swap::remove_station_work_files({"SALTMP", "SALOLD", "MEXP_"});
}

RowChange::RowChange(dbf::Table& cmps, Update& update, bool added) : update_(update) {
  swap::Row row{cmps.path(), {}, cmps.recno(), ""};
  for (int i = 1; i <= cmps.order_count(); ++i) row.indexes.push_back(cmps.order_info(i).path);
  ok_ = cmps.get_bytes(&row.bytes).ok() && !row.bytes.empty();
  if (ok_ && added) row.bytes[0] = '*';  // the row appended for the change goes again
  ok_ = ok_ && replacement_.begin({row});
  if (ok_) pending = this;
}

RowChange::~RowChange() {
  if (pending == this) pending = nullptr;
  replacement_.end();
}

void RowChange::hand_over() {
  update_.end();
  handed_over_ = true;
}

}  // namespace vd::cmps
