// The roll-back journal: makes a multi-table update all-or-nothing.
//
// Before a record changes, its before-image goes to the journal file
// <name>.JUR in the journal folder; when the update completes the file is
// erased; when it fails, or at the next start after a crash, the images are
// written back in reverse order.  The table <name>.DBF beside it, opened
// exclusively for the length of the update, is the semaphore that lets one
// station at a time inside an update of that name.
//
// Durability: journal calls queue their entries; the queue reaches the
// disk (written and synced) before the next byte of any file changes, so a
// before-image is on disk before the record it protects, and an update
// that journals its records ahead of changing them pays one pair of syncs
// for all of them.  Only a record's first before-image is kept.  The
// journal is erased only after every table written in the update -
// records, memo, header count and indexes, tables closed inside it
// too - is committed whole and on disk.
// A station killed anywhere inside an update leaves the database as it was
// before (once the next start has rolled back) or as it is after.  Killed
// between a table's records and its indexes, it leaves indexes that miss
// keys: rolling back a journal that a dead run left rebuilds the indexes
// of the tables it names before the images go back.
//
// The file (byte offsets from 0):
//
//   OFFSET  SIZE  MEANING
//        0    15  station code, padded with blanks
//       15     1  application code
//       16     8  date "dd/mm/yy"
//       24     5  time "hh:mm"
//       29   ...  entries, one after the other
//   end-18    18  "#" x 18: the end marker
//
// An entry is an 18-byte head followed by its image:
//
//   OFFSET  SIZE  MEANING
//        0     6  image length, right-aligned digits ("     0": none)
//        6     4  alias, padded with blanks
//       10     7  record number, right-aligned
//       17     1  "R" about to be edited, "A" added, "D" about to be deleted
//                 ("E": about to be edited, in journals of earlier builds)
//
// The image of an entry "R" is the record's bytes as the table holds them:
// the deleted flag and every field, memo pointers included, so a record
// rolled back is byte for byte what it was, blank numbers and logicals
// too.  Memo texts are not journaled: one written to new blocks comes back
// with its pointer, one rewritten in its own blocks keeps the new text.
// Earlier builds wrote
// entries "E" whose image held values: text as stored, numbers as
// STR(value, width, dec), dates "yyyymmdd", logicals "T"/"F", memo fields
// as 10 blanks; such a journal still rolls back, by values (a blank
// number comes back as 0, a blank logical as "F", memo pointers stay).
// An earlier build meets an entry "R" as a damaged journal and refuses it.
//
// A new journal is written as <name>.JU$, synced and renamed, so it never
// exists without its header; the seconds of the creation time lie where
// the first entry goes, followed by "#".  A <name>.JU$ that a run killed
// while making it left is removed by the next station that holds the
// semaphore (no live station can be making one then).
//
// Writing an entry: "#" over head + image + end marker with the image in
// place, sync, then the head, sync.  The head's place reads "#" until the
// entry is complete, so a write cut short anywhere leaves the entry out and
// every earlier one in.
//
// A roll-back ends every table it wrote right after its counted records:
// records a dead run appended whose count never reached the header are no
// records to the engine, but other readers would count them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"

namespace vd {

namespace jrn {

inline constexpr uint64_t kFirstEntry = 29;
inline constexpr size_t kEntryHead = 18;
inline constexpr size_t kMemoImage = 10;
inline constexpr std::string_view kEndMark = "##################";
// Journaled record numbers from here on are reported to the administrator;
// the head has room for seven digits.
inline constexpr uint32_t kCriticalRecno = 1000000;
inline constexpr uint32_t kMaxRecno = 10000000;
inline constexpr size_t kMaxAlias = 4;

// The journal's header as H_EXISTTRANSACTION reports it.
struct Head {
  std::string station;  // 15 characters
  std::string appl;     // 1 character
  std::string date;     // "dd/mm/yy"
  std::string time;     // "hh:mm"
};

struct Entry {
  std::string alias;  // trimmed
  uint32_t recno = 0;
  char op = 'E';
  std::string image;  // empty for "A" and "D"
};

// The 47 bytes written when a journal is created: the header with the
// time's seconds, then the end marker, cut to 47.  Entries start at 29.
std::string creation_bytes(const Head& head);
std::string entry_head(const Entry& e);
// A head read back; false when it is not one (the caller has already
// ruled out the end marker).
bool parse_entry_head(std::string_view bytes, Entry* e, size_t* image_len);

// Creates the file with its creation bytes, on disk when this returns.
dbf::Status create_file(dbf::Env* env, const std::string& path, const Head& head);
// Appends one entry at *offset (kFirstEntry for the first) and advances it.
dbf::Status append_entry(dbf::Env* env, const std::string& path, const Entry& e, uint64_t* offset);
// Appends several entries the same way with one pair of syncs for all:
// every head still reads "#" until the images of the whole block are on
// disk, so a write cut short leaves out entries whose records had not
// changed yet.
dbf::Status append_entries(dbf::Env* env, const std::string& path, const std::vector<Entry>& entries,
                           uint64_t* offset);
// The header; Corrupt when the file is shorter than one.
dbf::Status read_head(dbf::Env* env, const std::string& path, Head* head);
// Every complete entry in file order.  A file that ends before its end
// marker, or a head that is not one: Corrupt.
dbf::Status read_entries(dbf::Env* env, const std::string& path, std::vector<Entry>* out);

// The entries of a journal read one at a time: a roll-back of a million
// records keeps their places in the file, not their images.
class EntryFile {
 public:
  dbf::Status open(dbf::Env* env, const std::string& path);
  // The place of every complete entry in file order; Corrupt as read_entries.
  dbf::Status places(std::vector<uint64_t>* out);
  // The entry at a place given by places.
  dbf::Status read(uint64_t at, Entry* e);

