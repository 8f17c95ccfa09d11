// The user-file engine's model: the program's list of user-file kinds
// (X_FISIERE), the current kind, the field descriptors loaded from cmps and
// cmpf, the formula rewriting over field codes, the implicit lookups into
// other kinds and the record buffer (one variable per field code).
//
// A user file is a table whose columns are "S" + field code plus NB_UPD;
// its kind is a two-character prefix ("X2", "U3", "L_").  Everything the
// file offers besides its fields is data in tfl (windows, lists,
// operations); the families beside this one build those at run time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/value.h"

namespace dbf {
class Table;
}

namespace vd::sal {

// --- Kinds ---------------------------------------------------------------
// One entry of X_FISIERE as C++ reads it (the array stays the truth, so that
// scripts see and change the same entries).
struct Kind {
  int position = 0;        // 1-based in X_FISIERE
  std::string prefix;      // "X2"; empty: the entry is off
  std::string list_name;   // slot 2, "Numerotare documente"
  std::string singular;    // slot 3
  int period_pos = 0;      // slot 5: table position of prefix + "00", 0 none
  std::vector<std::string> write_with;  // slot 6: opened for writing, locked around saves
  std::vector<std::string> open_with;   // slot 8: exactly these are opened with it
  bool has_open_with = false;           // slot 8 present
  int level = 0;                        // slot 10
};

// The entry at a position (1-based); nullopt past the end or without a list.
std::optional<Kind> kind_at(int position);
// The entry of the current kind (X_INDEX); nullopt when none.
std::optional<Kind> current_kind();
// Every entry, in list order (off ones included, with an empty prefix).
std::vector<Kind> all_kinds();

// X_SETFIS: makes the entry current; returns X_FIL (the work area of its
// table, 0 when the position is 0, the entry is off or the catalogue
// variable is missing).
int X_SETFIS(int position);
int X_INDEX();  // current position, 0 none
int X_FIL();    // current work area, 0 none
// The open table of the current kind, nullptr when none.
dbf::Table* current_table();
// Position of the entry with exactly that prefix (upper case), 0 when absent.
int SAL_FINDEX(std::string_view prefix);
// Right-trimmed slot of the first entry whose prefix begins with the text.
std::string GET_XFISOBJ(std::string_view prefix, int slot);
// Fills the names (slots 2, 3) from the catalogue; filter: the prefixes
// (";"-separated) to name, empty for all.  False when the catalogue
// cannot be read.
bool SAL_GETNAMEXFIS(std::string_view filter = "");

// Saves X_INDEX and makes it current again when it ends, on every path.
class KeepXFile {
 public:
  KeepXFile();
  ~KeepXFile();
  KeepXFile(const KeepXFile&) = delete;
  KeepXFile& operator=(const KeepXFile&) = delete;

 private:
  int saved_;
};

// Makes the kind of that prefix current (its entry must be on and its table
// open); 0 when it cannot, else X_FIL.
int select_prefix(std::string_view prefix);

// --- Field descriptors -----------------------------------------------------
struct Formula {
  std::string cond;   // condition value; "~..." any
  std::string text;   // as stored
  xb::Value block;    // compiled after implicit-lookup rewriting, or NIL
};

struct Field {
  std::string code;        // slot 1, padded to six
  char type = 'C';         // slot 2: C T F N D M
  int width = 0;           // slot 3
  int decimals = 0;        // slot 4
  std::string cond;        // slot 5, trimmed
  char ref_kind = ' ';     // slot 6: 'D' rubric, 'N' table or x-file, ' '
  std::string ref_name;    // slot 7: rubric (12) or alias (4, lower case, padded)
  xb::Value valid;         // slot 8: compiled validation, NIL when none
  std::string valid_join;  // slot 9: ".AND.~", ".OR.~", "~.AND.", "~.OR." or ""
  xb::Value init;          // slot 10
  std::string file_flags;  // slot 11 (FF)
  std::string col_title;   // slot 12 (TF), right-trimmed
  std::string rec_flags;   // slot 13 (FG)
  std::string label;       // slot 14 (TG), right-trimmed
  std::string list_flags;  // slot 15 (LL)
  std::string list_titles[4];     // slots 16-19
  std::vector<Formula> formulas;  // slot 20
  int table_pos = 0;       // slot 21, 1-based field position, 0 missing
  int index_order = 0;     // slot 22, 0 none
  bool open = true;        // slot 23
  std::string name;        // slot 24
  std::vector<xb::Value> export_conds;  // slots 25-43 (19), NIL where cmps lacks the column

