// What the lot operations' files share: the receipt the dialog holds, the
// lot buffer's functions reached by name, the locks and the log bracket.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "documents/family/doc_save.h"
#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd::lotmops {

// Named variables: a text ("" when not one), a number (0), a logical.
std::string text_var(const std::string& name);
double number_var(const std::string& name);
bool logical_var(const std::string& name);

dbf::Table* lots();      // lotm in use, nullptr when not open
dbf::Table* receipts();  // tran in use
bool select_lots();

// The receipt of the dialog (TRAN_NRTRAN): tran is put on its record;
// false when it is gone.
bool find_receipt();
// The receipt is still as the dialog read it: found, not deleted, its
// counter equal to TRAN_NB_UPD.  Reads the record afresh.
bool receipt_unchanged();
// Locks the receipt's record (tran selected on it); false when it is gone
// or the lock was abandoned.
bool lock_receipt();
// Releases the locks of tran and of lotm, committing lotm first.
void release_all();

// The lot buffer's functions of the lot module.
void lot_init();
void lot_read();
bool lot_write();
// The lot form: .T. confirmed, .F. left with Esc, or the form window.
xb::Value lot_form();

// The lot's counter in the buffer and in the record.
int buffer_counter();
int record_counter(dbf::Table* t);
// The buffer's key NRTRAN + CODMAT + GEST padded to the fields.
std::string buffer_key();

// Whether an issue line names the lot of the record (CODMAT + GEST +
// NRTRAN in order 2 of facr); facr must be open.
bool issue_line_uses(dbf::Table* lot);
inline constexpr const char* kIssueCheck = "Se verifica daca exista in Loturi de iesire";
inline constexpr const char* kInIssues = "Lot existent in Loturi de iesire. STERGERE ABANDONATA !";
// Without the issue lines the check cannot be made: nothing is deleted.
inline constexpr const char* kIssuesClosed = "Nu se poate deschide Loturi de iesire. STERGERE ABANDONATA !";
using docsave::kDeleteRefused;

// The window the operations were called from is empty (or lotm has no
// current record): a beep, and true.
bool nothing_to_handle();

}  // namespace vd::lotmops
