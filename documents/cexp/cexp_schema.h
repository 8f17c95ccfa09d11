// The accounting-entries buffer `cexp` and the posting run's work table
// `cexp1`.
//
// The buffer holds the entries the accounting product takes over: the sums
// of the last posting run plus the entries made by hand since.  The work
// table has the buffer's structure; one station fills it during a run and
// erases it afterwards.
#pragma once

#include <string>

#include "framework/data/schema.h"
#include "platform/dbf/table.h"

namespace vd {

namespace schema {
// Orders: 1 journal + type + number + date, 2 type + number + date,
// 3 debit account + unit, 4 credit account + unit, 5 explanation.
const TableLayout& cexp();
}  // namespace schema

namespace cexp {

inline constexpr const char* kAlias = "cexp";
inline constexpr const char* kWorkAlias = "cexp1";

// The work table's only index key: identical lines but for the value are
// consecutive in it, so the totalling sums them in one pass.
inline constexpr const char* kWorkKey =
    "NRJUR+DTOS(DATADOC)+REF+CODDCM+NRDOC+CONTDB+CONTCR+UMCR+UMDB+CENTCR+CENTDB+NRCMD";

// The work files of this station, without extension: the temporary folder
// (catalogue entry "tmp") + "EXPMAN" + station code.  "" when the
// temporary folder is not catalogued.
std::string work_file();

// Erases the station's work files, copies the structure of the buffer as
// it is open (the layout when `cexp` is not open) to them, opens them
// exclusively under "cexp1" in a new work area and builds the index.  Not
// ok when no file results or it cannot be opened; nothing stays open then.
dbf::Status work_open();

// Closes "cexp1" and erases the station's work files.
void work_close();

}  // namespace cexp

}  // namespace vd
