// In-memory NTX pages: the raw 1024 bytes as they go to disk, with
// accessors for the item-offset indirection, and a decoded node used where
// keys move between pages (splits, borrowing, merging).  Private to the
// NTX module.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dbf/ntx/ntx.h"
#include "platform/dbf/ntx/ntx_format.h"

namespace dbf {

// Unsigned byte order of two keys, a word at a time: keys are short and
// compared millions of times, where a library call costs more than the
// comparison.
inline int key_compare(const uint8_t* a, const uint8_t* b, size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  for (; n > 0; ++a, ++b, --n)
    if (*a != *b) return *a < *b ? -1 : 1;
  return 0;
}

struct NtxIndex::Page {
  uint32_t offset = 0;
  bool dirty = false;
  uint16_t key_size = 0;
  uint16_t max_items = 0;
  uint8_t data[ntx::kPageSize];

  uint16_t count() const { return ntx::get16(data); }
  void set_count(uint16_t n) { ntx::put16(data, n); }
  uint16_t slot(uint16_t i) const { return ntx::get16(data + 2 + 2 * i); }
  void set_slot(uint16_t i, uint16_t off) { ntx::put16(data + 2 + 2 * i, off); }
  const uint8_t* item(uint16_t i) const { return data + slot(i); }
  uint8_t* item(uint16_t i) { return data + slot(i); }

  uint32_t child(uint16_t i) const { return ntx::get32(item(i) + ntx::kItemChild); }
  uint32_t recno(uint16_t i) const { return ntx::get32(item(i) + ntx::kItemRecno); }
  const uint8_t* key(uint16_t i) const { return item(i) + ntx::kItemKey; }
  bool leaf() const { return child(0) == 0; }

  void set_child(uint16_t i, uint32_t c) { ntx::put32(item(i) + ntx::kItemChild, c); }
  void set_entry(uint16_t i, const uint8_t* k, uint32_t r) {
    ntx::put32(item(i) + ntx::kItemRecno, r);
    std::memcpy(item(i) + ntx::kItemKey, k, key_size);
  }

  uint16_t item_size() const { return static_cast<uint16_t>(key_size + ntx::kItemHeader); }

  // An empty page with the item slots in file order, as a fresh page of
  // any xBase tool looks.
  void init_empty() {
    std::memset(data, 0, sizeof data);
    uint16_t start = ntx::slots_start(max_items);
    for (uint16_t i = 0; i <= max_items; ++i)
      set_slot(i, static_cast<uint16_t>(start + i * item_size()));
  }

  // Opens a gap at item i (0..count) by rotating the first unused slot into
  // it; the items from i on move one place right.  count() < max_items.
  void insert_slot(uint16_t i) {
    uint16_t n = count();
    uint16_t spare = slot(static_cast<uint16_t>(n + 1));
    std::memmove(data + 2 + 2 * (i + 1), data + 2 + 2 * i, 2u * (n + 1 - i));
    set_slot(i, spare);
    set_count(static_cast<uint16_t>(n + 1));
  }

  // Closes item i (0..count-1): the items after it move one place left and
  // its slot becomes the first unused one.
  void remove_slot(uint16_t i) {
    uint16_t n = count();
    uint16_t freed = slot(i);
    std::memmove(data + 2 + 2 * i, data + 2 + 2 * (i + 1), 2u * (n - i));
    set_slot(n, freed);
    set_count(static_cast<uint16_t>(n - 1));
  }
};

// A page's keys and children as plain vectors: children.size() ==
// recnos.size() + 1, keys holds recnos.size() keys back to back.
struct NtxNode {
  uint16_t key_size = 0;
  std::vector<uint8_t> keys;
  std::vector<uint32_t> recnos;
  std::vector<uint32_t> children;

  size_t count() const { return recnos.size(); }
  const uint8_t* key(size_t i) const { return keys.data() + i * key_size; }
  void insert_key(size_t i, const uint8_t* k, uint32_t r) {
    keys.insert(keys.begin() + static_cast<ptrdiff_t>(i * key_size), k, k + key_size);
    recnos.insert(recnos.begin() + static_cast<ptrdiff_t>(i), r);
  }
  void erase_key(size_t i) {
    auto at = keys.begin() + static_cast<ptrdiff_t>(i * key_size);
    keys.erase(at, at + key_size);
    recnos.erase(recnos.begin() + static_cast<ptrdiff_t>(i));
  }
  void set_key(size_t i, const uint8_t* k, uint32_t r) {
    std::memcpy(keys.data() + i * key_size, k, key_size);
    recnos[i] = r;
  }
};

inline NtxNode decode_node(const NtxIndex::Page& p) {
  NtxNode n;
  n.key_size = p.key_size;
  uint16_t c = p.count();
  n.keys.reserve(static_cast<size_t>(c + 1) * p.key_size);
  for (uint16_t i = 0; i < c; ++i) {
    n.keys.insert(n.keys.end(), p.key(i), p.key(i) + p.key_size);
    n.recnos.push_back(p.recno(i));
  }
  for (uint16_t i = 0; i <= c; ++i) n.children.push_back(p.child(i));
  return n;
}

// Rewrites the page from scratch; the node must fit (count <= max_items).
inline void encode_node(const NtxNode& n, size_t from, size_t to, NtxIndex::Page* p) {
  p->init_empty();
  uint16_t c = static_cast<uint16_t>(to - from);
  p->set_count(c);
  for (uint16_t i = 0; i < c; ++i) {
    p->set_entry(i, n.key(from + i), n.recnos[from + i]);
    p->set_child(i, n.children[from + i]);
  }
  p->set_child(c, n.children[to]);
}

}  // namespace dbf
