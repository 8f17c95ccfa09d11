// The general-command editor: the browse of table gcmd with its menu bar,
// the two-window form (header fields, script), editing the script in the
// memo editor or in the station's outside editor, export and import of a
// command as a ".PRGH" text file, the listing, and the per-station
// settings file remembering the outside editor and the last command.
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// The buffers GCMD_<FIELD> of one command, as the form edits them.
struct GcmdRecord {
  std::string cod, nume, aplic;
  std::string expl[4];
  bool desch = true;
  std::string cmd;
  int nb_upd = 0;
};

// A blank command: blanks of the field widths, open, empty script.
GcmdRecord gcmd_blank();
// The command file's text (lines ending CR LF, the script to the end).
std::string gcmd_file_text(const GcmdRecord& r);
// Reads a command file over rec; false on a structure error (rec
// unchanged).  A text without its "CMD  =" line is all script.
bool gcmd_file_read(const std::string& text, GcmdRecord& rec);

// "" when no other open command has the code for an overlapping set of
// applications, else the refusal.  self: the record being saved (0: new).
std::string gcmd_clash(const GcmdRecord& r, uint32_t self);

// OP_GCMD(op): "V", "A", "E", "D" on the current record, none the browse.
bool OP_GCMD(const std::string& op = "");
bool GCMD_VIEW();
// 1 internal editor, 2 outside editor, 3 import, 4 open/close.
bool GCMD_EDIT(int mode);
// 1 create, 2 copy, 3 import.
bool GCMD_ADD(int mode);
bool GCMD_DELETE();
bool GCMD_EXP();
bool GCMD_PRINT();
// The buffers as a command file and back.
std::string GCMD_EXPSTR();
bool GCMD_IMPSTR(const std::string& text);

// The settings file "GCMD_" + station + ".INI" of the temporary folder.
std::string gcmd_settings_file();
bool READ_SEDITORE();
std::string GET_SEDITORE(const std::string& key);
// Each given value updates its setting; the file is rewritten.
bool WRITE_SEDITORE(const std::optional<std::string>& editor, const std::optional<std::string>& folder,
                    const std::optional<std::string>& app, const std::optional<std::string>& code);
// The outside editor's name, asked when unset (or always unless
// only_if_unset).
std::string SET_SEDITORE(bool only_if_unset);
// Edits file in the outside editor and remembers the command; false when
// no editor could be started.
bool CMD_ED(const std::string& folder, const std::string& app, const std::string& file,
            const std::string& code);
// Shows a command's own documentation file.
bool CMD_F1(const std::string& folder, const std::string& app, const std::string& file);

void register_gcmd_edit_functions(xb::Registry& r);

}  // namespace vd
