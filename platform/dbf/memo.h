// The memo file of a table (layout in fpt_format.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/env/env.h"

namespace dbf {

class MemoFile {
 public:
  // Validates the header: Corrupt, naming the file, when it cannot be one.
  static Status open(Env* env, const std::string& path, OpenMode mode, std::unique_ptr<MemoFile>* out);
  static Status create(Env* env, const std::string& path, OpenMode mode, std::unique_ptr<MemoFile>* out);

  // The text of the memo at block (block 0: empty).
  Status read(uint32_t block, std::string* out);
  // Stores text for a field that points at *block (0: none) and sets *block
  // to where it now lives (0 for an empty text).
  Status write(uint32_t* block, std::string_view text);

  // Owned: no other station writes the file (exclusive open or table lock),
  // so the next-free pointer is kept in memory until flush().
  Status set_owned(bool owned);
  // Drops every memo (the table was emptied).
  Status reset();
  Status flush();
  Status sync() { return file_->sync(); }

  File* file() { return file_.get(); }
  uint16_t block_size() const { return block_size_; }
  // Plain-text problems of the memo at block, for the integrity check.
  void check(uint32_t block, const std::string& where, std::vector<std::string>* problems);

 private:
  MemoFile(std::unique_ptr<File> f, uint16_t bs) : file_(std::move(f)), block_size_(bs) {}
  Status read_next_free(uint32_t* out);
  Status write_next_free(uint32_t v);
  Status allocate(uint32_t blocks, uint32_t* out);
  Status used_blocks(uint32_t block, uint32_t* blocks);
  uint32_t blocks_for(size_t len) const {
    return uint32_t((len + 8 + block_size_ - 1) / block_size_);
  }
  Status corrupt(const std::string& what) const;

  std::unique_ptr<File> file_;
  uint16_t block_size_;
  bool owned_ = false;
  bool header_dirty_ = false;
  uint32_t next_free_ = 0;  // valid while owned
};

}  // namespace dbf
