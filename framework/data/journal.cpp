// The roll-back journal: its file, record images and the transaction calls
// (see journal.h for the layout).
//
// A transaction's states, and the call behind each arrow:
//
//             H_BEGTRANSACTION               H_WRITETRANSACTION
//   IDLE ------------------------> BEGUN ------------------------> WRITING
//    ^    semaphore opened, N.JUR    |                              |  ^  |
//    |    created and on disk        |                              |  +--+
//    |                               +--------------+---------------+
//    |                                              |
//    |    H_ENDTRANSACTION: tables committed,       |
//    +----- COMMITTED <-----------------------------+
//    |      then N.JUR erased, semaphore closed     |
//    |                                              |
//    |    H_ROLLBACKTRANSACTION: images back,       |
//    +----- ROLLED_BACK <---------------------------+
//    |      newest first, tables committed,         |
//    |      then N.JUR erased, semaphore closed     | H_ROLLBACKTRANSACTION
//    |                                              | cannot open or lock a table
//    |    H_ROLLBACKTRANSACTION succeeds            v
//    +------------------------------------------ FAILED (sticky: semaphore
//           held, N.JUR kept; writing or ending there ends the program)
//
// A crash in any state but IDLE leaves N.JUR behind: H_BEGTRANSACTION(N)
// answers false until H_ROLLBACKTRANSACTION(N), run from IDLE at the next
// start, has put the images back.
#include "framework/data/journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>
#include <unordered_set>
#include <ctime>
#include <cstring>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_retry.h"
#include "framework/data/netlib_util.h"
#include "framework/data/schema.h"
#include "framework/session/prompts.h"
#include "framework/session/wait_notice.h"
#include "platform/dbf/change_hook.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"

namespace vd::jrn {

namespace {

using dbf::Status;

using xb::text::padr;

std::string pad_left(const std::string& s, size_t n) {
  return s.size() >= n ? s.substr(s.size() - n) : std::string(n - s.size(), ' ') + s;
}

using xb::text::trim_view;

// Right-aligned digits with leading blanks only; false otherwise.
bool parse_count(std::string_view s, uint64_t* out) {
  s = trim_view(s);
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  *out = v;
  return true;
}

Status open_file(dbf::Env* env, const std::string& path, bool write, bool create,
                 std::unique_ptr<dbf::File>* f) {
  dbf::OpenMode mode;
  mode.write = write;
  mode.create = create;
  return env->open(path, mode, f);
}

Status write_synced(dbf::File& f, uint64_t offset, std::string_view bytes) {
  Status s = f.write_at(offset, bytes.data(), bytes.size());
  return s.ok() ? f.sync() : s;
}

Status read_exact(dbf::File& f, uint64_t offset, size_t n, std::string* out) {
  out->assign(n, '\0');
  size_t got = 0;
  Status s = f.read_at(offset, out->data(), n, &got);
  if (s.ok() && got < n)
    return Status::Corrupt("journal " + f.path() + " ends at " + std::to_string(offset + got));
  return s;
}

// Whether a table file ends before its header does: what a station
// killed while creating it leaves.
bool header_cut_short(dbf::File& f) {
  uint64_t size = 0;
  std::string head;
  if (!f.size(&size).ok()) return false;
  if (size < 32) return true;
  if (!read_exact(f, 0, 32, &head).ok()) return false;
  const uint64_t header_len = uint8_t(head[8]) | uint64_t(uint8_t(head[9])) << 8;
  return size < header_len || header_len < 32;
}

// A semaphore a station died creating is a file no open takes, and every
// later update of its name would end the program.  Held exclusively here
// (the creator holds it so until its header is written, so a live one is
// never disturbed), it gets a whole header from a fresh table made beside
// it.  Anything that fails leaves it to the open, which says so.
void mend_cut_semaphore(dbf::Env* env, const std::string& file) {
  std::unique_ptr<dbf::File> f;
  if (!env->open(file, dbf::OpenMode{true, true, false}, &f).ok() || !header_cut_short(*f)) return;
  const std::string fresh = file.substr(0, file.size() - 1) + "$";
  std::unique_ptr<dbf::File> made;
  uint64_t size = 0;
  std::string bytes;
  if (!dbf::Table::create(fresh, schema::journal_semaphore().fields, env).ok() ||
      !env->open(fresh, dbf::OpenMode{}, &made).ok() || !made->size(&size).ok() ||
      !read_exact(*made, 0, size_t(size), &bytes).ok())
    return;
  made.reset();
  if (f->truncate(0).ok() && write_synced(*f, 0, bytes).ok()) (void)env->remove(fresh);
}

}  // namespace

// The neighbouring name a journal is made under before it is renamed.
std::string creation_path(const std::string& path) { return path.substr(0, path.size() - 1) + "$"; }

// A new name in a folder lasts only once the folder itself is on disk.
Status sync_folder(dbf::Env* env, const std::string& path) {
  if (env != dbf::Env::posix()) return Status::Ok();
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::IoError("cannot open folder " + dir, errno);
  int rc = ::fsync(fd), err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) return Status::IoError("cannot sync folder " + dir, err);
  return Status::Ok();
}

