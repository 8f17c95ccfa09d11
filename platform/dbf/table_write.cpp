// The record buffer, appends, deletion flags, commit and locks.
//
// Write order, so that a crash between two writes never leaves an index
// pointing past the table's end: record data (and the end-of-file marker),
// then the memo header, then the table header (count and date), then the
// indexes.  The header count is the commit point of appends: a crash after
// the data but before the header leaves the new records past the count,
// where they are no records and the next append writes over them; a crash
// before the indexes leaves records without keys, which check() reports.
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "platform/dbf/dbf_format.h"
#include "platform/dbf/change_hook.h"
#include "platform/dbf/table_impl.h"

namespace dbf {

namespace {

constexpr uint64_t kIndexLock = format::kLockBase;  // one byte of each NTX file

ChangeHook g_change_hook = nullptr;
ReleaseHold g_release_hold = nullptr;
DamageHook g_damage_hook = nullptr;

}  // namespace

void set_change_hook(ChangeHook hook) { g_change_hook = hook; }
void set_release_hold(ReleaseHold hold) { g_release_hold = hold; }
void set_damage_hook(DamageHook hook) { g_damage_hook = hook; }

Status DbfTable::damaged(Status s) {
  if (s.code() == Status::kCorrupt && g_damage_hook) g_damage_hook(*this, s);
  return s;
}

namespace {

// The files of tables closed under the release hold, their locks kept.
std::vector<std::unique_ptr<File>>& closed_holding() {
  static std::vector<std::unique_ptr<File>> files;
  return files;
}

}  // namespace

void release_closed() { closed_holding().clear(); }

std::unique_ptr<File> DbfTable::keep_locks_past_close(std::unique_ptr<File> file) {
  const bool locked = flocked_ || !rlocks_.empty() || !due_records_.empty();
  if (!locked || !holding_releases()) return file;
  closed_holding().push_back(std::move(file));
  return nullptr;
}

Status DbfTable::announce(uint32_t recno, char op, std::string_view image) {
  return g_change_hook ? g_change_hook(*this, recno, op, image) : Status::Ok();
}

Status DbfTable::set_owned(bool on) {
  if (on) {
    Status s = cache_->set_enabled(true);
    if (s.ok() && memo_) s = memo_->set_owned(true);
    for (auto& o : orders_) {
      if (s.ok()) s = o->index->refresh_if_changed();
      if (s.ok()) s = o->index->set_write_back(true);
    }
    return s;
  }
  if (!cache_ || !cache_->enabled()) return Status::Ok();
  Status s = flush_all(false);
  for (auto& o : orders_) {
    Status t = o->index->set_write_back(false);
    if (s.ok()) s = t;
  }
  Status t = memo_ ? memo_->set_owned(false) : Status::Ok();
  if (s.ok()) s = t;
  t = cache_->set_enabled(false);
  return s.ok() ? t : s;
}

void DbfTable::blank_record() {
  rec_.assign(record_len_, ' ');
  rec_dirty_ = rec_new_ = false;
  loaded_ = true;
}

// The first change of a record keeps what the file holds: the old index
// keys are computed from it.
void DbfTable::touch() {
  if (!rec_dirty_) orig_ = rec_;
  rec_dirty_ = true;
}

void DbfTable::position(uint32_t n) {
  recno_ = n;
  eof_ = false;
  rec_dirty_ = rec_new_ = loaded_ = false;
}

Status DbfTable::load() {
  if (loaded_ || eof_) return Status::Ok();
  rec_.resize(record_len_);
  size_t got = 0;
  Status s = cache_->read(record_offset(recno_), rec_.data(), record_len_, &got);
  if (!s.ok()) return s;
  if (got < record_len_) return corrupt("record " + std::to_string(recno_) + " lies past the end of the file");
  loaded_ = true;
  return Status::Ok();
}

// Bytes of the current record without loading all of it: from the buffer,
// else straight from a cached page (a walk that reads one field of each
// record then touches one cache line instead of the whole record).
Status DbfTable::peek(size_t off, size_t len, const char** out) {
  if (!loaded_ && !eof_) {
    *out = reinterpret_cast<const char*>(cache_->view(record_offset(recno_) + off, len));
    if (*out) return Status::Ok();
  }
  Status s = load();
  *out = rec_.data() + off;
  return s;
}

Status DbfTable::read_record(uint32_t n) {
  position(n);
  return load();
}

bool DbfTable::deleted() const {
  if (eof_) return false;
  const char* flag = nullptr;
  return const_cast<DbfTable*>(this)->peek(0, 1, &flag).ok() && *flag == '*';
}

Status DbfTable::can_write() {
  if (closed_) return Status::Invalid("table is closed: " + path_);
  if (mode_.read_only) return Status::ReadOnly("table opened read-only: " + path_);
  // A record whose write the disk refused left the table without a
  // current one: the disk's answer is the reason, not the missing record.
  if (eof_) return keys_refused_.ok() ? Status::Invalid("no current record in " + path_) : keys_refused_;
  if (Status s = refuse_short(); !s.ok()) return s;
  if (!owned() && !rlocks_.count(recno_))
    return Status::Invalid("record " + std::to_string(recno_) + " of " + path_ + " is not locked");
  Status s = load();
  if (s.ok() && !rec_dirty_ && !rec_new_) s = announce(recno_, 'E', rec_);
  return s;
}

Status DbfTable::write_record() {
  if (!rec_dirty_) return Status::Ok();
  Status s = cache_->write(record_offset(recno_), rec_.data(), record_len_);
  if (!s.ok()) {
    // Kept for the next commit: a move that wrote the record on its way
    // hands its status to callers that only wanted to move.
    if (keys_refused_.ok()) keys_refused_ = s;
    return s;
  }
  header_dirty_ = unsynced_ = true;
  s = update_indexes();
  rec_dirty_ = rec_new_ = false;
  cursor_synced_ = false;
  if (!s.ok() && keys_refused_.ok()) keys_refused_ = s;
  return s;
}

Status DbfTable::flush_all(bool durable) {
  if (closed_ || mode_.read_only) return Status::Ok();
  // Only an append of this table's own (it leaves the end marker due)
  // moves the count in the header.
  const bool count_moves = eof_marker_due_;
  const auto sync_data = [this] {
    Status s = file_->sync();
    return s.ok() && memo_ ? memo_->sync() : s;
  };
  Status s = write_record();
  // A table this handle has not written since its last commit has nothing
  // of its own to put on disk: an update that commits every open table
  // pays the syncs of the ones it wrote, not of all the program holds.
  durable = durable && unsynced_;
  if (s.ok() && eof_marker_due_) {
    s = cache_->write(record_offset(count_ + 1), &format::kEofMarker, 1);
    eof_marker_due_ = !s.ok();
  }
  if (s.ok()) s = cache_->flush();
  if (s.ok() && memo_) s = memo_->flush();
  // New records are on the disk before the count that covers them; records
  // rewritten in place need no such step, the header then holds only the
  // date.
  if (s.ok() && durable && count_moves) s = sync_data();
  if (s.ok()) s = write_header();
  if (s.ok()) s = cache_->flush();
  // Records and header are on the disk before any index: a key never
  // lands ahead of its record nor of the count that covers it, and a
  // commit leaves nothing of the table in the cache.
  if (s.ok() && durable) s = sync_data();
  // Shared indexes are written at every change; a table lock's cached
  // pages go out here, under the index locks so no reader sees half of them.
  bool locked = s.ok() && !orders_.empty() && flocked_;
  if (locked) s = lock_index_files(LockKind::kExclusive);
  for (auto& o : orders_)
    if (s.ok()) s = durable ? o->index->sync() : o->index->flush();
  if (locked) unlock_index_files();
  if (s.ok() && !keys_refused_.ok()) s = std::exchange(keys_refused_, Status::Ok());
  if (s.ok() && durable) unsynced_ = false;
  return s;
}

Status DbfTable::commit() { return flush_all(true); }

Status DbfTable::get(int field, xb::Value* out) {
  if (field < 0 || size_t(field) >= fields_.size()) return Status::Invalid("no field " + std::to_string(field + 1));
  const char* p = nullptr;
  Status s = peek(offsets_[field], fields_[field].len, &p);
  if (!s.ok()) return s;
  *out = decode_field(fields_[field], p, memo_.get(), &s);
  if (!s.ok() && s.code() == Status::kCorrupt && s.message().find(path_) == std::string::npos)
    s = corrupt("record " + std::to_string(recno_) + ": " + s.message());
  return damaged(s);
}

Status DbfTable::put(int field, const xb::Value& v) {
  if (field < 0 || size_t(field) >= fields_.size()) return Status::Invalid("no field " + std::to_string(field + 1));
  Status s = can_write();
  if (!s.ok()) return s;
  const Field& f = fields_[field];
  char* p = rec_.data() + offsets_[field];
  if (f.type == 'M') {
    if (!v.deref().is_string()) return Status::Invalid("type mismatch for field " + f.name);
    uint32_t block = memo_block(p, f.len);
    if (block == UINT32_MAX) block = 0;
    if (!(s = memo_->write(&block, v.deref().str())).ok()) return s;
    touch();
    put_memo_block(p, f.len, block);
  } else {
    char tmp[256];
    std::string wide;
    char* buf = f.len <= sizeof tmp ? tmp : (wide.resize(f.len), wide.data());
    if (!(s = encode_field(f, v, buf)).ok()) return s;
    touch();
    std::memcpy(p, buf, f.len);
  }
  return Status::Ok();
}

Status DbfTable::get_image(std::string* out) {
  Status s = load();
  if (!s.ok()) return s;
  *out = rec_;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].type == 'M') std::memset(out->data() + offsets_[i], ' ', fields_[i].len);
  return Status::Ok();
}

