// The DBF table behind the Table interface.  Private to the engine.
//
// Files: table_open.cpp (open, create, header, close), table_nav.cpp
// (positioning, filter, seek), table_write.cpp (record buffer, append,
// delete, commit, locks), table_orders.cpp (indexes), table_maint.cpp (pack,
// zap), check.cpp (integrity check), fields.cpp (field text <-> values).
//
// The record buffer.  rec_ holds the current record, read from the file
// when first needed after a move (a seek or goto that nobody reads after
// costs no record read); once it is changed, orig_ holds what the file
// held (the old index keys are computed from it).  A put
// marks the buffer dirty; write_record() stores it and updates every index
// before the handle moves, commits, unlocks or closes.
//
// Ownership.  While the handle is "owned" (exclusive open or table lock)
// the record pages, the memo header and the index pages are cached and
// written back at flush; otherwise every record is read at every move and
// written at once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dbf/cache.h"
#include "platform/dbf/memo.h"
#include "platform/dbf/ntx/ntx.h"
#include "platform/dbf/table.h"

namespace dbf {

struct Order {
  std::unique_ptr<NtxIndex> index;
  std::unique_ptr<NtxCursor> cursor;
  ExprPtr key;
  ExprPtr cond;  // nullptr: every record
  OrderInfo info;
  std::vector<int> key_fields;  // all the key reads; empty: it may read anything
};

// The fields an expression reads, when it reads fields and nothing else
// (expr.cpp); empty otherwise.
std::vector<int> fields_read(const Expr& e);

// Field text <-> values (fields.cpp).
xb::Value decode_field(const Field& f, const char* p, MemoFile* memo, Status* s);
Status encode_field(const Field& f, const xb::Value& v, char* p);
Status validate_field(const Field& f);
uint32_t memo_block(const char* p, size_t len);
void put_memo_block(char* p, size_t len, uint32_t block);

class DbfTable : public Table {
 public:
  DbfTable(Env* env, std::string path, TableMode mode);
  ~DbfTable() override;

  Status load(std::unique_ptr<File> file);  // after open: header, memo

  Status close() override;
  const std::string& path() const override { return path_; }
  const std::vector<Field>& fields() const override { return fields_; }
  int field_index(std::string_view name) const override;
  bool exclusive() const override { return mode_.exclusive; }
  bool read_only() const override { return mode_.read_only; }
  const std::vector<std::string>& open_notes() const override { return notes_; }
  const std::optional<CountRepair>& count_repair() const override { return count_repair_; }
  Env* env() const override { return env_; }

  uint32_t recno() const override { return recno_; }
  Status lastrec(uint32_t* n) override;
  bool eof() const override { return eof_; }
  bool bof() const override { return bof_; }
  bool found() const override { return found_; }
  void set_found(bool found) { found_ = found; }
  bool deleted() const override;
  Status go_top() override;
  Status go_bottom() override;
  Status skip(int64_t n) override;
  Status go_to(uint32_t recno) override;
  Status seek(const xb::Value& key, bool soft, bool last) override;

  void set_hide_deleted(const bool* flag) override { hide_deleted_ = flag; }
  Status set_filter(const std::string& text) override;
  void set_filter(ExprPtr filter) override { filter_ = std::move(filter); }
  std::string filter_text() const override { return filter_ ? filter_->text() : std::string(); }

  Status get(int field, xb::Value* out) override;
  Status put(int field, const xb::Value& v) override;
  Status get_image(std::string* out) override;
  Status put_image(std::string_view image) override;
  Status get_bytes(std::string* out) override;
  Status put_bytes(std::string_view bytes) override;

  Status append_blank(bool release_locks) override;
  Status mark_deleted() override { return set_flag('*'); }
  Status recall() override { return set_flag(' '); }
  Status commit() override;
  Status zap() override;
  Status pack() override;
  Status cut_to_count() override;

  Status lock_record(uint32_t recno, bool release_others) override;
  Status unlock_record(uint32_t recno) override;
  Status lock_table() override;
  Status unlock() override;
  std::vector<uint32_t> locked_records() const override {
    return std::vector<uint32_t>(rlocks_.begin(), rlocks_.end());
  }
  bool table_locked() const override { return flocked_; }
  bool record_locked(uint32_t recno) const override { return rlocks_.count(recno) > 0; }
  Status release_due() override;

  Status create_index(const IndexSpec& spec) override;
  Status attach_index(const std::string& path) override;
  Status close_indexes() override;
  Status reindex() override;
  int order_count() const override { return int(orders_.size()); }
  OrderInfo order_info(int order) const override;
  int order() const override { return cur_order_; }
  Status set_order(int order) override;
  Status order_key(int order, std::string* out) override;

  Status check(std::vector<std::string>* problems) override;

 private:
  friend class TableTestPeer;
  // table_open.cpp
  Status parse_header(const std::vector<uint8_t>& h, uint64_t file_size);
  Status parse_fields(const std::vector<uint8_t>& h);
  Status repair_count(uint64_t file_size);
  Status refresh_count();
  Status fail_move(Status s);
  Status damaged(Status s);
  Status lost_records() const;
  Status refuse_short() const;
  Status repair_short();
  Status write_header();
  Status open_memo();
  Status corrupt(const std::string& what) const;
  uint64_t record_offset(uint32_t n) const { return header_len_ + uint64_t(n - 1) * record_len_; }