 private:
  dbf::Status head_at(uint64_t at, Entry* e, size_t* len, bool* end);
  std::unique_ptr<dbf::File> f_;
  std::string path_;
};

// Puts the folder of path on disk, so that a file created or removed there
// stays so after a crash.  Nothing to do for in-memory files.
dbf::Status sync_folder(dbf::Env* env, const std::string& path);

// The before-image of the current record of a table: its bytes (an
// entry "R").
dbf::Status build_image(dbf::Table& t, std::string* out);
// The length of a value image (an entry "E") of a table's records.
size_t image_size(const std::vector<dbf::Field>& fields);
// Invalid when the image of an entry "R" or "E" does not fit the table's
// fields: its length and deleted flag, and for "E" each value (digits,
// dates, logicals).  Nothing is written then.
dbf::Status check_image(char op, const std::vector<dbf::Field>& fields, std::string_view image);
// Puts an image back on the current record: "R" every byte, "E" the
// deleted flag and every field but the memos.
dbf::Status restore_image(dbf::Table& t, char op, std::string_view image);

}  // namespace jrn

// --- Transactions -------------------------------------------------------------
// The journal folder is the catalogue entry `jrn`; the semaphore of
// transaction N is the table N there, opened exclusively under the alias
// jrn in that entry's work area.  Names are letters, digits and "_".
//
// Typical use: H_BEGTRANSACTION, lock the tables, for each record
// H_WRITETRANSACTION then the change, H_ENDTRANSACTION; on any failure
// H_ROLLBACKTRANSACTION.  An append is journaled right after it ("A" with
// the new record number) - or, better, right before it with the number it
// will take (LASTREC() + 1 under the table lock): then a station killed in
// between leaves no blank record behind.

// true: begun.  false: name.JUR exists (an earlier update did not finish).
// nullopt: the semaphore was not obtained (the user abandoned, or the
// station gave way, below).
//
// The journal comes before the tables' locks.  A station that holds a
// record or table lock of a shared table when it asks for the journal
// does not wait for it for good: it tries for the usual time without the
// " Reluare " question and gives way (begin_gave_way()), since the
// station in the journal may be waiting for that lock.  And inside the
// update every lock of a shared table let go stays held until the update
// has ended or rolled back (the journal erased): see dbf::set_release_hold.
std::optional<bool> H_BEGTRANSACTION(const std::string& name);
// Whether this station holds a record or table lock of a shared table.
bool holds_shared_locks();
// Whether the last H_BEGTRANSACTION gave the journal up because this
// station held locks of shared tables.  It says so itself ("Tranzactie
// <name> ocupata de alt utilizator ! Operatie ABANDONATA"), except through
// begin_untold, whose caller names the operation.
bool begin_gave_way();
std::optional<bool> begin_untold(const std::string& name);
// Journals one record before it is edited ("E") or deleted ("D"), or the
// record added ("A").  On disk before any file changes.
void H_WRITETRANSACTION(const std::string& alias, int64_t recno, const std::string& op);
// Journals several records of one table before they are edited ("E"), or
// the numbers appends will take ("A"), on disk before any file changes: a
// run that journals its records before changing any of them pays one pair
// of syncs for all of them instead of one per record.
void H_WRITETRANSACTION_BLOCK(const std::string& alias, const std::vector<uint32_t>& recnos,
                              const std::string& op = "E");
// Inside a transaction every change the table engine makes to a shared
// table (journal_gate.h) is journaled as it is made - a record's first
// change, each append's number - so that a script writing records its own
// way is undone whole, and H_WRITETRANSACTION is only a hint that puts
// images on disk ahead, several with one pair of syncs.  A change the
// journal could not undo is refused (the engine's call fails): a pack or
// a zap of a shared table.  Outside a transaction the gate decides.
// One of these states that the code in its scope writes inside the open
// transaction, and ends the program when none is open.
class JournalEveryChange {
 public:
  JournalEveryChange();
  JournalEveryChange(const JournalEveryChange&) = delete;
  JournalEveryChange& operator=(const JournalEveryChange&) = delete;
};

// Commits every table, erases the journal and frees the semaphore.
void H_ENDTRANSACTION();
// Writes the images back, newest first.  Inside a transaction the open one
// (the name is then ignored), else the journal of name.  true: rolled back
// or nothing to roll back; false: a table could not be opened or locked
// (the journal stays; inside a transaction nothing but another roll-back
// may follow); nullopt: the semaphore was not obtained.
std::optional<bool> H_ROLLBACKTRANSACTION(const std::string& name = "");

struct TransactionHead {
  std::string station = std::string(15, ' ');
  std::string appl = " ";
  xb::Date date;
  std::string time = "  :  ";
};
// Whether name.JUR exists (true/false), or nullopt when another station
// holds the semaphore (one attempt, no question).  head receives the
// journal's header, or the blank one.
std::optional<bool> H_EXISTTRANSACTION(const std::string& name, TransactionHead* head = nullptr);

// The name of the open transaction ("" outside one).
std::string current_transaction();
// Forgets the transaction state and frees the semaphore (tests; a new
// program run in the same process).
void reset_journal_state();

void register_journal_functions(xb::Registry& r);

}  // namespace vd
