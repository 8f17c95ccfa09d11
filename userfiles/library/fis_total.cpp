// The total rows of a user file for one list: the old ones deleted, one
// new row ("T" in the row-kind field) per group of the list's grouping
// fields, carrying each listed field's total.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "userfiles/filewin/filewin.h"
#include "userfiles/library/library.h"
#include "userfiles/library/library_script.h"
#include "userfiles/model/sal_internal.h"
#include "userfiles/model/tfl_defs.h"
#include "userfiles/ops/opfilter.h"

namespace vd::lib {

namespace {

using xb::Args;

// One field's total over a group.
struct Total {
  int column = 0;  // 0-based table position
  char kind = ' ';  // 'S' summed, 'U' kept while non-empty values agree, else kept when equal
  Value value;
  bool seen = false, mixed = false;

  void add(const Value& v) {
    if (kind == 'S') {
      value = Value::num((value.is_number() ? value.n() : 0) + (v.is_number() ? v.n() : 0));
      return;
    }
    if (kind == 'U' && v.is_string() && nl::trim(v.str()).empty()) return;
    if (!seen) value = v, seen = true;
    else if (!same_value(value, v)) mixed = true;
  }
  Value result(const Value& blank) const {
    if (kind == 'S') return value.is_number() ? value : blank;
    return mixed || !seen ? blank : value;
  }
};

std::string list_number(const Value& v) {
  if (v.is_number()) return filewin::two_digits(xb::to_int(v.n()));
  if (v.is_string() && !nl::trim(v.str()).empty()) {
    const std::string t = nl::trim(v.str());
    return t.size() == 1 ? "0" + t : t;
  }
  fail("Tip lista nedefinit/incorect definit in fis_total()");
}

Value blank_of(dbf::Table& t, int column) {
  switch (t.fields()[static_cast<size_t>(column)].type) {
    case 'N': case 'F': return Value::num(0);
    case 'D': return Value(xb::Date{});
    case 'L': return Value(false);
    default: return Value(std::string());
  }
}

struct Group {
  std::vector<Value> keys;  // the grouping fields' values
  std::vector<Total> totals;
};

class TotalRows {
 public:
  TotalRows(dbf::Table& t, const sal::Definition& d, int row_kind) : t_(t), row_kind_(row_kind) {
    const std::vector<sal::Field>& fs = sal::fields();
    const char kind = d.list_kind.empty() ? 'L' : d.list_kind[0];
    const int number = d.num();
    for (size_t i = 0; i < fs.size(); ++i) {
      const char flag = fs[i].list_flag(number);
      if (flag == ' ' || static_cast<int>(i) + 1 == row_kind || !fs[i].open || fs[i].table_pos == 0) continue;
      const char k = filewin::XTIPTOT(kind, flag, static_cast<int>(i) + 1);
      if (k != ' ') template_.push_back(Total{fs[i].table_pos - 1, k, Value(), false, false});
    }
    for (const std::string& g : d.group)
      if (const sal::Field* f = g.empty() ? nullptr : sal::field(g); f && f->table_pos > 0)
        group_columns_.push_back(f->table_pos - 1);
    if (const sal::OperationFilter* f = sal::operation_filter(); f && f->field_pos > 0)
      group_columns_.push_back(f->field_pos - 1);
  }

  bool total_row() {
    Value v;
    return t_.get(row_kind_ - 1, &v).ok() && v.is_string() && nl::trim(v.str()) == "T";
  }
  bool visible() { return !t_.eof() && !t_.deleted() && sal::XOP_FILTER(); }

  // false when the disk refused (told).
  bool delete_old() {
    for (dbf::Status s = t_.go_top(); s.ok() && !t_.eof(); s = t_.skip(1))
      if (visible() && total_row() && !nl::disk_ok(t_.mark_deleted())) return false;
    return true;
  }

