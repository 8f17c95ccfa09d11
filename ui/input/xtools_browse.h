// What the browse windows share: the F10 "Operatii" pull-down of the
// current browse (standard operations, then the table's general
// commands), the spreadsheet-export commands, the field viewer (Ctrl F4)
// and the deletion of a browse's whole selection.
//
// Standard operation letters and the operation block call they make (the
// browse's named variable X_OPBLOCK, called with the letter and a
// variant):
//
//   LETTER  ITEM                            CALL
//   V       "Vizualizare            Alt V"  ("V")
//   E       "Modificare             Alt M"  ("E")
//   t       "Modificare TVA         Alt T"  ("t")
//   A       "Adaugare               Alt A"  ("A")
//   r       "Adaugare               Alt A"  ("A", "r")
//   R       "Adaugare retur         Alt R"  ("A", "R")
//   o       "Copiere                Alt C"  ("A", "o")
//   D       "Stergere               Alt S"  ("D")
//   d       "Stergere toate"                ("d")
//
// On the firms table "V" and "E" offer the pages of a firm instead.  An
// empty browse offers only the add items (A, r, R).
//
// General commands of a table's menus have codes beginning with a prefix
// and the table's alias in upper case: "O" + alias for the F10 menu,
// "X" + alias padded to four with "_" for spreadsheet exports.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// The F10 pull-down of the current browse: the letters' items, then the
// extra items (pull-down commands; an empty text is a separator).  The
// chosen item runs after the pull-down closes.  Always true.
bool X_F10(const std::string& letters, const xb::Value& extra = xb::Value());

// Pull-down commands for the general commands whose code begins with
// prefix + alias (upper case), each running its command through F10_EXEC;
// with lead_blank a first empty item that only beeps.
xb::Value X_READIEF10(const std::string& prefix, const std::string& alias, bool lead_blank = false);
// The pull-down "Operatii/<user name>" of those commands and the extra
// items; none: "Nu exista operatii definite pentru <user name>".  Always
// true.
bool X_EXECIEF10(const std::string& prefix, const std::string& alias, const xb::Value& extra = xb::Value());
// Runs one listed command as operation "O" (confirmation when it has
// explanation lines; logged "Executare comanda generala: <code>"): its
// section EXECUTE when listed through WHEN (marker "w"), else the whole
// script.  entry: a GCMD_LIST row {code, name, explanations, mark} or a
// code; an empty marker takes the row's.
bool F10_EXEC(const xb::Value& entry, const std::string& marker = "");

// The spreadsheet exports of the current table, chosen from a list.
bool X_XLS();
// Ctrl F4: the general command X_CAMP over the table in use, else a beep.
bool X_VIEWCOL();
// Deletes every record the current file window shows.
bool X_SELDELETE();

// Marks item n of a pull-down's commands with the pointer as first
// character (the others with a blank); returns item n's text ("" when
// there is none).
std::string X_MARCPDOPT(const xb::Value& items, int n);
// A parameter that lists column names: its text elements in lower case
// without blanks; {} when it is not an array.
xb::Value X_READ_HLPCOL(const std::string& section, const std::string& key);
// H_MESQRY with the last screen row kept.
bool X_MESQRY(const std::string& question, const std::string& allowed, std::string& answer);

// The file dialog of imports (title default "IMPORT DIN FISIER EXTERN"):
// a path that must name an existing file, F1 the file manager; the file's
// text (or only its name), nullopt after Esc.  The last name is proposed
// next time.
std::optional<std::string> X_READEXTFILE(const std::string& title, const std::string& default_name,
                                         bool name_only);
// The same titled "IMPORT " + what + "DIN FISIER EXTERN".
std::optional<std::string> X_READIMPFILE(const std::string& what, const std::string& default_name);
// F1 of the path field: the file manager on the typed folder (a beep for a
// network resource's root); true with the chosen path in name.
bool X_GPATHHELP(std::string& name);

// The station's terminal editor ($VISUAL, $EDITOR, then a packaged one) as
// an argument vector (empty when none), run on a file with the terminal
// lent to it (never through a shell; false when it could not start), and
// a text converted for it and back (its code page, bare line feeds).
std::vector<std::string> terminal_editor_command();
bool run_terminal_editor(const std::vector<std::string>& cmd, const std::string& file);
std::string text_for_terminal_editor(const std::string& text);
std::string text_from_terminal_editor(const std::string& text);

}  // namespace vd
