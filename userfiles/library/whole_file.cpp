// Whole-file operations on the current user file: deleting under the
// running operation's filter, emptying and packing through an exclusive
// reopening, consolidation, and copying records in from another kind.
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "reference/pattern/refpattern_internal.h"
#include "userfiles/library/library.h"
#include "userfiles/library/library_script.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/sal_internal.h"
#include "userfiles/ops/opfilter.h"

namespace vd::lib {

namespace {

using xb::Args;

// The current kind's table selected and, when shared, locked whole.
class FileLock {
 public:
  explicit FileLock(dbf::Table& t) : t_(t) {
    (void)nl::areas().select(sal::X_FIL());
    ok_ = t.exclusive() || H_FILLOCK();
  }
  ~FileLock() {
    if (!t_.exclusive()) (void)t_.unlock();
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool ok() const { return ok_; }

 private:
  nl::AreaRestore area_;
  dbf::Table& t_;
  bool ok_ = false;
};

Value fis_stergere(Args&) {
  dbf::Table& t = current_for_writing();
  const FileLock lock(t);
  if (!lock.ok()) return Value(false);
  // Shared, the file shows the working period only: what its filter hides
  // belongs to other periods and is left alone.
  if (!sal::operation_filter()) return Value(empty_records(t));
  const nl::KeepOrder keep(&t);
  for (sal::XOP_GOTOP(); !sal::XOP_EOF(); sal::XOP_SKIP())
    if (!t.deleted() && !vd::nl::disk_ok(t.mark_deleted())) return Value(false);
  return Value(true);
}

Value fis_zstergere(Args&) {
  (void)current_for_writing();
  reopen_current([](dbf::Table& t) { vd::nl::disk_ok(t.zap()); });
  return Value(true);
}

Value fis_reorg(Args&) {
  (void)current_for_writing();
  reopen_current([](dbf::Table& t) { vd::nl::disk_ok(t.pack()); });
  return Value(true);
}

// The operations' consolidation of the current kind by that list.
Value fis_centralizare(Args& a) {
  refuse_system_write(sal::X_FIL());
  if (!nl::registered("X_CENTRALIZARE")) return Value(false);
  const Value done = nl::call_named("X_CENTRALIZARE", {Value(sal::detail::current_prefix()), a[1]});
  return Value(holds(done));
}

// --- Copying from another kind -----------------------------------------------------

struct Column {
  int to = 0, from = 0;  // 0-based table positions
};

// The fields both kinds have by suffix, of the same type, both open.
std::vector<Column> matched_columns(const std::string& source, int source_pos) {
  std::vector<std::pair<std::string, sal::Field>> mine;
  for (const sal::Field& f : sal::fields())
    if (f.open && f.table_pos > 0) mine.emplace_back(f.trimmed_code().substr(2), f);
  const sal::KeepXFile keep;
  (void)sal::X_SETFIS(source_pos);
  std::vector<Column> out;
  for (const auto& [suffix, f] : mine) {
    const sal::Field* g = sal::field(source + suffix);
    if (g && g->open && g->table_pos > 0 && g->type == f.type) out.push_back({f.table_pos - 1, g->table_pos - 1});
  }
  return out;
}

// A formula over a kind's field codes as a formula over its table fields.
std::string over_table(int position, const std::string& text) {
  const sal::KeepXFile keep;
  (void)sal::X_SETFIS(position);
  return sal::CMPS_EXPR(text, sal::Rule::kTableField);
}

bool passes(int area, const std::string& condition) {
  return nl::trim(condition).empty() || holds(eval_in(area, condition));
}

// false when the disk refused a value (told).
bool copy_columns(dbf::Table& to, dbf::Table& from, const std::vector<Column>& columns, bool bump) {
  for (const Column& c : columns) {
    Value v;
    if (from.get(c.from, &v).ok() && !vd::nl::disk_ok(to.put(c.to, v))) return false;
  }
  Value counter;
  if (bump && to.field_index("NB_UPD") >= 0 && to.get("NB_UPD", &counter).ok() && counter.is_number())
    return vd::nl::disk_ok(to.put("NB_UPD", Value::num((xb::to_int(counter.n()) + 1) % 1000)));
  return true;
}

struct Copy {
  dbf::Table* to = nullptr;
  dbf::Table* from = nullptr;
  int from_area = 0;
  std::string filter;  // over the source's table fields
  std::vector<Column> columns;
};

// Every source record meeting the filter, by key into the current file.
void copy_by_key(const Copy& c, const std::string& key, bool overwrite) {
  const nl::KeepOrder keep(c.to);
  for (dbf::Status s = c.from->go_top(); s.ok() && !c.from->eof(); s = c.from->skip(1)) {
    if (c.from->deleted() || !passes(c.from_area, c.filter)) continue;
    const Value k = key.empty() ? Value() : eval_in(c.from_area, key);
    (void)c.to->set_order(1);
    const bool found = !k.is_nil() && c.to->seek(k, false).ok() && c.to->found();
    if (found && !overwrite) continue;
    if (!found && !H_ADDREC()) return;
    if (!copy_columns(*c.to, *c.from, c.columns, found)) return;
  }
}

// The current records meeting the condition overwritten in turn by the
// source's, further source records appended, those left over deleted.
void copy_over(const Copy& c, const std::string& condition) {
  std::vector<uint32_t> targets;
  for (dbf::Status s = c.to->go_top(); s.ok() && !c.to->eof(); s = c.to->skip(1))
    if (!c.to->deleted() && passes(sal::X_FIL(), condition)) targets.push_back(c.to->recno());
  size_t used = 0;
  for (dbf::Status s = c.from->go_top(); s.ok() && !c.from->eof(); s = c.from->skip(1)) {
    if (c.from->deleted() || !passes(c.from_area, c.filter)) continue;
    const bool reuse = used < targets.size();
    if (reuse) (void)c.to->go_to(targets[used++]);
    else if (!H_ADDREC()) break;
    if (!copy_columns(*c.to, *c.from, c.columns, reuse)) return;
  }
  for (; used < targets.size(); ++used)
    if (!c.to->go_to(targets[used]).ok() || !vd::nl::disk_ok(c.to->mark_deleted())) return;
  (void)c.to->go_bottom();
}

Value fis_adaugare(Args& a) {
  const std::string source = nl::upper(nl::trim(a.str(1, "")));
  const std::string mine = sal::detail::current_prefix();
  if (source == mine) return Value(false);
  const int source_pos = sal::SAL_FINDEX(source);
  if (source.empty() || source_pos == 0) fail("Referinta incorecta: \"" + source + "\"");
  dbf::Table& t = current_for_writing();
  Copy c;
  c.to = &t;
  c.columns = matched_columns(source, source_pos);
  c.filter = over_table(source_pos, a.str(2, ""));
  const AliasGuard open({nl::lower(source)}, "S");
  c.from_area = catalog_entry(nl::lower(source));
  c.from = open.ok() ? nl::areas().table(c.from_area) : nullptr;
  if (!c.from) fail("Referinta incorecta: \"" + source + "\"");
  const nl::KeepOrder keep_source(c.from);
  const FileLock lock(t);
  if (!lock.ok()) return Value(false);
  const Value& mode = a[3];
  const std::string m = mode.is_string() ? nl::trim(mode.str()) : std::string();
  if (mode.is_nil() || m.empty() || m == "T") {
    const std::string key = t.order_count() > 0 ? sal::CMPS_EXPRC(t.order_info(1).key, mine, source) : "";
    copy_by_key(c, key, m == "T");
  } else {
    copy_over(c, sal::CMPS_EXPR(m, sal::Rule::kTableField));
  }
  return Value(true);
}

// Emptying and packing reopen the file exclusively and cannot be undone by
// a journal: they stay outside updates.  The consolidation rewrites the
// file in an update of its own and then, on a table of its own, packs it
// by building it again, which no update may hold open.
const xb::FunctionEntry kFunctions[] = {
    {"FIS_STERGERE", journaled<fis_stergere>}, {"FIS_ZSTERGERE", fis_zstergere},
    {"FIS_REORG", fis_reorg},                   {"FIS_ADAUGARE", journaled<fis_adaugare>},
    {"FIS_CENTRALIZARE", fis_centralizare},
};

}  // namespace

XB_REGISTRATION void register_whole_file(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd::lib
