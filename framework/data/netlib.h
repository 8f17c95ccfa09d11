// The only road from code to the tables: open by catalogue alias, restore
// what an operation found open, and wrap the engine's opens, locks,
// appends and erases in timed retries.
//
// Retry loops.  The engine's locks fail at once; waiting is our policy.
// Every retrying call takes a wait argument: n > 0 gives a budget of n
// (seconds or attempts) and then a question " Reluare " / " Abandon "
// (palette "ERROR") where " Reluare " starts a fresh budget; n <= 0 gives
// |n| and no question (a wait of 0 is one attempt).  From the first refusal
// a notice stays on the last screen row (saved before, restored after).
// Pauses use the console's clock and a key press shortens them.  No
// question is asked in batch mode, nor inside a QuietRetries scope.
//
//   CALL          ATTEMPT            PAUSE   BUDGET              NOTICE
//   H_NETUSE      open the table     1 s     n attempts          "Incerc sa deschid EXCLUSIV fisierul "
//                                                                 or "... PARTAJAT ..." + user name
//   H_USEALIAS    attach each index  1 s     n attempts          "Incerc sa deschid PARTAJAT fisierul " + index
//   H_FILLOCK     table lock         0.5 s   2n + 1 attempts     "Incerc sa blochez fisierul " + path
//   H_RECLOCK     record lock        0.5 s   2n + 1 attempts     "Incerc sa blochez un articol in fis. " + file
//   H_ADDREC      append blank       0.5 s   2n + 1 attempts     "Incerc sa adaug un articol in fis. " + file
//   H_SAFEERASE   erase, check gone  0.5 s   2n + 1 attempts     "Incerc sa sterg fisierul " + file
//
// Open modes are texts of letters: "E" exclusive, "S" shared, "R" read-
// only, "W" read-write.  Without "E" or "S" the default sharing applies
// (dbf::WorkAreas::default_exclusive); without "R" or "W" the program's
// access mode is added.
//
// Save list: an xBase array the caller passes to H_USEALIAS and later to
// H_CLOSEALIAS.  Each element is {alias} (opened by the call: to close) or
// {alias, order, filter text, record number} (found open: to restore).
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

inline constexpr int kDefaultWait = 10;

// One alias or several: H_USEALIAS("file") and H_USEALIAS({"tran", "lotm"}).
struct AliasList {
  std::vector<std::string> names;
  AliasList() = default;
  AliasList(const char* alias) : names{alias} {}
  AliasList(const std::string& alias) : names{alias} {}
  AliasList(std::string_view alias) : names{std::string(alias)} {}
  AliasList(std::initializer_list<std::string_view> l) {
    for (auto a : l) names.emplace_back(a);
  }
  AliasList(std::vector<std::string> v) : names(std::move(v)) {}
  bool empty() const { return names.empty(); }
};

// --- Opening and closing by alias -----------------------------------------------
// Opens each alias's table in its catalogue work area with its indexes,
// recording it in save_list (NIL: not recorded).  A table already open
// keeps its area: its order, filter and record go to the save list and
// order 1 is set.  false on the first table or index that cannot be opened
// (the tables opened before stay open and listed).  An alias that is not
// catalogued ends the program (level 1).
bool H_USEALIAS(const AliasList& aliases, const xb::Value& save_list = xb::Value(),
                std::string_view mode = "", int wait = kDefaultWait);
// The tables of the aliases the catalogue defines, opened as H_USEALIAS
// does; an alias it does not define is a table the site does not keep, and
// is passed over.  false on the first defined one that cannot be opened.
namespace nl {
bool use_catalogued(const AliasList& aliases, const xb::Value& save_list = xb::Value(), std::string_view mode = "");
bool use_catalogued(std::span<const char* const> aliases, const xb::Value& save_list = xb::Value(),
                    std::string_view mode = "");
}  // namespace nl
// With a save list: handles its elements (those of the given aliases, or all
// when none are given) from the last to the first and removes them.
// Without one: closes the given aliases, or with none the current area.
// The area that was current is selected again.
void H_CLOSEALIAS(const AliasList& aliases = {}, const xb::Value& save_list = xb::Value());

// Opens one table (a path; ".DBF" added) in the current work area under
// alias (default: the file's own name), with the open retries.  user_name
// names it in the notices (default: the file).
bool H_NETUSE(const std::string& file, std::string_view mode = "", int wait = kDefaultWait,
              const std::string& user_name = "", const std::string& alias = "");

// --- Locks, appends, erases --------------------------------------------------------
// On the current work area's table; false when none is open or abandoned.
bool H_FILLOCK(int wait = kDefaultWait);
bool H_RECLOCK(int wait = kDefaultWait);
bool H_ADDREC(int wait = kDefaultWait);  // the new record stays locked
bool H_UNLOCK();                         // always true
// true also when the file did not exist.
bool H_SAFEERASE(const std::string& file, int wait = kDefaultWait);
void H_ZAP();

