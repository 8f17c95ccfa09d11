// One NTX index file: a B-tree of (key bytes, record number) pairs in
// 1024-byte pages, readable and writable by other xBase tools.
//
// The caller turns field values into key bytes (padded to key_size) and
// evaluates the key and FOR expressions; this module only orders bytes.
// Keys compare as unsigned bytes; equal keys are ordered by record number;
// a descending index reverses the key order (record numbers of equal keys
// still ascend).
//
// Sharing between stations: the caller holds the table lock (or an
// exclusive open) around writes and calls refresh_if_changed() after taking
// a lock or before reading in shared mode, so that pages another station
// wrote are never served from a stale cache.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/env/env.h"

namespace dbf {

struct NtxInfo {
  std::string key_expr;   // at most 255 bytes
  std::string for_expr;   // empty: every record has a key; at most 255 bytes
  std::string tag_name;   // optional, at most 10 bytes
  uint16_t key_size = 0;  // 1..256
  uint16_t key_dec = 0;
  bool unique = false;      // only the first record of a key is kept
  bool descending = false;  // logical order reversed
};

struct NtxEntry {
  std::string key;
  uint32_t recno = 0;
  bool operator==(const NtxEntry&) const = default;
};

// Keys for a bulk build, kept in one flat buffer so that loading a few
// hundred thousand of them costs no allocation per key.
class NtxKeys {
 public:
  explicit NtxKeys(uint16_t key_size) : key_size_(key_size) {}
  void reserve(size_t n);
  // key must be key_size bytes long; longer keys are cut, shorter padded
  // with spaces.
  void add(std::string_view key, uint32_t recno);
  size_t size() const { return recnos_.size(); }
  uint16_t key_size() const { return key_size_; }
  const uint8_t* key(size_t i) const { return bytes_.data() + i * key_size_; }
  uint32_t recno(size_t i) const { return recnos_[i]; }

 private:
  uint16_t key_size_;
  std::vector<uint8_t> bytes_;
  std::vector<uint32_t> recnos_;
};

class NtxIndex;
struct NtxNode;

// A position in an index.  Navigation reads pages and can therefore fail
// (I/O error, corrupt page); the position itself survives writes to the
// index through any cursor: a cursor whose index changed since it moved
// finds its entry again by (key, record number) before stepping.
class NtxCursor {
 public:
  explicit NtxCursor(NtxIndex* index) : index_(index) {}

  Status first();
  Status last();
  Status next();  // from bof(): the first entry
  Status prev();  // from eof(): the last entry
  // The first entry whose key starts with `key` (shorter keys compare as a
  // prefix, longer ones are cut to key_size).  Not found: with soft, the
  // next entry in index order (eof() if none); without, eof().
  Status seek(std::string_view key, bool soft, bool* found);
  // As seek(), but the last entry of the matching run.
  Status seek_last(std::string_view key, bool soft, bool* found);
  // The entry (key, recno) itself; not found leaves the cursor at eof().
  Status seek_entry(std::string_view key, uint32_t recno, bool* found);

  bool valid() const { return state_ == kOn; }
  bool eof() const { return state_ == kEof; }
  bool bof() const { return state_ == kBof; }
  std::string_view key() const { return key_; }  // valid() only
  uint32_t recno() const { return recno_; }       // valid() only

 private:
  friend class NtxIndex;
  struct Level {
    uint32_t page;
    uint16_t pos;
  };
  enum State : uint8_t { kNone, kOn, kEof, kBof };

  Status descend_edge(uint32_t page, bool leftmost);
  Status climb_forward();
  Status climb_backward();
  Status step_forward();
  Status step_backward();
  Status resync(bool* exact);
  Status lower_bound(std::string_view key, uint32_t recno, bool by_recno, bool upper);
  Status finish(State end);
  Status done(Status s);
  void set_end(State s);

  NtxIndex* index_;
  std::vector<Level> path_;
  State state_ = kNone;
  std::string key_;
  uint32_t recno_ = 0;
  uint64_t stamp_ = 0;
};

class NtxIndex {
 public:
  // A new, empty index over `file` (truncated).  Invalid for a key size of
  // 0 or over 256, or expressions that do not fit the header.
  static Status create(std::unique_ptr<File> file, const NtxInfo& info,
                       std::unique_ptr<NtxIndex>* out);
  // Validates the header; Corrupt (naming the file) if it cannot be an
  // index this module can safely read and write.
  static Status open(std::unique_ptr<File> file, std::unique_ptr<NtxIndex>* out);
  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  const NtxInfo& info() const { return info_; }
  const std::string& path() const { return file_->path(); }
  File* file() { return file_.get(); }

  // key must be exactly key_size bytes.  A unique index ignores a key it
  // already holds (*added false).
  Status insert(std::string_view key, uint32_t recno, bool* added = nullptr);
  // NotFound if the pair is not in the index.
  Status remove(std::string_view key, uint32_t recno);
  // Replaces the whole content: sorts, then fills pages bottom-up.
  Status build(const NtxKeys& keys);
  Status build(const std::vector<NtxEntry>& entries);

  // Write-back keeps dirty pages in memory until flush(); only while the
  // caller holds the table lock or the file is open exclusively.  Turning
  // it off flushes.  Off (write-through) by default.
  Status set_write_back(bool on);
  // Writes dirty pages, then the header with its update counter advanced.
  Status flush();
  // flush() and then File::sync().
  Status sync();
  // Drops cached pages if another station changed the file since we last
  // read or wrote it (update counter or File::change_mark moved).
  Status refresh_if_changed(bool* changed = nullptr);

