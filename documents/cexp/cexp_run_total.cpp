// The totalling of a posting run: the work table's lines equal in every
// field but the value become one entry with the summed value, written into
// the buffer with the run's month.  The sums are gathered first and the
// buffer replaced only once the walk is complete, so Esc during the walk
// leaves the buffer as it was.
#include <string>
#include <unordered_map>
#include <vector>

#include "documents/cexp/cexp_run.h"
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

struct Group {
  std::vector<Value> fields;  // the work table's fields, VAL left NIL
  double sum = 0;
  int dec = 2;
};

struct Layout {
  int val = -1;
  std::vector<int> kept;  // every field but VAL, in order
  int nrjur = -1, coddcm = -1, nrdoc = -1, datadoc = -1, contdb = -1, contcr = -1, umdb = -1, umcr = -1;
};

Layout layout_of(dbf::Table* t) {
  Layout l;
  const auto& f = t->fields();
  for (int i = 0; i < static_cast<int>(f.size()); ++i) {
    const std::string& n = f[i].name;
    if (n == "VAL") l.val = i;
    else l.kept.push_back(i);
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

// The whole line but its value, as one key.
std::string key_of(const std::vector<Value>& f) {
  std::string k;
  for (const Value& v : f) {
    if (v.is_string()) k += v.str();
    else if (v.is_date()) k += v.date().dtos();
    else if (v.is_number()) k += xb::str_number(v.n(), 20, 4);
    k += '\x1f';
  }
  return k;
}

bool esc_pressed(size_t n) { return n % kKeyEvery == 0 && H_INKEY() == kEsc; }

// Walks the work table in index order; false on Esc.
bool gather(dbf::Table* w, const Layout& l, std::vector<Group>& groups) {
  std::unordered_map<std::string, size_t> index;
  std::vector<Value> fields(w->fields().size());
  size_t n = 0;
  (void)w->set_order(1);
  for (dbf::Status s = w->go_top(); s.ok() && !w->eof(); s = w->skip(1), ++n) {
    if (esc_pressed(n)) return false;
    if (w->deleted()) continue;
    for (int i : l.kept) (void)w->get(i, &fields[i]);
    Value v;
    if (l.val >= 0) (void)w->get(l.val, &v);
    const double value = v.is_number() ? v.n() : 0;
    auto [it, added] = index.try_emplace(key_of(fields), groups.size());
    if (added) {
      Group g;
      g.fields = fields;
      g.dec = blank(text_at(fields, l.umdb)) && blank(text_at(fields, l.umcr)) ? 2 : 3;
      groups.push_back(std::move(g));
    }
    Group& g = groups[it->second];
    g.sum = xb::round_decimal(g.sum + value, g.dec);
  }
  return true;
}

// Empties the buffer; shared, under its table lock (held until release).
bool empty_buffer(dbf::Table* b, bool* locked) {
  *locked = false;
  if (!b->exclusive()) {
    if (!select_alias(cexp::kAlias) || !H_FILLOCK()) return false;
    *locked = true;
  }
  return b->zap().ok();
}

void put_group(dbf::Table* b, const dbf::Table* w, const Layout& l, const Group& g, const Value& an,
               const Value& luna) {
  const auto& names = w->fields();
  for (int i : l.kept) {
    const std::string& n = names[i].name;
    if (n == "AN" || n == "LUNA" || n == "NB_UPD") continue;
    (void)b->put(n, g.fields[i]);
  }
  (void)b->put("VAL", Value::num(g.sum, g.dec));
  (void)b->put("AN", an);
  (void)b->put("LUNA", luna);
  (void)b->put("NB_UPD", Value::num(0));
}

}  // namespace

Totals total(const std::string& an, const std::string& luna, bool with_units) {
  Totals r;
  dbf::Table* w = table_of(cexp::kWorkAlias);
  dbf::Table* b = table_of(cexp::kAlias);
  if (!w || !b) {
    r.stopped = true;
    return r;
  }
  const Layout l = layout_of(w);
  std::vector<Group> groups;
  if (!gather(w, l, groups)) {
    r.stopped = true;
    return r;
  }
  bool locked = false;
  if (!empty_buffer(b, &locked)) {
    if (locked) H_UNLOCK();
    r.stopped = true;
    return r;
  }
  const Value year(an), month(luna);
  for (const Group& g : groups) {
    const std::string db = text_at(g.fields, l.contdb), cr = text_at(g.fields, l.contcr);
    if (blank(db) && blank(cr)) continue;
    if (!(blank(text_at(g.fields, l.umdb)) && blank(text_at(g.fields, l.umcr))) && !with_units) {
      ++r.eliminated;
      continue;
    }
    if (!b->append_blank().ok()) break;
    put_group(b, w, l, g, year, month);
    ++r.written;
    CEXP_MONITOR("-", Value::array({g.fields[l.nrjur], g.fields[l.coddcm], g.fields[l.nrdoc], g.fields[l.datadoc]}));
    if (blank(db) || blank(cr) || db.find("???") != std::string::npos || cr.find("???") != std::string::npos)
      ++r.erroneous;
  }
  (void)b->commit();
  if (locked) {
    (void)select_alias(cexp::kAlias);
    H_UNLOCK();
  }
  return r;
}

}  // namespace vd::cexprun
