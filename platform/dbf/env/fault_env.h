// An Env that passes everything to another one but fails a chosen write,
// sync or lock: what a full disk, an I/O error or a crash in the middle of a
// commit leaves behind.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/dbf/env/env.h"

namespace dbf {

class FaultEnv : public Env {
 public:
  explicit FaultEnv(Env* base) : base_(base) {}

  // The nth write_at (1 = the next one) fails with IoError; with crash set,
  // every later write fails too, as if the program had died there.
  void fail_write(int nth, bool crash = false) {
    write_countdown_ = nth;
    crash_ = crash;
  }
  // The nth lock_range (1 = the next one) answers Locked.
  void fail_lock(int nth) { lock_countdown_ = nth; }
  // The program dies at the nth call that changes the disk (1 = the next
  // one; see changes()): that call and every later one, reads, opens and
  // locks included, fail with IoError.  What was written before stays, as
  // when a process is killed.
  void crash_at(int nth) { change_countdown_ = nth; }
  void heal() { write_countdown_ = lock_countdown_ = change_countdown_ = 0, crash_ = crashed_ = dead_ = false; }
  int writes() const { return writes_; }  // write_at calls seen so far
  // Calls seen so far that change the disk: write_at, truncate, sync,
  // creating opens, rename and remove.
  int changes() const { return changes_; }
  bool crashed() const { return crashed_; }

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

 private:
  Status before_change(const std::string& path);
  Env* base_;
  int write_countdown_ = 0;
  int lock_countdown_ = 0;
  int change_countdown_ = 0;
  bool crash_ = false;
  bool crashed_ = false;
  bool dead_ = false;  // crashed through crash_at: nothing passes any more
  int writes_ = 0;
  int changes_ = 0;
};

}  // namespace dbf