// --- Layout ---------------------------------------------------------------

std::string creation_bytes(const Head& head) {
  std::string out = padr(head.station, 15) + padr(head.appl, 1) + padr(head.date, 8) +
                    padr(head.time, 8) + std::string(kEndMark);
  out.resize(kFirstEntry + kEndMark.size(), '#');
  return out;
}

std::string entry_head(const Entry& e) {
  return pad_left(std::to_string(e.image.size()), 6) + padr(e.alias, kMaxAlias) +
         pad_left(std::to_string(e.recno), 7) + std::string(1, e.op);
}

bool parse_entry_head(std::string_view b, Entry* e, size_t* image_len) {
  uint64_t len = 0, recno = 0;
  if (b.size() != kEntryHead || !parse_count(b.substr(0, 6), &len) ||
      !parse_count(b.substr(10, 7), &recno) || recno == 0 || recno >= kMaxRecno)
    return false;
  char op = b[17];
  if (op != 'R' && op != 'E' && op != 'A' && op != 'D') return false;
  if ((op == 'R' || op == 'E') != (len > 0)) return false;
  e->alias = std::string(trim_view(b.substr(6, 4)));
  if (e->alias.empty()) return false;
  e->recno = uint32_t(recno);
  e->op = op;
  *image_len = size_t(len);
  return true;
}

// --- File -----------------------------------------------------------------

// Written under a neighbouring name and renamed into place, so a crash
// while it is being created never leaves a journal without its header.
Status create_file(dbf::Env* env, const std::string& path, const Head& head) {
  std::string temp = creation_path(path);
  std::unique_ptr<dbf::File> f;
  Status s = open_file(env, temp, true, true, &f);
  if (s.ok()) s = write_synced(*f, 0, creation_bytes(head));
  f.reset();
  if (s.ok()) s = env->rename(temp, path);
  return s.ok() ? sync_folder(env, path) : s;
}

Status append_entry(dbf::Env* env, const std::string& path, const Entry& e, uint64_t* offset) {
  std::unique_ptr<dbf::File> f;
  Status s = open_file(env, path, true, false, &f);
  if (!s.ok()) return s;
  std::string body = std::string(kEndMark) + e.image + std::string(kEndMark);
  s = write_synced(*f, *offset, body);
  if (s.ok()) s = write_synced(*f, *offset, entry_head(e));
  if (s.ok()) *offset += kEntryHead + e.image.size();
  return s;
}

Status append_entries(dbf::Env* env, const std::string& path, const std::vector<Entry>& entries,
                      uint64_t* offset) {
  if (entries.empty()) return Status::Ok();
  std::unique_ptr<dbf::File> f;
  Status s = open_file(env, path, true, false, &f);
  if (!s.ok()) return s;
  std::string marked, whole;
  for (const Entry& e : entries) {
    marked += std::string(kEndMark) + e.image;
    whole += entry_head(e) + e.image;
  }
  marked += kEndMark;
  s = write_synced(*f, *offset, marked);
  if (s.ok()) s = write_synced(*f, *offset, whole);
  if (s.ok()) *offset += whole.size();
  return s;
}

Status read_head(dbf::Env* env, const std::string& path, Head* head) {
  std::unique_ptr<dbf::File> f;
  Status s = open_file(env, path, false, false, &f);
  std::string b;
  if (s.ok()) s = read_exact(*f, 0, kFirstEntry, &b);
  if (!s.ok()) return s;
  *head = Head{b.substr(0, 15), b.substr(15, 1), b.substr(16, 8), b.substr(24, 5)};
  return Status::Ok();
}

Status EntryFile::open(dbf::Env* env, const std::string& path) {
  path_ = path;
  return open_file(env, path, false, false, &f_);
}

// end: the block's end marker (or an entry whose head is not written yet).
Status EntryFile::head_at(uint64_t at, Entry* e, size_t* len, bool* end) {
  std::string head;
  Status s = read_exact(*f_, at, kEntryHead, &head);
  *end = s.ok() && head.find('#') != std::string::npos;
  if (!s.ok() || *end) return s;
  if (!parse_entry_head(head, e, len))
    return Status::Corrupt("journal " + path_ + ": bad entry at " + std::to_string(at));
  return s;
}

Status EntryFile::places(std::vector<uint64_t>* out) {
  for (uint64_t at = kFirstEntry;;) {
    Entry e;
    size_t len = 0;
    bool end = false;
    Status s = head_at(at, &e, &len, &end);
    if (!s.ok() || end) return s;
    out->push_back(at);
    at += kEntryHead + len;
  }
}

Status EntryFile::read(uint64_t at, Entry* e) {
  size_t len = 0;
  bool end = false;
  Status s = head_at(at, e, &len, &end);
  if (s.ok() && end) return Status::Corrupt("journal " + path_ + ": no entry at " + std::to_string(at));
  return s.ok() ? read_exact(*f_, at + kEntryHead, len, &e->image) : s;
}

