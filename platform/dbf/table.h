// The table engine's whole public surface: DBF tables with FPT memos and up
// to eight NTX indexes, shared between stations through locks.
//
// A Table is one open handle (a work area's table).  It holds a current
// record; field get/put work on a buffer of that record, written back when
// the handle moves, commits, unlocks or closes.  Every call that can fail
// returns a Status; a Corrupt or IoError status names the file.
//
// Sharing.  Opened shared, a handle sees what other stations committed at
// its next move (records are re-read from the file every time the handle
// positions itself).  Writes need the record lock (or the table lock); the
// table lock or an exclusive open lets the handle keep records, memo and
// index pages in memory and write them at commit/unlock/close, which is what
// makes bulk work fast.  Locks fail at once, they never wait: retrying is
// the caller's policy (only an append waits briefly for another's append).
//
// File names: on Linux the file part of a table or index path is upper-cased
// (folders are left alone) and ".DBF" / ".NTX" / ".FPT" are supplied.  When
// no file of that name exists, an existing one whose name differs only in
// case is opened instead (files written by other tools).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/env/env.h"
#include "platform/xbase/value.h"

namespace dbf {

class Table;

// One column of a table.  type: 'C' text, 'N' number, 'D' date, 'L'
// logical, 'M' memo.  Widths: C 1..65535, N 1..20 (dec < width - 1 when
// dec > 0), D 8, L 1, M 10.
struct Field {
  std::string name;  // upper case, 1..10 characters
  char type = 'C';
  uint16_t len = 0;
  uint8_t dec = 0;
  bool operator==(const Field&) const = default;
};

struct TableMode {
  bool exclusive = false;  // else shared
  bool read_only = false;  // else read-write
  // An open that only finds out whether the table can be written.
  bool probe = false;
};

// A table shorter than its header's count: the count the header held, the
// whole records the file holds, and whether the smaller count was written
// back (by a reindex: the records past them are gone for good).
struct CountRepair {
  uint32_t counted = 0;
  uint32_t present = 0;
  bool written = false;
};

// An expression over a table's current record: an index key, a FOR
// condition or a filter.  The xBase evaluator provides the usual one
// (set_expr_compiler); tests and the engine itself may use native ones.
class Expr {
 public:
  virtual ~Expr() = default;
  // Evaluation errors come back as Invalid with the evaluator's message.
  [[nodiscard]] virtual Status eval(xb::Value* out) = 0;
  virtual const std::string& text() const = 0;
  // The field (0-based) when the expression is that field and nothing
  // more; -1 otherwise.  Lets the engine take keys straight from records.
  virtual int field() const { return -1; }
};
using ExprPtr = std::shared_ptr<Expr>;

// Compiles expression text in the context of a table: bare field names are
// that table's fields, whatever work area is current.
using ExprCompiler = std::function<Status(Table& table, const std::string& text, ExprPtr* out)>;
// Installs the process-wide compiler; without one only plain field names
// compile.  Returns the previous one.
ExprCompiler set_expr_compiler(ExprCompiler c);
Status compile_expr(Table& table, const std::string& text, ExprPtr* out);
// An expression computed by C++ code.
ExprPtr native_expr(std::string text, std::function<xb::Value()> fn);

// How an index is made.
struct IndexSpec {
  IndexSpec() = default;
  IndexSpec(std::string p, std::string k) : path(std::move(p)), key(std::move(k)) {}

