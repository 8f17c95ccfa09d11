// PREL_FISAT: one total row per fiscal code, with the partner's sums and
// identification; every row of the partner gets its name and fiscal code.
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"
#include "vdremt/statements/statements.h"
#include "vdremt/statements/statements_totals.h"

namespace vd::vdremt {

namespace {

using namespace stmt;
using xb::Value;
using xb::text::trim;

bool is_total(const Statement& s) { return trim(s.text("0")) == "C"; }

// Of the total rows with the same fiscal code only the first stays.
void drop_repeated_totals(const Statement& s) {
  dbf::Table* t = s.table();
  bool seen = false;
  std::string previous;
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
    if (t->deleted() || !is_total(s)) continue;
    const std::string key = s.text("122");
    if (seen && key == previous && !vd::nl::disk_ok(t->mark_deleted())) return;
    seen = true;
    previous = key;
  }
}

void add_document(const Statement& s, GroupSums& g) {
  const std::string name = s.text("12");
  // Only changes of name are counted: names "X", "X", "Y" give 2, and the first document row
  // always counts one.
  if (g.names == 0 || name != g.last_name) ++g.names;
  g.last_name = name;
  if (trim(s.text("X1")).empty()) g.own = true;
  const std::string code = trim(s.text("11"));
  if (begins(code, "%")) g.others = true;
  // The first row's code becomes the common code, and any later different code marks the group as
  // differing.
  if (!g.coded) g.code = code, g.coded = true;
  else if (code != g.code) g.differ = true;
  const std::string fiscal = trim(s.text("1221"));
  // The last "RO" fiscal code and the last other non-empty fiscal code seen are the ones kept.
  if (begins(fiscal, "RO")) g.ro_fiscal = fiscal;
  else if (!fiscal.empty()) g.other_fiscal = fiscal;
  g.e1 += s.number("E1"), g.e5a += s.number("E5A"), g.e5b += s.number("E5B");
}

std::vector<GroupSums> groups(const Statement& s) {
  std::vector<GroupSums> out;
  dbf::Table* t = s.table();
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1)) {
    if (t->deleted()) continue;
    const std::string key = s.text("122");
    // Only consecutive rows with the same 122 form one group. The same key met again later starts
    // a new group.
    if (out.empty() || out.back().key != key) {
      out.emplace_back();
      out.back().key = key;
    }
    GroupSums& g = out.back();
    g.rows.push_back(t->recno());
    // The first total row of the group is kept. Rows whose kind is neither "C" nor "F" are listed
    // in rows but add no sums.
    if (is_total(s)) g.total = g.total ? g.total : t->recno();
    else if (trim(s.text("0")) == "F") add_document(s, g);
  }
  for (GroupSums& g : out) {
    if (g.differ) g.code.clear();
    // A "%" partner code among the rows gives "%" even when the codes differ.
    if (g.others) g.code = "%";
  }
  return out;
}

struct Lookup {
  dbf::Table *firm, *loc, *jud;
};

// false when the group's total row could not be added.
bool total_group(const Statement& s, const GroupSums& g, const Lookup& l) {
  dbf::Table* t = s.table();
  // An existing total row is reused. Otherwise a new one is appended with the group's key, the
  // period and today's date.
  if (g.total) {
    (void)t->go_to(g.total);
  } else {
    Values v = {{"0", Value("C")}};
    period_fields(v);
    v.emplace_back("00P", Value(today()));
    v.emplace_back("122", Value(g.key));
    if (!append_row(s, v)) return false;
  }
  s.put("11", Value(g.code));
  // Partner fields are written only for groups with at least one own document row. A "P-" group
  // whose firm is not found is named "Altele".
  if (g.own && find_firm(l.firm, g)) write_partner(s, l.firm, l.loc, l.jud);
  else if (g.own && g.code == "P-") s.put("121", Value("Altele"));
  s.put("110", Value::num(g.names));
  s.put("E1", Value::num(round2(g.e1), 2));
  s.put("E5A", Value::num(round2(g.e5a), 2));
  s.put("E5B", Value::num(round2(g.e5b), 2));
  // A total row without a partner (only merged rows) has no name or
  // fiscal code to give: the rows keep what they brought.
  const Value name = s.get("121"), fiscal = s.get("1221");
  // The list of rows includes the total row itself, so it is written again with its own values.
  for (uint32_t r : g.rows) {
    (void)t->go_to(r);
    if (!trim(name.is_string() ? name.str() : "").empty()) s.put("121", name);
    if (!trim(fiscal.is_string() ? fiscal.str() : "").empty()) s.put("1221", fiscal);
  }
  return true;
}

// After a failure, every total row's sums are zeroed, so no partly computed total stays in the
// table.
void abandon(const Statement& s) {
  dbf::Table* t = s.table();
  for (dbf::Status st = t->go_top(); st.ok() && !t->eof(); st = t->skip(1))
    if (!t->deleted() && is_total(s))
      for (const char* code : {"E1", "E5A", "E5B"}) s.put(code, Value::num(0, 2));
}

}  // namespace

bool PREL_FISAT() {
  const std::unique_ptr<Statement> s = current_statement("prel_fisaP");
  if (!s) return false;
  bool ok = true;
  {
    const nl::AreaRestore area;
    const AliasGuard open({"firm", "loc", "jud"}, "S");
    const Lookup l{table_of("firm"), table_of("loc"), table_of("jud")};
    if (!open.ok() || !l.firm || !l.loc || !l.jud || !s->lock()) return false;
    // Repeated totals are dropped before grouping, so each group finds at most the one total row
    // left for its key.
    drop_repeated_totals(*s);
    for (const GroupSums& g : groups(*s))
      if (!(ok = total_group(*s, g, l))) break;
    if (!ok) abandon(*s);
    vd::nl::disk_committed(*s->table());
    s->unlock();
  }
  (void)nl::areas().select(s->area());
  if (!ok) (void)H_MESERR("Calcul total nereusita !", 0);
  (void)s->table()->go_top();
  return ok;
}

}  // namespace vd::vdremt
