// The header saves of the document families (receipts, issues, cash):
// every write sits inside the event log's bracket, an edit raises the
// record's update counter (NB_UPD), a failed write leaves nothing behind,
// and the locks go only after a commit, so no station reads a half-done
// save.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dbf {
class Table;
}

namespace vd::docsave {

using Write = bool (*)();

// Commits `alias`'s table and lets its locks go.
void release(const std::string& alias, dbf::Table* tb);

// The record still is the live one the buffer was read from: its counter
// equals the buffer's (variable `counter`).
bool unchanged(dbf::Table* tb, uint32_t recno, const std::string& counter);

// The buffer written over record `recno` with its counter raised; a write
// that fails puts the record's image and the buffer's counter back.
bool logged_edit(const std::string& alias, dbf::Table* tb, uint32_t recno, const std::string& counter, Write write);

// A record appended and the buffer written to it; a write that fails
// deletes the record again.
bool logged_add(const std::string& alias, dbf::Table* tb, Write write);

// The edit of the buffer's record (`find` gives it, 0 when it is gone)
// under the record lock, the table's order kept and the table left on the
// record; another station's change or delete meanwhile refuses it with
// `refused`.
bool save_edit(const std::string& alias, dbf::Table* tb, const std::function<uint32_t()>& find,
               const std::string& counter, Write write, const char* refused);

// Record `recno` deleted and committed.
bool logged_delete(const std::string& alias, dbf::Table* tb, uint32_t recno);

}  // namespace vd::docsave
