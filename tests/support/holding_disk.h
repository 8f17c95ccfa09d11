// A station's disk that can stop it at a chosen moment of any command: the
// first lock of a record or of the whole table that it takes on a named
// table file, from the moment held_lock() names it, says "HOLDING" and
// goes on once the station reads a line.  A command stopped there holds
// that lock and whatever it took before: the journal, when it opened its
// update first as every update must; else another station's update that
// opens the journal and then asks the lock waits for it while this one
// waits for the journal, for good.  It stops there whether or not the
// command runs a script a test could stop in.
#pragma once

#include <cctype>
#include <iostream>
#include <memory>
#include <string>

#include "platform/dbf/dbf_format.h"
#include "platform/dbf/env/env.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/runtime.h"

namespace vdtest {

// The table's file name (no folder, in capitals) whose next lock stops the
// station; "*" any table's.
inline std::string& held_lock() {
  static std::string name;
  return name;
}

inline std::string upper_name(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

class HoldingFile : public dbf::File {
 public:
  explicit HoldingFile(std::unique_ptr<dbf::File> base) : base_(std::move(base)) {}
  dbf::Status read_at(uint64_t offset, void* buf, size_t n, size_t* got) override {
    return base_->read_at(offset, buf, n, got);
  }
  dbf::Status write_at(uint64_t offset, const void* buf, size_t n) override { return base_->write_at(offset, buf, n); }
  dbf::Status size(uint64_t* out) override { return base_->size(out); }
  dbf::Status truncate(uint64_t size) override { return base_->truncate(size); }
  dbf::Status sync() override { return base_->sync(); }
  dbf::Status lock_range(uint64_t offset, uint64_t len, dbf::LockKind kind) override {
    const dbf::Status s = base_->lock_range(offset, len, kind);
    if (!s.ok() || kind != dbf::LockKind::kExclusive || !held_here()) return s;
    // An append holds the header's byte for a few calls only, and locks its
    // new record under it: no stop there.
    if (offset == dbf::format::kLockBase && len == 1) appending_ = true;
    if (appending_) return s;
    held_lock().clear();
    std::cout << "HOLDING" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return s;
  }
  // The file named, or with "*" any table's file.
  bool held_here() const {
    const std::string name = upper_name(path());
    if (held_lock() == "*") return name.size() > 4 && name.compare(name.size() - 4, 4, ".DBF") == 0;
    return !held_lock().empty() && name == held_lock();
  }
  dbf::Status unlock_range(uint64_t offset, uint64_t len) override {
    if (offset == dbf::format::kLockBase && len == 1) appending_ = false;
    return base_->unlock_range(offset, len);
  }
  dbf::Status change_mark(uint64_t* out) override { return base_->change_mark(out); }
  const std::string& path() const override { return base_->path(); }
  const volatile uint8_t* live_head(size_t n) override { return base_->live_head(n); }

 private:
  std::unique_ptr<dbf::File> base_;
  bool appending_ = false;
};

class HoldingEnv : public dbf::Env {
 public:
  explicit HoldingEnv(dbf::Env* base) : base_(base) {}
  dbf::Status open(const std::string& path, dbf::OpenMode mode, std::unique_ptr<dbf::File>* out) override {
    std::unique_ptr<dbf::File> f;
    dbf::Status s = base_->open(path, mode, &f);
    if (s.ok()) *out = std::make_unique<HoldingFile>(std::move(f));
    return s;
  }
  bool exists(const std::string& path) override { return base_->exists(path); }
  dbf::Status remove(const std::string& path) override { return base_->remove(path); }
  dbf::Status rename(const std::string& from, const std::string& to) override { return base_->rename(from, to); }
  std::string match_case(const std::string& path) override { return base_->match_case(path); }

 private:
  dbf::Env* base_;
};

// The station's tables reach the disk through the holding layer from now
// on: call it before the program opens any.  Both live as long as the
// program, whose tables are closed at its end.
inline void install_holding_disk() {
  static auto* env = new HoldingEnv(dbf::Env::posix());
  static auto* areas = new dbf::WorkAreas(xb::Runtime::current(), env);
  areas->install();
}

}  // namespace vdtest