Status read_entries(dbf::Env* env, const std::string& path, std::vector<Entry>* out) {
  EntryFile file;
  std::vector<uint64_t> places;
  Status s = file.open(env, path);
  if (s.ok()) s = file.places(&places);
  for (size_t i = 0; s.ok() && i < places.size(); ++i) {
    Entry e;
    if ((s = file.read(places[i], &e)).ok()) out->push_back(std::move(e));
  }
  return s;
}

// --- Images ---------------------------------------------------------------

size_t image_size(const std::vector<dbf::Field>& fields) {
  size_t n = 1;
  for (const auto& f : fields) n += f.type == 'M' ? kMemoImage : f.len;
  return n;
}

namespace {

size_t record_size(const std::vector<dbf::Field>& fields) {
  size_t n = 1;
  for (const auto& f : fields) n += f.len;
  return n;
}

size_t image_width(const dbf::Field& f) { return f.type == 'M' ? kMemoImage : f.len; }

// A number as a value image writes it: blanks, an optional minus, digits
// with at most one point.
bool parse_number(std::string_view s, double* out) {
  s = trim_view(s);
  std::string text(s);
  bool digit = false, point = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '-' && i == 0) continue;
    if (c == '.' && !point) point = true;
    else if (c >= '0' && c <= '9') digit = true;
    else return false;
  }
  *out = digit ? std::strtod(text.c_str(), nullptr) : 0;
  return digit || s.empty();
}

// The value a field's value image holds; false when it cannot be one.
bool field_value(const dbf::Field& f, std::string_view s, xb::Value* out) {
  double n = 0;
  xb::Date d;
  switch (f.type) {
    case 'C': *out = xb::Value(std::string(s)); return true;
    case 'N':
    case 'F':
      if (!parse_number(s, &n)) return false;
      *out = xb::Value::num(n, f.len, f.dec);
      return true;
    case 'D':
      d = xb::Date::from_dtos(s);
      *out = xb::Value(d);
      return !d.empty() || trim_view(s).empty();
    case 'L': *out = xb::Value(s == "T"); return s == "T" || s == "F";
  }
  return true;
}

Status check_values(const std::vector<dbf::Field>& fields, std::string_view image) {
  size_t at = 1;
  xb::Value v;
  for (const auto& f : fields) {
    if (!field_value(f, image.substr(at, image_width(f)), &v)) return Status::Invalid("bad value for field " + f.name);
    at += image_width(f);
  }
  return Status::Ok();
}

Status restore_values(dbf::Table& t, std::string_view image) {
  const auto& fields = t.fields();
  Status s = image[0] == '*' ? t.mark_deleted() : t.recall();
  size_t at = 1;
  xb::Value v;
  for (size_t i = 0; i < fields.size() && s.ok(); ++i) {
    field_value(fields[i], image.substr(at, image_width(fields[i])), &v);
    if (fields[i].type != 'M') s = t.put(int(i), v);
    at += image_width(fields[i]);
  }
  return s;
}

}  // namespace

Status build_image(dbf::Table& t, std::string* out) { return t.get_bytes(out); }

Status check_image(char op, const std::vector<dbf::Field>& fields, std::string_view image) {
  const size_t size = op == 'E' ? image_size(fields) : record_size(fields);
  if (image.size() != size)
    return Status::Invalid("image of " + std::to_string(image.size()) + " bytes, the table's records take " +
                           std::to_string(size));
  if (image[0] != '*' && image[0] != ' ') return Status::Invalid("bad deleted flag in image");
  return op == 'E' ? check_values(fields, image) : Status::Ok();
}

Status restore_image(dbf::Table& t, char op, std::string_view image) {
  Status s = check_image(op, t.fields(), image);
  if (!s.ok()) return s;
  return op == 'E' ? restore_values(t, image) : t.put_bytes(image);
}

}  // namespace vd::jrn

// --- Transactions -------------------------------------------------------------

namespace vd {

namespace {

using dbf::Status;

enum class TxState { kIdle, kBegun, kWriting, kFailed };

struct Transaction {
  TxState state = TxState::kIdle;
  std::string name;                   // upper case
  std::string journal;                // the N.JUR path
  uint64_t offset = jrn::kFirstEntry;  // where the next entry goes
  std::vector<std::string> critical;  // aliases past the critical record number
  // Entries not yet in the file: they go to disk together, before the
  // first byte of any file changes (the write hook), so an update costs a
  // pair of syncs per run of journal calls, not per record.
  std::vector<jrn::Entry> pending;
  size_t pending_bytes = 0;
  // Records whose first before-image is journaled: a later image of the
  // same record would never be the one a roll-back leaves in place.
  std::unordered_map<std::string, std::unordered_set<uint32_t>> imaged;
  // Appends journaled: the engine's own entry and a hand-written one for
  // the same number are one entry.
  std::unordered_map<std::string, std::unordered_set<uint32_t>> added;
  // Every change of a shared table is journaled as the engine makes it;
  // off while images go back.
  bool every_change = false;
  // The disk refusals told before the update began: more at its roll-back
  // and a write of its own may have left a record without its keys.
  unsigned long refusals_at_begin = 0;
};

// Set while a roll-back writes images back: those writes are neither
// changes to journal nor changes outside an update.
bool g_restoring = false;

class Restoring {
 public:
  Restoring() : outer_(g_restoring) { g_restoring = true; }
  ~Restoring() { g_restoring = outer_; }
  Restoring(const Restoring&) = delete;
  Restoring& operator=(const Restoring&) = delete;

