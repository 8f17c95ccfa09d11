/*
 * Wraps each File the base Env opens so that every read, write, truncation, sync and lock first
 * asks the FaultEnv whether it should fail. While a power cut is armed, it also records the bytes
 * and size that each write or truncation is about to replace. Those records collect in unsynced_
 * by normalized path, each tagged with a sequence number shared across files. A passing sync drops
 * a file's records, a rename moves them and a remove drops them. At the cut, cut_power picks the
 * oldest sequence number to lose, and undo_file replays each file's records newest first down to
 * it, through a handle found in open_ when there is one.
 */
#include "platform/dbf/env/fault_env.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>

namespace dbf {

namespace {

// Two handles reach one file through paths that may be spelt differently.
std::string normalized(const std::string& path) {
  // Two spellings of one path become one key: "data/./T.DBF" and "data//T.DBF" both give
  // "data/T.DBF".
  return std::filesystem::path(path).lexically_normal().string();
}

// Owns the base handle and keeps it registered in the env's open_ for exactly its own lifetime, so
// the FaultEnv must outlive every file it opened.
class FaultFile : public File {
 public:
  FaultFile(FaultEnv* env, std::unique_ptr<File> base, bool write) : env_(env), base_(std::move(base)) {
    // The write flag marks whether undo_file may write back through this handle.
    env_->opened(base_.get(), path(), write);
  }
  ~FaultFile() override { env_->closed(base_.get()); }

  Status read_at(uint64_t offset, void* buf, size_t n, size_t* got) override {
    Status s = env_->before_read(path());
    return s.ok() ? base_->read_at(offset, buf, n, got) : s;
  }
  Status write_at(uint64_t offset, const void* buf, size_t n) override {
    Status s = env_->before_write(path());
    if (!s.ok()) return s;
    // The old bytes are read before the write; after it they would be gone.
    env_->keep_before(*base_, offset, n);
    return base_->write_at(offset, buf, n);
  }
  Status size(uint64_t* out) override {
    Status s = env_->before_read(path());
    return s.ok() ? base_->size(out) : s;
  }
  Status truncate(uint64_t size) override {
    Status s = env_->before_write(path());
    if (!s.ok()) return s;
    // n unset keeps everything from size to the old end, so a shrink can be restored; a growth
    // keeps only the old size.
    env_->keep_before(*base_, size, std::nullopt);
    return base_->truncate(size);
  }
  Status sync() override {
    Status s = env_->before_sync(path());
    // While tracking, the base is never asked to flush: the cut alone decides what lasts.
    if (s.ok() && !env_->keeps_syncs()) s = base_->sync();
    // Only a sync that passes confirms the writes; after a failed one the records stay and a later
    // cut still undoes them.
    if (s.ok()) env_->synced(base_.get());
    return s;
  }
  Status lock_range(uint64_t offset, uint64_t len, LockKind kind) override {
    Status s = env_->before_lock(path());
    return s.ok() ? base_->lock_range(offset, len, kind) : s;
  }
  // Unlocks and change marks pass straight through, even after a crash.
  Status unlock_range(uint64_t offset, uint64_t len) override { return base_->unlock_range(offset, len); }
  Status change_mark(uint64_t* out) override { return base_->change_mark(out); }
  const std::string& path() const override { return base_->path(); }

 private:
  FaultEnv* env_;
  std::unique_ptr<File> base_;
};

Status crashed_status(const std::string& path) { return Status::IoError("injected crash: " + path, EIO); }

// Reads exactly [offset, end) into out; end at or before offset gives an empty string and no read,
// and a short read is an error because an undo must restore every byte.
Status read_range(File& f, uint64_t offset, uint64_t end, std::string* out) {
  out->assign(end > offset ? end - offset : 0, '\0');
  size_t got = 0;
  Status s = out->empty() ? Status::Ok() : f.read_at(offset, out->data(), out->size(), &got);
  if (s.ok() && got != out->size()) s = Status::IoError("short read of " + f.path(), EIO);
  return s;
}

}  // namespace

Status FaultEnv::open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
  // A creating open counts as a change and so can crash or cut; a plain open fails only once the
  // program is dead.
  Status s = mode.create ? before_change(path) : before_read(path);
  std::unique_ptr<File> f;
  // Only while tracking can creation destroy bytes a cut must bring back, so only then is it
  // routed through open_creating.
  if (s.ok()) s = mode.create && tracking_ ? open_creating(path, mode, &f) : base_->open(path, mode, &f);
  if (s.ok()) *out = std::make_unique<FaultFile>(this, std::move(f), mode.write || mode.create);
  return s;
}

