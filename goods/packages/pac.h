// Packages: the imports and exports of catalogues and documents.
//
// A package is a general command whose code begins "I" (import) or "E"
// (export) followed by the kind of data.  The program runs its sections in
// a fixed order; the sections read or write the outside data themselves
// and exchange each record with the program through PAC_REC, an ordered
// list of {name, value} pairs with a fixed set of names.
//
// A section that ends with any status but success stops the package
// (GCMDRUN).  The run catches the stop at its recovery point, marks the
// package abandoned (PAC_STARE "R"), runs the closing sections, shows
// PAC_ERRMSG and releases what it took.  The open transaction of a stopped
// package is always undone: a package is never committed half done, and
// with one transaction per record or document only the failing one is.
//
//   Export sections: PAC_DECL, PAC_INCEPUT, then per document
//     DOC_INCEPUT, (DOC_RIND while DOC_EXPORT, DOC_URM)*, DOC_SFIRSIT;
//     PAC_SFIRSIT last, also after an abandon.  DOC_SFR is false again
//     before each document.
//   Import sections: the table kImportSections below, by kind.  Record
//     importers run PAC_RIND, the kind's check and store, PAC_URM per
//     record; document importers run per document DOC_INCEPUT, the
//     header's check and store, then per line DOC_RIND, the line's store,
//     DOC_URM, and DOC_SFIRSIT, DOC_SFIRSIT2.  PAC_SFIRSIT1 before and
//     PAC_SFIRSIT2 after the package transaction closes, both also after
//     an abandon.
//
// PAC_JURNALIZARE of an import: "P" one journaled transaction JURMARFA
// for the whole package, "D" one per record (document), anything else one
// per record's store alone, ended as soon as it is stored: a package that
// stops keeps every record stored before, and no record half written.
#pragma once

#include <array>
#include <functional>
#include <optional>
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

// --- Sections each importer runs -------------------------------------------------

struct ImportSections {
  const char* kind;                      // the code's kind: "NOMM", "TRAN", "FAC_", "INC_"
  bool documents;                        // a two-level document/line loop
  std::array<const char*, 9> sections;   // in the order they run ("" fills the rest)
};
inline constexpr std::array<ImportSections, 4> kImportSections{{
    {"NOMM", false, {"PAC_DECL", "PAC_INCEPUT", "PAC_RIND", "PAC_URM", "PAC_SFIRSIT1", "PAC_SFIRSIT2", "", "", ""}},
    {"INC_", false, {"PAC_DECL", "PAC_INCEPUT", "PAC_RIND", "PAC_URM", "PAC_SFIRSIT1", "PAC_SFIRSIT2", "", "", ""}},
    {"TRAN", true,
     {"PAC_DECL", "PAC_INCEPUT", "DOC_INCEPUT", "DOC_RIND", "DOC_URM", "DOC_SFIRSIT", "DOC_SFIRSIT2", "PAC_SFIRSIT1",
      "PAC_SFIRSIT2"}},
    {"FAC_", true,
     {"PAC_DECL", "PAC_INCEPUT", "DOC_INCEPUT", "DOC_RIND", "DOC_URM", "DOC_SFIRSIT", "DOC_SFIRSIT2", "PAC_SFIRSIT1",
      "PAC_SFIRSIT2"}},
}};
// The entry of a kind, nullptr for none.
const ImportSections* import_sections(const std::string& kind);

// --- The package record --------------------------------------------------------

// PAC_REC with these names, every value NIL.
xb::Value new_record(const std::vector<std::string>& names);
std::vector<std::string> export_fields();
// The import record: the control fields, the kind's data fields, REZOLVAT.
std::vector<std::string> import_fields(const std::vector<std::string>& data_fields);
// The data fields of a kind's import record ("NOMM", "TRAN", "FAC_",
// "INC_"); empty for any other kind.
std::vector<std::string> kind_data_fields(const std::string& kind);
// The package record of a kind's import, or the export record for any
// other kind (the constructor scripts call by name).
xb::Value NEW_PAC_REC(const std::string& kind);

