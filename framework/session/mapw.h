// Attached databases: another application's catalogue entries mapped into
// this program's catalogue (read-only), and saving and restoring catalogue
// entries around temporary changes.
//
// X_MAPW(code, name, aliases, check, show errors) attaches the database of
// the application `code` whose folder is the entry FIL_<code> of our
// catalogue (for the accounting product FIL_C):
//
//   1. FIL_<code> must be an entry and its folder must hold FILES.DBF;
//   2. the attached catalogue must have an entry "apl" and one "comp"
//      allowed for the code; the applications table must hold the code's
//      record; the company table gives the attached data company (record 2,
//      or 1 when it is alone);
//   3. check "D": a data company other than ours is an error, "d" only a
//      warning, "x" (or false) no check;
//   4. each alias ({alias, local alias} or an alias kept under its own
//      name) is taken from the attached catalogue with its folder relative
//      to the attached folder, its eight index slots and key; the local
//      entry is replaced or appended, always with the access mode "R".
//
// The first error stops the attachment (the entries mapped so far stay)
// and is shown in " Conectare nereusita ! " unless show_errors is false.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// One alias to map: the attached catalogue's alias and the local one
// (empty: the same).
struct MappedAlias {
  std::string alias;
  std::string local;
};

bool X_MAPW(const std::string& code, const std::string& name, const std::vector<MappedAlias>& aliases,
            const xb::Value& check = xb::Value(), bool show_errors = true);

// The programs' start: when the catalogue has the accounting database "c",
// attaches it read-only (its stat, apl and comp as xstat, xapl and xcom,
// its ledger tables under their own names).  False when it is catalogued
// and the link failed.
bool attach_accounting_database();

// The path shortened from the left to "..." and its last components so
// that it fits width.
std::string X_FILERIGHT(const std::string& path, int width);

// name under the PATH of the current record of the current work area (an
// attached catalogue), PATH taken relative to folder.
std::string X_FILEFNP(const std::string& name, const std::string& folder);

// --- Saving and restoring entries -----------------------------------------------------
// A saved entry is {folder, file name, user name, index files (eight),
// access mode, key, log key}; saved entries are {alias, entry} pairs with
// entry NIL for an alias the catalogue does not define.
//
// which: an entry number, an alias or an array of aliases.  Anything else
// ends the program ("x_save_file() -parametrii eronati!").  Always returns
// an array of pairs.
xb::Value X_SAVE_FILE(const xb::Value& which);
// Puts saved pairs back: an entry replaces the alias's elements (or comes
// back as a new entry when the alias has gone meanwhile); NIL removes the
// alias.  Anything else ends the program ("x_rest_file() -parametrii
// eronati!").
void X_REST_FILE(const xb::Value& pairs);
void X_REST_FILE(const std::string& alias, const xb::Value& entry);
// Removes the entries: their elements and their FIL_ variables emptied.
void X_DEL_FILE(const std::vector<std::string>& aliases);

}  // namespace vd
