// Index orders: creating, attaching, rebuilding, and keeping every attached
// index current on every record write.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/dbf/keys.h"
#include "platform/dbf/table_impl.h"

namespace dbf {

namespace {

constexpr size_t kMaxOrders = 8;

Status eval_logical(Expr& e, bool* out) {
  xb::Value v;
  Status s = e.eval(&v);
  if (!s.ok()) return s;
  if (!v.deref().is_logical()) return Status::Invalid("condition " + e.text() + " is not logical");
  *out = v.deref().logical();
  return Status::Ok();
}

}  // namespace

// A key that is a C or D field is that field's bytes as stored.
int DbfTable::raw_key_field(const Order& o) const {
  int f = o.key->field();
  if (f < 0 || size_t(f) >= fields_.size()) return -1;
  char t = fields_[f].type;
  return (t == 'C' || t == 'D') && t == o.info.type ? f : -1;
}

Status DbfTable::eval_key(Order& o, std::string* key, bool* included) {
  *included = true;
  Status s = load();
  if (s.ok() && o.cond) s = eval_logical(*o.cond, included);
  if (!s.ok() || !*included) return s;
  if (int f = raw_key_field(o); f >= 0) {
    key->assign(rec_, offsets_[f], std::min<size_t>(fields_[f].len, o.info.key_size));
    key->resize(o.info.key_size, ' ');
    return Status::Ok();
  }
  xb::Value v;
  if (!(s = o.key->eval(&v)).ok()) return s;
  return make_key(v, o.info.type, o.info.key_size, o.info.key_dec, false, key);
}

Status DbfTable::key_of_value(const Order& o, const xb::Value& v, std::string* key) {
  return make_key(v, o.info.type, o.info.key_size, o.info.key_dec, true, key);
}

Status DbfTable::update_indexes() {
  if (orders_.empty()) return Status::Ok();
  bool lock = !owned();
  Status s = lock ? lock_index_files(LockKind::kExclusive) : Status::Ok();
  for (auto& o : orders_) {
    if (s.ok()) s = update_order(*o);
    if (s.ok() && lock) s = o->index->flush();
  }
  if (lock) unlock_index_files();
  return s;
}

// Whether the record as changed holds the same bytes as before in these
// fields.
bool DbfTable::same_as_before(const std::vector<int>& fields) const {
  if (fields.empty() || rec_.size() != orig_.size()) return false;
  for (int f : fields)
    if (std::memcmp(rec_.data() + offsets_[size_t(f)], orig_.data() + offsets_[size_t(f)], fields_[size_t(f)].len) != 0)
      return false;
  return true;
}

// Old keys come from the record as read (orig_), new ones from the buffer.
Status DbfTable::update_order(Order& o) {
  // Most writes change no key: a key of fields the write left alone stays.
  if (!rec_new_ && !o.cond && same_as_before(o.key_fields)) return Status::Ok();
  std::string old_key, new_key;
  bool old_in = false, new_in = false;
  Status s;
  if (!rec_new_) {
    std::swap(rec_, orig_);
    s = eval_key(o, &old_key, &old_in);
    std::swap(rec_, orig_);
  }
  if (s.ok()) s = eval_key(o, &new_key, &new_in);
  if (!s.ok() || (old_in == new_in && old_key == new_key)) return s;
  if (old_in) s = o.index->remove(old_key, recno_);
  if (s.code() == Status::kNotFound) s = Status::Ok();  // a missing key: check() reports it
  return s.ok() && new_in ? o.index->insert(new_key, recno_) : s;
}

// Keys that are a field are taken from the cached pages as they lie.
bool DbfTable::collect_raw_keys(Order& o, NtxKeys* keys) {
  int f = raw_key_field(o);
  if (f < 0 || o.cond || !cache_->enabled()) return false;
  size_t len = std::min<size_t>(fields_[f].len, o.info.key_size);
  std::string straddling(len, ' ');
  for (uint32_t r = 1; r <= count_; ++r) {
    uint64_t off = record_offset(r) + offsets_[f];
    const char* p = reinterpret_cast<const char*>(cache_->view(off, len));
    size_t got = 0;
    if (!p && (!cache_->read(off, straddling.data(), len, &got).ok() || got < len)) return false;
    keys->add(std::string_view(p ? p : straddling.data(), len), r);
  }
  return true;
}

Status DbfTable::build_order(Order& o) {
  unsynced_ = true;  // a whole index written: the next commit puts it on disk
  uint32_t saved = recno_;
  bool was_eof = eof_;
  NtxKeys keys(o.info.key_size);
  keys.reserve(count_);
  Status s;
  std::string key;
  bool raw = collect_raw_keys(o, &keys);
  if (!raw) keys = NtxKeys(o.info.key_size);
  for (uint32_t r = 1; !raw && r <= count_ && s.ok(); ++r) {
    bool in = false;
    if ((s = read_record(r)).ok()) s = eval_key(o, &key, &in);
    if (s.ok() && in) keys.add(key, r);
  }
  if (s.ok()) s = o.index->build(keys);
  if (s.ok() && !owned()) s = o.index->flush();
  Status t = was_eof || saved > count_ ? go_phantom() : read_record(saved);
  cursor_synced_ = false;
  return s.ok() ? t : s;
}

// The key's type, computed on a blank record; its size must be what the
// index holds, except that text and numeric expressions may give keys of
// other sizes (TRIM, STR without a width), which are padded or cut.
Status DbfTable::key_on_blank(Expr& key, const NtxInfo& ni, char* type) {
  std::string saved = rec_;
  bool was_loaded = loaded_;
  rec_.assign(record_len_, ' ');
  loaded_ = true;
  xb::Value v;
  Status s = key.eval(&v);
  rec_ = saved;
  loaded_ = was_loaded;
  if (!s.ok()) return s;
  uint16_t size = 0, dec = 0;
  key_shape(v, &size, &dec);
  *type = key_type(v);
  if (*type == '\0') return Status::Invalid("key expression gives no key value");
  bool exact = key.field() >= 0 || (*type != 'C' && *type != 'N');
  if (exact && size != ni.key_size)
    return Status::Invalid("key size " + std::to_string(ni.key_size) + ", expression gives " + std::to_string(size));
  return Status::Ok();
}

// Checks the index against the table (key_on_blank) and attaches it.
Status DbfTable::open_order(std::unique_ptr<NtxIndex> index, ExprPtr key, ExprPtr cond, bool temporary) {
  if (orders_.size() >= kMaxOrders) return Status::Invalid("more than 8 indexes on " + path_);
  auto o = std::make_unique<Order>();
  const NtxInfo& ni = index->info();
  o->info = OrderInfo{index->path(), ni.key_expr, ni.for_expr, 'C', ni.key_size, ni.key_dec,
                      ni.unique, ni.descending, temporary};
  Status s = key_on_blank(*key, ni, &o->info.type);
  if (!s.ok()) return Status::Corrupt(index->path() + ": index does not match table " + path_ + ": " + s.message());
  if (owned() && !(s = index->set_write_back(true)).ok()) return s;
  o->cursor = std::make_unique<NtxCursor>(index.get());
  o->index = std::move(index);
  o->key_fields = fields_read(*key);
  // A memo's text changes behind a pointer that may stay the same.
  if (std::any_of(o->key_fields.begin(), o->key_fields.end(), [&](int f) { return fields_[size_t(f)].type == 'M'; }))
    o->key_fields.clear();
  o->key = std::move(key);
  o->cond = std::move(cond);
  orders_.push_back(std::move(o));
  return Status::Ok();
}

// The file is created under an exclusive open, so that an index another
// station is using is never emptied under it, then opened as the table is.
Status DbfTable::new_index_file(const std::string& name, const NtxInfo& info, std::unique_ptr<NtxIndex>* out) {
  std::unique_ptr<File> f;
  Status s = env_->open(name, OpenMode{true, true, true}, &f);
  if (s.ok()) s = NtxIndex::create(std::move(f), info, out);
  if (!s.ok() || mode_.exclusive) return s;
  out->reset();
  if (!(s = env_->open(name, OpenMode{true, false, false}, &f)).ok()) return s;
  return NtxIndex::open(std::move(f), out);
}

Status DbfTable::create_index(const IndexSpec& spec) {
  if (closed_) return Status::Invalid("table is closed: " + path_);
  Status s = write_record();
  ExprPtr key = spec.key_expr, cond = spec.for_expr;
  if (s.ok() && !key) s = compile_expr(*this, spec.key, &key);
  if (s.ok() && !cond && !spec.for_cond.empty()) s = compile_expr(*this, spec.for_cond, &cond);
  xb::Value v;
  if (s.ok()) s = key->eval(&v);
  if (!s.ok()) return s;
  NtxInfo info{spec.key.empty() ? key->text() : spec.key, spec.for_cond, "", 0, 0, spec.unique, spec.descending};
  key_shape(v, &info.key_size, &info.key_dec);
  if (info.key_size == 0) return Status::Invalid("index key " + info.key_expr + " is empty or not a key type");
  std::string name = table_file_name(spec.path, ".NTX");
  std::unique_ptr<NtxIndex> idx;
  if (!(s = new_index_file(name, info, &idx)).ok()) return s;
  if (!(s = open_order(std::move(idx), key, cond, spec.temporary)).ok()) return s;
  if (!(s = build_order(*orders_.back())).ok()) return s;
  cur_order_ = int(orders_.size());
  return go_top();
}

Status DbfTable::attach_index(const std::string& path) {
  if (closed_) return Status::Invalid("table is closed: " + path_);
  std::string name = env_->match_case(table_file_name(path, ".NTX"));
  std::unique_ptr<File> f;
  Status s = env_->open(name, OpenMode{!mode_.read_only, mode_.exclusive, false}, &f);
  if (!s.ok()) return s;
  std::unique_ptr<NtxIndex> idx;
  if (!(s = NtxIndex::open(std::move(f), &idx)).ok()) return s;
  ExprPtr key, cond;
  const NtxInfo& ni = idx->info();
  s = compile_expr(*this, ni.key_expr, &key);
  if (s.ok() && !ni.for_expr.empty()) s = compile_expr(*this, ni.for_expr, &cond);
  if (!s.ok())
    return Status::Corrupt(name + ": index does not match table " + path_ + ": " + s.message());
  if (!(s = open_order(std::move(idx), key, cond, false)).ok()) return s;
  if (cur_order_ == 0) cur_order_ = 1;
  cursor_synced_ = false;
  return Status::Ok();
}

Status DbfTable::close_indexes() {
  Status s = flush_all(false);
  std::vector<std::string> temporary;
  for (auto& o : orders_)
    if (o->info.temporary) temporary.push_back(o->info.path);
  orders_.clear();
  cur_order_ = 0;
  cursor_synced_ = false;
  for (const auto& p : temporary) env_->remove(p);
  return s;
}

Status DbfTable::reindex() {
  if (!owned()) return Status::Invalid("reindexing " + path_ + " needs exclusive use or the table lock");
  Status s = repair_short();
  if (s.ok()) s = write_record();
  for (auto& o : orders_)
    if (s.ok()) s = build_order(*o);
  return s.ok() ? go_top() : s;
}

OrderInfo DbfTable::order_info(int order) const {
  if (order < 1 || order > int(orders_.size())) return OrderInfo{};
  return orders_[order - 1]->info;
}

Status DbfTable::set_order(int order) {
  if (order < 0 || order > int(orders_.size()))
    return Status::Invalid("no order " + std::to_string(order) + " in " + path_);
  Status s = write_record();
  cur_order_ = order;
  cursor_synced_ = false;
  return s;
}

Status DbfTable::order_key(int order, std::string* out) {
  if (order < 1 || order > int(orders_.size()))
    return Status::Invalid("no order " + std::to_string(order) + " in " + path_);
  bool in = false;
  return eval_key(*orders_[order - 1], out, &in);
}

}  // namespace dbf
