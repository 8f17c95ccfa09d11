// Opening, creating and closing tables; the file header.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>

#include "platform/dbf/dbf_format.h"
#include "platform/dbf/table_impl.h"

namespace dbf {

namespace {

std::string hex(uint8_t b) {
  const char* d = "0123456789ABCDEF";
  return std::string("0x") + d[b >> 4] + d[b & 15];
}

std::string memo_name(const std::string& dbf_path) {
  size_t slash = dbf_path.find_last_of('/');
  size_t dot = dbf_path.find_last_of('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                         ? dbf_path.substr(0, dot)
                         : dbf_path;
  return base + ".FPT";
}

void today(uint8_t* ymd) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  ymd[0] = uint8_t(tm.tm_year);  // years since 1900, as the format wants
  ymd[1] = uint8_t(tm.tm_mon + 1);
  ymd[2] = uint8_t(tm.tm_mday);
}

Field read_descriptor(const uint8_t* d) {
  Field f;
  for (size_t i = 0; i < 11 && d[i]; ++i) f.name += char(d[i] >= 'a' && d[i] <= 'z' ? d[i] - 32 : d[i]);
  f.type = char(d[format::kOffType]);
  f.len = d[format::kOffWidth];
  f.dec = d[format::kOffDecimals];
  if (f.type == 'C') f.len = uint16_t(f.len | f.dec << 8), f.dec = 0;  // wide text fields
  return f;
}

Status check_structure(const std::vector<Field>& fields, size_t* record_len) {
  if (fields.empty()) return Status::Invalid("a table needs at least one field");
  if (fields.size() > format::kMaxFields) return Status::Invalid("too many fields");
  std::set<std::string> names;
  *record_len = 1;
  for (const Field& f : fields) {
    Status s = validate_field(f);
    if (!s.ok()) return s;
    if (!names.insert(f.name).second) return Status::Invalid("field " + f.name + " appears twice");
    *record_len += f.len;
  }
  if (*record_len > 65535) return Status::Invalid("record longer than 65535 bytes");
  return Status::Ok();
}

std::vector<uint8_t> build_header(const std::vector<Field>& fields, size_t record_len) {
  size_t header_len = format::kHeaderSize * (fields.size() + 1) + 1;
  std::vector<uint8_t> h(header_len + 1, 0);
  bool memo = std::any_of(fields.begin(), fields.end(), [](const Field& f) { return f.type == 'M'; });
  h[format::kOffVersion] = memo ? format::kFoxProMemo : format::kDbase3;
  today(&h[format::kOffDate]);
  format::put16(&h[format::kOffHeaderLen], uint16_t(header_len));
  format::put16(&h[format::kOffRecordLen], uint16_t(record_len));
  uint32_t offset = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    uint8_t* d = &h[format::kHeaderSize * (i + 1)];
    std::copy(f.name.begin(), f.name.end(), d + format::kOffName);
    d[format::kOffType] = uint8_t(f.type);
    format::put32(d + format::kOffDisplacement, offset);
    d[format::kOffWidth] = uint8_t(f.len & 0xFF);
    d[format::kOffDecimals] = f.type == 'C' ? uint8_t(f.len >> 8) : f.dec;
    offset += f.len;
  }
  h[header_len - 1] = format::kTerminator;
  h[header_len] = format::kEofMarker;
  return h;
}

}  // namespace

Status Table::create(const std::string& path, const std::vector<Field>& fields, Env* env) {
  if (!env) env = Env::posix();
  size_t record_len = 0;
  Status s = check_structure(fields, &record_len);
  if (!s.ok()) return s;
  std::string name = table_file_name(path, ".DBF");
  std::unique_ptr<File> f;
  if (!(s = env->open(name, OpenMode{true, true, true}, &f)).ok()) return s;
  std::vector<uint8_t> h = build_header(fields, record_len);
  if (!(s = f->write_at(0, h.data(), h.size())).ok()) return s;
  if (h[format::kOffVersion] != format::kFoxProMemo) return Status::Ok();
  std::unique_ptr<MemoFile> memo;
  return MemoFile::create(env, memo_name(name), OpenMode{true, true, true}, &memo);
}