  std::string path;      // the NTX file; ".NTX" added when there is no extension
  std::string key;       // key expression text (stored in the index header)
  std::string for_cond;  // FOR condition text; empty: every record
  bool unique = false;   // only the first record of each key
  bool descending = false;
  bool temporary = false;  // the file is removed when the order is closed
  ExprPtr key_expr;        // when set, used instead of compiling key
  ExprPtr for_expr;        // likewise for for_cond
};

struct OrderInfo {
  std::string path;
  std::string key;
  std::string for_cond;
  char type = 'C';  // of the key: C N D L
  uint16_t key_size = 0;
  uint16_t key_dec = 0;
  bool unique = false;
  bool descending = false;
  bool temporary = false;
};

// Output of copy_to().
struct CopyOptions {
  enum Format : uint8_t { kDbf, kSdf, kDelimited };
  Format format = kDbf;
  std::vector<std::string> fields;  // empty: all (memo fields skip text formats)
  char delimiter = '"';             // DELIMITED WITH: around text ('\0' none)
  char separator = ',';             // between fields (' ' for WITH BLANK)
  bool include_deleted = true;      // else deleted records are left out
  ExprPtr for_cond;                 // when set, only records where it is true
};

class Table {
 public:
  // Opens path (a DBF, its FPT when it has memo fields).  Fails at once
  // when another station's share mode refuses ours: Locked, with the
  // operating system's error in os_error().  The header's record count is
  // trusted: bytes past the counted records are no records (the next append
  // writes over them).  A file shorter than its count is damaged: the
  // handle reads its whole records, every write is refused (Corrupt) and
  // only reindex() under exclusive use or the table lock writes the smaller
  // count back (count_repair() says which); other damage is Corrupt.
  [[nodiscard]] static Status open(const std::string& path, TableMode mode, std::unique_ptr<Table>* out,
                     Env* env = nullptr);
  // Writes a new, empty table (and its FPT when a field is a memo).
  [[nodiscard]] static Status create(const std::string& path, const std::vector<Field>& fields, Env* env = nullptr);

  virtual ~Table() = default;
  // Writes what is pending and closes every file; the first error is
  // returned.  The handle is unusable afterwards.
  [[nodiscard]] virtual Status close() = 0;

  // --- Structure ----------------------------------------------------------
  virtual const std::string& path() const = 0;
  virtual const std::vector<Field>& fields() const = 0;
  virtual int field_index(std::string_view name) const = 0;  // 0-based; -1 none
  virtual bool exclusive() const = 0;
  virtual bool read_only() const = 0;
  virtual const std::vector<std::string>& open_notes() const = 0;
  // What the open did about a short table; nullopt when it was whole.
  virtual const std::optional<CountRepair>& count_repair() const = 0;
  virtual Env* env() const = 0;

  // --- Position -----------------------------------------------------------
  // At eof() the record number is lastrec() + 1 and the fields are blank.
  virtual uint32_t recno() const = 0;
  [[nodiscard]] virtual Status lastrec(uint32_t* n) = 0;  // the header's record count
  virtual bool eof() const = 0;
  virtual bool bof() const = 0;
  virtual bool found() const = 0;  // of the last seek
  virtual bool deleted() const = 0;

  // The moves skip records the filter rejects, and deleted ones while the
  // hide-deleted flag is set; go_to() goes to the very record asked.
  [[nodiscard]] virtual Status go_top() = 0;
  [[nodiscard]] virtual Status go_bottom() = 0;
  [[nodiscard]] virtual Status skip(int64_t n = 1) = 0;
  [[nodiscard]] virtual Status go_to(uint32_t recno) = 0;
  // In the current order.  Text keys shorter than the key size match as
  // prefixes.  Not found: with soft, on the next key in order (eof() when
  // none); otherwise eof().  last: the last record of the matching keys.
  [[nodiscard]] virtual Status seek(const xb::Value& key, bool soft, bool last = false) = 0;

  // --- What is visible ----------------------------------------------------
  // SET DELETED: read at every move (the runtime's setting is passed).
  virtual void set_hide_deleted(const bool* flag) = 0;
  [[nodiscard]] virtual Status set_filter(const std::string& text) = 0;  // "" clears
  virtual void set_filter(ExprPtr filter) = 0;             // nullptr clears
  virtual std::string filter_text() const = 0;

  // --- Fields of the current record (0-based) ----------------------------
  [[nodiscard]] virtual Status get(int field, xb::Value* out) = 0;
  // Needs the record or table lock when shared.  Type mismatch: Invalid;
  // a number too wide for its field: Invalid (nothing stored).
  [[nodiscard]] virtual Status put(int field, const xb::Value& v) = 0;
  [[nodiscard]] Status get(std::string_view name, xb::Value* out);
  [[nodiscard]] Status put(std::string_view name, const xb::Value& v);
  // The record as stored, memo fields as blanks: the deleted flag and
  // every field at its width.
  [[nodiscard]] virtual Status get_image(std::string* out) = 0;
  // Writes an image back: the deleted flag and every field but the memos.
  [[nodiscard]] virtual Status put_image(std::string_view image) = 0;
  // The record exactly as the file holds it: the deleted flag and every
  // field's bytes, memo pointers included.  Put back, a record is byte for
  // byte what it was, blank numbers and logicals too.  The flag must be
  // "*" or " " and the length the record's: Invalid otherwise.
  [[nodiscard]] virtual Status get_bytes(std::string* out) = 0;
  [[nodiscard]] virtual Status put_bytes(std::string_view bytes) = 0;

