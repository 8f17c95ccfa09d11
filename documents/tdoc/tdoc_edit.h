// The section editor of document types and the section files: every path
// that changes a section's text (the internal editor, the external one of
// the general command "TDOC_E", an import) stores it through
// tdoc_store_section and saves the type through tdoc_save.  All work on
// the current `tdoc` record (read into the buffer with TDOC_READ).
#pragma once

#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd {

// The editor's title of a section after "Vizualizare"/"Modificare":
// "/ MODEL/ Formule" for FORMULE ...; "" for an unknown section.
std::string tdoc_section_title(std::string_view section);
// The section's title in the export and import texts ("Formular " ...);
// "" for a section that has no file.
std::string tdoc_file_title(std::string_view section);
// The comment header an empty CONTARE starts with in the editor.
std::string tdoc_contare_header();
// The variables file of a journal: "VAR_" + its first two letters +
// ".TXT" (".hlp" in the reports program) in the folder of table `tjur`.
std::string tdoc_variables_file(std::string_view journal);

// Whether the general command "TDOC_E" (the installation's external
// editor) exists; looked up once per run.
bool tdoc_external_editor();
void tdoc_reset_external_editor();  // forgets the lookup (tests)

// The sub-memo editor.  op "V" views, "X" opens the external editor
// directly ("XV": in view mode, its text not taken), anything else edits.
// true when a new text was stored and saved.
bool TDOC_OPFORM(std::string_view section, std::string_view op);

// Writes the section to its file in the temporary folder; false when the
// section has no file or the file could not be written (the user was told).
bool TDOC_EXP(std::string_view section);
// Reads a section from a file the user picks in the temporary folder,
// checks it like an edited text and saves the type; true when stored.
bool TDOC_IMP(std::string_view section);

// The one store of a section's new text for the editors and the import:
// checked, put into the buffer's descriptor ("Depasire lungime sir
// descriptor !" leaves it as it was) and saved with log_text.
bool tdoc_store_and_save(std::string_view section, const std::string& text, const std::string& log_text);

void register_tdoc_edit_functions(xb::Registry& r);

}  // namespace vd