Status Table::open(const std::string& path, TableMode mode, std::unique_ptr<Table>* out, Env* env) {
  if (!env) env = Env::posix();
  std::string name = env->match_case(table_file_name(path, ".DBF"));
  std::unique_ptr<File> f;
  Status s = env->open(name, OpenMode{!mode.read_only, mode.exclusive, false}, &f);
  if (!s.ok()) return s;
  auto t = std::make_unique<DbfTable>(env, name, mode);
  if (!(s = t->load(std::move(f))).ok()) return s;
  *out = std::move(t);
  return Status::Ok();
}

DbfTable::DbfTable(Env* env, std::string path, TableMode mode)
    : env_(env), path_(std::move(path)), mode_(mode) {}

DbfTable::~DbfTable() { close(); }

Status DbfTable::corrupt(const std::string& what) const { return Status::Corrupt(path_ + ": " + what); }

Status DbfTable::load(std::unique_ptr<File> file) {
  file_ = std::move(file);
  cache_ = std::make_unique<PageCache>(file_.get());
  uint64_t size = 0;
  Status s = file_->size(&size);
  if (!s.ok()) return s;
  std::vector<uint8_t> h(format::kHeaderSize);
  size_t got = 0;
  if (!(s = file_->read_at(0, h.data(), h.size(), &got)).ok()) return s;
  if (got < h.size()) return corrupt("table header truncated (" + std::to_string(got) + " bytes)");
  if (!(s = parse_header(h, size)).ok()) return s;
  h.resize(header_len_);
  if (!(s = file_->read_at(0, h.data(), h.size(), &got)).ok()) return s;
  if (!(s = parse_fields(h)).ok()) return s;
  if (!(s = open_memo()).ok()) return s;
  if (!(s = repair_count(size)).ok()) return s;
  if (mode_.exclusive && !(s = set_owned(true)).ok()) return s;
  return go_top();
}

Status DbfTable::parse_header(const std::vector<uint8_t>& h, uint64_t file_size) {
  version_ = h[format::kOffVersion];
  if (!format::known_version(version_)) return corrupt("unknown table version byte " + hex(version_));
  uint8_t month = h[format::kOffDate + 1], day = h[format::kOffDate + 2];
  if (month > 12 || day > 31) return corrupt("bad date of last update in the header");
  count_ = format::get32(&h[format::kOffCount]);
  header_len_ = format::get16(&h[format::kOffHeaderLen]);
  record_len_ = format::get16(&h[format::kOffRecordLen]);
  if (header_len_ < format::kHeaderSize * 2 + 1 || header_len_ > file_size)
    return corrupt("header length " + std::to_string(header_len_) + " is impossible for a file of " +
                   std::to_string(file_size) + " bytes");
  if (record_len_ < 2) return corrupt("record length " + std::to_string(record_len_) + " is too small");
  return Status::Ok();
}

Status DbfTable::parse_fields(const std::vector<uint8_t>& h) {
  uint32_t offset = 1;
  std::set<std::string> names;
  size_t pos = format::kHeaderSize;
  for (; pos < h.size() && h[pos] != format::kTerminator; pos += format::kDescriptorSize) {
    if (pos + format::kDescriptorSize > h.size()) return corrupt("field descriptors not terminated");
    Field f = read_descriptor(&h[pos]);
    Status s = validate_field(f);
    if (!s.ok()) return corrupt("field " + std::to_string(fields_.size() + 1) + ": " + s.message());
    if (!names.insert(f.name).second) return corrupt("field " + f.name + " appears twice");
    fields_.push_back(f);
    offsets_.push_back(offset);
    offset += f.len;
  }
  index_names();
  if (pos >= h.size()) return corrupt("field descriptors not terminated");
  if (fields_.empty()) return corrupt("no field descriptors");
  if (offset != record_len_)
    return corrupt("record length " + std::to_string(record_len_) + " does not match the fields (" +
                   std::to_string(offset) + ")");
  return Status::Ok();
}