// An existing file created anew loses its bytes as a truncation does, so
// it is opened and truncated to keep what it held.
Status FaultEnv::open_creating(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
  // A file that did not exist has nothing to keep: its creation is taken as lasting.
  if (!base_->exists(path)) return base_->open(path, mode, out);
  // Opened without create so the old bytes are still there for keep_before to read before the
  // truncate below.
  mode.create = false;
  mode.write = true;
  Status s = base_->open(path, mode, out);
  if (!s.ok()) return s;
  // The handle is not yet in open_, so where() falls back to its normalized path.
  keep_before(**out, 0, std::nullopt);
  s = (*out)->truncate(0);
  // On failure the caller gets no handle, though the kept record stays.
  if (!s.ok()) out->reset();
  return s;
}

Status FaultEnv::remove(const std::string& path) {
  Status s = before_change(path);
  if (s.ok()) s = base_->remove(path);
  // Records of a removed file leave with it: nothing remains to undo.
  if (s.ok()) unsynced_.erase(normalized(path));
  return s;
}

Status FaultEnv::rename(const std::string& from, const std::string& to) {
  Status s = before_change(from);
  if (s.ok()) s = base_->rename(from, to);
  if (!s.ok()) return s;
  std::string src = normalized(from), dst = normalized(to);
  auto it = unsynced_.find(src);
  // The file keeps its unsynced writes under its new name.
  if (it != unsynced_.end()) {
    unsynced_[dst] = std::move(it->second);
    unsynced_.erase(src);
  } else {
    // A file that rename replaced is gone, so records under the target name no longer belong to
    // anything.
    unsynced_.erase(dst);
  }
  // Open handles follow the file, so where() and undo_file find it by its new name.
  for (auto& [file, where] : open_)
    if (where.first == src) where.first = dst;
  return s;
}

Status FaultEnv::before_change(const std::string& path) {
  // Counted even after death, so changes() also counts the calls that were refused.
  ++changes_;
  if (dead_) return crashed_status(path);
  // power_cut_at(2): the first change takes cut_change_ to 1 and passes; the second reaches 0, the
  // cut runs first, and then this call fails without happening.
  bool cut = cut_change_ > 0 && --cut_change_ == 0;
  if (cut) cut_power();
  if (cut || (change_countdown_ > 0 && --change_countdown_ == 0)) {
    crashed_ = dead_ = true;
    return crashed_status(path);
  }
  return Status::Ok();
}

Status FaultEnv::before_write(const std::string& path) {
  ++writes_;
  Status s = before_change(path);
  if (!s.ok()) return s;
  if (crashed_) return crashed_status(path);
  if (write_countdown_ > 0 && --write_countdown_ == 0) {
    // With crash set, later writes and syncs fail, but dead_ stays false, so reads, opens and
    // locks still pass.
    crashed_ = crash_;
    return Status::IoError("injected write failure: " + path, write_error_);
  }
  return Status::Ok();
}

Status FaultEnv::before_sync(const std::string& path) {
  ++syncs_;
  Status s = before_change(path);
  // Checked only when the change check passed; the cut undoes the unsynced writes and this sync
  // fails.
  if (s.ok() && cut_sync_ > 0 && --cut_sync_ == 0) {
    cut_power();
    crashed_ = dead_ = true;
  }
  if (s.ok() && crashed_) s = crashed_status(path);
  // With sync_file_ "HLOG.DBF", "data/HLOG.DBF" counts, while "HLOG.DBF" with no folder (not
  // longer than the name) and "data/XHLOG.DBF" (no '/' before it) do not.
  const bool counted = sync_file_.empty() || (path.size() > sync_file_.size() &&
                                               path.compare(path.size() - sync_file_.size(), std::string::npos,
                                                            sync_file_) == 0 &&
                                               path[path.size() - sync_file_.size() - 1] == '/');
  if (s.ok() && counted && sync_countdown_ > 0 && --sync_countdown_ == 0) sync_failed_ = true;
  if (s.ok() && counted && sync_failed_) {
    // A one-off failure clears here; a lasting one keeps failing every counted sync.
    sync_failed_ = sync_lasting_;
    s = Status::IoError("injected sync failure: " + path, sync_error_);
  }
  return s;
}

