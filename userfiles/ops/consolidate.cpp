// The consolidation of a user file by a list's key fields: one record per
// key group, numbers summed and texts kept where the group agrees.  The
// groups are worked out on a copy aside; the file is then rewritten as one
// update of the roll-back journal, so that a station killed half-way
// loses nothing, and a table of its own is packed by building it again
// beside itself.  The copy is removed either way.
#include <filesystem>
#include <optional>

#include "framework/data/disk_status.h"
#include "framework/data/journal.h"
#include "framework/data/recbuf.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "framework/session/hend.h"
#include "ui/window/messages.h"
#include "userfiles/fields/fields.h"
#include "userfiles/filewin/filewin.h"
#include "userfiles/ops/ops_internal.h"

namespace vd::salops {

namespace {

using xb::Value;

constexpr const char* kJournal = "JURMARFA";

bool is_empty(const Value& v) {
  if (v.is_string()) return nl::trim(v.str()).empty();
  if (v.is_number()) return v.n() == 0;
  if (v.is_date()) return v.date().empty();
  return v.is_nil();
}

bool same(const Value& a, const Value& b) {
  if (a.is_string() && b.is_string()) return nl::rtrim(a.str()) == nl::rtrim(b.str());
  if (a.is_number() && b.is_number()) return a.n() == b.n();
  if (a.is_date() && b.is_date()) return a.date().dtos() == b.date().dtos();
  if (a.is_logical() && b.is_logical()) return a.logical() == b.logical();
  return a.is_nil() && b.is_nil();
}

// One key group being summed up, column by column.
struct Group {
  std::string key;
  std::vector<Value> values;
  std::vector<bool> differs;
};

// 'S' sum, 'U' first non-empty unless another differs, else kept while the
// group agrees.
void add_to(Group& g, const std::vector<Value>& row, const std::vector<char>& totals) {
  for (size_t i = 0; i < row.size(); ++i) {
    Value& v = g.values[i];
    const Value& r = row[i];
    switch (totals[i]) {
      case 'S':
        if (v.is_number() && r.is_number()) v = Value::num(v.n() + r.n(), v.number().width, v.number().dec);
        break;
      case 'U':
        if (is_empty(r)) break;
        if (is_empty(v) && !g.differs[i]) v = r;
        else if (!same(v, r)) g.differs[i] = true;
        break;
      default:
        if (!same(v, r)) g.differs[i] = true;
    }
  }
}

std::vector<Group> groups_of(dbf::Table& work, const std::string& key, const std::vector<char>& totals) {
  std::vector<Group> out;
  const nl::AreaRestore area;
  for (vd::nl::disk_ok(work.go_top()); !work.eof(); vd::nl::disk_ok(work.skip(1))) {
    std::vector<Value> row(work.fields().size());
    for (size_t i = 0; i < row.size(); ++i) (void)work.get(static_cast<int>(i), &row[i]);
    const Value k = rt().eval(key).deref();
    const std::string text = k.is_string() ? k.str() : "";
    if (out.empty() || out.back().key != text) {
      out.push_back({text, row, std::vector<bool>(row.size(), false)});
      continue;
    }
    add_to(out.back(), row, totals);
  }
  for (Group& g : out)
    for (size_t i = 0; i < g.values.size(); ++i)
      if (g.differs[i]) g.values[i] = vd::empty_value(work.fields()[i]);
  return out;
}

// The total kind of every column of the table by the list's flags.
std::vector<char> column_totals(dbf::Table& t, const sal::Definition& d) {
  std::vector<char> totals(t.fields().size(), 'K');
  const char kind = d.list_kind.empty() ? 'L' : d.list_kind[0];
  const std::vector<sal::Field>& fs = sal::fields();
  for (size_t i = 0; i < fs.size(); ++i) {
    const sal::Field& f = fs[i];
    if (f.table_pos < 1 || static_cast<size_t>(f.table_pos) > totals.size()) continue;
    const char tot = filewin::XTIPTOT(kind, f.list_flag(d.num()), static_cast<int>(i) + 1);
    if (tot == 'S' || tot == 'U') totals[static_cast<size_t>(f.table_pos - 1)] = tot;
  }
  return totals;
}

// The records the table shows now, copied aside and grouped by the key.
std::optional<std::vector<Group>> grouped_copy(dbf::Table& t, const std::string& prefix, const std::string& work,
                                               const std::string& key, const std::vector<char>& totals) {
  (void)H_SAFEERASE(work);
  dbf::CopyOptions o;
  o.include_deleted = false;
  if (!dbf::copy_to(t, work, o).ok()) H_END(kEndConfig, "Manevra export inaccesibil !");
  const nl::AreaRestore area;
  (void)H_NEWSELECT();
  const int work_area = nl::areas().current();
  if (!H_NETUSE(work, "E", kDefaultWait, "Manevra export " + prefix)) H_END(kEndConfig, "Manevra export inaccesibil !");
  dbf::Table* w = nl::areas().table(work_area);
  dbf::IndexSpec spec(work.substr(0, work.size() - 4) + ".NTX", key);
  spec.temporary = true;
  std::optional<std::vector<Group>> groups;
  if (w && w->create_index(spec).ok()) groups = groups_of(*w, key, totals);
  vd::nl::disk_ok(nl::areas().close(work_area));
  return groups;
}

// The shown records replaced by the groups' records, every record that
// changes journaled first.
bool rewrite(dbf::Table& t, const std::string& alias, const std::vector<Group>& groups) {
  std::vector<uint32_t> shown, added;
  for (vd::nl::disk_ok(t.go_top()); !t.eof(); vd::nl::disk_ok(t.skip(1))) shown.push_back(t.recno());
  uint32_t count = 0;
  if (!t.lastrec(&count).ok()) return false;
  for (size_t i = 1; i <= groups.size(); ++i) added.push_back(count + static_cast<uint32_t>(i));
  H_WRITETRANSACTION_BLOCK(alias, shown, "E");
  H_WRITETRANSACTION_BLOCK(alias, added, "A");
  for (uint32_t r : shown)
    if (!t.go_to(r).ok() || !t.mark_deleted().ok()) return false;
  for (size_t n = 0; n < groups.size(); ++n) {
    if (!t.append_blank(false).ok() || t.recno() != added[n]) return false;
    const Group& g = groups[n];
    for (size_t i = 0; i < g.values.size(); ++i)
      if (!t.put(static_cast<int>(i), g.values[i]).ok()) return false;
    if (t.field_index("NB_UPD") >= 0 && !t.put("NB_UPD", Value::num(0)).ok()) return false;
  }
  return t.commit().ok();
}

// The rewrite as one update of the roll-back journal: a station killed
// half-way leaves the file as it was once the next start has rolled back.
// Run from an operation's formulas it is part of the operation's update,
// whose end decides.
bool journaled_rewrite(dbf::Table& t, const std::string& alias, const std::vector<Group>& groups) {
  Update update("CENTRALIZARE", kJournal);
  if (!update.ok()) return false;
  const bool ok = rewrite(t, alias, groups);
  update.finish(ok);
  return ok;
}

}  // namespace

std::string XINDEXKEY(const std::vector<int>& positions) {
  const std::vector<sal::Field>& fs = sal::fields();
  std::string key;
  for (int p : positions) {
    if (p < 1 || static_cast<size_t>(p) > fs.size()) continue;
    const sal::Field& f = fs[static_cast<size_t>(p - 1)];
    std::string part = f.table_field();
    if (f.type == 'N') part = "STR(" + part + "," + std::to_string(f.width) + "," + std::to_string(f.decimals) + ")";
    else if (f.type == 'D') part = "DTOS(" + part + ")";
    else if (f.type != 'C' && f.type != 'T' && f.type != 'F') continue;
    key += (key.empty() ? "" : "+") + part;
  }
  return key;
}

bool X_CENTRALIZARE(const std::string& prefix, int list) {
  const std::string p = nl::upper(nl::trim(prefix));
  const sal::KeepXFile keep;
  const nl::AreaRestore area;
  const int position = sal::SAL_FINDEX(p);
  if (position == 0 || sal::X_SETFIS(position) == 0) return false;
  const std::optional<sal::Definition> d = definition_of(p, '5', two_digits(list));
  if (!d || d->name.empty()) {
    H_MESERR("Tip lista " + two_digits(list) + " absent sau nedefinit", 0);
    return false;
  }
  std::vector<int> keys;
  const std::vector<sal::Field>& fs = sal::fields();
  for (size_t i = 0; i < fs.size(); ++i)
    if (fs[i].open && fs[i].list_flag(d->num()) == '=') keys.push_back(static_cast<int>(i) + 1);
  const std::string key = XINDEXKEY(keys);
  dbf::Table* t = sal::current_table();
  if (key.empty() || !t) return true;
  (void)nl::areas().select(sal::X_FIL());
  const std::string folder = std::filesystem::path(t->path()).parent_path().string() + "/";
  const std::string work = folder + "MEXP_" + station_file_code() + ".DBF";
  const std::optional<std::vector<Group>> groups = grouped_copy(*t, p, work, key, column_totals(*t, *d));
  if (!groups) H_END(kEndConfig, "Manevra export inaccesibil !");
  (void)nl::areas().select(sal::X_FIL());
  const std::string alias = nl::lower(p);
  const bool rewritten = journaled_rewrite(*t, alias, *groups);
  (void)H_SAFEERASE(work);  // the file itself is whole either way: rewritten, or rolled back
  if (!rewritten) H_END(kEndConfig, "Fisier export " + p + " inaccesibil !");
  // Only a table of its own is packed: built again beside itself and put
  // in its place whole.  Not inside an update a caller holds open: its
  // journal names the records by number, and rolled back onto the table
  // rebuilt it would put them on others; the deleted records stay for the
  // next consolidation or pack.
  if (t->exclusive() && current_transaction().empty()) {
    const std::vector<dbf::Field> fields = t->fields();
    (void)cmps::rebuild_table(alias, fields, false, "E");
  }
  if (dbf::Table* now = sal::current_table()) (void)now->go_top();
  return true;
}

}  // namespace vd::salops
