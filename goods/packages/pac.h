// Packages: the imports and exports of catalogues and documents.
//
// A package is a general command whose code begins "I" (import) or "E"
// (export) followed by the kind of data.  The program runs its sections in
// a fixed order; the sections read or write the outside data themselves
// and exchange each record with the program through PAC_REC, an ordered
// list of {name, value} pairs with a fixed set of names.
//
// A section stops the package through its stop code (GCMDRUN): "R" keeps
// what was stored, "A" and "C" undo it.  The run catches the stop at its
// recovery point, marks the package abandoned (PAC_STARE "R"), runs the
// closing sections, shows PAC_ERRMSG and releases what it took.
//
//   Export sections: PAC_DECL, PAC_INCEPUT, then per document
//     DOC_INCEPUT, (DOC_RIND while DOC_EXPORT, DOC_URM)*, DOC_SFIRSIT;
//     PAC_SFIRSIT last, also after an abandon.
//   Import sections: PAC_DECL, PAC_INCEPUT, then per record PAC_RIND, the
//     kind's check and store, PAC_URM; PAC_SFIRSIT1 before and
//     PAC_SFIRSIT2 after the package transaction closes, both also after
//     an abandon.
//
// PAC_JURNALIZARE of an import: "P" one journaled transaction JURMARFA
// for the whole package, "D" one per record, anything else none.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd::pac {

// The stop of a package: the section it came from ("" for the program's
// own refusals) and whether what was stored is undone.
struct Abandon {
  std::string section;
  bool rollback = true;
};

// --- The package record --------------------------------------------------------

// PAC_REC with these names, every value NIL.
xb::Value new_record(const std::vector<std::string>& names);
std::vector<std::string> export_fields();
// The import record: the control fields, the kind's data fields, REZOLVAT.
std::vector<std::string> import_fields(const std::vector<std::string>& data_fields);

// A name outside the record: writing does nothing, reading gives NIL.
void PAC_WRITEFLD(const std::string& name, const xb::Value& value);
xb::Value PAC_READFLD(const std::string& name);
bool field_true(const std::string& name);
// A text field, trailing blanks removed ("" for any other type).
std::string field_text(const std::string& name);

// --- Sections --------------------------------------------------------------------

// While one lives, a section stopped by its script throws Abandon.
class RecoveryPoint {
 public:
  RecoveryPoint();
  ~RecoveryPoint();
  RecoveryPoint(const RecoveryPoint&) = delete;
  RecoveryPoint& operator=(const RecoveryPoint&) = delete;
};

// Runs one section of the current command; a section the script lacks does
// nothing.  true when it ended normally.  Under a recovery point a stop
// with "R" throws Abandon{section, false}, with "A" or "C"
// Abandon{section, true}; any other stop goes on (false).
bool GCMDRUN(const std::string& section);
// PAC_DECL: each statement evaluated once in the caller's scope.
void run_declarations();
// A refusal of the program: PAC_ERRMSG := message, then the stop.
[[noreturn]] void refuse(const std::string& message, bool rollback = true);

// --- Runs ------------------------------------------------------------------------

// The export of the table current in the caller's work area; the caller
// has opened the tables and set the table's filter and order.  true when
// the package ran to its end.
bool PAC_EXPORT(const std::string& code, const std::string& journal = "");

// What an importer adds to the frame.
struct ImportKind {
  std::vector<std::string> data_fields;   // of PAC_REC, between the control fields and REZOLVAT
  std::function<bool()> open;             // opens the kind's tables; false refuses
  std::function<bool()> lock;             // locks what the import writes; false refuses
  std::function<void()> store;            // checks and stores one record; refuses through refuse()
  std::function<void()> release;          // unlocks and closes what open took
};
// The import frame.  true when the package ran to its end.
bool run_import(const std::string& code, const ImportKind& kind);

// --- Menus -----------------------------------------------------------------------

// The import/export bar item of a browse, NIL without package commands.
xb::Value BLDIEMENU(const std::string& kind, const std::string& journal = "");
// The package a menu chose, run by its code's prefix.
bool B_IMPORT(const std::string& code, const std::string& journal = "");
bool B_EXPORT(const std::string& code, const std::string& journal = "");

// The articles' package functions.
bool NOMM_EXPORT(const std::string& code);
bool NOMM_IMPORT(const std::string& code);

}  // namespace vd::pac
