// NTX index: the header, the page cache and the write-back/refresh rules.
// The tree algorithms are in ntx_tree.cpp, navigation in ntx_cursor.cpp,
// bulk loading in ntx_build.cpp and the structural check in ntx_check.cpp.
#include <algorithm>
#include <cstring>

#include "platform/dbf/ntx/ntx.h"
#include "platform/dbf/ntx/ntx_format.h"
#include "platform/dbf/ntx/ntx_page.h"

namespace dbf {
namespace {

// Beyond this many cached pages the cache is emptied at the next operation
// boundary (dirty pages are written first).
constexpr size_t kCachePages = 32768;
constexpr uint32_t kReadAhead = 16;  // pages read together on a miss

Status read_exact(File* f, uint64_t off, uint8_t* buf, size_t n, bool* short_read) {
  size_t got = 0;
  Status s = f->read_at(off, buf, n, &got);
  *short_read = s.ok() && got < n;
  return s;
}

// A NUL-terminated text field; false if no NUL inside the field.
bool get_text(const uint8_t* p, size_t size, std::string* out) {
  const void* nul = std::memchr(p, 0, size);
  if (nul == nullptr) return false;
  out->assign(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(nul) - p);
  return true;
}

void put_text(uint8_t* p, const std::string& s) { std::memcpy(p, s.data(), s.size()); }

bool flag_byte(uint8_t b, bool* out) {
  *out = b == 1;
  return b <= 1;
}

// Checks the sizes of the header; empty string if they are sound.
std::string check_sizes(uint16_t key_size, uint16_t item_size, uint16_t max_items,
                        uint16_t half, uint16_t key_dec) {
  if (key_size == 0 || key_size > ntx::kMaxKeySize)
    return "key size " + std::to_string(key_size) + " is not in 1..256";
  if (item_size != key_size + ntx::kItemHeader)
    return "item size " + std::to_string(item_size) + " does not match key size " +
           std::to_string(key_size);
  if (max_items < 2 || !ntx::page_fits(max_items, item_size))
    return "keys per page " + std::to_string(max_items) + " do not fit a page";
  if (half == 0 || half > max_items)
    return "half page " + std::to_string(half) + " does not match keys per page";
  if (key_dec != 0 && key_dec >= key_size)
    return "key decimals " + std::to_string(key_dec) + " exceed the key size";
  return {};
}

std::string check_link(const char* what, uint32_t off, uint64_t file_size, bool zero_ok) {
  if (off == 0 && zero_ok) return {};
  if (off == 0 || off % ntx::kPageSize != 0 || off + uint64_t{ntx::kPageSize} > file_size)
    return std::string(what) + " offset " + std::to_string(off) + " is outside the file";
  return {};
}

// The expressions, tag name and flags of the header.
std::string parse_texts(const uint8_t* h, NtxInfo* info) {
  if (!get_text(h + ntx::kHdrKeyExpr, ntx::kExprSize, &info->key_expr) || info->key_expr.empty())
    return "key expression is missing or not terminated";
  if (!get_text(h + ntx::kHdrForExpr, ntx::kExprSize, &info->for_expr))
    return "FOR expression is not terminated";
  if (!get_text(h + ntx::kHdrTagName, ntx::kTagSize, &info->tag_name)) info->tag_name.clear();
  if (!flag_byte(h[ntx::kHdrUnique], &info->unique)) return "unique flag is damaged";
  if (!flag_byte(h[ntx::kHdrDescend], &info->descending)) return "descending flag is damaged";
  return {};
}

std::string parse_header(const uint8_t* h, uint64_t file_size, NtxInfo* info, uint32_t* root,
                         uint32_t* free_head) {
  uint16_t sig = ntx::get16(h + ntx::kHdrSignature);
  if (sig != ntx::kSigOld && sig != ntx::kSigPlain && sig != ntx::kSigWithFor)
    return "not an NTX index (signature " + std::to_string(sig) + ")";
  info->key_size = ntx::get16(h + ntx::kHdrKeySize);
  info->key_dec = ntx::get16(h + ntx::kHdrKeyDec);
  std::string err = check_sizes(info->key_size, ntx::get16(h + ntx::kHdrItemSize),
                                ntx::get16(h + ntx::kHdrMaxItems),
                                ntx::get16(h + ntx::kHdrHalfPage), info->key_dec);
  *root = ntx::get32(h + ntx::kHdrRoot);
  *free_head = ntx::get32(h + ntx::kHdrFree);
  if (err.empty()) err = check_link("root page", *root, file_size, false);
  if (err.empty()) err = check_link("free page", *free_head, file_size, true);
  return err.empty() ? parse_texts(h, info) : err;
}

}  // namespace

NtxIndex::NtxIndex(std::unique_ptr<File> file, const NtxInfo& info, Layout layout)
    : file_(std::move(file)), info_(info), layout_(layout) {}

NtxIndex::~NtxIndex() = default;

Status NtxIndex::corrupt(const std::string& what) const {
  return Status::Corrupt(file_->path() + ": " + what);
}

Status NtxIndex::read_header(File* file, Header* hd) {
  uint8_t h[ntx::kPageSize];
  uint64_t size = 0;
  bool short_read = false;
  Status s = file->size(&size);
  if (s.ok()) s = read_exact(file, 0, h, sizeof h, &short_read);
  if (!s.ok()) return s;
  if (short_read || size < ntx::kPageSize)
    return Status::Corrupt(file->path() + ": not an NTX index (shorter than its header)");
  std::string err = parse_header(h, size, &hd->info, &hd->root, &hd->free_head);
  if (!err.empty()) return Status::Corrupt(file->path() + ": " + err);
  uint16_t ks = hd->info.key_size, max = ntx::get16(h + ntx::kHdrMaxItems);
  uint16_t half = ntx::get16(h + ntx::kHdrHalfPage);
  hd->layout = Layout{ks, static_cast<uint16_t>(ks + ntx::kItemHeader), max, half,
                      std::max<uint16_t>(1, std::min<uint16_t>(half, max / 2))};
  hd->version = ntx::get16(h + ntx::kHdrVersion);
  return Status::Ok();
}

void NtxIndex::adopt(const Header& h) {
  info_ = h.info;
  layout_ = h.layout;
  root_ = h.root;
  free_head_ = h.free_head;
  version_ = h.version;
}

Status NtxIndex::open(std::unique_ptr<File> file, std::unique_ptr<NtxIndex>* out) {
  Header h;
  Status s = read_header(file.get(), &h);
  if (!s.ok()) return s;
  std::unique_ptr<NtxIndex> ix(new NtxIndex(std::move(file), h.info, h.layout));
  ix->adopt(h);
  s = ix->note_written();
  if (!s.ok()) return s;
  *out = std::move(ix);
  return Status::Ok();
}

static std::string check_info(const NtxInfo& info) {
  if (info.key_size == 0 || info.key_size > ntx::kMaxKeySize)
    return "key size " + std::to_string(info.key_size) + " is not in 1..256";
  if (info.key_expr.empty() || info.key_expr.size() >= ntx::kExprSize ||
      info.key_expr.find('\0') != std::string::npos)
    return "key expression must have 1..255 characters";
  if (info.for_expr.size() >= ntx::kExprSize || info.for_expr.find('\0') != std::string::npos)
    return "FOR expression must have at most 255 characters";
  if (info.tag_name.size() > 10 || info.tag_name.find('\0') != std::string::npos)
    return "tag name must have at most 10 characters";
  if (info.key_dec != 0 && info.key_dec >= info.key_size) return "key decimals exceed the key size";
  return {};
}

Status NtxIndex::create(std::unique_ptr<File> file, const NtxInfo& info,
                        std::unique_ptr<NtxIndex>* out) {
  std::string err = check_info(info);
  if (!err.empty()) return Status::Invalid(file->path() + ": " + err);
  uint16_t max = ntx::max_items_for(info.key_size);
  Layout layout{info.key_size, static_cast<uint16_t>(info.key_size + ntx::kItemHeader), max,
                static_cast<uint16_t>(max / 2), static_cast<uint16_t>(max / 2)};
  std::unique_ptr<NtxIndex> ix(new NtxIndex(std::move(file), info, layout));
  Status s = ix->file_->truncate(0);
  if (!s.ok()) return s;
  ix->file_size_ = ntx::kPageSize;
  Page* root = nullptr;
  s = ix->new_page(&root);
  if (!s.ok()) return s;
  ix->root_ = root->offset;
  ix->header_dirty_ = true;
  s = ix->flush();
  if (!s.ok()) return s;
  *out = std::move(ix);
  return Status::Ok();
}

Status NtxIndex::write_header() {
  uint8_t h[ntx::kPageSize] = {};
  bool has_for = !info_.for_expr.empty();
  ntx::put16(h + ntx::kHdrSignature, has_for ? ntx::kSigWithFor : ntx::kSigPlain);
  ntx::put16(h + ntx::kHdrVersion, version_);
  ntx::put32(h + ntx::kHdrRoot, root_);
  ntx::put32(h + ntx::kHdrFree, free_head_);
  ntx::put16(h + ntx::kHdrItemSize, layout_.item_size);
  ntx::put16(h + ntx::kHdrKeySize, layout_.key_size);
  ntx::put16(h + ntx::kHdrKeyDec, info_.key_dec);
  ntx::put16(h + ntx::kHdrMaxItems, layout_.max_items);
  ntx::put16(h + ntx::kHdrHalfPage, layout_.half_page);
  put_text(h + ntx::kHdrKeyExpr, info_.key_expr);
  h[ntx::kHdrUnique] = info_.unique ? 1 : 0;
  h[ntx::kHdrDescend] = info_.descending ? 1 : 0;
  put_text(h + ntx::kHdrForExpr, info_.for_expr);
  put_text(h + ntx::kHdrTagName, info_.tag_name);
  return file_->write_at(0, h, sizeof h);
}

// Remembers the file's size and change mark after our own writes so that
// only other stations' writes count as changes.
Status NtxIndex::note_written() {
  uint64_t size = 0;
  Status s = file_->size(&size);
  if (s.ok()) s = file_->change_mark(&change_mark_);
  if (s.ok()) file_size_ = std::max(file_size_, size);
  return s;
}

// Checks a page read from disk before any of its items is touched: the
// count and every used item offset must lie inside the page, on an item
// boundary, each at most once.  The unused slots are rebuilt from the
// positions left over, whatever they held.
static std::string check_slots(NtxIndex::Page* p) {
  uint16_t n = p->count(), max = p->max_items, start = ntx::slots_start(max);
  if (n > max) return "holds " + std::to_string(n) + " keys, more than a page can";
  std::vector<bool> used(max + 1, false);
  for (uint16_t i = 0; i <= n; ++i) {
    uint16_t off = p->slot(i);
    if (off < start || (off - start) % p->item_size() != 0 ||
        (off - start) / p->item_size() > max || used[(off - start) / p->item_size()])
      return "item offset " + std::to_string(off) + " is damaged";
    used[(off - start) / p->item_size()] = true;
  }
  uint16_t next = static_cast<uint16_t>(n + 1);
  for (uint16_t k = 0; k <= max; ++k)
    if (!used[k]) p->set_slot(next++, static_cast<uint16_t>(start + k * p->item_size()));
  return {};
}

// Then its items, so that a page overwritten with something that happens to
// pass the slot check is not walked as an index: a leaf's children are all
// 0 and a branch's all pages of the file, every key has a record, and the
// keys ascend in the index's order.  Equal keys may hold their records in
// any order (other tools leave them so).  A page without keys is a free
// page or an empty root: its link is checked where it is followed.  Only
// pages read from the disk pay for this; a walk over cached pages does not.
std::string NtxIndex::check_items(const Page& p) const {
  const uint16_t n = p.count();
  const bool leaf = p.child(0) == 0;
  for (uint16_t i = 0; n > 0 && i <= n; ++i) {
    const uint32_t c = p.child(i);
    if ((c == 0) != leaf) return "mixes leaf and branch items";
    std::string err = leaf ? std::string() : check_link("child page", c, file_size_, false);
    if (!err.empty()) return err;
  }
  for (uint16_t i = 0; i < n; ++i) {
    if (p.recno(i) == 0) return "points to record 0";
    if (i > 0 && compare(p.key(i - 1), p.key(i), layout_.key_size) > 0) return "holds its keys out of order";
  }
  return {};
}

NtxIndex::Page* NtxIndex::cached(uint32_t offset) const {
  size_t n = offset / ntx::kPageSize;
  return n < pages_.size() ? pages_[n].get() : nullptr;
}

void NtxIndex::cache_put(std::unique_ptr<Page> page) {
  size_t n = page->offset / ntx::kPageSize;
  if (n >= pages_.size()) pages_.resize(std::max(n + 1, pages_.size() * 2));
  if (!pages_[n]) ++cached_pages_;
  pages_[n] = std::move(page);
}

void NtxIndex::cache_clear() {
  pages_.clear();
  dirty_.clear();
  cached_pages_ = 0;
}

void NtxIndex::touch(Page* p) {
  if (p->dirty) return;
  p->dirty = true;
  dirty_.push_back(p);
}

// Caches one page read from disk unless it is cached already (a cached
// page may hold changes not yet written).  Empty string if it was sound.
std::string NtxIndex::adopt_page(uint32_t offset, const uint8_t* bytes) {
  if (cached(offset) != nullptr) return {};
  auto page = std::make_unique<Page>();
  page->offset = offset;
  page->key_size = layout_.key_size;
  page->max_items = layout_.max_items;
  std::memcpy(page->data, bytes, ntx::kPageSize);
  std::string err = check_slots(page.get());
  if (err.empty()) err = check_items(*page);
  if (err.empty()) cache_put(std::move(page));
  return err;
}

// A miss that continues the last read (a walk over pages that sit together
// in the file, as a freshly built index has them) reads the aligned group of
// pages around the one asked for: one read instead of one each.  Any other
// miss reads its page alone, so that a walk over the scattered pages of an
// index grown by inserts does not read and check pages nobody asked for.
Status NtxIndex::load_page(uint32_t offset, Page** out) {
  if (offset % ntx::kPageSize == 0 && (*out = cached(offset)) != nullptr) return Status::Ok();
  if (unlocked_read_) {
    Status s = lock_for_miss();
    if (!s.ok()) return s;
  }
  std::string err = check_link("page", offset, file_size_, false);
  if (!err.empty()) return corrupt(err);
  constexpr uint32_t kGroup = kReadAhead * ntx::kPageSize;
  bool group = next_read_ == 0 || offset == next_read_;
  uint32_t first = group ? std::max<uint32_t>(offset / kGroup * kGroup, ntx::kPageSize) : offset;
  uint32_t len = group ? kGroup - (first % kGroup) : ntx::kPageSize;
  read_buf_.resize(kGroup);
  size_t got = 0;
  Status s = file_->read_at(first, read_buf_.data(), len, &got);
  if (!s.ok()) return s;
  if (offset + uint64_t{ntx::kPageSize} > first + got)
    return corrupt("page at " + std::to_string(offset) + " is cut short");
  next_read_ = static_cast<uint32_t>(first + got);
  for (uint32_t at = first; at + ntx::kPageSize <= first + got; at += ntx::kPageSize) {
    err = adopt_page(at, read_buf_.data() + (at - first));
    if (at == offset && !err.empty()) return corrupt("page at " + std::to_string(offset) + " " + err);
  }
  *out = cached(offset);
  return Status::Ok();
}

// The first free page, if the list looks sound: a free page holds no keys
// and links to the next one through its first item's child pointer, as
// xBase tools write it.  A list that does not look sound is dropped (its
// pages stay unused until the next rebuild) rather than trusted.
NtxIndex::Page* NtxIndex::pop_free_page() {
  Page* p = nullptr;
  uint32_t off = free_head_;
  free_head_ = 0;
  header_dirty_ = true;
  if (off == 0 || off == root_ || !load_page(off, &p).ok() || p->count() != 0) return nullptr;
  uint32_t next = p->child(0);
  if (next != off && check_link("free page", next, file_size_, true).empty()) free_head_ = next;
  return p;
}

Status NtxIndex::new_page(Page** out) {
  *out = free_head_ != 0 ? pop_free_page() : nullptr;
  if (*out == nullptr) {
    uint64_t end = (file_size_ + ntx::kPageSize - 1) / ntx::kPageSize * ntx::kPageSize;
    if (end + ntx::kPageSize > UINT32_MAX) return Status::IoError(path() + ": index file full");
    file_size_ = end + ntx::kPageSize;
    auto page = std::make_unique<Page>();
    page->offset = static_cast<uint32_t>(end);
    page->key_size = layout_.key_size;
    page->max_items = layout_.max_items;
    *out = page.get();
    cache_put(std::move(page));
  }
  (*out)->init_empty();
  touch(*out);
  header_dirty_ = true;
  return Status::Ok();
}

Status NtxIndex::free_page(Page* page) {
  page->init_empty();
  page->set_child(0, free_head_);
  touch(page);
  free_head_ = page->offset;
  header_dirty_ = true;
  return Status::Ok();
}

Status NtxIndex::write_dirty() {
  std::sort(dirty_.begin(), dirty_.end(), [](Page* a, Page* b) { return a->offset < b->offset; });
  for (Page* p : dirty_) {
    Status s = file_->write_at(p->offset, p->data, ntx::kPageSize);
    if (!s.ok()) return s;
    p->dirty = false;
  }
  dirty_.clear();
  return Status::Ok();
}

Status NtxIndex::flush() {
  if (!header_dirty_ && dirty_.empty()) return Status::Ok();
  Status s = write_dirty();
  if (!s.ok()) return s;
  ++version_;
  s = write_header();
  if (!s.ok()) return s;
  header_dirty_ = false;
  return note_written();
}

Status NtxIndex::sync() {
  Status s = flush();
  return s.ok() ? file_->sync() : s;
}

Status NtxIndex::set_write_back(bool on) {
  write_back_ = on;
  return on ? Status::Ok() : flush();
}

void NtxIndex::trim_cache() {
  if (cached_pages_ <= kCachePages) return;
  if (!write_dirty().ok()) return;  // keep everything; the next flush reports
  cache_clear();
}

// Every change of content ends here: cursors notice it, and unless the
// caller asked for write-back the change goes to disk at once.
Status NtxIndex::after_change() {
  ++stamp_;
  header_dirty_ = true;
  Status s = write_back_ ? Status::Ok() : flush();
  trim_cache();
  return s;
}

// True if the change mark or the update counter moved since our last
// read or write.
Status NtxIndex::changed_on_disk(bool* changed) {
  uint64_t mark = 0;
  uint8_t v[2];
  bool short_read = false;
  Status s = file_->change_mark(&mark);
  if (s.ok()) s = read_exact(file_.get(), ntx::kHdrVersion, v, 2, &short_read);
  *changed = s.ok() && (short_read || mark != change_mark_ || ntx::get16(v) != version_);
  return s;
}

Status NtxIndex::refresh_if_changed(bool* changed) {
  if (changed) *changed = false;
  if (header_dirty_ || !dirty_.empty())
    return Status::Invalid(path() + ": refresh with unwritten index changes");
  bool moved = false;
  Status s = changed_on_disk(&moved);
  if (!s.ok() || !moved) return s;
  cache_clear();
  ++stamp_;
  Header h;
  if (!(s = read_header(file_.get(), &h)).ok()) return s;
  adopt(h);
  file_size_ = 0;
  if (changed) *changed = true;
  return note_written();
}

}  // namespace dbf
