// The structural check of an NTX file and the full listing of its keys.
#include <unordered_set>

#include "platform/dbf/ntx/ntx.h"
#include "platform/dbf/ntx/ntx_format.h"
#include "platform/dbf/ntx/ntx_page.h"

namespace dbf {
namespace {

// Recursion stops at this depth, so a page cycle or a corrupt link cannot overflow the stack;
// deeper trees are reported, not walked.
constexpr size_t kMaxDepth = 64;
// Caps the report so a badly broken file yields a bounded list; every walk stops once it is full.
constexpr size_t kMaxProblems = 100;

// Control bytes and DEL are shown as '.', so each message stays one printable line.
std::string show_key(const uint8_t* k, size_t n) {
  std::string s(reinterpret_cast<const char*>(k), n);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '.';
  return "'" + s + "'";
}

}  // namespace

// Carries the in-order walk's state: the pages visited, the first leaf's depth, and the previous
// key and record number, so each item is compared with the one before it, across page borders too.
struct NtxIndex::CheckState {
  uint32_t max_recno = 0;
  std::vector<std::string>* problems = nullptr;
  std::unordered_set<uint32_t> seen;
  long leaf_depth = -1;
  bool have_prev = false;
  std::string prev_key;
  uint32_t prev_recno = 0;

  bool full() const { return problems->size() >= kMaxProblems; }
  void add(std::string p) {
    if (!full()) problems->push_back(std::move(p));
  }
};

void NtxIndex::check_item(const Page& p, uint16_t i, CheckState* st) {
  const uint8_t* key = p.key(i);
  uint32_t recno = p.recno(i);
  std::string where = "page " + std::to_string(p.offset) + ": key " + show_key(key, p.key_size);
  // Record 0 and any number above max_recno are both out of range.
  if (recno == 0 || recno > st->max_recno)
    st->add(where + " points to record " + std::to_string(recno) + " past the table end (" +
            std::to_string(st->max_recno) + ")");
  if (st->have_prev) {
    int c = compare(reinterpret_cast<const uint8_t*>(st->prev_key.data()), key, p.key_size);
    if (c > 0) st->add(where + " (record " + std::to_string(recno) + ") is out of order");
    // An equal key with the same record number is one pair stored twice; in a unique index any
    // other equal pair is a duplicate.
    if (c == 0 && st->prev_recno == recno) st->add(where + " appears twice for record " +
                                                   std::to_string(recno));
    else if (c == 0 && info_.unique) st->add(where + " is duplicated in a unique index");
  }
  st->have_prev = true;
  st->prev_key.assign(reinterpret_cast<const char*>(key), p.key_size);
  st->prev_recno = recno;
}

void NtxIndex::check_page_tree(uint32_t offset, size_t depth, CheckState* st) {
  if (st->full()) return;
  if (depth >= kMaxDepth) return st->add("page links deeper than 64 levels");
  if (!st->seen.insert(offset).second)
    return st->add("page " + std::to_string(offset) + " is linked more than once");
  Page* p = nullptr;
  Status s = load_page(offset, &p);
  if (!s.ok()) return st->add(s.message());
  bool leaf = p->leaf();
  // Child i is walked before item i, and the last child after all items, which visits the items in
  // index order, as check_item needs.
  for (uint16_t i = 0; i <= p->count() && !st->full(); ++i) {
    uint32_t child = p->child(i);
    if ((child == 0) != leaf)
      st->add("page " + std::to_string(offset) + " mixes leaf and branch items");
    if (child != 0) check_page_tree(child, depth + 1, st);
    if (i < p->count()) check_item(*p, i, st);
  }
  // The first leaf reached sets the depth that every later leaf must match.
  if (leaf && st->leaf_depth < 0) st->leaf_depth = static_cast<long>(depth);
  if (leaf && st->leaf_depth != static_cast<long>(depth))
    st->add("page " + std::to_string(offset) + " is a leaf at another depth than the others");
}

void NtxIndex::check_free_list(CheckState* st) {
  for (uint32_t off = free_head_; off != 0 && !st->full();) {
    Page* p = nullptr;
    // seen already holds every tree page, so a free page that is also linked in the tree is
    // reported; this walk must follow the tree walk.
    if (!st->seen.insert(off).second)
      return st->add("free page " + std::to_string(off) + " is also in use or linked twice");
    Status s = load_page(off, &p);
    if (!s.ok()) return st->add("free page list: " + s.message());
    if (p->count() != 0) return st->add("free page " + std::to_string(off) + " holds keys");
    // A free page's first child slot links to the next free page; 0 ends the list.
    off = p->child(0);
  }
}

// Problems go to the list; the returned status stays Ok even when the file has faults.
Status NtxIndex::check(uint32_t max_recno, std::vector<std::string>* problems) {
  problems->clear();
  CheckState st;
  st.max_recno = max_recno;
  st.problems = problems;
  check_page_tree(root_, 0, &st);
  check_free_list(&st);
  trim_cache();
  return Status::Ok();
}

Status NtxIndex::entries(std::vector<NtxEntry>* out) {
  out->clear();
  NtxCursor c(this);
  Status s;
  // A failing step ends the loop and its status is returned; out keeps the pairs gathered so far.
  for (s = c.first(); s.ok() && c.valid(); s = c.next())
    out->push_back({std::string(c.key()), c.recno()});
  return s;
}

}  // namespace dbf