  // The groups of the data rows in the current order.
  std::vector<Group> groups() {
    std::vector<Group> out;
    for (dbf::Status s = t_.go_top(); s.ok() && !t_.eof(); s = t_.skip(1)) {
      if (!visible() || total_row()) continue;
      std::vector<Value> keys = values(group_columns_);
      if (out.empty() || !same_keys(out.back().keys, keys)) out.push_back({std::move(keys), template_});
      for (Total& total : out.back().totals) {
        Value v;
        if (t_.get(total.column, &v).ok()) total.add(v);
      }
    }
    return out;
  }

  bool append(const Group& g) {
    if (!H_ADDREC()) return false;
    for (size_t i = 0; i < group_columns_.size(); ++i)
      if (!nl::disk_ok(t_.put(group_columns_[i], g.keys[i]))) return false;
    for (const Total& total : g.totals)
      if (!nl::disk_ok(t_.put(total.column, total.result(blank_of(t_, total.column))))) return false;
    return nl::disk_ok(t_.put(row_kind_ - 1, Value("T")));
  }

 private:
  std::vector<Value> values(const std::vector<int>& columns) {
    std::vector<Value> out;
    for (int c : columns) {
      Value v;
      (void)t_.get(c, &v);
      out.push_back(v);
    }
    return out;
  }
  static bool same_keys(const std::vector<Value>& a, const std::vector<Value>& b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!same_value(a[i], b[i])) return false;
    return true;
  }

  dbf::Table& t_;
  int row_kind_;
  std::vector<Total> template_;
  std::vector<int> group_columns_;
};

std::string total_order(dbf::Table& t, const sal::Definition& d) {
  std::vector<std::string> parts;
  if (const sal::OperationFilter* f = sal::operation_filter(); f && f->order > 0) parts.push_back(sal::SAL_IFLD(f->code));
  for (const std::string& g : d.group)
    if (!g.empty()) parts.push_back(sal::SAL_IFLD(g));
  if (t.order_count() >= 2) parts.push_back(t.order_info(2).key);
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "+") + p;
  return out;
}

// The old total rows deleted and the new ones appended, inside the
// update journaled<> opened, the journal taken before the file lock.  The
// unlock at the end lets nothing go before the update ends: the engine
// holds the lock until the journal is erased.
Value write_totals(Args& a) {
  const std::string nr = list_number(a[1]);
  const std::string prefix = sal::detail::current_prefix();
  dbf::Table& t = current_for_writing();
  const sal::Field* kind_field = sal::field(prefix);
  if (!kind_field || !kind_field->open || kind_field->table_pos == 0)
    fail("Cimpul:" + prefix + "  - tip rind absent/inchis");
  std::optional<sal::Definition> d;
  {
    const AliasGuard tfl({"tfl"}, "SR");
    if (tfl.ok()) d = sal::find_definition(prefix, '5', nr);
  }
  if (!d || d->name.empty()) fail("Tip lista " + nr + " absent sau nedefinit");
  hint_wait();
  TotalRows rows(t, *d, kind_field->table_pos);
  const nl::AreaRestore area;
  (void)nl::areas().select(sal::X_FIL());
  if (!t.exclusive() && !H_FILLOCK()) return Value(false);
  const std::string key = total_order(t, *d);
  if (!key.empty()) (void)order_by_temporary(t, key);
  bool done = rows.delete_old();
  for (const Group& g : rows.groups())
    if (!done || !(done = rows.append(g))) break;
  // A refused unlock is a refused write-back: the update takes it all back.
  if (!t.exclusive() && !nl::disk_ok(t.unlock())) done = false;
  return Value(done);
}

// The file is closed and opened again (its temporary index let go) only
// once the update has ended: a close lets the file lock go, which must
// stay until the journal is erased, or a roll-back after a crash could
// undo what another station wrote meanwhile.
Value fis_total(Args& a) {
  dbf::Table* t = sal::current_table();
  const int order = t ? t->order() : 0;
  const Value done = journaled(a, write_totals, Writes::kCurrentFile);
  if (!t) return done;
  (void)t->set_order(order);
  reopen_current();
  (void)H_SAFEERASE(temporary_index());
  return done;
}

const xb::FunctionEntry kFunctions[] = {{"FIS_TOTAL", fis_total}};

}  // namespace

XB_REGISTRATION void register_totals(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd::lib