  // table_write.cpp
  bool owned() const { return mode_.exclusive || flocked_; }
  Status set_owned(bool on);
  Status can_write();
  // The change hook told of a change about to be made (see table.h).
  Status announce(uint32_t recno, char op, std::string_view image = {});
  Status read_record(uint32_t n);
  void position(uint32_t n);
  Status load();
  Status peek(size_t off, size_t len, const char** out);
  void blank_record();
  void touch();
  Status write_record();
  Status flush_all(bool durable);
  Status set_flag(char flag);
  static constexpr int kHeaderWaitMs = 2000;
  Status lock_header();
  Status append_shared(uint32_t* n);
  Status release_record_locks(uint32_t keep);
  bool holding_releases();
  // The file back, or nullptr when the release hold keeps it, locked.
  std::unique_ptr<File> keep_locks_past_close(std::unique_ptr<File> file);
  Status release_record(uint32_t recno);
  Status release_table();
  Status lock_index_files(LockKind kind);
  void unlock_index_files();
  Status lock_index_byte(NtxIndex& index, LockKind kind);
  Status lock_index_file(NtxIndex& index, LockKind kind);
  void unlock_index_file(NtxIndex& index);

  // table_nav.cpp
  enum Start { kTop, kBottom, kCurrent };
  Status visible(bool* ok);
  Status walk(int dir, Start start, bool* found);
  Status walk_records(int dir, Start start, bool* found);
  Status start_cursor(int dir, Start start);
  Status walk_cursor(int dir, bool* found);
  Status seek_cursor(const std::string& key, bool last, bool* vis);
  Status sync_cursor(bool* exact);
  Status land_on_cursor();
  Status go_phantom();
  Status seek_key(const std::string& key, bool soft, bool last);
  // What a step changes, to undo it when a shared reader must repeat the
  // step under the index lock (kept in a member so that saving it at every
  // step reuses its buffers).
  struct NavState {
    NtxCursor cursor{nullptr};
    uint32_t recno = 0;
    bool eof = true, synced = false;
  };
  void save_nav(NavState* st) const;
  void restore(const NavState& st);
  Status index_step(const std::function<Status()>& step);

  // table_orders.cpp
  int raw_key_field(const Order& o) const;
  bool collect_raw_keys(Order& o, NtxKeys* keys);
  Status eval_key(Order& o, std::string* key, bool* included);
  Status update_indexes();
  Status update_order(Order& o);
  bool same_as_before(const std::vector<int>& fields) const;
  Status key_on_blank(Expr& key, const NtxInfo& ni, char* type);
  Status build_order(Order& o);
  Status new_index_file(const std::string& name, const NtxInfo& info, std::unique_ptr<NtxIndex>* out);
  Status open_order(std::unique_ptr<NtxIndex> index, ExprPtr key, ExprPtr cond, bool temporary);
  Status key_of_value(const Order& o, const xb::Value& v, std::string* key);

  // table_maint.cpp
  Status empty_indexes();
  Status shorten_to(uint32_t n);

  // check.cpp
  void check_record(uint32_t r, std::vector<std::string>* problems);
  Status check_order(Order& o, std::vector<std::string>* problems);
  Status entries_by_record(Order& o, std::map<uint32_t, std::string>* by_rec, std::set<std::string>* keys,
                           std::vector<std::string>* problems);

  Env* env_;
  std::string path_;
  TableMode mode_;
  std::unique_ptr<File> file_;
  std::unique_ptr<PageCache> cache_;
  std::unique_ptr<MemoFile> memo_;
  std::vector<std::string> notes_;
  std::optional<CountRepair> count_repair_;
  uint32_t lost_ = 0;  // records the header counts past the file's end
  bool closed_ = false;

  uint8_t version_ = 0;
  uint16_t header_len_ = 0;
  uint16_t record_len_ = 0;
  uint32_t count_ = 0;
  std::vector<Field> fields_;
  std::vector<uint32_t> offsets_;  // of each field inside the record
  // Each field's name packed in two words with its length, so that finding
  // a field by name (every field read by name, every key evaluated) compares
  // words, not characters.
  struct NameKey {
    uint64_t lo = 0, hi = 0;
    bool operator==(const NameKey&) const = default;
  };
  static bool pack_name(std::string_view name, bool fold, NameKey* out);
  static size_t name_hash(const NameKey& k) {
    uint64_t h = k.lo * 0x9E3779B97F4A7C15ull ^ k.hi;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    return size_t(h ^ (h >> 33));
  }
  void index_names();
  std::vector<NameKey> name_keys_;  // empty when a name does not pack
  std::vector<int> name_slots_;     // open addressing over name_keys_, -1 free
  bool header_dirty_ = false;      // count or date to write
  bool unsynced_ = false;          // written since the last commit
  bool eof_marker_due_ = false;

  uint32_t recno_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
  std::string rec_;
  std::string orig_;
  bool rec_dirty_ = false;
  bool rec_new_ = false;  // appended: no keys in the indexes yet
  // A record or its keys the disk refused, not yet told by a commit: the
  // move that wrote the record may have dropped its status (a seek's
  // caller looking only for the record), so the next commit tells it, and
  // a write with no current record left gives it as the reason.
  Status keys_refused_;
  bool loaded_ = true;    // rec_ holds record recno_ (read on first need)

  bool flocked_ = false;
  std::set<uint32_t> rlocks_;
  // Locks asked to go while the release hold stood (change_hook.h).
  bool table_due_ = false;
  std::set<uint32_t> due_records_;
  bool index_locked_ = false;

  const bool* hide_deleted_ = nullptr;
  ExprPtr filter_;

  std::vector<std::unique_ptr<Order>> orders_;
  int cur_order_ = 0;
  bool cursor_synced_ = false;
  NavState nav_saved_;
};

}  // namespace dbf
