#include "platform/dbf/memo.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dbf/change_hook.h"
#include "platform/dbf/fpt_format.h"

namespace dbf {

Status MemoFile::corrupt(const std::string& what) const {
  return Status::Corrupt(file_->path() + ": " + what);
}

Status MemoFile::open(Env* env, const std::string& path, OpenMode mode, std::unique_ptr<MemoFile>* out) {
  std::unique_ptr<File> f;
  Status s = env->open(path, mode, &f);
  if (!s.ok()) return s;
  uint8_t h[fpt::kHeaderSize];
  size_t got = 0;
  if (!(s = f->read_at(0, h, sizeof h, &got)).ok()) return s;
  if (got < sizeof h) return Status::Corrupt(path + ": memo header truncated");
  uint16_t bs = fpt::get16be(h + fpt::kOffBlockSize);
  if (bs == 0) return Status::Corrupt(path + ": memo block size is 0");
  uint32_t next = fpt::get32be(h + fpt::kOffNextFree);
  if (uint64_t(next) * bs < fpt::kHeaderSize)
    return Status::Corrupt(path + ": next free memo block inside the header");
  out->reset(new MemoFile(std::move(f), bs));
  return Status::Ok();
}

Status MemoFile::create(Env* env, const std::string& path, OpenMode mode, std::unique_ptr<MemoFile>* out) {
  mode.create = true;
  std::unique_ptr<File> f;
  Status s = env->open(path, mode, &f);
  if (!s.ok()) return s;
  uint8_t h[fpt::kHeaderSize] = {};
  fpt::put32be(h + fpt::kOffNextFree, fpt::kHeaderSize / fpt::kDefaultBlockSize);
  fpt::put16be(h + fpt::kOffBlockSize, fpt::kDefaultBlockSize);
  if (!(s = f->write_at(0, h, sizeof h)).ok()) return s;
  out->reset(new MemoFile(std::move(f), fpt::kDefaultBlockSize));
  return Status::Ok();
}

Status MemoFile::read(uint32_t block, std::string* out) {
  out->clear();
  if (block == 0) return Status::Ok();
  uint64_t size = 0, off = uint64_t(block) * block_size_;
  Status s = file_->size(&size);
  if (!s.ok()) return s;
  uint8_t h[fpt::kBlockHeaderSize];
  size_t got = 0;
  if (off < fpt::kHeaderSize) return corrupt("memo block " + std::to_string(block) + " inside the header");
  if (!(s = file_->read_at(off, h, sizeof h, &got)).ok()) return s;
  if (got < sizeof h) return corrupt("memo block " + std::to_string(block) + " past the end of the file");
  uint32_t len = fpt::get32be(h + 4);
  if (off + sizeof h + len > size)
    return corrupt("memo at block " + std::to_string(block) + " runs past the end of the file");
  out->resize(len);
  if (!(s = file_->read_at(off + sizeof h, out->data(), len, &got)).ok()) return s;
  return got == len ? Status::Ok() : corrupt("memo at block " + std::to_string(block) + " cut short");
}

Status MemoFile::read_next_free(uint32_t* out) {
  uint8_t b[4];
  size_t got = 0;
  Status s = file_->read_at(fpt::kOffNextFree, b, 4, &got);
  if (!s.ok()) return s;
  if (got < 4) return corrupt("memo header truncated");
  uint64_t size = 0;
  if (!(s = file_->size(&size)).ok()) return s;
  // Never hand out a block the file already holds, whatever the header says.
  uint32_t past_end = uint32_t((size + block_size_ - 1) / block_size_);
  *out = std::max({fpt::get32be(b), past_end, uint32_t(fpt::kHeaderSize / block_size_)});
  return Status::Ok();
}

Status MemoFile::write_next_free(uint32_t v) {
  uint8_t b[4];
  fpt::put32be(b, v);
  return file_->write_at(fpt::kOffNextFree, b, 4);
}

Status MemoFile::allocate(uint32_t blocks, uint32_t* out) {
  if (owned_) {
    *out = next_free_;
    next_free_ += blocks;
    header_dirty_ = true;
    return Status::Ok();
  }
  Status s = file_->lock_range(fpt::kLockOffset, 1, LockKind::kExclusive);
  if (!s.ok()) return s;
  uint32_t next = 0;
  s = read_next_free(&next);
  if (s.ok()) s = write_next_free(next + blocks);
  file_->unlock_range(fpt::kLockOffset, 1);
  *out = next;
  return s;
}

Status MemoFile::used_blocks(uint32_t block, uint32_t* blocks) {
  uint8_t h[fpt::kBlockHeaderSize];
  size_t got = 0;
  *blocks = 0;
  Status s = file_->read_at(uint64_t(block) * block_size_, h, sizeof h, &got);
  if (s.ok() && got == sizeof h) *blocks = blocks_for(fpt::get32be(h + 4));
  return s;
}

namespace {
bool g_keep_old_blocks = false;
}  // namespace

void set_keep_old_memo_blocks(bool on) { g_keep_old_blocks = on; }

Status MemoFile::write(uint32_t* block, std::string_view text) {
  if (text.empty()) {
    *block = 0;
    return Status::Ok();
  }
  uint32_t need = blocks_for(text.size()), have = 0, at = g_keep_old_blocks ? 0 : *block;
  Status s = at ? used_blocks(at, &have) : Status::Ok();
  if (!s.ok()) return s;
  if (need > have && !(s = allocate(need, &at)).ok()) return s;
  std::vector<uint8_t> buf(fpt::kBlockHeaderSize + text.size());
  fpt::put32be(buf.data(), fpt::kText);
  fpt::put32be(buf.data() + 4, uint32_t(text.size()));
  std::memcpy(buf.data() + fpt::kBlockHeaderSize, text.data(), text.size());
  if (!(s = file_->write_at(uint64_t(at) * block_size_, buf.data(), buf.size())).ok()) return s;
  *block = at;
  return Status::Ok();
}

Status MemoFile::set_owned(bool owned) {
  if (owned == owned_) return Status::Ok();
  if (owned) {
    Status s = read_next_free(&next_free_);
    if (s.ok()) owned_ = true;
    return s;
  }
  Status s = flush();
  owned_ = false;
  return s;
}

Status MemoFile::reset() {
  Status s = file_->truncate(fpt::kHeaderSize);
  next_free_ = fpt::kHeaderSize / block_size_;
  header_dirty_ = false;
  return s.ok() ? write_next_free(next_free_) : s;
}

Status MemoFile::flush() {
  if (!header_dirty_) return Status::Ok();
  Status s = write_next_free(next_free_);
  if (s.ok()) header_dirty_ = false;
  return s;
}

void MemoFile::check(uint32_t block, const std::string& where, std::vector<std::string>* problems) {
  std::string text;
  Status s = read(block, &text);
  if (!s.ok()) problems->push_back(where + ": " + s.message());
}

}  // namespace dbf
