// The integrity check: a walk over the table and its indexes that lists
// problems as plain text and changes nothing.
#include <algorithm>
#include <map>
#include <set>

#include "platform/dbf/table_impl.h"

namespace dbf {

namespace {

std::string show(const std::string& key) {
  std::string s;
  for (char c : key) s += (unsigned char)c < 32 ? '?' : c;
  return "\"" + s + "\"";
}

}  // namespace

// Memo pointers and deleted flags of one record.
void DbfTable::check_record(uint32_t r, std::vector<std::string>* problems) {
  std::string at = "record " + std::to_string(r);
  if (rec_[0] != ' ' && rec_[0] != '*') problems->push_back(at + ": bad deleted flag");
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].type != 'M') continue;
    uint32_t block = memo_block(rec_.data() + offsets_[i], fields_[i].len);
    std::string where = at + " field " + fields_[i].name;
    if (block == UINT32_MAX) problems->push_back(where + ": memo pointer is not a number");
    else if (block && memo_) memo_->check(block, where, problems);
  }
}

// The index's entries by record (a record listed twice is a problem).
Status DbfTable::entries_by_record(Order& o, std::map<uint32_t, std::string>* by_rec,
                                   std::set<std::string>* keys, std::vector<std::string>* problems) {
  std::vector<NtxEntry> entries;
  Status s = o.index->entries(&entries);
  for (auto& e : entries) {
    if (!by_rec->emplace(e.recno, e.key).second)
      problems->push_back("index " + o.info.path + ": lists record " + std::to_string(e.recno) + " twice");
    keys->insert(e.key);
  }
  return s;
}

// Every record's key against the index's entries, both ways.
Status DbfTable::check_order(Order& o, std::vector<std::string>* problems) {
  std::vector<std::string> p;
  std::string name = "index " + o.info.path;
  Status s = o.index->check(count_, &p);
  for (auto& line : p) problems->push_back(name + ": " + line);
  std::map<uint32_t, std::string> by_rec;
  std::set<std::string> keys;
  if (s.ok()) s = entries_by_record(o, &by_rec, &keys, problems);
  for (uint32_t r = 1; r <= count_ && s.ok(); ++r) {
    std::string key;
    bool in = false;
    if (!(s = read_record(r)).ok() || !(s = eval_key(o, &key, &in)).ok()) break;
    auto it = by_rec.find(r);
    std::string at = name + ": record " + std::to_string(r);
    if (!in || it == by_rec.end()) {
      if (!in && it != by_rec.end()) problems->push_back(at + " has a key though its FOR condition excludes it");
      if (in && !(o.info.unique && keys.count(key))) problems->push_back(at + " has no key " + show(key));
    } else if (it->second != key) {
      problems->push_back(at + " is indexed under " + show(it->second) + " but holds " + show(key));
    }
  }
  return s;
}

Status DbfTable::check(std::vector<std::string>* problems) {
  Status s = flush_all(false);
  if (s.ok()) s = refresh_count();
  if (!s.ok()) return s;
  uint64_t size = 0;
  if (!(s = cache_->size(&size)).ok()) return s;
  // Bytes past the counted records are no records (see repair_count()).
  uint32_t derived = uint32_t(std::min<uint64_t>((size - header_len_) / record_len_, UINT32_MAX));
  // A short table's handle reads only the records present: the header's
  // count is what the open or the last refresh found.
  const uint32_t counted =
      count_repair_ && !count_repair_->written ? std::max(count_repair_->counted, count_ + lost_) : count_ + lost_;
  if (derived < counted)
    problems->push_back("header counts " + std::to_string(counted) + " records, the file holds " +
                        std::to_string(derived));
  uint32_t saved = recno_;
  bool was_eof = eof_;
  for (uint32_t r = 1; r <= std::min(count_, derived) && s.ok(); ++r)
    if ((s = read_record(r)).ok()) check_record(r, problems);
  bool lock = s.ok() && !orders_.empty() && !owned();
  if (lock) s = lock_index_files(LockKind::kShared);
  for (auto& o : orders_)
    if (s.ok()) s = check_order(*o, problems);
  if (lock) unlock_index_files();
  Status t = was_eof ? go_phantom() : read_record(saved);
  return s.ok() ? t : s;
}

std::vector<std::string> check(Table& table) {
  std::vector<std::string> problems;
  Status s = table.check(&problems);
  if (!s.ok()) problems.push_back("check stopped: " + s.to_string());
  return problems;
}

}  // namespace dbf
