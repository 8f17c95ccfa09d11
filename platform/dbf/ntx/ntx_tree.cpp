// NTX B-tree updates.  The tree is a classic B-tree: every key lives in
// exactly one page, branch pages included.  Inserts go into a leaf and
// split full pages upwards; removals take the predecessor from a leaf when
// the key sits in a branch page, then refill pages that fell below the
// minimum by borrowing from a sibling or merging with it.
#include <cstring>

#include "platform/dbf/ntx/ntx.h"
#include "platform/dbf/ntx/ntx_format.h"
#include "platform/dbf/ntx/ntx_page.h"

namespace dbf {
namespace {

constexpr size_t kMaxDepth = 64;

}  // namespace

int NtxIndex::compare(const uint8_t* a, const uint8_t* b, size_t n) const {
  int c = key_compare(a, b, n);
  return info_.descending ? -c : c;
}

int NtxIndex::compare_item(const Page& page, uint16_t i, std::string_view key, uint32_t recno,
                           bool by_recno) const {
  int c = compare(page.key(i), reinterpret_cast<const uint8_t*>(key.data()), key.size());
  if (c != 0 || !by_recno) return c;
  uint32_t r = page.recno(i);
  return r < recno ? -1 : (r > recno ? 1 : 0);
}

// The first item not before the target (upper: the first item after it).
uint16_t NtxIndex::page_lower_bound(const Page& page, std::string_view key, uint32_t recno,
                                    bool by_recno, bool upper) const {
  uint16_t lo = 0, hi = page.count();
  while (lo < hi) {
    uint16_t mid = static_cast<uint16_t>((lo + hi) / 2);
    int c = compare_item(page, mid, key, recno, by_recno);
    if (upper ? c <= 0 : c < 0)
      lo = static_cast<uint16_t>(mid + 1);
    else
      hi = mid;
  }
  return lo;
}

Status NtxIndex::descend(std::string_view key, uint32_t recno, bool by_recno, bool upper,
                         NtxIndex::Path* path, bool* hit) {
  path->clear();
  if (hit) *hit = false;
  uint32_t off = root_;
  for (size_t depth = 0;; ++depth) {
    if (depth >= kMaxDepth) return corrupt("page links form a loop");
    Page* p = nullptr;
    Status s = load_page(off, &p);
    if (!s.ok()) return s;
    uint16_t pos = page_lower_bound(*p, key, recno, by_recno, upper);
    if (hit && pos < p->count() && compare_item(*p, pos, key, recno, by_recno) == 0) *hit = true;
    path->push_back({off, pos});
    off = p->child(pos);
    if (off == 0) return Status::Ok();
  }
}

Status NtxIndex::check_key(std::string_view key, uint32_t recno) const {
  if (key.size() != layout_.key_size)
    return Status::Invalid(path() + ": key of " + std::to_string(key.size()) +
                           " bytes for a key size of " + std::to_string(layout_.key_size));
  if (recno == 0) return Status::Invalid(path() + ": record number 0");
  return Status::Ok();
}

Status NtxIndex::insert(std::string_view key, uint32_t recno, bool* added) {
  if (added) *added = false;
  Status s = check_key(key, recno);
  Path path;
  bool hit = false;
  if (s.ok() && info_.unique) s = descend(key, 0, false, false, &path, &hit);
  if (!s.ok() || hit) return s;
  s = descend(key, recno, true, false, &path, &hit);
  if (!s.ok() || hit) return s;
  s = insert_at(path, reinterpret_cast<const uint8_t*>(key.data()), recno);
  if (!s.ok()) return s;
  if (added) *added = true;
  return after_change();
}

// Puts (key, recno) before item pos, with `right` as the child for the keys
// between the new key and the old item pos.
static void insert_item(NtxIndex::Page* p, uint16_t pos, const uint8_t* key, uint32_t recno,
                        uint32_t right) {
  uint32_t left = p->child(pos);
  p->insert_slot(pos);
  p->set_entry(pos, key, recno);
  p->set_child(pos, left);
  p->set_child(static_cast<uint16_t>(pos + 1), right);
}

Status NtxIndex::insert_at(Path& path, const uint8_t* key, uint32_t recno) {
  std::vector<uint8_t> carried(key, key + layout_.key_size);
  uint32_t right = 0;
  for (size_t d = path.size() - 1;; --d) {
    Page* p = nullptr;
    Status s = load_page(path[d].page, &p);
    if (!s.ok()) return s;
    if (p->count() < layout_.max_items) {
      insert_item(p, path[d].pos, carried.data(), recno, right);
      touch(p);
      return Status::Ok();
    }
    s = split(p, path[d].pos, &carried, &recno, &right);
    if (!s.ok()) return s;
    if (d == 0) return grow_root(p->offset, carried.data(), recno, right);
  }
}

// Splits the full page p around its middle key after adding the carried
// key at pos; the middle key and the new right page become the carry for
// the parent.
Status NtxIndex::split(Page* p, uint16_t pos, std::vector<uint8_t>* key, uint32_t* recno,
                       uint32_t* right) {
  NtxNode n = decode_node(*p);
  n.insert_key(pos, key->data(), *recno);
  n.children.insert(n.children.begin() + pos + 1, *right);
  size_t half = n.count() / 2;
  Page* rp = nullptr;
  Status s = new_page(&rp);
  if (!s.ok()) return s;
  store(n, 0, half, p);
  store(n, half + 1, n.count(), rp);
  key->assign(n.key(half), n.key(half) + layout_.key_size);
  *recno = n.recnos[half];
  *right = rp->offset;
  return Status::Ok();
}

Status NtxIndex::grow_root(uint32_t left, const uint8_t* key, uint32_t recno, uint32_t right) {
  Page* r = nullptr;
  Status s = new_page(&r);
  if (!s.ok()) return s;
  r->set_count(1);
  r->set_entry(0, key, recno);
  r->set_child(0, left);
  r->set_child(1, right);
  touch(r);
  root_ = r->offset;
  return Status::Ok();
}

void NtxIndex::store(const NtxNode& n, size_t from, size_t to, Page* p) {
  encode_node(n, from, to, p);
  touch(p);
}

Status NtxIndex::remove(std::string_view key, uint32_t recno) {
  Status s = check_key(key, recno);
  if (!s.ok()) return s;
  NtxCursor c(this);
  bool found = false;
  s = c.seek_entry(key, recno, &found);
  if (!s.ok()) return s;
  if (!found)
    return Status::NotFound(path() + ": no key for record " + std::to_string(recno));
  Path path = c.path_;
  s = remove_at(path);
  if (!s.ok()) return s;
  return after_change();
}

// Replaces the branch item at the end of path with its predecessor and
// extends path to the leaf that gave it up.
Status NtxIndex::take_predecessor(Path& path) {
  NtxCursor::Level at = path.back();
  Page* p = nullptr;
  Status s = load_page(at.page, &p);
  for (uint32_t off = s.ok() ? p->child(at.pos) : 0; s.ok();) {
    if (path.size() >= kMaxDepth) return corrupt("page links form a loop");
    Page* q = nullptr;
    s = load_page(off, &q);
    if (!s.ok()) return s;
    path.push_back({off, q->count()});
    if (q->leaf()) {
      if (q->count() == 0) return corrupt("empty leaf page at " + std::to_string(off));
      path.back().pos = static_cast<uint16_t>(q->count() - 1);
      p->set_entry(at.pos, q->key(path.back().pos), q->recno(path.back().pos));
      touch(p);
      return Status::Ok();
    }
    off = q->child(q->count());
  }
  return s;
}

Status NtxIndex::remove_at(Path& path) {
  Page* p = nullptr;
  Status s = load_page(path.back().page, &p);
  if (s.ok() && !p->leaf()) s = take_predecessor(path);
  if (s.ok()) s = load_page(path.back().page, &p);
  if (!s.ok()) return s;
  p->remove_slot(path.back().pos);
  touch(p);
  return rebalance(path);
}

Status NtxIndex::rebalance(Path& path) {
  for (size_t d = path.size() - 1; d > 0; --d) {
    Page* p = nullptr;
    Page* parent = nullptr;
    Status s = load_page(path[d].page, &p);
    if (s.ok()) s = load_page(path[d - 1].page, &parent);
    if (!s.ok()) return s;
    if (p->count() >= layout_.min_items) return Status::Ok();
    bool merged = false;
    s = borrow_or_merge(parent, path[d - 1].pos, p, &merged);
    if (!s.ok() || !merged) return s;
  }
  return shrink_root();
}

// A root left without keys hands the tree to its only child.
Status NtxIndex::shrink_root() {
  Page* r = nullptr;
  Status s = load_page(root_, &r);
  if (!s.ok() || r->count() != 0 || r->child(0) == 0) return s;
  uint32_t child = r->child(0);
  s = free_page(r);
  root_ = child;
  return s;
}

Status NtxIndex::borrow_or_merge(Page* parent, uint16_t pos, Page* page, bool* merged) {
  *merged = false;
  NtxNode pn = decode_node(*parent);
  Page* left = nullptr;
  Page* right = nullptr;
  Status s;
  if (pos > 0) s = load_page(pn.children[pos - 1], &left);
  if (s.ok() && pos < pn.count()) s = load_page(pn.children[pos + 1], &right);
  if (!s.ok()) return s;
  for (Page* sib : {left, right})
    if (sib == page || sib == parent)
      return corrupt("page " + std::to_string(page->offset) + " is linked more than once");
  if (left != nullptr && left->count() > layout_.min_items) return borrow_left(pn, pos, left, page, parent);
  if (right != nullptr && right->count() > layout_.min_items)
    return borrow_right(pn, pos, page, right, parent);
  *merged = left != nullptr || right != nullptr;
  if (left != nullptr) return merge(pn, static_cast<uint16_t>(pos - 1), left, page, parent);
  if (right != nullptr) return merge(pn, pos, page, right, parent);
  return Status::Ok();
}

// The separator moves down to the front of page, the left sibling's last
// key moves up in its place.
Status NtxIndex::borrow_left(NtxNode& pn, uint16_t pos, Page* left, Page* page, Page* parent) {
  NtxNode ln = decode_node(*left), me = decode_node(*page);
  size_t last = ln.count() - 1;
  me.insert_key(0, pn.key(pos - 1), pn.recnos[pos - 1]);
  me.children.insert(me.children.begin(), ln.children.back());
  pn.set_key(pos - 1, ln.key(last), ln.recnos[last]);
  ln.erase_key(last);
  ln.children.pop_back();
  store(ln, 0, ln.count(), left);
  store(me, 0, me.count(), page);
  store(pn, 0, pn.count(), parent);
  return Status::Ok();
}

Status NtxIndex::borrow_right(NtxNode& pn, uint16_t pos, Page* page, Page* right, Page* parent) {
  NtxNode rn = decode_node(*right), me = decode_node(*page);
  me.insert_key(me.count(), pn.key(pos), pn.recnos[pos]);
  me.children.push_back(rn.children.front());
  pn.set_key(pos, rn.key(0), rn.recnos[0]);
  rn.erase_key(0);
  rn.children.erase(rn.children.begin());
  store(rn, 0, rn.count(), right);
  store(me, 0, me.count(), page);
  store(pn, 0, pn.count(), parent);
  return Status::Ok();
}

// Joins the pages either side of separator sep into the left one and
// frees the right one.
Status NtxIndex::merge(NtxNode& pn, uint16_t sep, Page* left, Page* right, Page* parent) {
  NtxNode ln = decode_node(*left), rn = decode_node(*right);
  ln.insert_key(ln.count(), pn.key(sep), pn.recnos[sep]);
  for (size_t i = 0; i < rn.count(); ++i) ln.insert_key(ln.count(), rn.key(i), rn.recnos[i]);
  ln.children.insert(ln.children.end(), rn.children.begin(), rn.children.end());
  if (ln.count() > layout_.max_items) return corrupt("page at " + std::to_string(left->offset) +
                                                     " is overfull");
  pn.erase_key(sep);
  pn.children.erase(pn.children.begin() + sep + 1);
  store(ln, 0, ln.count(), left);
  store(pn, 0, pn.count(), parent);
  return free_page(right);
}

}  // namespace dbf