Status FaultEnv::before_lock(const std::string& path) {
  // Locks are not disk changes: only death and the lock countdown refuse them.
  if (dead_) return crashed_status(path);
  if (lock_countdown_ > 0 && --lock_countdown_ == 0)
    return Status::Locked("injected lock refusal: " + path, EAGAIN);
  return Status::Ok();
}

Status FaultEnv::before_read(const std::string& path) { return dead_ ? crashed_status(path) : Status::Ok(); }

void FaultEnv::keep_before(File& f, uint64_t offset, std::optional<size_t> n) {
  // Nothing is kept unless a cut is armed, nor after death, when no write passes anyway.
  if (!tracking_ || dead_) return;
  Undo u{offset, {}, 0, ++undo_seq_};
  Status s = f.size(&u.size);
  // Clipped to the old size: a 50-byte write at 80 into a 100-byte file keeps bytes 80 to 99 and
  // size 100, so undoing it writes back those 20 bytes and then truncates to 100.
  uint64_t end = n ? std::min<uint64_t>(offset + *n, u.size) : u.size;
  if (s.ok()) s = read_range(f, offset, end, &u.bytes);
  // Only the first failure is noted; the record is still pushed with whatever it holds.
  if (!s.ok() && cut_status_.ok()) cut_status_ = s;
  unsynced_[where(&f)].push_back(std::move(u));
}

// Erases by the file's path, so a sync through any handle confirms the writes made through all of
// them.
void FaultEnv::synced(File* base) { unsynced_.erase(where(base)); }

// The file's path as it is now: a handle keeps the name it was opened by.
std::string FaultEnv::where(File* base) const {
  auto it = open_.find(base);
  // A handle not registered yet, as in open_creating, is known by its own normalized path.
  return it != open_.end() ? it->second.first : normalized(base->path());
}

// open_ is keyed by base handle, so each handle has one entry.
void FaultEnv::opened(File* base, const std::string& path, bool write) { open_[base] = {normalized(path), write}; }

void FaultEnv::closed(File* base) { open_.erase(base); }

// The disk writes back in the order the writes came: what it lost is the
// newest of them, across files.
void FaultEnv::cut_power() {
  std::vector<uint64_t> order;
  for (const auto& [path, undos] : unsynced_)
    for (const Undo& u : undos) order.push_back(u.seq);
  std::sort(order.begin(), order.end());
  // With 5 records, kNewerHalf keeps 5/2 = 2, so order[2] is the first lost and the 3 newest are
  // undone; kAll loses from order[0].
  const size_t kept = loss_ == Loss::kAll ? 0 : order.size() / 2;
  // With no records first_lost is UINT64_MAX and nothing is undone; a single record under
  // kNewerHalf keeps 1/2 = 0 and is lost.
  const uint64_t first_lost = kept < order.size() ? order[kept] : UINT64_MAX;
  for (const auto& [path, undos] : unsynced_) {
    Status s = undo_file(path, undos, first_lost);
    if (!s.ok() && cut_status_.ok()) cut_status_ = s;
  }
  // Every file is reported synced after a cut, so a later cut cannot undo the same writes twice.
  unsynced_.clear();
  cut_ = true;
}

// Through a handle the program still holds when there is one: a file open
// exclusively cannot be opened again.
Status FaultEnv::undo_file(const std::string& path, const std::vector<Undo>& undos, uint64_t first_lost) {
  // Only a writable handle is used; with several, the last one in open_ wins.
  File* f = nullptr;
  for (const auto& [file, where] : open_)
    if (where.first == path && where.second) f = file;
  std::unique_ptr<File> own;
  // A file removed by other means than this Env took its writes with it.
  if (!f && !base_->exists(path)) return Status::Ok();
  if (!f) {
    // Its own handle is opened through the base Env and closed when undo_file returns.
    Status s = base_->open(path, OpenMode{true, false, false}, &own);
    if (!s.ok()) return s;
    f = own.get();
  }
  // Each vector is oldest first, so walking back from the end and stopping at the first record
  // older than first_lost undoes exactly the lost ones.
  for (auto u = undos.rbegin(); u != undos.rend() && u->seq >= first_lost; ++u) {
    Status s = u->bytes.empty() ? Status::Ok() : f->write_at(u->offset, u->bytes.data(), u->bytes.size());
    // The truncate to the old size also removes any growth the write made past the old end.
    if (s.ok()) s = f->truncate(u->size);
    // Stops at the first failure; cut_power keeps it in cut_status_.
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace dbf
