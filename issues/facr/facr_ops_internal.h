// What the line operations' files share: the document the dialog holds,
// the line buffer's functions reached by name, the locks and the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "documents/family/doc_save.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd::facrops {

dbf::Table* lines();    // facr in use, nullptr when not open
dbf::Table* headers();  // fac in use
bool select_lines();
// facr selected and on recno.
void go_line(uint32_t recno);

// The type's MACHETA letters (FAC_FL) hold letter.
bool layout_has(char letter);
// The document's key TIP + NRFAC padded to the fields.
std::string document_key();
// The key of the line facr stands on.
std::string line_document(dbf::Table* t);

// fac on the document of the buffer; false when it is gone.
bool find_header();
// The header is as the dialog read it: there, not deleted, its counter
// equal to FAC_NB_UPD.  Reads the record afresh.
bool header_unchanged();
// Locks the header's record; false when it is gone or the lock failed.
bool lock_header();
// Commits and unlocks facr, then unlocks fac.
void release_all();
// The lines' update ended (done) or rolled back, then release_all(): a
// journal still open when the locks go could, rolled back after a crash,
// undo what another station wrote meanwhile.
void finish(Update& update, bool done);

// The line buffer's functions of the line module.
void line_init();
void line_read();
bool line_write();
// The line form: .T. when accepted.
bool line_form(const std::string& oper);

int buffer_counter();
int record_counter(dbf::Table* t);

// The live lines of the document, in order 1 (entry order).
std::vector<uint32_t> document_lines(dbf::Table* t);

// The window the operation came from is empty, or facr has no record: a
// beep, and true.
bool nothing_to_handle();
// The lines window the operation runs from (X_WFILE), none from a browse.
bool from_lines_window();

// Writes the buffer into recno between the log's marks, with the mark in
// SPLIT when the table has it; false, the line as it was, when the log or
// the disk refused it (docsave::logged_write).
bool logged_write(uint32_t recno, const std::string* split_mark);

// The operation's private variables: X_OPER and the line buffer.
class LineScope {
 public:
  explicit LineScope(const char* letter);

 private:
  xb::Runtime::PrivateScope scope_;
};

// The FAC_ buffer made private and read from the document of the line
// facr stands on (the browse's operations); false when it is missing.
bool header_of_current_line();

// The lot split of the buffer's line (see facr_op_split.cpp); true when it
// applies and ran.
bool split_applies();
// false when a line of it could not be written: the caller's update then
// takes the whole split back.
bool split_line();

using docsave::kAddAbandoned;
using docsave::kAddRefused;
inline constexpr const char* kAddStopped = "ADAUGARE ABANDONATA !";
using docsave::kDeleteRefused;

}  // namespace vd::facrops