Status DbfTable::open_memo() {
  bool has_memo = std::any_of(fields_.begin(), fields_.end(), [](const Field& f) { return f.type == 'M'; });
  if (!has_memo) return Status::Ok();
  OpenMode m{!mode_.read_only, mode_.exclusive, false};
  std::string name = env_->match_case(memo_name(path_));
  Status s = MemoFile::open(env_, name, m, &memo_);
  if (s.code() == Status::kNotFound) return Status::NotFound("memo file missing: " + name, s.os_error());
  return s;
}

// The header's count is the truth.  A commit writes the records first and
// the count after them, so what lies past the counted records was never
// committed (an append a crash cut short) or is not ours (bytes another
// program added): it is no record, and the next append writes over it.
// A file shorter than its count has lost records.  The open reads only the
// whole records present and writes nothing: a table that lost records is
// damaged, and an update over what is left would certify it (an invoice
// validated over the lines that survived).  Writes are refused until a
// reindex under exclusive use or the table lock writes the smaller count
// back (repair_short()).
Status DbfTable::repair_count(uint64_t file_size) {
  uint32_t derived = uint32_t(std::min<uint64_t>((file_size - header_len_) / record_len_, UINT32_MAX));
  if (count_ <= derived) return Status::Ok();
  count_repair_ = CountRepair{count_, derived, false};
  notes_.push_back("header count " + std::to_string(count_) + ", file holds " + std::to_string(derived) +
                   " (not repaired)");
  count_ = derived;
  return Status::Ok();
}

Status DbfTable::refuse_short() const {
  if (!count_repair_ || count_repair_->written) return Status::Ok();
  return corrupt("the file holds " + std::to_string(count_repair_->present) + " of the " +
                 std::to_string(count_repair_->counted) + " records its header counts; reindex it to repair");
}

// The repair road: the count comes down to the whole records present, for
// good, with the end marker after them.  Only under exclusive use or the
// table lock (which covers the header byte appends take).
Status DbfTable::repair_short() {
  if (!count_repair_ || count_repair_->written) return Status::Ok();
  count_ = count_repair_->present;
  header_dirty_ = eof_marker_due_ = unsynced_ = true;
  Status s = flush_all(true);
  if (!s.ok()) return s;
  count_repair_->written = true;
  lost_ = 0;
  notes_.push_back("count repaired to " + std::to_string(count_));
  return Status::Ok();
}

Status DbfTable::refresh_count() {
  if (owned()) return Status::Ok();
  uint8_t b[4];
  size_t got = 0;
  Status s = file_->read_at(format::kOffCount, b, 4, &got);
  if (!s.ok()) return s;
  if (got < 4) return corrupt("table header truncated");
  uint32_t count = format::get32(b);
  uint64_t size = 0;
  // A count beyond the file is damage (appends write the record first):
  // never read past the end because of it.
  lost_ = 0;
  if (count > count_ && (s = file_->size(&size)).ok()) {
    const uint64_t held = size < header_len_ ? 0 : (size - header_len_) / record_len_;
    if (count > held) lost_ = count - uint32_t(held);
    count = count - lost_;
  }
  count_ = count;
  return s;
}

// A walk that reaches the end of a file shorter than its header's count
// stops there with an error: the records past the end are lost, and a
// check or a listing that went on would call the table whole.
Status DbfTable::lost_records() const {
  if (!lost_) return Status::Ok();
  return corrupt("the file lacks " + std::to_string(lost_) + " of the " + std::to_string(count_ + lost_) +
                 " records its header counts");
}

Status DbfTable::lastrec(uint32_t* n) {
  Status s = refresh_count();
  *n = count_;
  return s;
}

// Owned, the date and the count; shared, only the date (the count is
// written under the header lock by the append itself).
Status DbfTable::write_header() {
  if (!header_dirty_ || mode_.read_only) return Status::Ok();
  uint8_t b[7];
  today(b);
  format::put32(b + 3, count_);
  Status s = cache_->write(format::kOffDate, b, owned() ? 7 : 3);
  if (s.ok() && eof_marker_due_) {
    s = cache_->write(record_offset(count_ + 1), &format::kEofMarker, 1);
    eof_marker_due_ = false;
  }
  if (s.ok()) header_dirty_ = false;
  return s;
}