  // --- Changes ------------------------------------------------------------
  // Appends a blank record and goes to it.  Shared, the new record is left
  // locked and the other record locks are released (release_locks false:
  // kept).  Another station's append holding the header is waited for, up
  // to two seconds.  Locked: another station holds the table lock, or the
  // wait ran out.
  [[nodiscard]] virtual Status append_blank(bool release_locks = true) = 0;
  [[nodiscard]] virtual Status mark_deleted() = 0;
  [[nodiscard]] virtual Status recall() = 0;
  // Writes the record, the header, the memo file and every index, then
  // asks the system to put them on disk.
  [[nodiscard]] virtual Status commit() = 0;
  // Empty the table / drop deleted records; both need an exclusive open
  // (or the table lock) and rebuild the indexes.
  [[nodiscard]] virtual Status zap() = 0;
  [[nodiscard]] virtual Status pack() = 0;
  // Ends the file right after its counted records with the end marker:
  // records whose count never reached the header (a station died between
  // them) are no records to us, but other readers would count them.
  // Needs an exclusive open (or the table lock).
  [[nodiscard]] virtual Status cut_to_count() = 0;

  // --- Locks --------------------------------------------------------------
  // recno 0: the current record.  release_others: the RLOCK() way.
  [[nodiscard]] virtual Status lock_record(uint32_t recno = 0, bool release_others = false) = 0;
  [[nodiscard]] virtual Status unlock_record(uint32_t recno) = 0;
  [[nodiscard]] virtual Status lock_table() = 0;
  // Writes what is pending, then releases the table lock and every record lock.
  [[nodiscard]] virtual Status unlock() = 0;
  virtual std::vector<uint32_t> locked_records() const = 0;
  virtual bool table_locked() const = 0;
  virtual bool record_locked(uint32_t recno) const = 0;
  // Lets go the locks a release hold kept (change_hook.h): those an
  // unlock, a record unlock, or the release of the other records by an
  // RLOCK or an append asked to let go while the hold stood, and that
  // were not asked for again since.
  [[nodiscard]] virtual Status release_due() = 0;

  // --- Orders (indexes) ---------------------------------------------------
  // Orders are numbered 1..order_count(); 0 is the natural (record) order.
  [[nodiscard]] virtual Status create_index(const IndexSpec& spec) = 0;  // builds, attaches, selects
  [[nodiscard]] virtual Status attach_index(const std::string& path) = 0;
  [[nodiscard]] virtual Status close_indexes() = 0;
  [[nodiscard]] virtual Status reindex() = 0;
  virtual int order_count() const = 0;
  virtual OrderInfo order_info(int order) const = 0;
  virtual int order() const = 0;
  [[nodiscard]] virtual Status set_order(int order) = 0;
  // The current record's key in an order (1-based), as stored.
  [[nodiscard]] virtual Status order_key(int order, std::string* out) = 0;

  // --- Integrity ----------------------------------------------------------
  // Plain-text problems: see check() below.
  [[nodiscard]] virtual Status check(std::vector<std::string>* problems) = 0;
};

// Walks a table and its indexes and lists what is wrong, in plain text:
// header count against file size, memo pointers that lead nowhere, index
// keys out of order or past the table's end, records whose key is missing
// from an index, keys whose record holds another key.  Empty when sound.
std::vector<std::string> check(Table& table);

// Appends every record of src (deleted ones only when include_deleted) to
// dst, copying fields of the same name; the copies keep their deleted flag.
Status append_from(Table& dst, Table& src, bool include_deleted);
// Writes the visible records of src (in its current order) to a new DBF, an
// SDF text or a delimited text file.
Status copy_to(Table& src, const std::string& path, const CopyOptions& opt);

// The path with its file part upper-cased and ext (".DBF") added when it
// has no extension.
std::string table_file_name(const std::string& path, const std::string& ext);

}  // namespace dbf
