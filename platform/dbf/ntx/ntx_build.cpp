// Bulk loading: sort all keys once, then lay the tree out level by level.
// For n keys at a level we take the fewest pages that can hold them with
// one key between each two pages moving up (L pages carry n - (L-1) keys)
// and share the keys evenly, which keeps every page at least half full.
// The separators form the next level's keys; the pages its children.
#include <algorithm>
#include <cstring>

#include "platform/dbf/ntx/ntx.h"
#include "platform/dbf/ntx/ntx_format.h"
#include "platform/dbf/ntx/ntx_page.h"

namespace dbf {

void NtxKeys::reserve(size_t n) {
  bytes_.reserve(n * key_size_);
  recnos_.reserve(n);
}

void NtxKeys::add(std::string_view key, uint32_t recno) {
  size_t take = std::min<size_t>(key.size(), key_size_);
  bytes_.insert(bytes_.end(), key.begin(), key.begin() + static_cast<ptrdiff_t>(take));
  bytes_.insert(bytes_.end(), key_size_ - take, ' ');
  recnos_.push_back(recno);
}

namespace {

struct SortItem {
  uint64_t prefix;  // 8 key bytes, big-endian, so one compare settles most pairs
  uint32_t idx;
};

// Real keys often share a long start ("CUSTOMER ", a branch code): the 8
// bytes compared first are taken after the part every key has in common.
size_t common_prefix(const NtxKeys& keys) {
  size_t cp = keys.key_size();
  for (size_t i = 1; i < keys.size() && cp > 0; ++i)
    cp = std::mismatch(keys.key(0), keys.key(0) + cp, keys.key(i)).first - keys.key(0);
  return cp;
}

uint64_t key_prefix(const uint8_t* key, size_t from, size_t key_size, bool descending) {
  uint64_t v = 0;
  if (from + 8 <= key_size) {
    std::memcpy(&v, key + from, 8);
    v = __builtin_bswap64(v);
  } else {
    for (size_t i = from; i < from + 8; ++i) v = (v << 8) | (i < key_size ? key[i] : 0);
  }
  return descending ? ~v : v;
}

// Stable LSD radix sort on the 8-byte prefix, a byte per pass; passes
// where every item has the same byte are skipped.
void radix_sort(std::vector<SortItem>& items) {
  std::vector<SortItem> tmp(items.size());
  for (int shift = 0; shift < 64; shift += 8) {
    size_t count[257] = {};
    for (const SortItem& it : items) ++count[((it.prefix >> shift) & 0xff) + 1];
    if (std::count(count + 1, count + 257, items.size()) == 1) continue;
    for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
    for (const SortItem& it : items) tmp[count[(it.prefix >> shift) & 0xff]++] = it;
    items.swap(tmp);
  }
}

// Order of two keys with equal prefixes: the bytes after the prefix.
struct RestCompare {
  const NtxKeys& keys;
  size_t tail;
  bool descending;
  int operator()(const SortItem& a, const SortItem& b) const {
    size_t ks = keys.key_size();
    int c = ks > tail ? key_compare(keys.key(a.idx) + tail, keys.key(b.idx) + tail, ks - tail) : 0;
    return descending ? -c : c;
  }
};

void sort_runs(std::vector<SortItem>& items, const RestCompare& rest) {
  auto less = [&](const SortItem& a, const SortItem& b) {
    int c = rest(a, b);
    return c != 0 ? c < 0 : rest.keys.recno(a.idx) < rest.keys.recno(b.idx);
  };
  for (size_t i = 0, j, n = items.size(); i < n; i = j) {
    for (j = i + 1; j < n && items[j].prefix == items[i].prefix;) ++j;
    if (j - i > 1) std::sort(items.begin() + i, items.begin() + j, less);
  }
}

std::vector<uint32_t> sorted_order(const NtxKeys& keys, bool descending, bool unique) {
  size_t ks = keys.key_size(), n = keys.size(), cp = common_prefix(keys);
  std::vector<SortItem> items(n);
  for (size_t i = 0; i < n; ++i)
    items[i] = {key_prefix(keys.key(i), cp, ks, descending), static_cast<uint32_t>(i)};
  radix_sort(items);
  RestCompare rest{keys, cp + 8, descending};
  sort_runs(items, rest);
  std::vector<uint32_t> order;
  order.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    bool dup = unique && i > 0 && items[i].prefix == items[i - 1].prefix &&
               rest(items[i], items[i - 1]) == 0;
    if (!dup) order.push_back(items[i].idx);
  }
  return order;
}

// Pages of a build go to the file in order, a chunk at a time, after the
// header page.
class PageWriter {
 public:
  explicit PageWriter(File* file) : file_(file) {}
  // A zeroed page to fill, and its offset in the file.
  uint8_t* next(uint32_t* offset) {
    if (buf_.size() == kChunk) write_chunk();
    if (end_ + ntx::kPageSize > UINT32_MAX && status_.ok())
      status_ = Status::Invalid(file_->path() + ": index too large");
    *offset = static_cast<uint32_t>(end_);
    end_ += ntx::kPageSize;
    buf_.resize(buf_.size() + ntx::kPageSize);
    return buf_.data() + buf_.size() - ntx::kPageSize;
  }
  Status finish() {
    write_chunk();
    return status_;
  }
  uint64_t end() const { return end_; }