Status DbfTable::put_image(std::string_view image) {
  if (image.size() != record_len_)
    return Status::Invalid("record image of " + std::to_string(image.size()) + " bytes for " + path_);
  Status s = can_write();
  if (!s.ok()) return s;
  touch();
  rec_[0] = image[0] == '*' ? '*' : ' ';
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].type != 'M') std::memcpy(rec_.data() + offsets_[i], image.data() + offsets_[i], fields_[i].len);
  return Status::Ok();
}

Status DbfTable::get_bytes(std::string* out) {
  Status s = load();
  if (s.ok()) *out = rec_;
  return s;
}

Status DbfTable::put_bytes(std::string_view bytes) {
  if (bytes.size() != record_len_)
    return Status::Invalid("record of " + std::to_string(bytes.size()) + " bytes for " + path_);
  if (bytes[0] != format::kDeleted && bytes[0] != ' ') return Status::Invalid("bad deleted flag for " + path_);
  Status s = can_write();
  if (!s.ok()) return s;
  touch();
  rec_.assign(bytes);
  return Status::Ok();
}

Status DbfTable::set_flag(char flag) {
  Status s = can_write();
  if (!s.ok()) return s;
  if (rec_[0] != flag) touch(), rec_[0] = flag;
  return Status::Ok();
}