 private:
  bool outer_;
};

// Pending images held in memory before they go out on their own.
constexpr size_t kMaxPendingBytes = size_t(8) << 20;

Transaction& tx() {
  static Transaction t;
  return t;
}

bool inside() { return tx().state != TxState::kIdle; }

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }

// The engine's release hold (change_hook.h): inside an update a lock of a
// shared table let go - by the road's unlock, a script's DBUNLOCK, an
// RLOCK that lets the other records go - stays held until the journal is
// erased.  Let go earlier, another station could write the record, and a
// roll-back of this update after a crash would then put back the image
// over what that station wrote.  So a road that unlocks before its update
// ends is right without knowing it.
bool hold_release(dbf::Table& t) { return inside() && !gate::shared_alias(t).empty(); }

[[maybe_unused]] const bool g_hold_installed = (dbf::set_release_hold(hold_release), true);

// The locks held back by the hold go, once the update is over: those of
// the tables open, and those of the tables closed inside it.
void release_held_locks() {
  dbf::WorkAreas& w = areas();
  for (int area : w.used_areas()) {
    dbf::Table* t = w.table(area);
    dbf::Status s = t->release_due();
    if (!s.ok()) w.raise(s, xb::EG_WRITE, "DBUNLOCK", t->path());
  }
  dbf::release_closed();
}

// Outside an update a table closed is flushed; inside, it is synced too,
// so that it is on disk before the journal that could undo it is erased.
void become_idle() {
  tx() = Transaction{};
  dbf::set_durable_close(false);
  dbf::set_keep_old_memo_blocks(false);
  release_held_locks();
}

dbf::Env* journal_env() {
  dbf::Env* e = areas().env();
  return e ? e : dbf::Env::posix();
}

using xb::text::upper_ascii;

std::string lower_trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// The file part in upper case, as the tables and journals are named on disk.
[[noreturn]] void dos_error(const Status& s, const std::string& file) {
  H_END(kEndConfig, "Eroare DOS " + std::to_string(s.os_error()) + " ptr. fisierul " + dbf::table_file_name(file, ""));
}

void check_file(const Status& s, const std::string& file) {
  if (s.code() == Status::kCorrupt) H_END(kEndSequence, "Fisier jurnal distrus");
  if (!s.ok()) dos_error(s, file);
}

void check_table(const Status& s, dbf::Table& t) {
  if (!s.ok()) dos_error(s, t.path());
}

int journal_entry() {
  int n = catalog_entry("jrn");
  if (n == 0) H_END(kEndSequence, "Fisierul jurnal nu este definit in catalogul fisierelor");
  return n;
}

// The name becomes a file name in the journal folder: nothing that could
// lead elsewhere.
std::string checked_name(const std::string& name) {
  std::string n = upper_ascii(name);
  while (!n.empty() && n.back() == ' ') n.pop_back();
  bool ok = !n.empty() && n.size() <= 32;
  for (char c : n) ok = ok && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
  if (!ok) H_END(kEndSequence, "Nume de tranzactie eronat: \"" + name + "\"");
  return n;
}

std::string journal_path(const std::string& name) {
  return dbf::table_file_name(catalog_path(journal_entry()) + name, ".JUR");
}

// A semaphore table is created where it is missing (a program whose
// journal name the database was built without), not the end of the
// program.  The create holds the table's exclusive share lock from the
// empty file to the written header, so a station that holds the semaphore
// already refuses it, and one that opens it meanwhile waits in the open's
// retries rather than reading a half-made table.
void create_missing_semaphore(const std::string& path) {
  dbf::Env* env = journal_env();
  const std::string file = dbf::table_file_name(path, ".DBF");
  if (env->exists(env->match_case(file))) return jrn::mend_cut_semaphore(env, env->match_case(file));
  // A create the disk refused ends the run naming the file: the next
  // start mends the half-made semaphore.
  check_file(dbf::Table::create(file, schema::journal_semaphore().fields, env), file);
}

// In the journal's work area under the alias jrn; area and alias given:
// a second semaphore looked at while a transaction holds that area.
bool open_semaphore(const std::string& name, int wait, int area = 0, const std::string& alias = "jrn") {
  int n = journal_entry();
  create_missing_semaphore(catalog_path(n) + name);
  nl::AreaRestore keep;
  areas().select(area ? area : n);
  return H_NETUSE(catalog_path(n) + name, "E", wait, catalog_user_name(n), alias);
}

// The semaphore is only locked, never written: its close has nothing to lose.
void close_semaphore() { (void)areas().close(journal_entry()); }

// A journal is made under its neighbouring name by the station that holds
// the semaphore; found by one that holds it now, it is what a run killed
// while making it left.  A failure is the journal's, named as the
// journal, as one while making it is.
void remove_dead_creation(const std::string& name) {
  const std::string path = journal_path(name), temp = jrn::creation_path(path);
  dbf::Env* env = journal_env();
  if (env->exists(temp)) check_file(env->remove(temp), path);
}

void leave_transaction() {
  close_semaphore();
  become_idle();
}

// --- Beginning, writing, ending ------------------------------------------------

jrn::Head new_head() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char date[16], clock[16];
  std::strftime(date, sizeof date, "%d/%m/%y", &t);
  std::strftime(clock, sizeof clock, "%H:%M:%S", &t);
  const xb::Value* appl = xb::Runtime::current().var("H_APPLCODE");
  std::string code = appl && appl->deref().is_string() ? appl->deref().str() : "";
  return jrn::Head{H_STATID(), code.empty() ? " " : code.substr(0, 1), date, clock};
}

