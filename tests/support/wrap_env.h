// An Env and a File that pass every call on to others, so that a test's env
// overrides only the calls it watches or answers itself; and WatchEnv, told
// of each call that changes the disk just before it is passed on.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/dbf/env/env.h"

namespace vdtest {

class WrapFile : public dbf::File {
 public:
  explicit WrapFile(std::unique_ptr<dbf::File> f) : f_(std::move(f)) {}

  dbf::Status read_at(uint64_t o, void* b, size_t n, size_t* got) override { return f_->read_at(o, b, n, got); }
  dbf::Status write_at(uint64_t o, const void* b, size_t n) override { return f_->write_at(o, b, n); }
  dbf::Status size(uint64_t* out) override { return f_->size(out); }
  dbf::Status truncate(uint64_t n) override { return f_->truncate(n); }
  dbf::Status sync() override { return f_->sync(); }
  dbf::Status lock_range(uint64_t o, uint64_t n, dbf::LockKind k) override { return f_->lock_range(o, n, k); }
  dbf::Status unlock_range(uint64_t o, uint64_t n) override { return f_->unlock_range(o, n); }
  dbf::Status change_mark(uint64_t* out) override { return f_->change_mark(out); }
  const std::string& path() const override { return f_->path(); }
  const volatile uint8_t* live_head(size_t n) override { return f_->live_head(n); }

 private:
  std::unique_ptr<dbf::File> f_;
};

class WrapEnv : public dbf::Env {
 public:
  explicit WrapEnv(dbf::Env* base) : base_(base) {}

  dbf::Status open(const std::string& path, dbf::OpenMode mode, std::unique_ptr<dbf::File>* out) override {
    std::unique_ptr<dbf::File> f;
    dbf::Status s = base_->open(path, mode, &f);
    if (s.ok()) *out = wrap(std::move(f));
    return s;
  }
  bool exists(const std::string& path) override { return base_->exists(path); }
  dbf::Status remove(const std::string& path) override { return base_->remove(path); }
  dbf::Status rename(const std::string& from, const std::string& to) override { return base_->rename(from, to); }
  std::string match_case(const std::string& path) override { return base_->match_case(path); }

 protected:
  // The handle a caller gets for a file the base opened.
  virtual std::unique_ptr<dbf::File> wrap(std::unique_ptr<dbf::File> f) { return f; }

 private:
  dbf::Env* base_;
};

class WatchEnv : public WrapEnv {
 public:
  enum class Change { kCreate, kWrite, kTruncate, kSync, kRemove, kRename };
  using WrapEnv::WrapEnv;

  dbf::Status open(const std::string& path, dbf::OpenMode mode, std::unique_ptr<dbf::File>* out) override {
    if (mode.create) changed(Change::kCreate, path);
    return WrapEnv::open(path, mode, out);
  }
  dbf::Status remove(const std::string& path) override {
    changed(Change::kRemove, path);
    return WrapEnv::remove(path);
  }
  dbf::Status rename(const std::string& from, const std::string& to) override {
    changed(Change::kRename, from);
    return WrapEnv::rename(from, to);
  }

 protected:
  virtual void changed(Change what, const std::string& path) = 0;

  std::unique_ptr<dbf::File> wrap(std::unique_ptr<dbf::File> f) override {
    return std::make_unique<Watched>(std::move(f), this);
  }

 private:
  struct Watched : WrapFile {
    Watched(std::unique_ptr<dbf::File> f, WatchEnv* env) : WrapFile(std::move(f)), env_(env) {}
    dbf::Status write_at(uint64_t o, const void* b, size_t n) override {
      env_->changed(Change::kWrite, path());
      return WrapFile::write_at(o, b, n);
    }
    dbf::Status truncate(uint64_t n) override {
      env_->changed(Change::kTruncate, path());
      return WrapFile::truncate(n);
    }
    dbf::Status sync() override {
      env_->changed(Change::kSync, path());
      return WrapFile::sync();
    }
    WatchEnv* env_;
  };
};

// Counts the syncs that reach the disk (of a file written since its last
// one, as the disk layer does), by file name.
class SyncCount : public WatchEnv {
 public:
  using WatchEnv::WatchEnv;
  std::map<std::string, int> by_file;

 protected:
  void changed(Change what, const std::string& path) override {
    const std::string name = std::filesystem::path(path).filename().string();
    if (what != Change::kSync) written_.insert(name);
    else if (written_.erase(name) > 0) ++by_file[name];
  }

 private:
  std::set<std::string> written_;
};

}  // namespace vdtest