// While one lives, no retry loop asks its question: the budget runs out
// and the call fails (the fatal end's log lock uses it).
class QuietRetries {
 public:
  QuietRetries();
  ~QuietRetries();
  QuietRetries(const QuietRetries&) = delete;
  QuietRetries& operator=(const QuietRetries&) = delete;
};

// --- Work areas ---------------------------------------------------------------------
// Selects the first unused area from 201 up (from above the catalogue's last
// entry when it has more than 200) and returns its number.
int H_NEWSELECT();

// --- Access modes -------------------------------------------------------------------
// The program's access mode, "W" (initial) or "R" (consultation only).
// With "R" or "W" sets it; always returns the previous one.
std::string H_SETACCESMODE(std::optional<std::string> mode = std::nullopt);
// Learns each entry's mode into H_ACCESMODE: "A" when its table file is
// absent, "W" when it opens read-write, "R" when that is refused.
void H_GETACCESMODE(const std::vector<int>& entries);

// --- Environment --------------------------------------------------------------------
// The station code: "" when STATION is unset or blank, "x " for one
// character, else the last two characters after trailing blanks go.
std::string H_STATID();
// The station code as it names work files: its letters and digits in upper
// case, so that a station's files have one name whatever case its code was
// typed in (the table engine makes table files in upper case).
std::string station_file_code();
// Environment H_OS (else OS), trimmed; letter "l" lower case, "u" upper case.
std::string H_OS(std::string_view letter = "");
// Environment H_STOS likewise ("" when unset).
std::string H_STOS(std::string_view letter = "");
inline std::string H_DBEXT() { return ".DBF"; }

// --- Keys and indexes ---------------------------------------------------------------
// Whether the current table has a record with this key.  order > 0: seek
// in that order; a record found that fails `condition` (a block; NIL is
// true) or is deleted means a broken index and ends the program.  order 0:
// locate the first record, from the top, where condition holds.  When none
// is found (and soft seek is off) the record pointer goes back; the order
// is restored either way.
bool H_VFCODE(const xb::Value& key, const xb::Value& condition, int order);
// The last order (1-8) of the current table whose key, blanks removed and
// without a leading date-display or DESCEND( wrapper, begins with text; 0
// when none.
int H_GETINDORD(std::string_view text);

// Adds or redefines a catalogue entry at run time.  Optional arguments
// left empty keep the defaults (new alias) or the present values.
void H_NEWALIAS(const std::string& alias, const std::string& folder, const std::string& name,
                std::optional<std::string> user_name = std::nullopt,
                std::optional<std::vector<std::string>> index_files = std::nullopt,
                std::optional<std::string> key = std::nullopt,
                std::optional<std::string> mode = std::nullopt,
                const xb::Value& log_key = xb::Value());

// --- Record images ------------------------------------------------------------------
// The current record as a hash field name -> value; NIL when no table is
// open or there is no current record.
xb::Value H_GETREC();
// Appends a record (H_ADDREC) and fills the fields the image names that
// the table has.  false when no table is open, the image is empty or the
// append was abandoned.
bool H_PUTREC(const xb::Value& image, int wait = kDefaultWait);
// Appends a copy of the current record.
bool H_CLONEREC(int wait = kDefaultWait);

// --- Guards -------------------------------------------------------------------------
// H_USEALIAS on construction, H_CLOSEALIAS(NIL, its save list) on
// destruction: every table the scope found open is left as it was.
class AliasGuard {
 public:
  explicit AliasGuard(const AliasList& aliases, std::string_view mode = "", int wait = kDefaultWait);
  explicit AliasGuard(std::initializer_list<std::string_view> aliases, std::string_view mode = "",
                      int wait = kDefaultWait)
      : AliasGuard(AliasList(aliases), mode, wait) {}
  ~AliasGuard() noexcept(false);
  AliasGuard(const AliasGuard&) = delete;
  AliasGuard& operator=(const AliasGuard&) = delete;
  bool ok() const { return ok_; }
  const xb::Value& save_list() const { return save_; }

 private:
  xb::Value save_;
  int unwinding_;
  bool ok_;
};

// Releases the locks of a work area's table when the scope ends.
class UnlockGuard {
 public:
  UnlockGuard();  // the current area
  explicit UnlockGuard(int area) : area_(area) {}
  ~UnlockGuard();
  UnlockGuard(const UnlockGuard&) = delete;
  UnlockGuard& operator=(const UnlockGuard&) = delete;

 private:
  int area_;
};

// Forgets the module state: access mode "W", no quiet scope (tests).
void reset_netlib_state();

void register_netlib_functions(xb::Registry& r);

}  // namespace vd