[[noreturn]] void bad_write() { H_END(kEndSequence, "Operatie eronata la jurnalizare articole"); }

// The before-image of a record of an open table; the table keeps its place.
std::string image_of(const std::string& alias, uint32_t recno) {
  int area = areas().area_of(alias);
  dbf::Table* t = area ? areas().table(area) : nullptr;
  if (!t) bad_write();
  uint32_t back = t->recno();
  check_table(t->go_to(recno), *t);
  if (t->eof()) bad_write();
  std::string image;
  check_table(jrn::build_image(*t, &image), *t);
  check_table(t->go_to(back), *t);
  return image;
}

// The pending entries to the file, with one pair of syncs.  Kept when the
// write fails, so a roll-back inside the update still finds them.
Status flush_pending() {
  Transaction& t = tx();
  if (t.pending.empty()) return Status::Ok();
  std::vector<jrn::Entry> out;
  out.swap(t.pending);  // the journal's own writes come back through the hook
  Status s = jrn::append_entries(journal_env(), t.journal, out, &t.offset);
  if (s.ok()) t.pending_bytes = 0;
  else t.pending.swap(out);
  return s;
}

bool writing_allowed() { return tx().state == TxState::kBegun || tx().state == TxState::kWriting; }

// Every write of any file passes here first (dbf::set_write_hook).
Status before_write(const std::string& path) {
  Transaction& t = tx();
  if (!writing_allowed() || path == t.journal) return Status::Ok();
  return flush_pending();
}

// A record number the journal's seven digits cannot hold ends the program.
void check_recno(const std::string& alias, int64_t recno) {
  if (recno >= jrn::kMaxRecno) H_END(kEndConfig, "depasire numar maxim de articole admise in " + alias);
}

void note_critical(const std::string& alias, uint32_t recno) {
  auto& list = tx().critical;
  if (recno >= jrn::kCriticalRecno && std::find(list.begin(), list.end(), alias) == list.end())
    list.push_back(alias);
}

void warn_critical(const std::vector<std::string>& aliases) {
  std::vector<std::string> lines{"", "Fisiere implicate in jurnalizare,", "care au depasit numarul critic de articole:"};
  for (const auto& a : aliases) {
    int n = catalog_entry(a);
    lines.push_back("-" + a + (n ? " -" + catalog_user_name(n) : ""));
  }
  lines.push_back("");
  lines.push_back("Luati legatura cu administratorul de sistem !");
  prompt::option_box("Atentie !", lines, {" Continuare "}, 1, "WARNING");
}

std::string not_restored(const std::string& name) { return "Tranzactia " + name + " nu au fost restaurata !"; }

// Through the tables' Env, where the journal was written.  A file another
// program holds open is waited for; any other failure is final.
void erase_journal(const std::string& path) {
  dbf::Env* env = journal_env();
  bool gone = nl::with_retries(kDefaultWait, nl::Pace::kHalfSeconds, "Incerc sa sterg fisierul " + path, [&] {
    Status s = env->remove(path);
    if (s.ok() || !env->exists(path)) return nl::Try::kDone;
    int e = s.os_error();
    return e == EBUSY || e == EACCES || e == EPERM || e == ETXTBSY ? nl::Try::kRefused : nl::Try::kFailed;
  });
  if (!gone) H_END(kEndSequence, "Fisierul jurnal " + path + " nu poate fi sters !");
  check_file(jrn::sync_folder(env, path), path);
}

// --- Rolling back ----------------------------------------------------------------

// The tables a roll-back works on: opened (or found open) through one save
// list and locked whole.  Tables found open that were not locked whole are
// unlocked again once committed.
class RollbackTables {
 public:
  ~RollbackTables();
  // false when a table cannot be opened read-write or locked.
  bool open(jrn::EntryFile& file, const std::vector<uint64_t>& places, const std::string& path);
  void rebuild_indexes();
  void undo(const jrn::Entry& e);
  void commit();
  void close();