  // A shared reader's step without holding the file's lock throughout.
  // begin_unlocked_read() reads the header's first bytes (one read) and
  // answers *current true when the update counter, root and free list are
  // those the cached pages were read under: the step may run on the cache,
  // which is a consistent picture of the index as it was at the check.  A
  // page the step lacks is read only after `lock` (which takes the file's
  // read lock and does nothing else) succeeded and the header was found
  // unchanged once more; if it moved, the read fails and stale() is true:
  // the caller undoes the step and repeats it under the lock after
  // refresh_if_changed().  end_unlocked_read() ends the mode and answers
  // whether `lock` was taken (the caller releases it).
  Status begin_unlocked_read(std::function<Status()> lock, bool* current);
  bool end_unlocked_read();
  bool stale() const { return stale_; }

  // Structural problems in plain text, empty if none: keys out of order,
  // record numbers of 0 or past max_recno, bad page links, leaves at
  // different depths, duplicate keys in a unique index.
  Status check(uint32_t max_recno, std::vector<std::string>* problems);
  // Every (key, recno) pair in index order.
  Status entries(std::vector<NtxEntry>* out);
  uint16_t version() const { return version_; }

  struct Page;  // one cached page; defined in the module's private header

 private:
  friend class NtxCursor;
  struct Layout {
    uint16_t key_size, item_size, max_items, half_page, min_items;
  };

  struct Header {
    NtxInfo info;
    Layout layout{};
    uint32_t root = 0, free_head = 0;
    uint16_t version = 0;
  };

  NtxIndex(std::unique_ptr<File> file, const NtxInfo& info, Layout layout);
  static Status read_header(File* file, Header* h);
  void adopt(const Header& h);
  Status changed_on_disk(bool* changed);
  Status header_current(bool* current);
  Status lock_for_miss();
  Status write_header();
  Status load_page(uint32_t offset, Page** out);
  std::string adopt_page(uint32_t offset, const uint8_t* bytes);
  std::string check_items(const Page& p) const;
  Status new_page(Page** out);
  Page* pop_free_page();
  Status free_page(Page* page);
  Status note_written();
  Status after_change();
  Status write_dirty();
  Page* cached(uint32_t offset) const;
  void cache_put(std::unique_ptr<Page> page);
  void cache_clear();
  void touch(Page* p);
  void store(const NtxNode& n, size_t from, size_t to, Page* p);
  void trim_cache();
  Status corrupt(const std::string& what) const;

  using Path = std::vector<NtxCursor::Level>;
  int compare(const uint8_t* a, const uint8_t* b, size_t n) const;
  int compare_item(const Page& page, uint16_t i, std::string_view key, uint32_t recno,
                   bool by_recno) const;
  uint16_t page_lower_bound(const Page& page, std::string_view key, uint32_t recno,
                            bool by_recno, bool upper) const;
  Status descend(std::string_view key, uint32_t recno, bool by_recno, bool upper, Path* path,
                 bool* hit);
  Status check_key(std::string_view key, uint32_t recno) const;

  Status insert_at(Path& path, const uint8_t* key, uint32_t recno);
  Status split(Page* p, uint16_t pos, std::vector<uint8_t>* key, uint32_t* recno,
               uint32_t* right);
  Status grow_root(uint32_t left, const uint8_t* key, uint32_t recno, uint32_t right);
  Status take_predecessor(Path& path);
  Status remove_at(Path& path);
  Status rebalance(Path& path);
  Status borrow_or_merge(Page* parent, uint16_t pos, Page* page, bool* merged);
  Status borrow_left(NtxNode& pn, uint16_t pos, Page* left, Page* page, Page* parent);
  Status borrow_right(NtxNode& pn, uint16_t pos, Page* page, Page* right, Page* parent);
  Status merge(NtxNode& pn, uint16_t sep, Page* left, Page* right, Page* parent);
  Status shrink_root();

  Status build_sorted(const NtxKeys& keys, const std::vector<uint32_t>& order);
  struct CheckState;
  void check_page_tree(uint32_t offset, size_t depth, CheckState* st);
  void check_item(const Page& p, uint16_t i, CheckState* st);
  void check_free_list(CheckState* st);

  std::unique_ptr<File> file_;
  NtxInfo info_;
  Layout layout_;
  uint32_t root_ = 0;
  uint32_t free_head_ = 0;
  uint16_t version_ = 0;
  uint64_t file_size_ = 0;
  uint64_t change_mark_ = 0;
  uint64_t stamp_ = 1;  // moves on every change of content or cache
  bool write_back_ = false;
  bool header_dirty_ = false;
  std::vector<std::unique_ptr<Page>> pages_;  // the cache, by page number
  size_t cached_pages_ = 0;
  std::vector<Page*> dirty_;  // cached pages not yet written
  std::vector<uint8_t> read_buf_;
  uint32_t next_read_ = 0;  // the offset after the last page read from disk
  bool unlocked_read_ = false;  // inside begin/end_unlocked_read()
  bool read_locked_ = false;    // its lock taken on a miss
  bool stale_ = false;
  std::function<Status()> read_lock_;
  const volatile uint8_t* live_head_ = nullptr;  // File::live_head(), when it has one
  bool head_asked_ = false;
};

}  // namespace dbf