  std::string trimmed_code() const;  // "X2B1"
  std::string table_field() const;   // "SX2B1"
  // The flag character at a window or list number (1-based), ' ' past the end.
  static char flag_at(const std::string& flags, int number);
  char file_flag(int window) const { return flag_at(file_flags, window); }
  char rec_flag(int window) const { return flag_at(rec_flags, window); }
  char list_flag(int list) const { return flag_at(list_flags, list); }
};

// CMPS_BLDCMPLIST: loads the current kind's descriptors once (its table
// must be open); false when there is no current kind.
bool CMPS_BLDCMPLIST();
// The current kind's descriptors, loaded when needed (empty when none).
const std::vector<Field>& fields();
// The descriptor of a code of the current kind (trimmed or padded), nullptr
// when absent.
const Field* field(std::string_view code);
// 1-based position in fields(), 0 when absent.
int field_position(std::string_view code);
// Forgets every loaded descriptor list (after a change to cmps or cmpf).
void forget_descriptors();
// The descriptor list of a position as the 43-slot arrays scripts see.
xb::Value descriptors_value(int position);

// H_MODCIMP, BLDINDORD
bool H_MODCIMP(std::string_view code);
std::vector<std::string> BLDINDORD();

// --- Formulas --------------------------------------------------------------
enum class Rule { kImplicit, kTableField };  // CVIMPI, CMPS_FLD

std::string CMPS_FLD(std::string_view code);
std::string CMPS_ID(std::string_view text);
std::string CMPS_EXPR(std::string_view text, Rule rule);
std::string CVIMPI(std::string_view code);  // the implicit-lookup rewrite of one code
std::string SAL_TRSFALIAS(std::string_view expr, std::string_view other, std::string_view current);
std::string CMPS_EXPRC(std::string_view text, std::string_view old_prefix, std::string_view new_prefix);
std::string SAL_F2EXPR(std::string_view prefix, std::string_view text);
std::string CMPS_TRAN(std::string_view text, std::string_view old_code, std::string_view new_code);
bool CMPS_FLDINCL(std::string_view text, std::string_view code);
// Whether the code, or its table field, is a whole word of one of the
// current kind's catalogue keys (INDK1..INDK8, those FILES has).
bool CMPS_ISIKEY(std::string_view code);
std::string CMPTIP_CLIPTIP(char type, std::string_view mode);
// BLDCB: the right-trimmed text compiled as a block without parameters;
// NIL for an empty text.
xb::Value BLDCB(std::string_view text);
// Why a stored formula of the current kind does not compile, "" when it
// does (or is empty).
std::string formula_error(std::string_view text);
// The refusal of a formula being saved: "" when it compiles and every
// function it calls exists; "Formula eronata !" otherwise, followed by the
// name of a function nobody defined (such a formula would end the program
// of whoever runs it).
std::string saved_formula_error(std::string_view text);
// A stored formula of the current kind: implicit-lookup rewriting, then
// BLDCB.  A text that does not compile is refused: NIL, after a message
// that gives the error and the text.
xb::Value compile_formula(std::string_view text);
// Runs a compiled formula (NIL gives NIL).
xb::Value run_formula(const xb::Value& block);
// IMPI: a field of another kind's record found by the key (evaluated in
// the caller's context), NIL when the kind is off, not catalogued or its
// table has no index; a blank of the field's type when no record has the
// key.  The found record stays current in the other table; the caller's
// work area, order, record and kind are kept.  A broken index ends the
// program.
xb::Value IMPI(std::string_view prefix, std::string_view key_expr, std::string_view table_field);

// --- Record buffer ---------------------------------------------------------
// The variables of a record operation (field codes, SAL_NB_UPD and the
// section and period helpers), created as privates of the running
// operation unless an enclosing one has them, each set to NIL.
void create_buffer();
void SAL_INIT();
// false when the record could not be read consistently ("Modificari de alt
// utilizator" shown after a few tries).
bool SAL_READ();
bool SAL_WRITE();  // the caller holds the record lock
std::string SAL_PICTURE(const Field& f, char use, int room = 0);
std::string SAL_IFLD(std::string_view code);
std::string VER_SALLIB();
// The field variable of a code (NIL when absent) and its assignment.
xb::Value buffer_value(std::string_view code);
void set_buffer_value(std::string_view code, xb::Value v);
// The empty value of a field as SAL_INIT sets it: C, T, F blanks of the
// width, M "", N 0, D the empty date.
xb::Value empty_value(const Field& f);
// The journal transaction name of record saves: "JUR_" + application code.
std::string transaction_name();
// The file of a kind is derived when its runs empty it and fill it again
// from the documents or the other kinds: an export kind's ("E..."), or any
// file an export run fills.  A run cut short is mended by the next run, not
// by a roll-back, so its changes pass the journal's gate outside updates.
bool export_kind(std::string_view prefix);
void mark_derived(std::string_view prefix);

}  // namespace vd::sal