 private:
  bool open_one(const std::string& alias);
  xb::Value save_ = xb::Value::array();
  std::vector<std::string> aliases_;
  std::vector<int> unlock_;
  bool closed_ = false;
};

RollbackTables::~RollbackTables() {
  try {
    close();
  } catch (...) {  // already unwinding to the program's end
  }
}

bool RollbackTables::open_one(const std::string& alias) {
  int area = catalog_entry(alias);
  bool was_open = area > 0 && areas().used(area);
  if (!H_USEALIAS(alias, save_, "W", kDefaultWait)) return false;
  dbf::Table* t = areas().table(area = catalog_entry(alias));
  if (!t || t->read_only()) return false;
  bool was_locked = t->table_locked();
  nl::AreaRestore keep;
  areas().select(area);
  if (!H_FILLOCK(kDefaultWait)) return false;
  if (was_open && !was_locked) unlock_.push_back(area);
  aliases_.push_back(alias);
  return true;
}

// Every image is checked against its table before anything is written.
bool RollbackTables::open(jrn::EntryFile& file, const std::vector<uint64_t>& places, const std::string& path) {
  jrn::Entry e;
  for (uint64_t at : places) {
    check_file(file.read(at, &e), path);
    if (std::find(aliases_.begin(), aliases_.end(), e.alias) == aliases_.end() && !open_one(e.alias)) return false;
    dbf::Table& t = *areas().table(catalog_entry(e.alias));
    if ((e.op == 'R' || e.op == 'E') && !jrn::check_image(e.op, t.fields(), e.image).ok())
      H_END(kEndSequence, "Fisier jurnal distrus");
  }
  return true;
}

// A run that died may have stopped between a table's records and its
// indexes (keys missing, or left from before an edit): rebuilt from the
// records, they agree with the table again before any image goes back.
void RollbackTables::rebuild_indexes() {
  for (const auto& a : aliases_) {
    dbf::Table& t = *areas().table(catalog_entry(a));
    check_table(t.reindex(), t);
  }
}

// An append undone: the record deleted, and its texts with it.  The memo
// blocks it wrote may be lost with the cut that left the record counted,
// and a pointer past the memo file's end would read as a damaged table.
// A before-image's pointers lead to blocks the file held before the
// update, which no cut takes away.
Status undo_append(dbf::Table& t) {
  Status s = t.mark_deleted();
  const auto& fields = t.fields();
  for (size_t i = 0; i < fields.size() && s.ok(); ++i)
    if (fields[i].type == 'M') s = t.put(int(i), xb::Value(""));
  return s;
}

// A record beyond the table's end (packed or cut since) is left alone.
void RollbackTables::undo(const jrn::Entry& e) {
  dbf::Table& t = *areas().table(catalog_entry(e.alias));
  uint32_t last = 0;
  check_table(t.lastrec(&last), t);
  if (e.recno > last) return;
  check_table(t.go_to(e.recno), t);
  if (e.op == 'A') check_table(undo_append(t), t);
  else if (e.op == 'D') check_table(t.recall(), t);
  else check_table(jrn::restore_image(t, e.op, e.image), t);
}

// Appends whose count never reached a header leave their bytes past it:
// cut off before the commit, so no other reader counts them.
void RollbackTables::commit() {
  for (const auto& a : aliases_) {
    dbf::Table& t = *areas().table(catalog_entry(a));
    check_table(t.cut_to_count(), t);
    check_table(t.commit(), t);
  }
  for (int area : unlock_) check_table(areas().table(area)->unlock(), *areas().table(area));
}

void RollbackTables::close() {
  if (closed_) return;
  closed_ = true;
  H_CLOSEALIAS({}, save_);
}

// indexes_unsure: the journal was left by a run that ended without
// finishing the update, or the disk refused one of its writes; otherwise
// the engine has kept the indexes right.
bool roll_back(const std::string& path, bool indexes_unsure) {
  jrn::EntryFile file;
  std::vector<uint64_t> places;
  check_file(file.open(journal_env(), path), path);
  check_file(file.places(&places), path);
  RollbackTables tables;
  if (!tables.open(file, places, path)) return false;
  if (indexes_unsure) tables.rebuild_indexes();
  jrn::Entry e;
  for (auto it = places.rbegin(); it != places.rend(); ++it) {
    check_file(file.read(*it, &e), path);
    tables.undo(e);
  }
  tables.commit();
  tables.close();
  return true;
}

// --- Looking ------------------------------------------------------------------

xb::Date head_date(const std::string& text) {
  xb::Settings s = xb::Runtime::current().settings();
  s.date_format = "dd/mm/yy";
  return xb::ctod(text, s);
}

void read_journal_head(const std::string& path, TransactionHead* head) {
  jrn::Head h;
  check_file(jrn::read_head(journal_env(), path, &h), path);
  *head = TransactionHead{h.station, h.appl, head_date(h.date), h.time};
}

}  // namespace

