// Zap, pack and the cut of what lies past the counted records.
//
// Zap and pack empty the indexes BEFORE they shorten the table and rebuild
// them after: a crash in between leaves indexes with missing keys (check()
// reports them, reindex repairs them), never keys of records that are gone.
#include "platform/dbf/dbf_format.h"
#include "platform/dbf/table_impl.h"

namespace dbf {

Status DbfTable::empty_indexes() {
  unsynced_ = true;
  Status s;
  for (auto& o : orders_) {
    if (s.ok()) s = o->index->build(NtxKeys(o->info.key_size));
    if (s.ok()) s = o->index->flush();
  }
  return s;
}

Status DbfTable::shorten_to(uint32_t n) {
  Status s = cache_->truncate(record_offset(n + 1));
  if (s.ok()) s = cache_->write(record_offset(n + 1), &format::kEofMarker, 1);
  count_ = n;
  header_dirty_ = unsynced_ = true;
  eof_marker_due_ = false;
  if (s.ok()) s = cache_->flush();
  return s.ok() ? write_header() : s;
}

Status DbfTable::zap() {
  if (mode_.read_only) return Status::ReadOnly("table opened read-only: " + path_);
  if (!owned()) return Status::Invalid("zap of " + path_ + " needs exclusive use or the table lock");
  Status s = announce(0, 'P');
  if (!s.ok()) return s;
  rec_dirty_ = rec_new_ = false;
  s = empty_indexes();
  if (s.ok()) s = shorten_to(0);
  if (s.ok() && memo_) s = memo_->reset();
  if (!s.ok()) return s;
  return go_top();
}

Status DbfTable::cut_to_count() {
  if (mode_.read_only) return Status::ReadOnly("table opened read-only: " + path_);
  if (!owned()) return Status::Invalid("cutting " + path_ + " needs exclusive use or the table lock");
  Status s = flush_all(false);
  uint64_t size = 0;
  if (s.ok()) s = cache_->size(&size);
  if (!s.ok() || size <= record_offset(count_ + 1) + 1) return s;
  return shorten_to(count_);
}

Status DbfTable::pack() {
  if (mode_.read_only) return Status::ReadOnly("table opened read-only: " + path_);
  if (!owned()) return Status::Invalid("pack of " + path_ + " needs exclusive use or the table lock");
  Status s = refuse_short();
  if (s.ok()) s = announce(0, 'P');
  if (s.ok()) s = write_record();
  if (s.ok()) s = empty_indexes();
  uint32_t kept = 0;
  for (uint32_t r = 1; r <= count_ && s.ok(); ++r) {
    if (!(s = read_record(r)).ok() || rec_[0] == format::kDeleted) continue;
    if (++kept != r) s = cache_->write(record_offset(kept), rec_.data(), record_len_);
  }
  if (s.ok()) s = shorten_to(kept);
  for (auto& o : orders_)
    if (s.ok()) s = build_order(*o);
  if (s.ok()) s = flush_all(false);
  return s.ok() ? go_top() : s;
}

}  // namespace dbf
