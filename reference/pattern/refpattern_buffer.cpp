// The record buffer of a reference table (init, read, write), its related
// records (lock, unchanged test, release) and the existence test VF_<X>.
#include <optional>

#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "framework/data/recbuf.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"

namespace vd::ref {

using namespace detail;

namespace {

// A read that another station's save overtakes is repeated; after this
// many tries the last copy stands (a station writing without pause).
constexpr int kReadTries = 20;

std::string related_var(const RelatedRecord& r, const char* what) {
  return upper(r.alias) + "_" + what;
}

// The record a related reference names: recno, 0 when blank or missing.
uint32_t find_related(const RelatedRecord& r, const std::string& key) {
  dbf::Table* tb = table_of(r.alias);
  if (!tb || rtrim(key).empty() || (!r.unless.empty() && key == r.unless)) return 0;
  int order = tb->order();
  uint32_t recno = 0;
  if (tb->set_order(1).ok() && tb->seek(xb::Value(key), false).ok() && tb->found() && !tb->deleted())
    recno = tb->recno();
  (void)tb->set_order(order);
  return recno;
}

// Remembers the related record's counter and position as READ found them.
void remember_related(const RefTable& t) {
  for (const RelatedRecord& r : t.related) {
    std::string key = buffer_text(t, r.field);
    uint32_t recno = find_related(r, key);
    dbf::Table* tb = table_of(r.alias);
    int nb = recno && tb ? nb_upd_of(tb) : 0;
    rt().assign(related_var(r, "NB_UPD"), xb::Value::num(nb));
    rt().assign(related_var(r, "RECNO"), xb::Value::num(recno));
    rt().assign(related_var(r, "RKEY"), xb::Value(key));
  }
}

int var_int(const std::string& name) {
  const xb::Value* v = rt().var(name);
  return v && v->deref().is_number() ? static_cast<int>(v->deref().n()) : 0;
}

std::string var_text(const std::string& name) {
  const xb::Value* v = rt().var(name);
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

// Runs fn with the related table selected; the caller's area comes back.
template <class Fn>
bool in_area_of(const std::string& alias, Fn fn) {
  auto& wa = dbf::WorkAreas::of(rt());
  int before = wa.current();
  bool ok = select_alias(alias) && fn(wa.table());
  (void)wa.select(before);
  return ok;
}

// The first live record whose key begins with the one sought, read in
// record order (a table opened without its indexes).
bool scan_for(const RefTable& t, dbf::Table* tb, const std::string& sought) {
  for (dbf::Status s = tb->go_top(); s.ok() && !tb->eof(); s = tb->skip(1))
    if (!tb->deleted() && t.record_key(t).rfind(sought, 0) == 0) return true;
  return false;
}

}  // namespace

void ref_init(const RefTable& t) {
  (void)recbuf_init(rt(), t.alias);
  set_buffer(t, "NB_UPD", xb::Value::num(0));
  if (!t.memo_field.empty()) rt().assign(upper(t.alias) + "_OBSL", xb::Value("N"));
  supl_load(t);
  if (t.after_fill) t.after_fill(t);
  if (Operation* op = current_operation(); op && op->table == &t && t.after_init) t.after_init(*op);
}

void ref_read(const RefTable& t) {
  dbf::Table* tb = table_of(t.alias);
  if (!tb) return;
  for (int i = 0; i < kReadTries; ++i) {
    (void)tb->go_to(tb->recno());  // the record as it stands on disk now
    int first = nb_upd_of(tb);
    (void)recbuf_read(rt(), t.alias);
    if (buffer_int(t, "NB_UPD") == first) break;
  }
  if (!t.memo_field.empty()) rt().assign(upper(t.alias) + "_OBSL", xb::Value("N"));
  supl_load(t);
  remember_related(t);
  if (t.after_fill) t.after_fill(t);
  if (Operation* op = current_operation(); op && op->table == &t && t.after_read) t.after_read(*op);
}

bool ref_write(const RefTable& t) {
  if (Operation* op = current_operation(); op && op->table == &t && t.before_write) t.before_write(*op);
  if (t.before_store) t.before_store(t);
  supl_store(t);
  dbf::Status s = recbuf_write(rt(), t.alias);
  if (!s.ok()) {
    dbf::WorkAreas::of(rt()).raise(s, xb::EG_WRITE, "DBWRITE", t.alias);
    return false;
  }
  return true;
}

bool ref_rellock(const RefTable& t) {
  for (const RelatedRecord& r : t.related) {
    std::string key = buffer_text(t, r.field);
    uint32_t recno = find_related(r, key);
    if (recno == 0) {
      // A record the form found that has gone since stays named, so the
      // unchanged test sees it deleted.
      const bool gone = !rtrim(key).empty() && var_text(related_var(r, "RKEY")) == key &&
                        var_int(related_var(r, "RECNO")) > 0;
      if (!gone) rt().assign(related_var(r, "RECNO"), xb::Value::num(0));
      continue;
    }
    // A reference the form changed without a lookup of its own: the
    // record found now is the version the user chose.
    if (var_text(related_var(r, "RKEY")) != key || var_int(related_var(r, "RECNO")) != static_cast<int>(recno)) {
      dbf::Table* tb = table_of(r.alias);
      (void)tb->go_to(recno);
      rt().assign(related_var(r, "NB_UPD"), xb::Value::num(nb_upd_of(tb)));
      rt().assign(related_var(r, "RKEY"), xb::Value(key));
    }
    rt().assign(related_var(r, "RECNO"), xb::Value::num(recno));
    bool locked = in_area_of(r.alias, [&](dbf::Table* tb) { return tb->go_to(recno).ok() && H_RECLOCK(); });
    if (!locked) {
      ref_relunlock(t);
      return false;
    }
  }
  return true;
}

bool ref_relupd(const RefTable& t) {
  for (const RelatedRecord& r : t.related) {
    int recno = var_int(related_var(r, "RECNO"));
    if (recno <= 0) continue;
    dbf::Table* tb = table_of(r.alias);
    if (!tb || !tb->go_to(static_cast<uint32_t>(recno)).ok()) return false;
    if (tb->deleted() || nb_upd_of(tb) != var_int(related_var(r, "NB_UPD"))) return false;
  }
  return true;
}

void ref_relunlock(const RefTable& t) {
  for (const RelatedRecord& r : t.related)
    in_area_of(r.alias, [](dbf::Table*) { return H_UNLOCK(); });
}

// VF_<X>: see the header.  The table must be open unless the member opens
// it itself.
bool ref_vf(const RefTable& t, const xb::Value& key, xb::Value* name, xb::Value* nb_upd) {
  std::optional<AliasGuard> own;
  if (t.vf_opens_table) own.emplace(AliasList(t.alias), "S");
  auto& wa = dbf::WorkAreas::of(rt());
  int area = wa.current();
  dbf::Table* tb = table_of(t.alias);
  if (!tb) {
    if (name) *name = xb::Value(std::string());
    if (nb_upd) *nb_upd = xb::Value::num(0);
    return false;
  }
  (void)select_alias(t.alias);
  uint32_t before = tb->recno();
  int order = tb->order();
  const std::string sought = key.is_string() ? key.str() : std::string();
  auto record_key = [&] {
    if (t.record_key) return t.record_key(t);
    std::string k;
    return tb->order_key(1, &k).ok() ? k : std::string();
  };
  bool found = !tb->eof() && !tb->deleted() && record_key() == sought;
  const bool soft = rt().settings().softseek;
  if (!found && t.vf_scans && t.record_key && tb->order_count() == 0) {
    found = scan_for(t, tb, sought);
  } else if (!found) {
    (void)tb->set_order(1);
    (void)tb->seek(key, soft);
    found = tb->found();
    if (found && !soft && (record_key().rfind(sought, 0) != 0 || tb->deleted()))
      H_END(kEndConfig, "Indecsii fisierului " + catalog_file_name(catalog_entry(t.alias)) + " distrusi !");
  }
  if (found || soft) {
    if (name) *name = t.name_field.empty() ? xb::Value(std::string()) : field_of(tb, t.name_field);
    if (nb_upd) *nb_upd = xb::Value::num(nb_upd_of(tb));
  } else {
    (void)tb->go_to(before);
    if (name) {
      int i = t.name_field.empty() ? -1 : tb->field_index(t.name_field);
      *name = xb::Value(std::string(i >= 0 ? tb->fields()[static_cast<size_t>(i)].len : 0, ' '));
    }
    if (nb_upd) *nb_upd = xb::Value::num(0);
  }
  (void)tb->set_order(order);
  (void)wa.select(area);
  return found;
}

}  // namespace vd::ref