Status DbfTable::close() {
  if (closed_) return Status::Ok();
  Status s = flush_all(false);
  if (s.ok() && unsynced_ && durable_close()) s = flush_all(true);
  Status c = close_indexes();
  if (s.ok()) s = c;
  c = set_owned(false);
  if (s.ok()) s = c;
  file_ = keep_locks_past_close(std::move(file_));
  closed_ = true;
  rlocks_.clear();
  due_records_.clear();
  table_due_ = false;
  memo_.reset();
  cache_.reset();
  file_.reset();
  return s;
}

namespace {

// The eight bytes of a word with a-z made A-Z, all at once: a byte's top
// bit marks it lower case when its low seven bits reach 'a' but not past
// 'z' and the byte itself is plain ASCII.
uint64_t upper_word(uint64_t x) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full, kTop = 0x8080808080808080ull, kOnes = 0x0101010101010101ull;
  const uint64_t low7 = x & kLow7;
  const uint64_t from_a = low7 + kOnes * (0x80 - 'a');
  const uint64_t past_z = low7 + kOnes * (0x80 - 'z' - 1);
  const uint64_t lower = from_a & ~past_z & ~x & kTop;
  return x ^ (lower >> 2);
}

}  // namespace

bool DbfTable::pack_name(std::string_view name, bool fold, NameKey* out) {
  unsigned char bytes[16] = {};
  if (name.size() >= sizeof bytes) return false;
  // An empty name (the empty part of a damaged index key) may have no bytes behind it at all.
  if (!name.empty()) std::memcpy(bytes, name.data(), name.size());
  bytes[15] = static_cast<unsigned char>(name.size());
  std::memcpy(&out->lo, bytes, 8);
  std::memcpy(&out->hi, bytes + 8, 8);
  if (fold) out->lo = upper_word(out->lo), out->hi = upper_word(out->hi);
  return true;
}

void DbfTable::index_names() {
  name_keys_.clear();
  name_slots_.clear();
  for (const Field& f : fields_) {
    if (!pack_name(f.name, false, &name_keys_.emplace_back())) {
      name_keys_.clear();
      return;
    }
  }
  size_t size = 16;
  while (size < 2 * name_keys_.size()) size *= 2;
  name_slots_.assign(size, -1);
  for (size_t i = 0; i < name_keys_.size(); ++i) {
    size_t at = name_hash(name_keys_[i]) & (size - 1);
    while (name_slots_[at] >= 0) at = (at + 1) & (size - 1);
    name_slots_[at] = int(i);
  }
}

int DbfTable::field_index(std::string_view name) const {
  if (!name_keys_.empty()) {
    NameKey key;
    if (!pack_name(name, true, &key)) return -1;  // longer than any name that packs
    const size_t mask = name_slots_.size() - 1;
    for (size_t at = name_hash(key) & mask;; at = (at + 1) & mask) {
      const int i = name_slots_[at];
      if (i < 0 || name_keys_[size_t(i)] == key) return i;
    }
  }
  for (size_t i = 0; i < fields_.size(); ++i) {
    const std::string& n = fields_[i].name;
    if (n.size() != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < n.size() && same; ++k)
      same = (name[k] >= 'a' && name[k] <= 'z' ? char(name[k] - 32) : name[k]) == n[k];
    if (same) return int(i);
  }
  return -1;
}

Status Table::get(std::string_view name, xb::Value* out) {
  int i = field_index(name);
  if (i < 0) return Status::NotFound("no field " + std::string(name) + " in " + path());
  return get(i, out);
}

Status Table::put(std::string_view name, const xb::Value& v) {
  int i = field_index(name);
  if (i < 0) return Status::NotFound("no field " + std::string(name) + " in " + path());
  return put(i, v);
}

}  // namespace dbf