// Another station's append holds the header lock for a few system calls:
// worth waiting for, up to a bound.  A table lock covers the header byte
// too, and also the last byte of its range, which no append or record lock
// ever takes: when that byte is taken, the wait would be for nothing.
Status DbfTable::lock_header() {
  using Clock = std::chrono::steady_clock;
  const auto give_up = Clock::now() + std::chrono::milliseconds(kHeaderWaitMs);
  for (;;) {
    Status s = file_->lock_range(format::kLockBase, 1, LockKind::kExclusive);
    if (s.code() != Status::kLocked || Clock::now() >= give_up) return s;
    constexpr uint64_t kTableOnly = format::kLockBase + format::kLockSize - 1;
    Status probe = file_->lock_range(kTableOnly, 1, LockKind::kShared);
    if (!probe.ok()) return s;
    file_->unlock_range(kTableOnly, 1);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

Status DbfTable::append_shared(uint32_t* n) {
  Status s = lock_header();
  if (!s.ok()) return Status::Locked("append refused, " + path_ + " is locked by another station", s.os_error());
  if ((s = refresh_count()).ok()) {
    *n = count_ + 1;
    s = announce(*n, 'A');
    if (s.ok()) s = file_->lock_range(format::kLockBase + *n, 1, LockKind::kExclusive);
  }
  if (s.ok()) {
    std::string blank(record_len_, ' ');
    blank.push_back(char(format::kEofMarker));
    s = file_->write_at(record_offset(*n), blank.data(), blank.size());
    uint8_t b[4];
    format::put32(b, *n);
    if (s.ok()) s = file_->write_at(format::kOffCount, b, 4);
    if (s.ok()) rlocks_.insert(*n), count_ = *n, unsynced_ = true;
    else file_->unlock_range(format::kLockBase + *n, 1);
  }
  file_->unlock_range(format::kLockBase, 1);
  return s;
}

Status DbfTable::append_blank(bool release_locks) {
  if (closed_) return Status::Invalid("table is closed: " + path_);
  if (mode_.read_only) return Status::ReadOnly("table opened read-only: " + path_);
  Status s = refuse_short();
  if (s.ok()) s = write_record();
  if (!s.ok()) return s;
  uint32_t n = 0;
  if (owned()) {
    if (!(s = announce(count_ + 1, 'A')).ok()) return s;
    n = ++count_;
    header_dirty_ = eof_marker_due_ = unsynced_ = true;
  } else if (!(s = append_shared(&n)).ok()) {
    return s;
  }
  if (release_locks && !owned()) release_record_locks(n);
  blank_record();
  recno_ = n;
  eof_ = bof_ = false;
  touch();
  rec_new_ = true;
  cursor_synced_ = false;
  return Status::Ok();
}

bool DbfTable::holding_releases() { return !mode_.exclusive && g_release_hold && g_release_hold(*this); }

// Under the release hold the records stay locked, due: out of the locks
// the program holds (so each release walks only those, however many an
// update let go before), their bytes kept until release_due().  The hold
// is asked only when there is a lock to let go: most RLOCKs have none.
Status DbfTable::release_record_locks(uint32_t keep) {
  std::optional<bool> hold;
  Status s;
  for (auto it = rlocks_.begin(); it != rlocks_.end();) {
    if (*it == keep) {
      ++it;
      continue;
    }
    if (*it == recno_ && s.ok()) s = write_record();
    if (!hold) hold = holding_releases();
    if (*hold) due_records_.insert(*it);
    else file_->unlock_range(format::kLockBase + *it, 1);
    it = rlocks_.erase(it);
  }
  return s;
}

Status DbfTable::release_record(uint32_t recno) {
  Status s = recno == recno_ ? write_record() : Status::Ok();
  file_->unlock_range(format::kLockBase + recno, 1);
  rlocks_.erase(recno);
  return s;
}

Status DbfTable::release_table() {
  Status s = flocked_ ? set_owned(false) : flush_all(false);
  if (flocked_) file_->unlock_range(format::kLockBase, format::kLockSize);
  flocked_ = table_due_ = false;
  return s;
}

Status DbfTable::release_due() {
  if (closed_ || mode_.exclusive) return Status::Ok();
  Status s = table_due_ ? release_table() : Status::Ok();
  for (uint32_t recno : due_records_) file_->unlock_range(format::kLockBase + recno, 1);
  due_records_.clear();
  return s;
}

Status DbfTable::lock_record(uint32_t recno, bool release_others) {
  if (closed_) return Status::Invalid("table is closed: " + path_);
  if (recno == 0) recno = recno_;
  if (owned()) return Status::Ok();
  Status s = release_others ? release_record_locks(recno) : Status::Ok();
  if (!s.ok()) return s;
  if (rlocks_.count(recno)) return s;
  if (due_records_.erase(recno)) {  // asked for again: its byte never went
    rlocks_.insert(recno);
    return s;
  }
  s = file_->lock_range(format::kLockBase + recno, 1, LockKind::kExclusive);
  if (!s.ok())
    return Status::Locked("record " + std::to_string(recno) + " of " + path_ + " is locked by another station",
                          s.os_error());
  rlocks_.insert(recno);
  // What we read before the lock may be stale: read it again when needed.
  if (recno == recno_ && !eof_ && !rec_dirty_) loaded_ = false;
  return Status::Ok();
}

Status DbfTable::unlock_record(uint32_t recno) {
  if (!rlocks_.count(recno)) return Status::Ok();
  if (!holding_releases()) return release_record(recno);
  rlocks_.erase(recno);
  due_records_.insert(recno);
  return recno == recno_ ? write_record() : Status::Ok();
}

Status DbfTable::lock_table() {
  if (closed_) return Status::Invalid("table is closed: " + path_);
  if (owned()) return Status::Ok();
  Status s = write_record();
  if (!s.ok()) return s;
  s = file_->lock_range(format::kLockBase, format::kLockSize, LockKind::kExclusive);
  if (!s.ok()) return Status::Locked(path_ + " is locked by another station", s.os_error());
  release_record_locks(0);
  if (!(s = refresh_count()).ok()) return s;
  flocked_ = true;
  table_due_ = false;  // asked for again: kept past a hold
  if (!(s = set_owned(true)).ok()) return s;
  if (!eof_ && !rec_dirty_) loaded_ = false;
  return Status::Ok();
}

Status DbfTable::unlock() {
  if (closed_) return Status::Ok();
  if (mode_.exclusive) return write_record();
  if (holding_releases()) {
    table_due_ = table_due_ || flocked_;
    due_records_.insert(rlocks_.begin(), rlocks_.end());
    rlocks_.clear();
    return flush_all(false);
  }
  Status s = release_table();
  Status t = release_record_locks(0);
  return s.ok() ? t : s;
}

// Index locks are held for microseconds by a writer: worth a short wait.
Status DbfTable::lock_index_byte(NtxIndex& index, LockKind kind) {
  Status s;
  for (int tries = 0; tries < 400; ++tries) {
    s = index.file()->lock_range(kIndexLock, 1, kind);
    if (s.code() != Status::kLocked) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return s;
}

// Cached pages are ours while the table is owned; otherwise stale ones are
// dropped once the lock is held.
Status DbfTable::lock_index_file(NtxIndex& index, LockKind kind) {
  Status s = lock_index_byte(index, kind);
  if (s.ok() && !owned() && !(s = index.refresh_if_changed()).ok()) unlock_index_file(index);
  return s;
}

void DbfTable::unlock_index_file(NtxIndex& index) { index.file()->unlock_range(kIndexLock, 1); }

Status DbfTable::lock_index_files(LockKind kind) {
  for (size_t i = 0; i < orders_.size(); ++i) {
    Status s = lock_index_file(*orders_[i]->index, kind);
    if (!s.ok()) {
      for (size_t j = 0; j < i; ++j) unlock_index_file(*orders_[j]->index);
      return s;
    }
  }
  index_locked_ = true;
  return Status::Ok();
}

void DbfTable::unlock_index_files() {
  for (auto& o : orders_) unlock_index_file(*o->index);
  index_locked_ = false;
}

}  // namespace dbf