std::string current_transaction() { return tx().name; }

void reset_journal_state() {
  if (inside() && catalog_entry("jrn") > 0) close_semaphore();
  become_idle();
}

}  // namespace vd

namespace vd {

bool holds_shared_locks() {
  dbf::WorkAreas& w = areas();
  for (int area : w.used_areas()) {
    dbf::Table& t = *w.table(area);
    if ((t.table_locked() || !t.locked_records().empty()) && !gate::shared_alias(t).empty()) return true;
  }
  return false;
}

namespace {

bool g_gave_way = false;
bool g_tell_gave_way = true;

}  // namespace

bool begin_gave_way() { return g_gave_way; }

std::optional<bool> begin_untold(const std::string& name) {
  g_tell_gave_way = false;
  const std::optional<bool> begun = H_BEGTRANSACTION(name);
  g_tell_gave_way = true;
  return begun;
}

// The journal first, then the tables' locks: that is the order of every
// update.  A station that already holds a lock of a shared table and then
// asks for the journal goes against it: the station in the journal may be
// waiting for that very lock, and a wait for good on both sides, each
// answering " Reluare " to the same wait, never ends.  Such a station
// tries for the usual time without the question and gives way: once it
// lets its locks go, the other's wait ends.
std::optional<bool> H_BEGTRANSACTION(const std::string& name) {
  if (inside()) H_END(kEndSequence, "Tranzactie inceputa in interiorul tranzactiei " + tx().name);
  std::string n = checked_name(name);
  const bool holding = holds_shared_locks();
  g_gave_way = false;
  if (!open_semaphore(n, holding ? -kDefaultWait : kDefaultWait)) {
    g_gave_way = holding;
    // No question was asked: the refusal is named here, for every caller
    // but an Update, which names it with its operation.
    if (holding && g_tell_gave_way) prompt::error("Tranzactie " + n + " ocupata de alt utilizator ! Operatie ABANDONATA", 0);
    return std::nullopt;
  }
  remove_dead_creation(n);
  std::string path = journal_path(n);
  if (journal_env()->exists(path)) {
    close_semaphore();
    return false;
  }
  check_file(jrn::create_file(journal_env(), path, new_head()), path);
  dbf::set_write_hook(before_write);
  dbf::set_durable_close(true);
  dbf::set_keep_old_memo_blocks(true);
  tx() = Transaction{};
  tx().every_change = true;
  tx().refusals_at_begin = nl::disk_refusals();
  tx().state = TxState::kBegun;
  tx().name = n;
  tx().journal = path;
  return true;
}

namespace {

// One record's entry queued; a record's second before-image is left out.
// image() gives the before-image of an entry "R".
template <class Image>
void queue_entry(const std::string& alias, int64_t number, char op, const Image& image) {
  if (number < 1) bad_write();
  check_recno(alias, number);
  const uint32_t recno = uint32_t(number);
  Transaction& t = tx();
  note_critical(alias, recno);
  jrn::Entry e{alias, recno, op == 'E' ? 'R' : op, {}};
  if (e.op == 'R') {
    // A record added in this update goes whole with its append.
    if (t.added[alias].count(recno) || !t.imaged[alias].insert(recno).second) return;
    e.image = image();
  } else if (e.op == 'A' && !t.added[alias].insert(recno).second) {
    return;
  }
  t.pending_bytes += jrn::kEntryHead + e.image.size();
  t.pending.push_back(std::move(e));
  if (t.pending_bytes >= kMaxPendingBytes) check_file(flush_pending(), t.journal);
}

void journal_record(const std::string& alias, int64_t number, char op) {
  queue_entry(alias, number, op, [&] { return image_of(alias, uint32_t(number)); });
}

// The engine's change hook, for every table of the process.  Inside an
// update each change of a shared table is journaled under its catalogue
// alias, for the roll-back opens it from there; a pack or zap leaves
// nothing a record image could undo.  Outside one the gate decides.  A
// station's own tables pass either way.
Status journal_change(dbf::Table& table, uint32_t recno, char op, std::string_view image) {
  if (g_restoring || catalog_size() == 0) return Status::Ok();
  const std::string alias = gate::shared_alias(table);
  if (alias.empty()) return Status::Ok();
  if (!tx().every_change || !writing_allowed()) return gate::outside_update(table, alias, op);
  if (op == 'P') return Status::Invalid("o tranzactie nu poate anula comprimarea fisierului " + table.path());
  if (alias.size() > jrn::kMaxAlias)
    return Status::Invalid("fisierul " + table.path() + " nu are un alias de jurnal: modificarea lui nu poate fi anulata");
  queue_entry(alias, recno, op, [&] { return std::string(image); });
  tx().state = TxState::kWriting;
  return Status::Ok();
}

// Installed once for the process: every change of every table passes it.
[[maybe_unused]] const bool g_hook_installed = (dbf::set_change_hook(journal_change), true);

std::string checked_write(const std::string& alias, const std::string& op) {
  if (!writing_allowed()) H_END(kEndSequence, "Incercare de jurnalizare in afara unei tranzactii !");
  if (op != "E" && op != "D" && op != "A") bad_write();
  std::string a = lower_trim(alias);
  if (a.empty() || a.size() > jrn::kMaxAlias) bad_write();
  return a;
}

}  // namespace

void H_WRITETRANSACTION(const std::string& alias, int64_t recno, const std::string& op) {
  journal_record(checked_write(alias, op), recno, op[0]);
  tx().state = TxState::kWriting;
}

void H_WRITETRANSACTION_BLOCK(const std::string& alias, const std::vector<uint32_t>& recnos, const std::string& op) {
  std::string a = checked_write(alias, op);
  for (uint32_t recno : recnos) journal_record(a, recno, op[0]);
  if (!recnos.empty()) tx().state = TxState::kWriting;
}

void H_ENDTRANSACTION() {
  if (tx().state == TxState::kIdle) H_END(kEndSequence, "Incercare de a termina o tranzactie neinceputa");
  if (tx().state == TxState::kFailed) H_END(kEndSequence, not_restored(tx().name));
  Status s = areas().commit_all();
  if (!s.ok()) H_END(kEndConfig, "Eroare DOS " + std::to_string(s.os_error()) + ": " + s.message());
  erase_journal(tx().journal);
  std::vector<std::string> critical = tx().critical;
  leave_transaction();
  if (!critical.empty()) warn_critical(critical);
}

JournalEveryChange::JournalEveryChange() {
  if (!writing_allowed()) H_END(kEndSequence, "Incercare de jurnalizare in afara unei tranzactii !");
}

std::optional<bool> H_ROLLBACKTRANSACTION(const std::string& name) {
  tx().every_change = false;  // the images going back are no changes to journal
  Restoring restoring;
  bool own = inside();
  std::string n = own ? tx().name : checked_name(name);
  if (!own && !open_semaphore(n, kDefaultWait)) return std::nullopt;
  if (!own) remove_dead_creation(n);
  std::string path = own ? tx().journal : journal_path(n);
  bool done = true;
  if (own) check_file(flush_pending(), path);  // their records may be changed in the cache
  // A write the disk refused inside the update (an index page, a key) left
  // the indexes as unsure as a dead run does: they are rebuilt as after it.
  const bool indexes_unsure = !own || nl::disk_refusals() != tx().refusals_at_begin;
  if (journal_env()->exists(path)) {
    WaitNotice notice;
    if ((done = roll_back(path, indexes_unsure))) erase_journal(path);
  }
  if (done || !own) close_semaphore();
  if (done) become_idle();
  else tx().state = TxState::kFailed;  // only inside: tx() is idle otherwise
  return done;
}

std::optional<bool> H_EXISTTRANSACTION(const std::string& name, TransactionHead* head) {
  if (head) *head = TransactionHead{};
  std::string n = checked_name(name);
  bool own = inside() && tx().name == n;
  nl::AreaRestore keep;
  int area = inside() && !own ? H_NEWSELECT() : 0;  // the journal's area is taken
  if (!own && !open_semaphore(n, 0, area, area ? n : "jrn")) return std::nullopt;
  if (!own) remove_dead_creation(n);
  std::string path = journal_path(n);
  bool exists = journal_env()->exists(path);
  if (exists && head) read_journal_head(path, head);
  if (!own) (void)areas().close(area ? area : journal_entry());  // the semaphore: nothing written
  return exists;
}

// --- Script bindings ----------------------------------------------------------

namespace {

using xb::Args;
using xb::Value;

Value logical_or_nil(std::optional<bool> r) { return r ? Value(*r) : Value(); }

Value fn_begtransaction(Args& a) { return logical_or_nil(H_BEGTRANSACTION(a.str(1))); }

Value fn_writetransaction(Args& a) {
  H_WRITETRANSACTION(a.str(1), a.integer(2), a.str(3));
  return Value();
}

Value fn_endtransaction(Args&) {
  H_ENDTRANSACTION();
  return Value();
}

Value fn_rollbacktransaction(Args& a) { return logical_or_nil(H_ROLLBACKTRANSACTION(a.str(1, ""))); }

Value fn_existtransaction(Args& a) {
  TransactionHead h;
  std::optional<bool> r = H_EXISTTRANSACTION(a.str(1), &h);
  a.set_ref(2, Value::array({Value(h.station), Value(h.appl), Value(h.date), Value(h.time)}));
  return logical_or_nil(r);
}

const xb::FunctionEntry kJournalFunctions[] = {
    {"H_BEGTRANSACTION", fn_begtransaction},
    {"H_WRITETRANSACTION", fn_writetransaction},
    {"H_ENDTRANSACTION", fn_endtransaction},
    {"H_ROLLBACKTRANSACTION", fn_rollbacktransaction},
    {"H_EXISTTRANSACTION", fn_existtransaction},
};

}  // namespace

XB_REGISTRATION void register_journal_functions(xb::Registry& r) { r.add(kJournalFunctions); }

}  // namespace vd
