// What the editor's files share: the table, the buffers, the form.
#pragma once

#include <string>

#include "platform/dbf/table.h"
#include "reference/gcmd/gcmd_edit.h"
#include "ui/window/window.h"

namespace vd::gcmd {

// The gcmd table open in its work area, nullptr when none.
dbf::Table* table();
// Writes a file new files of the shared data get: read-write for the
// owner and the group, the umask honoured; false when it cannot.
bool write_file(const std::string& path, const std::string& text);
std::string var_text(const char* name);
// The running application's code (H_APPLCODE).
std::string app_code();
// Whether every letter of apps is a defined application's code.
bool applications_defined(const std::string& apps);

// The current row, the buffers GCMD_<FIELD> (with GCMD_DESCH "D"/"N") and
// the row's fields written from a record (the caller holds the lock).
GcmdRecord row();
void make_buffers(const std::string& op);
GcmdRecord buffers();
void set_buffers(const GcmdRecord& r);
bool write_row(dbf::Table* t, const GcmdRecord& r);

// The form's run: the header form and the script's memo window for the
// operation ("V", "E", "A", "D"); edit mode 4 (open/close) shows every
// field read-only.  True when the user accepted it.  A view given page
// leaves it -1 or 1 when PgUp or PgDn ended it, else 0.
bool run_form(const std::string& op, int edit_mode = 1, int* page = nullptr);

}  // namespace vd::gcmd

namespace vd::gcmd {

// The save protocols (gcmd_rec.cpp); true when saved, else the refusal
// was shown.
bool save_edit(const GcmdRecord& r);
bool save_add(const GcmdRecord& r);
bool save_delete(const GcmdRecord& r);
// The browse the operations run from (X_WFILE), empty when none.
Window current_browse();

}  // namespace vd::gcmd
