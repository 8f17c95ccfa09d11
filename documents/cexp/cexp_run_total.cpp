// The totalling of a posting run: the work table's lines equal in every
// field but the value become one entry with the summed value, written into
// the buffer with the run's month.  The sums are gathered first and the
// buffer replaced only once the walk is complete, so Esc during the walk
// leaves the buffer as it was; the replacement itself is journaled
// (cexp_run_replace.cpp).
#include <string>
#include <vector>

#include "documents/cexp/cexp_run.h"
#include "documents/cexp/cexp_run_internal.h"
#include "documents/cexp/cexp_schema.h"
#include "framework/data/netlib.h"
#include "platform/xbase/format.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/input/keys.h"

namespace vd::cexprun {

namespace {

using namespace ref::detail;
using xb::Value;

constexpr int kEsc = 27;
// Esc is looked for every so many lines (and on the first).
constexpr size_t kKeyEvery = 64;

// A group is kept by its first line's record; its fields are read again
// when it is written, so memory stays small for any number of lines.
struct Group {
  uint32_t recno = 0;
  double sum = 0;
  int dec = 2;
};

struct Layout {
  int val = -1;
  std::vector<int> indexed, rest;  // fields but VAL: in the work key, and the others
  int nrjur = -1, coddcm = -1, nrdoc = -1, datadoc = -1, contdb = -1, contcr = -1, umdb = -1, umcr = -1;
};

Layout layout_of(dbf::Table* t) {
  Layout l;
  const std::string key = cexp::kWorkKey;
  const auto& f = t->fields();
  for (int i = 0; i < static_cast<int>(f.size()); ++i) {
    const std::string& n = f[i].name;
    if (n == "VAL") l.val = i;
    else (key.find(n) != std::string::npos ? l.indexed : l.rest).push_back(i);
  }
  l.nrjur = t->field_index("NRJUR");
  l.coddcm = t->field_index("CODDCM");
  l.nrdoc = t->field_index("NRDOC");
  l.datadoc = t->field_index("DATADOC");
  l.contdb = t->field_index("CONTDB");
  l.contcr = t->field_index("CONTCR");
  l.umdb = t->field_index("UMDB");
  l.umcr = t->field_index("UMCR");
  return l;
}

std::string text_at(const std::vector<Value>& f, int i) {
  return i >= 0 && f[i].is_string() ? f[i].str() : std::string();
}
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Some fields of the current record, as one key.
std::string key_of(dbf::Table* w, const std::vector<int>& which, std::vector<Value>& fields) {
  std::string k;
  for (int i : which) {
    Value& v = fields[i];
    (void)w->get(i, &v);
    if (v.is_string()) k += v.str();
    else if (v.is_date()) k += v.date().dtos();
    else if (v.is_number()) k += xb::str_number(v.n(), 20, 4);
    k += '\x1f';
  }
  return k;
}

bool esc_pressed(size_t n) { return n % kKeyEvery == 0 && H_INKEY() == kEsc; }

// Walks the work table in index order; false on Esc.  Lines of one work
// key are consecutive; among them, those equal in the other fields too
// (titles, month, counter) form a group.
bool gather(dbf::Table* w, const Layout& l, std::vector<Group>& groups) {
  std::vector<Value> fields(w->fields().size());
  std::string run_key;
  std::vector<std::pair<std::string, size_t>> run;  // the rest's key, group
  size_t n = 0;
  (void)w->set_order(1);
  for (dbf::Status s = w->go_top(); s.ok() && !w->eof(); s = w->skip(1), ++n) {
    if (esc_pressed(n)) return false;
    if (w->deleted()) continue;
    std::string indexed = key_of(w, l.indexed, fields);
    if (indexed != run_key || run.empty()) {
      run_key = std::move(indexed);
      run.clear();
    }
    const std::string rest = key_of(w, l.rest, fields);
    size_t g = groups.size();
    for (const auto& [k, index] : run)
      if (k == rest) g = index;
    if (g == groups.size()) {
      const int dec = blank(text_at(fields, l.umdb)) && blank(text_at(fields, l.umcr)) ? 2 : 3;
      groups.push_back(Group{w->recno(), 0, dec});
      run.emplace_back(rest, g);
    }
    Value v;
    if (l.val >= 0) (void)w->get(l.val, &v);
    groups[g].sum = xb::round_decimal(groups[g].sum + (v.is_number() ? v.n() : 0), groups[g].dec);
  }
  return true;
}

// The group's first line (fields as read) with the summed value, the
// run's month and counter 0, on the buffer's current record.
bool put_group(dbf::Table* b, const dbf::Table* w, const Group& g, const Value& an, const Value& luna,
               const std::vector<Value>& fields) {
  const auto& names = w->fields();
  bool ok = true;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& n = names[i].name;
    if (n == "VAL" || n == "AN" || n == "LUNA" || n == "NB_UPD") continue;
    if (const int at = b->field_index(n); at >= 0) ok = b->put(at, fields[i]).ok() && ok;
  }
  return b->put("VAL", Value::num(g.sum, g.dec)).ok() && b->put("AN", an).ok() && b->put("LUNA", luna).ok() &&
         b->put("NB_UPD", Value::num(0)).ok() && ok;
}

void read_group(dbf::Table* w, const Group& g, std::vector<Value>& fields) {
  (void)w->go_to(g.recno);
  for (size_t i = 0; i < fields.size(); ++i) (void)w->get(static_cast<int>(i), &fields[i]);
}

// The groups that become entries, counted as the log reports them: both
// accounts empty, nothing; a line with a unit while the chart has none,
// eliminated; an account empty or with "???", erroneous but written.
std::vector<Group> entries_of(dbf::Table* w, const Layout& l, const std::vector<Group>& groups, bool with_units,
                              Totals& r) {
  std::vector<Group> out;
  std::vector<Value> fields(w->fields().size());
  for (const Group& g : groups) {
    read_group(w, g, fields);
    const std::string db = text_at(fields, l.contdb), cr = text_at(fields, l.contcr);
    if (blank(db) && blank(cr)) continue;
    if (!(blank(text_at(fields, l.umdb)) && blank(text_at(fields, l.umcr))) && !with_units) {
      ++r.eliminated;
      continue;
    }
    out.push_back(g);
    if (blank(db) || blank(cr) || db.find("???") != std::string::npos || cr.find("???") != std::string::npos)
      ++r.erroneous;
  }
  return out;
}

}  // namespace

Totals total(const std::string& an, const std::string& luna, bool with_units) {
  Totals r;
  dbf::Table* w = table_of(cexp::kWorkAlias);
  dbf::Table* b = table_of(cexp::kAlias);
  if (!w || !b) {
    r.failed = true;
    return r;
  }
  const Layout l = layout_of(w);
  std::vector<Group> groups;
  if (!gather(w, l, groups)) {
    r.stopped = true;
    return r;
  }
  const std::vector<Group> entries = entries_of(w, l, groups, with_units, r);
  const Value year(an), month(luna);
  std::vector<Value> fields(w->fields().size());
  const bool replaced = replace_buffer(b, entries.size(), [&](size_t i) {
    read_group(w, entries[i], fields);
    CEXP_MONITOR("-", Value::array({fields[l.nrjur], fields[l.coddcm], fields[l.nrdoc], fields[l.datadoc]}));
    return put_group(b, w, entries[i], year, month, fields);
  });
  r.written = replaced ? static_cast<int>(entries.size()) : 0;
  r.failed = !replaced;
  return r;
}

}  // namespace vd::cexprun
