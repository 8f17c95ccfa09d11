// What the VAT journals' listings and exports share: the journal they run
// on (the current x-file, T1 to T4), the period they print and the
// temporary index that orders the journal for them.
//
//   T1, T2 ──▶ every row, NUMEPERIOADA
//   T3, T4 ──▶ "Perioada" asked (HLP_L_ as help) ──▶ rows of that period,
//              the period's SL_01 (or "???")
//
//   journal ──order_by──▶ tmp folder + file name + "_" + station + ".NTX"
//   ... listing ...
//   close() or reopen() ──▶ index gone; reopen() brings back the browse's
//                          filter, order and record
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dbf {
class Table;
}

namespace vd::vdremt::jurlist {

// The journal an operation runs on.
struct JournalFile {
  std::string prefix;  // "T1" .. "T4"
  std::string alias;   // "t1"
  bool purchases = false;
  bool archive = false;  // T3, T4
  // "S" + prefix: what "Tx" stands for in the columns' expressions.
  std::string field_prefix() const { return "S" + prefix; }
  std::string period_field() const { return field_prefix() + "00"; }
  // "JC" or "JV".
  std::string code() const { return purchases ? "JC" : "JV"; }
};
// The current x-file when it is a VAT journal with its table open.
std::optional<JournalFile> current_journal();

// "Jurnal pentru cumparari" / "Jurnal pentru vanzari".
std::string journal_title(bool purchases);

struct ListingPeriod {
  std::string code;  // "" : every row of the journal
  std::string name;
};
// For an archive the period asked from the user, starting from the current
// row's; nullopt when the question was abandoned.  For T1 and T2 every row
// and NUMEPERIOADA.
std::optional<ListingPeriod> ask_period(const JournalFile& j);
// The name (SL_01) of a period of L_, "???" when it is not there.
std::string period_name(const std::string& code);

// The journal table as the browse left it, and the temporary index the
// listing orders it by.
class JournalOrder {
 public:
  explicit JournalOrder(const JournalFile& j);
  ~JournalOrder();  // close() unless reopen() or close() ran
  JournalOrder(const JournalOrder&) = delete;
  JournalOrder& operator=(const JournalOrder&) = delete;

  dbf::Table* table() const;
  // Builds the index on key (any old one erased first) and makes it the
  // order; false when it cannot be built.
  bool order_by(const std::string& key);
  const std::string& index_path() const { return path_; }
  // The table closed and the index erased.
  void close();
  // The table opened again with the browse's filter, order and record, the
  // index erased; a table that cannot be opened ends the program.
  void reopen();

 private:
  JournalFile j_;
  std::string path_;
  std::string filter_;
  int order_ = 0;
  uint32_t recno_ = 0;
  bool done_ = false;
};

// The temporary index's file for a journal: tmp folder + the table's file
// name + "_" + station code + ".NTX".
std::string temporary_index_path(const std::string& alias);

}  // namespace vd::vdremt::jurlist