 private:
  static constexpr size_t kChunk = 256 * ntx::kPageSize;
  void write_chunk() {
    if (status_.ok() && !buf_.empty()) status_ = file_->write_at(start_, buf_.data(), buf_.size());
    start_ += buf_.size();
    buf_.clear();
  }
  File* file_;
  std::vector<uint8_t> buf_;
  uint64_t start_ = ntx::kPageSize, end_ = ntx::kPageSize;
  Status status_;
};

// Writes one page holding keys seq[from, from+k) and children
// ch[cfrom, cfrom+k] (no children: a leaf), with the item slots in file
// order; returns its offset.
uint32_t emit_page(const NtxKeys& keys, const std::vector<uint32_t>& seq, size_t from, size_t k,
                   const std::vector<uint32_t>& ch, size_t cfrom, uint16_t max_items,
                   PageWriter* out) {
  const size_t item = keys.key_size() + ntx::kItemHeader;
  uint32_t offset = 0;
  uint8_t* p = out->next(&offset);
  const uint16_t start = ntx::slots_start(max_items);
  ntx::put16(p, static_cast<uint16_t>(k));
  for (uint16_t i = 0; i <= max_items; ++i)
    ntx::put16(p + 2 + 2 * i, static_cast<uint16_t>(start + i * item));
  for (size_t i = 0; i <= k; ++i) {
    uint8_t* it = p + start + i * item;
    ntx::put32(it + ntx::kItemChild, ch.empty() ? 0 : ch[cfrom + i]);
    if (i == k) break;
    ntx::put32(it + ntx::kItemRecno, keys.recno(seq[from + i]));
    std::memcpy(it + ntx::kItemKey, keys.key(seq[from + i]), keys.key_size());
  }
  return offset;
}

// Lays out one level: the keys seq (children ch, none for leaves) go
// into the fewest pages that hold them, evenly; the keys between pages and
// the pages themselves become the next level's seq and ch.
void emit_level(const NtxKeys& keys, uint16_t max_items, std::vector<uint32_t>* seq,
                std::vector<uint32_t>* ch, PageWriter* out) {
  size_t n = seq->size(), max = max_items, pages = (n + 1 + max) / (max + 1);
  size_t per = (n - (pages - 1)) / pages, extra = (n - (pages - 1)) % pages;
  std::vector<uint32_t> up, up_ch;
  for (size_t p = 0, at = 0, cat = 0; p < pages; ++p) {
    size_t k = per + (p < extra ? 1 : 0);
    up_ch.push_back(emit_page(keys, *seq, at, k, *ch, cat, max_items, out));
    at += k;
    cat += k + 1;
    if (p + 1 < pages) up.push_back((*seq)[at++]);
  }
  seq->swap(up);
  ch->swap(up_ch);
}

}  // namespace

Status NtxIndex::build(const std::vector<NtxEntry>& entries) {
  NtxKeys keys(layout_.key_size);
  keys.reserve(entries.size());
  for (const NtxEntry& e : entries) {
    Status s = check_key(e.key, e.recno);
    if (!s.ok()) return s;
    keys.add(e.key, e.recno);
  }
  return build(keys);
}

Status NtxIndex::build(const NtxKeys& keys) {
  if (keys.key_size() != layout_.key_size)
    return Status::Invalid(path() + ": keys of " + std::to_string(keys.key_size()) +
                           " bytes for a key size of " + std::to_string(layout_.key_size));
  if (keys.size() > UINT32_MAX / 2) return Status::Invalid(path() + ": too many keys");
  return build_sorted(keys, sorted_order(keys, info_.descending, info_.unique));
}

Status NtxIndex::build_sorted(const NtxKeys& keys, const std::vector<uint32_t>& order) {
  const uint16_t max = layout_.max_items;
  cache_clear();
  PageWriter out(file_.get());
  std::vector<uint32_t> seq = order, ch;
  while (seq.size() > max) emit_level(keys, max, &seq, &ch, &out);
  uint32_t root = emit_page(keys, seq, 0, seq.size(), ch, 0, max, &out);
  Status s = out.finish();
  if (s.ok()) s = file_->truncate(out.end());
  if (!s.ok()) return s;
  file_size_ = out.end();
  root_ = root;
  free_head_ = 0;
  return after_change();
}

}  // namespace dbf
