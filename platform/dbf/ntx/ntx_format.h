// The NTX index file as it lies on disk.  All integers are little-endian.
// The file is a sequence of 1024-byte pages; page 0 is the header, every
// other page is a B-tree node or a free page.  Page links are byte offsets
// from the start of the file (always a multiple of 1024; 0 = none).
//
// Header (page 0)
//   OFFSET SIZE MEANING
//   0      2    signature: 6 (plain), 7 (with a FOR condition); 3 in indexes
//                of older tools, read but never written
//   2      2    update counter: advanced by every writer at each update, so
//                other stations notice the change and drop their buffers
//   4      4    offset of the root page
//   8      4    offset of the first free page (0: none)
//   12     2    item size = key size + 8
//   14     2    key size in bytes (1..256)
//   16     2    decimals of a numeric key
//   18     2    maximum keys per page
//   20     2    half page: fewest keys a non-root page should hold
//   22     256  key expression, NUL-terminated
//   278    1    unique flag (1: only the first record of a key is kept)
//   279    1    reserved (0)
//   280    1    descending flag (1: the tree is ordered by descending key)
//   281    1    reserved (0)
//   282    256  FOR expression, NUL-terminated (empty: none)
//   538    12   tag name, NUL-terminated (optional)
//   550    474  reserved (0)
//
// Node page
//   OFFSET        SIZE             MEANING
//   0             2                n: number of keys on the page
//   2             2*(max+1)        item offsets: item i starts at byte
//                                  offsets[i] of the page; entries past
//                                  n name the page's unused item slots
//   2+2*(max+1)   (max+1)*item     item slots, in any order
//
// Item (at an item offset)
//   OFFSET SIZE     MEANING
//   0      4        offset of the child page holding the keys that sort
//                   before this item's key (0 on a leaf page)
//   4      4        record number in the table
//   8      key size key bytes
// Items 0..n-1 carry keys in index order; item n carries only the child
// pointer for the keys after the last one (the rightmost child).
//
// Free page: n = 0 and item 0's child pointer links to the next free page.
#pragma once

#include <cstdint>
#include <cstring>

namespace dbf::ntx {

inline constexpr uint32_t kPageSize = 1024;
inline constexpr uint16_t kMaxKeySize = 256;
inline constexpr uint16_t kExprSize = 256;  // key and FOR expression fields
inline constexpr uint16_t kTagSize = 12;
inline constexpr uint16_t kItemHeader = 8;  // child pointer + record number

// Stored on disk: do not renumber.
enum Signature : uint16_t {
  kSigOld = 3,
  kSigPlain = 6,
  kSigWithFor = 7,
};

// Byte offsets in the header page.  Stored on disk: do not renumber.
enum HeaderOffset : uint16_t {
  kHdrSignature = 0,
  kHdrVersion = 2,
  kHdrRoot = 4,
  kHdrFree = 8,
  kHdrItemSize = 12,
  kHdrKeySize = 14,
  kHdrKeyDec = 16,
  kHdrMaxItems = 18,
  kHdrHalfPage = 20,
  kHdrKeyExpr = 22,
  kHdrUnique = 278,
  kHdrDescend = 280,
  kHdrForExpr = 282,
  kHdrTagName = 538,
};

// Byte offsets inside an item.  Stored on disk: do not renumber.
enum ItemOffset : uint16_t {
  kItemChild = 0,
  kItemRecno = 4,
  kItemKey = 8,
};

// The most keys a page holds for a key size, kept even so that a full page
// splits into two halves around a middle key.
constexpr uint16_t max_items_for(uint16_t key_size) {
  uint16_t m = static_cast<uint16_t>((kPageSize - 2) / (key_size + kItemHeader + 2) - 1);
  return static_cast<uint16_t>(m & ~1u);
}

// The page start of the item slots for a page holding max_items keys.
constexpr uint16_t slots_start(uint16_t max_items) {
  return static_cast<uint16_t>(2 + 2 * (max_items + 1));
}

// True if max_items keys (plus the rightmost child item) of item_size fit
// into one page.
constexpr bool page_fits(uint16_t max_items, uint16_t item_size) {
  return slots_start(max_items) + static_cast<uint32_t>(max_items + 1) * item_size <= kPageSize;
}

inline uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace dbf::ntx
