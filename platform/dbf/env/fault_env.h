// An Env that passes everything to another one but fails a chosen write,
// sync or lock: what a full disk, an I/O error or a crash in the middle of a
// commit leaves behind.
//
// A power cut goes further than a killed program: every byte the program
// wrote and the disk never confirmed with a sync is gone.  While a cut is
// armed the Env keeps, for every file (by its normalized path), what each
// write, truncation and creating open since that file's last sync replaced
// - a sync through any handle of the file confirms them all.  At the cut
// they go back on the base Env newest first, and the program is dead as
// with crash_at.  A disk may also have written some of them back before
// the cut, in the order they came: then only the newer half of them is
// lost, which leaves one file new and another old, or a file half old,
// half new, where a sync was missing.  While a cut is armed syncs stop
// here: the base only holds the bytes, the cut decides which of them last.
//
// Only file contents are modelled: the creation, renaming and removal of a
// file are taken as lasting the moment they return (a renamed file keeps
// what it had not synced under its new name; a removed one loses it,
// whether it went through this Env or not).
#pragma once

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/env/env.h"

namespace dbf {

class FaultEnv : public Env {
 public:
  explicit FaultEnv(Env* base) : base_(base) {}

  // The nth write_at (1 = the next one) fails with IoError (the system's
  // error os_error: EIO, ENOSPC for a full disk); with crash set, every
  // later write fails too, as if the program had died there.  Without it
  // the call returns and the program goes on: what it does with the error
  // is what a failing disk tests.
  void fail_write(int nth, bool crash = false, int os_error = EIO) {
    write_countdown_ = nth;
    crash_ = crash;
    write_error_ = os_error;
  }
  // The nth sync (1 = the next one) fails with IoError (os_error) and
  // returns; the bytes stay written, unconfirmed, as after a real fsync
  // error.  The later syncs pass, or with lasting set fail too, as on a
  // disk gone bad: what is written to undo a refused write is refused.
  void fail_sync(int nth, int os_error = EIO, bool lasting = false) {
    sync_countdown_ = nth;
    sync_error_ = os_error;
    sync_lasting_ = lasting;
    sync_failed_ = false;
    sync_file_.clear();
  }
  // As fail_sync, counting only the syncs of the file named `file` (its
  // name without the folder, as the disk holds it: "HLOG.DBF").
  void fail_sync_of(const std::string& file, int nth, int os_error = EIO) {
    fail_sync(nth, os_error);
    sync_file_ = file;
  }
  // The nth lock_range (1 = the next one) answers Locked.
  void fail_lock(int nth) { lock_countdown_ = nth; }
  // The program dies at the nth call that changes the disk (1 = the next
  // one; see changes()): that call and every later one, reads, opens and
  // locks included, fail with IoError.  What was written before stays, as
  // when a process is killed.
  void crash_at(int nth) { change_countdown_ = nth; }
  // What a power cut loses of the writes not synced.
  enum class Loss { kAll, kNewerHalf };
  // The power fails at the nth call that changes the disk, or at the nth
  // sync (1 = the next one; that call does not happen): the program dies
  // as with crash_at and the writes not synced by then are undone.
  // Arming either starts keeping what the writes replace.
  void power_cut_at(int nth, Loss loss = Loss::kAll) { arm_cut(nth, 0, loss); }
  void power_cut_at_sync(int nth, Loss loss = Loss::kAll) { arm_cut(0, nth, loss); }
  // The power fails now, as armed above: a program that ended left what
  // it never synced at the mercy of the next cut.
  void power_cut_now() {
    if (dead_ || !tracking_) return;
    cut_power();
    crashed_ = dead_ = true;
  }
  void heal() {
    write_countdown_ = lock_countdown_ = change_countdown_ = cut_change_ = cut_sync_ = sync_countdown_ = 0;
    crash_ = crashed_ = dead_ = tracking_ = cut_ = sync_lasting_ = sync_failed_ = false;
    cut_status_ = Status::Ok();
    unsynced_.clear();
  }
  int writes() const { return writes_; }  // write_at calls seen so far
  // Calls seen so far that change the disk: write_at, truncate, sync,
  // creating opens, rename and remove.
  int changes() const { return changes_; }
  int syncs() const { return syncs_; }  // sync calls seen so far
  bool crashed() const { return crashed_; }
  bool power_cut() const { return cut_; }  // the program died of a power cut
  // The first failure to keep or to undo what a write replaced: the cut
  // then left more on the disk than a power cut would.
  const Status& cut_status() const { return cut_status_; }

  Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override;
  bool exists(const std::string& path) override { return base_->exists(path); }
  Status remove(const std::string& path) override;
  Status rename(const std::string& from, const std::string& to) override;
  std::string match_case(const std::string& path) override { return base_->match_case(path); }

  // Called by the files it opened.
  Status before_write(const std::string& path);
  Status before_sync(const std::string& path);
  Status before_lock(const std::string& path);
  Status before_read(const std::string& path);
  // Keeps what a write of n bytes at offset, or a truncation to offset
  // (n unset), is about to replace in a base file, while a cut is armed.
  void keep_before(File& f, uint64_t offset, std::optional<size_t> n);
  void synced(File* base);
  bool keeps_syncs() const { return tracking_; }
  void opened(File* base, const std::string& path, bool write);
  void closed(File* base);

 private:
  // What one change replaced: the bytes from offset that it overwrote or
  // cut off, and the size of the file before it.
  struct Undo {
    uint64_t offset;
    std::string bytes;
    uint64_t size;
    uint64_t seq;  // the order the writes came in, across files
  };
  void arm_cut(int change, int sync, Loss loss) {
    cut_change_ = change;
    cut_sync_ = sync;
    loss_ = loss;
    tracking_ = true;
  }
  Status before_change(const std::string& path);
  Status open_creating(const std::string& path, OpenMode mode, std::unique_ptr<File>* out);
  std::string where(File* base) const;
  void cut_power();
  Status undo_file(const std::string& path, const std::vector<Undo>& undos, uint64_t first_lost);
  Env* base_;
  int write_countdown_ = 0;
  int write_error_ = EIO;
  int sync_countdown_ = 0;
  int sync_error_ = EIO;
  bool sync_lasting_ = false;
  bool sync_failed_ = false;  // a lasting sync failure has begun
  std::string sync_file_;  // empty: every file's syncs count
  int lock_countdown_ = 0;
  int change_countdown_ = 0;
  int cut_change_ = 0;
  int cut_sync_ = 0;
  bool crash_ = false;
  bool crashed_ = false;
  bool dead_ = false;  // crashed through crash_at or a power cut: nothing passes any more
  bool tracking_ = false;
  Loss loss_ = Loss::kAll;
  bool cut_ = false;
  Status cut_status_;
  int writes_ = 0;
  int changes_ = 0;
  int syncs_ = 0;
  uint64_t undo_seq_ = 0;
  std::map<std::string, std::vector<Undo>> unsynced_;  // by normalized path, oldest first
  std::map<File*, std::pair<std::string, bool>> open_;  // live base handles: path, writable
};

}  // namespace dbf
