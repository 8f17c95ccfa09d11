// A station that dies (SIGKILL) at a chosen change of the disk: an Env that
// passes everything to another one and counts, once armed, every call that
// changes the disk - write, truncate, sync, creating open, rename, remove.
// At the nth the process kills itself before the call, so what the disk
// holds is what a station killed there leaves.  Crash tests run the
// station once per n until a run ends alive.
#pragma once

#include <signal.h>

#include <memory>
#include <string>

#include "platform/dbf/env/env.h"

namespace vdtest {

class KillEnv : public dbf::Env {
 public:
  explicit KillEnv(dbf::Env* base) : base_(base) {}

  // Counting starts here; kill_at 0 never kills.
  void arm(int kill_at) {
    armed_ = true;
    kill_at_ = kill_at;
  }
  int changes() const { return changes_; }

  dbf::Status open(const std::string& path, dbf::OpenMode mode, std::unique_ptr<dbf::File>* out) override {
    if (mode.create) change();
    std::unique_ptr<dbf::File> f;
    dbf::Status s = base_->open(path, mode, &f);
    if (s.ok()) *out = std::make_unique<Counted>(std::move(f), this);
    return s;
  }
  bool exists(const std::string& path) override { return base_->exists(path); }
  dbf::Status remove(const std::string& path) override {
    change();
    return base_->remove(path);
  }
  dbf::Status rename(const std::string& from, const std::string& to) override {
    change();
    return base_->rename(from, to);
  }
  std::string match_case(const std::string& path) override { return base_->match_case(path); }

 private:
  void change() {
    if (armed_ && ++changes_ == kill_at_) ::raise(SIGKILL);
  }

  struct Counted : dbf::File {
    Counted(std::unique_ptr<dbf::File> f, KillEnv* env) : f_(std::move(f)), env_(env) {}
    dbf::Status read_at(uint64_t o, void* b, size_t n, size_t* got) override { return f_->read_at(o, b, n, got); }
    dbf::Status write_at(uint64_t o, const void* b, size_t n) override {
      env_->change();
      return f_->write_at(o, b, n);
    }
    dbf::Status size(uint64_t* out) override { return f_->size(out); }
    dbf::Status truncate(uint64_t n) override {
      env_->change();
      return f_->truncate(n);
    }
    dbf::Status sync() override {
      env_->change();
      return f_->sync();
    }
    dbf::Status lock_range(uint64_t o, uint64_t n, dbf::LockKind k) override { return f_->lock_range(o, n, k); }
    dbf::Status unlock_range(uint64_t o, uint64_t n) override { return f_->unlock_range(o, n); }
    dbf::Status change_mark(uint64_t* out) override { return f_->change_mark(out); }
    const std::string& path() const override { return f_->path(); }
    std::unique_ptr<dbf::File> f_;
    KillEnv* env_;
  };

  dbf::Env* base_;
  bool armed_ = false;
  int kill_at_ = 0;
  int changes_ = 0;
};

}  // namespace vdtest