// A name outside the record: writing does nothing, reading gives NIL.
void PAC_WRITEFLD(const std::string& name, const xb::Value& value);
xb::Value PAC_READFLD(const std::string& name);
bool field_true(const std::string& name);
// A text field, trailing blanks removed ("" for any other type).
std::string field_text(const std::string& name);
// A date field (a date or its text "AAAAMMDD"), empty when the record
// holds none.
xb::Date field_date(const std::string& name);
// A number field (a number or its text), nullopt or 0 when the record
// holds none.
std::optional<double> given_number(const std::string& name);
double field_number(const std::string& name);

// --- Values against their fields --------------------------------------------------
//
// A value of the package fits the table field it goes into when it is NIL
// (not given), of the field's type, or a text in the form the table keeps
// it in: a number for N, "AAAAMMDD" for D, T/F/Y/N for L (a blank text is
// an empty value).  A text fits a C field when, trailing blanks aside, it
// is no longer than the field; a number fits an N field when, rounded to
// the field's decimals, it is written within the field's width.  The
// table would otherwise cut or round a value silently, or store 0 or an
// empty date for one it cannot read.

struct FieldShape {
  char type = 'C';
  int len = 0, dec = 0;
};
// Why the value does not fit the field, "" when it does.
std::string misfit(const xb::Value& v, const FieldShape& f);

// A field of PAC_REC and the table field its value goes into.
struct FieldTarget {
  const char* name;
  const char* alias;
  const char* column;
};
// Refuses the document at the first value given that does not fit its
// table field: "<document>, campul <name>: valoare incorecta <value>
// (<why>) !".  A table or field the installation lacks is not checked.
void check_values(const std::string& document, const std::vector<FieldTarget>& fields);
// A document as the package names it: the word and the values given of
// the fields, e.g. "Receptia MRF 260001 F1".
std::string document_name(const std::string& word, const std::vector<const char*>& fields);

// --- The record judged as the forms judge their fields ----------------------------
//
// A code or number the clerk types is upper-cased by its form's picture
// ("@!" the whole text, "!" in a template its own position); the import
// gives the package's text the same picture before anything judges it, so
// that "alim001" is looked up, refused as existing and stored as ALIM001.
// A partner code takes the picture of its kind (PART_TIP), as the forms'
// partner fields do.

struct FieldPicture {
  const char* name;
  const char* picture;  // kPartnerPicture: the picture of the partner kind
};
inline constexpr const char* kPartnerPicture = "PART_TIP";
// The text as the picture leaves it.
std::string in_picture(const std::string& text, const std::string& picture);
// The record of an import before its kind judges it: each picture's field
// upper-cased, then every data field refused at a control character (a
// byte below blank or DEL; nobody can type one, and a NUL from a binary
// source cuts what the tables keep): "<record>, campul <name>: valoare
// incorecta (caracter de control) !".
void judge_record(const std::vector<std::string>& data_fields, const std::vector<FieldPicture>& pictures,
                  const std::string& word, const std::vector<const char*>& name_fields);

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
// nothing.  true when it ended normally.  Under a recovery point any other
// end throws: Abandon{section, false} for the stop code "R",
// Abandon{section, true} for every other ("A", "C", and "" - another
// abandonment - alike).  Outside one it returns false.
bool GCMDRUN(const std::string& section);
// PAC_DECL: each statement evaluated once in the caller's scope.
void run_declarations();
// A refusal of the program: PAC_ERRMSG := message, then the stop.
[[noreturn]] void refuse(const std::string& message, bool rollback = true);
// Whether a code (a journal's) holds only letters, digits and blanks, so
// that it may stand inside the text of a filter.
bool plain_code(const std::string& code);
// The refusal of a document dated outside the working month or on or
// before the archive date ("" when the date may be written).
std::string period_refusal(xb::Date d);

// The header fields of a document import whose values must stay the same
// over the document's lines (parameter IMPORT/VERIF_ANTETD, default "DA").
class HeaderCheck {
 public:
  explicit HeaderCheck(std::vector<std::string> names);
  // Reads the parameter: off when it says "NU".
  void configure();
  void remember();
  // true when a remembered field changed since remember().
  bool changed() const;

 private:
  std::vector<std::string> names_;
  std::vector<xb::Value> values_;
  bool on_ = true;
};

