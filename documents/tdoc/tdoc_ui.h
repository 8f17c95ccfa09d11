// The document-type catalogue seen by the user: its entry and browse with
// the menu bar, the pop-ups built from the current type's model letter,
// the pickers the document modules use and the listings of types.
//
// The record operations (view, edit, add, delete, open/close), the section
// editor and the section files belong to other modules; everything here
// calls them by their script names, so a program without one of them
// simply offers nothing there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd {

// Opens tdoc, apl, tjur (and dict when catalogued), runs the access test
// and shows TDOC_ALL ("V" goes to TDOC_VIEW); the tables close on return.
bool OP_TDOC(const std::string& op = "");
// The browse of `tdoc` under the menu bar "Tipuri de documente"; `tdoc`
// is open and selected.
bool TDOC_ALL();

// One entry of a pop-up of the browse.
struct TdocEntry {
  enum Kind {
    kHeading,   // a section heading: nothing to run
    kType,      // the type's form (TDOC_VIEW / TDOC_EDIT "")
    kFormat,    // the page-format form ("format")
    kSection,   // a sub-memo: editor, export or import
    kExternal,  // a sub-memo opened directly in the external editor
    kDbf,       // the general command of the DBF export / import
  };
  std::string text;
  Kind kind = kHeading;
  std::string section;
};

// The entries of the "Vizual."/"Modif." pop-up for a model letter and the
// status characters OK; reports: the reports program's variant; external:
// the general command "TDOC_E" exists.
std::vector<TdocEntry> tdoc_view_entries(char model, const std::string& ok, bool reports, bool external);
// The entries of the "Export"/"Import" pop-up.
std::vector<TdocEntry> tdoc_transfer_entries(char model, const std::string& ok, bool import, bool reports);

// Pickers.  HLP_TDOC: the types visible from a journal family (nearest:
// NIL every type of an existing journal, else the family rule), started
// by SR_TDOC on the field being typed; Enter types the journal (when
// put_journal), the code and the model (when put_model), and Enter after
// them when ret is true.
bool HLP_TDOC(Coord top, Coord left, Coord bottom, bool ret, std::optional<bool> nearest,
              const std::string& journal, bool put_journal, bool put_model);
// "Adaugare document": open types, not "FILA ", visible from the family;
// true with `tdoc` on the type chosen.  The list starts on the first
// shown definition of type code + model `start` (the document the browse
// stands on), else at the top.
bool HLP_TDOCADD(Coord top, Coord left, Coord bottom, const std::string& family, std::optional<bool> nearest,
                 const std::string& start = "");
// The models of the journal's type (the journal found by SR_TDOC) and
// code; Enter types the letter.
bool HLP_TDOCMODEL(Coord top, Coord left, Coord bottom, bool ret, const std::string& journal,
                   const std::string& code, const std::string& model);

// Listings through the print dialog.  The type's full description (the
// current record), the contents of the browsed types and their posting
// formulas; w_file is the browse (X_WFILE when NIL).
bool tdoc_print_type();
bool tdoc_print_contents();
bool tdoc_print_postings();

}  // namespace vd
