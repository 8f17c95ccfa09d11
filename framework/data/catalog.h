// The file catalogue: every table, folder and device the programs use,
// read at start from FILES.DBF in the data directory (the global
// catalogue) and from an optional local FILES.DBF (named by H_FIL0).
//
// The catalogue lives in program-wide runtime variables, so scripts see it
// exactly as C++ does.  Parallel arrays, one element per entry, indexed by
// the entry number (1-based):
//
//   ARRAY          ELEMENT
//   H_FILEPATHES   folder, with a trailing path separator
//   H_FILENAMES    folder + file name, without extension
//   H_USERNAMES    the name users see in messages
//   H_INDEXFILES   array of eight index file names with folder ("" unused)
//   H_FILEKEY      the key expression (text)
//   H_ACCESMODE    "W" read-write, "R" read-only, "A" file absent
//   H_LOGKEY       NIL, or a block giving a record's key for the event log
//
// and one variable FIL_<alias> per entry holding its number.  An undefined
// (or NIL) FIL_ variable means the table is not installed.  Entry 1 is the
// global catalogue itself (FIL_FILE = 1); the table of entry n always
// opens in work area n.
//
// A removed entry (a local record with empty NAME and PATH) keeps its
// number with every element emptied, so other entry numbers never move.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// Names of the catalogue's runtime variables.
inline constexpr const char* kFileNamesVar = "H_FILENAMES";
inline constexpr const char* kFilePathsVar = "H_FILEPATHES";
inline constexpr const char* kUserNamesVar = "H_USERNAMES";
inline constexpr const char* kIndexFilesVar = "H_INDEXFILES";
inline constexpr const char* kFileKeyVar = "H_FILEKEY";
inline constexpr const char* kAccessModeVar = "H_ACCESMODE";
inline constexpr const char* kLogKeyVar = "H_LOGKEY";

inline constexpr int kIndexSlots = 8;

// One entry, as the arrays hold it.
struct CatalogEntry {
  std::string alias;                     // lower case
  std::string path;                      // folder with trailing separator
  std::string name;                      // folder + file name, no extension
  std::string user;                      // user-facing name
  std::vector<std::string> index_files;  // kIndexSlots names, "" unused
  std::string key;                       // key expression
  std::string mode = "W";                // "W", "R" or "A"
  xb::Value log_key;                     // NIL or a block
};

// --- The arrays --------------------------------------------------------------
// Creates the seven arrays empty (program-wide) and forgets every FIL_
// variable of a previous catalogue.  The start does this first.
void catalog_reset();
// Number of entries (the length of H_FILENAMES; 0 before the start).
int catalog_size();
// The entry number FIL_<alias> holds (any case, blanks trimmed); 0 when
// the variable is undefined, not a number or outside the catalogue.
int catalog_entry(std::string_view alias);
// Appends an entry and sets FIL_<alias> (created program-wide when the main
// module did not create it).  Returns the new entry number.
int catalog_append(const CatalogEntry& e);
// Replaces entry n's elements (the alias keeps its number).
void catalog_replace(int n, const CatalogEntry& e);
// Empties entry n's elements and its FIL_ variable.
void catalog_remove(int n);
// The whole entry n; an empty entry outside the catalogue.
CatalogEntry catalog_get(int n);

// Single elements of entry n ("" / NIL outside the catalogue).
std::string catalog_alias(int n);  // lower case, "" when removed or unknown
std::string catalog_path(int n);
std::string catalog_file_name(int n);  // H_FILENAMES[n]
std::string catalog_user_name(int n);
std::vector<std::string> catalog_index_files(int n);  // the non-empty ones, in order
std::string catalog_key(int n);
std::string catalog_access_mode(int n);
void set_catalog_access_mode(int n, const std::string& mode);
xb::Value catalog_log_key(int n);
void set_catalog_log_key(int n, const xb::Value& block);
// H_FILENAMES[n] + ".DBF" with the file part upper-cased, as the table
// engine opens it.
std::string catalog_table_file(int n);
// The data directory (entry 1's folder, with its trailing separator).
std::string catalog_data_dir();

// --- Building --------------------------------------------------------------------
// The system's path separator ("/" here; "\" on the other system).
std::string path_separator();
// A folder in this system's form (either separator accepted) with a
// trailing separator; "" stays "".
std::string folder_form(std::string_view folder);
// folder_form(folder), taken under base when it is relative.
std::string folder_under(std::string_view base, std::string_view folder);
bool is_absolute_folder(std::string_view folder);

// Reads one catalogue table (the open table of area `area`) into the
// arrays: the global catalogue when local is false, the local one when
// true (overriding and removing global entries).  data_dir is the global
// data directory, base the folder relative PATHs start from.  Records are
// kept when OPEN is empty or contains appl_code.
void catalog_read(int area, const std::string& data_dir, const std::string& base,
                  const std::string& appl_code, bool local);

// Whether entry n is the printer entry `prn` made a folder (its PATH began
// with ".." and a separator) rather than a device name.
bool catalog_prn_is_folder(int n);
// Notes entry n as the printer entry made a folder (0: none).
void set_catalog_prn_folder(int n);

}  // namespace vd