// The due date of an imported document dated day: DOC_DSCAD when given and
// not before day, else day plus the days of the legal parameter (the
// suppliers' or the customers' term).
xb::Date due_date(xb::Date day, const char* parameter);
// The partner an imported document names: PART_TIP ("F" when empty) and
// PART_COD blank-filled to 7; refuses "<who> INEXISTENT: ..." when unknown.
struct PackagePartner {
  std::string kind, code;
};
PackagePartner document_partner(const std::string& who);

// --- Runs ------------------------------------------------------------------------

// The export of the table current in the caller's work area; the caller
// has opened the tables and set the table's filter and order.  true when
// the package ran to its end.
bool PAC_EXPORT(const std::string& code, const std::string& journal = "");

// What an importer adds to the frame.  Refusals go through refuse().
struct ImportKind {
  std::string kind;                       // its entry in kImportSections
  std::vector<std::string> data_fields;   // of PAC_REC (default: those of the kind)
  std::function<bool()> open;             // opens the kind's tables; false refuses
  std::function<bool()> lock;             // locks what the import writes (lock_table); false refuses
  std::function<std::string()> log_text;  // the log's text after "Import: " (default: the code)
  // How refusals name a record (document_name: the word and the fields
  // that name it) and the fields its forms upper-case (judge_record).
  std::string word = "Inregistrarea";
  std::vector<const char*> name_fields;
  std::vector<FieldPicture> pictures;
  // The "-inceput" entry completed when the import ends, whichever way,
  // and the "-sfarsit" entry of a finished import completed too.
  bool close_log = false;
  // Record importers: checks and stores one record; false when the record
  // is passed over (another journal).
  std::function<bool()> store;
  // Document importers: checks and stores the header (false: the document
  // is passed over), stores one line, and ends a document.
  std::function<bool()> header;
  std::function<void()> line;
  std::function<void()> document_end;
  std::function<void()> release;          // unlocks and closes what open took
};
// The import frame.  true when the package ran to its end.
bool run_import(const std::string& code, const ImportKind& kind);
// The message the last package run that stopped showed ("" when none
// did since forget_failure(), or it stopped without one).
const std::string& last_failure();
void forget_failure();

// --- Tables of an importer ------------------------------------------------------

// Locks the table for the import's run.  When another station holds it
// past the retries the import is refused with a message that names it
// ("Fisier blocat de alta statie: <file> (<name>) !").
void lock_table(const char* alias);
std::string locked_by_another(const char* alias);
// lock_table for each alias that is open (one not installed is passed over).
void lock_open(const std::vector<const char*>& aliases);
void unlock_open(const std::vector<const char*>& aliases);
// A blank record appended to alias (journaled first when a transaction is
// open); refuses when it cannot be.
void append_record(const char* alias);

// The tables a document family's export and import open: its own always,
// inc for an import, and the tables around it and the shared ones ("S")
// where the catalogue lists them.  Recorded in save; false on any failure.
struct FamilyTables {
  std::vector<const char*> own, around, shared;
};
bool open_family_tables(const xb::Value& save, const FamilyTables& tables, bool import);
// The export of a family's table alias: open opens the tables; alias, in
// the order given (-1: as it opens), is limited to the journal (or its
// family) and live records when a journal is given, and PAC_EXPORT runs
// from its first record.  A journal code that could not stand in a filter
// exports nothing.  What open took is closed and the caller's work area is
// current again.  true when the package ran to its end.
bool export_family(const std::string& code, const char* alias, const std::function<bool(const xb::Value&)>& open,
                   const std::string& journal = "", int order = -1);

// --- Menus -----------------------------------------------------------------------

// The import/export bar item of a browse, NIL without package commands.
xb::Value BLDIEMENU(const std::string& kind, const std::string& journal = "");
// The package a menu chose, run by its code's prefix.
bool B_IMPORT(const std::string& code, const std::string& journal = "");
bool B_EXPORT(const std::string& code, const std::string& journal = "");

// The articles' package functions.
bool NOMM_EXPORT(const std::string& code);
bool NOMM_IMPORT(const std::string& code);

// The exports of the card work tables (supplier cards, customer cards,
// stock cards): what the last extraction left there.
bool FURF_EXPORT(const std::string& code);
bool FACF_EXPORT(const std::string& code);
bool LOTF_EXPORT(const std::string& code);

}  // namespace vd::pac
