#include "platform/dbf/env/fault_env.h"

#include <cerrno>

namespace dbf {

namespace {

class FaultFile : public File {
 public:
  FaultFile(FaultEnv* env, std::unique_ptr<File> base) : env_(env), base_(std::move(base)) {}

  Status read_at(uint64_t offset, void* buf, size_t n, size_t* got) override {
    Status s = env_->before_read(path());
    return s.ok() ? base_->read_at(offset, buf, n, got) : s;
  }
  Status write_at(uint64_t offset, const void* buf, size_t n) override {
    Status s = env_->before_write(path());
    return s.ok() ? base_->write_at(offset, buf, n) : s;
  }
  Status size(uint64_t* out) override {
    Status s = env_->before_read(path());
    return s.ok() ? base_->size(out) : s;
  }
  Status truncate(uint64_t size) override {
    Status s = env_->before_write(path());
    return s.ok() ? base_->truncate(size) : s;
  }
  Status sync() override {
    Status s = env_->before_sync(path());
    return s.ok() ? base_->sync() : s;
  }
  Status lock_range(uint64_t offset, uint64_t len, LockKind kind) override {
    Status s = env_->before_lock(path());
    return s.ok() ? base_->lock_range(offset, len, kind) : s;
  }
  Status unlock_range(uint64_t offset, uint64_t len) override { return base_->unlock_range(offset, len); }
  Status change_mark(uint64_t* out) override { return base_->change_mark(out); }
  const std::string& path() const override { return base_->path(); }

 private:
  FaultEnv* env_;
  std::unique_ptr<File> base_;
};

Status crashed_status(const std::string& path) { return Status::IoError("injected crash: " + path, EIO); }

}  // namespace

Status FaultEnv::open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
  Status s = mode.create ? before_change(path) : before_read(path);
  std::unique_ptr<File> f;
  if (s.ok()) s = base_->open(path, mode, &f);
  if (s.ok()) *out = std::make_unique<FaultFile>(this, std::move(f));
  return s;
}

Status FaultEnv::remove(const std::string& path) {
  Status s = before_change(path);
  return s.ok() ? base_->remove(path) : s;
}

Status FaultEnv::rename(const std::string& from, const std::string& to) {
  Status s = before_change(from);
  return s.ok() ? base_->rename(from, to) : s;
}

Status FaultEnv::before_change(const std::string& path) {
  ++changes_;
  if (dead_) return crashed_status(path);
  if (change_countdown_ > 0 && --change_countdown_ == 0) {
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
    crashed_ = crash_;
    return Status::IoError("injected write failure: " + path, EIO);
  }
  return Status::Ok();
}

Status FaultEnv::before_sync(const std::string& path) {
  Status s = before_change(path);
  if (s.ok() && crashed_) s = crashed_status(path);
  return s;
}

Status FaultEnv::before_lock(const std::string& path) {
  if (dead_) return crashed_status(path);
  if (lock_countdown_ > 0 && --lock_countdown_ == 0)
    return Status::Locked("injected lock refusal: " + path, EAGAIN);
  return Status::Ok();
}

Status FaultEnv::before_read(const std::string& path) { return dead_ ? crashed_status(path) : Status::Ok(); }

}  // namespace dbf
