// The maintenance shape every reference table shares, written once and
// configured per table.  A table is described by a RefTable (its code X,
// alias, key and name fields, browse, form, listing, related records and
// the tables that may refer to it); add_reference_table() keeps it and
// registers its script names:
//
//   OP_<X>(cOp [, cSub])          entry: opens, access test, dispatches
//   <X>_ALL(cOp)                  full-screen browse with its menu bar
//   <X>_PRINT([nKind])            selective listing of the browsed rows
//   <X>_VIEW() <X>_EDIT() <X>_ADD() <X>_DELETE()   record operations
//   <X>_GETS()                    the form window of the running operation
//   <X>_INIT() <X>_READ() <X>_WRITE()              the record buffer
//   <X>_RELLOCK() <X>_RELUPD() <X>_RELUNLOCK()     related records
//   VF_<X>(cKey, @cName, @nNbUpd [, @nRecNo])  existence test (the table open)
//   HLP_<X>(nTop, nLeft, nBottom, xReturn, cKind)  pick list
//
// Every script name dispatches on the name it was called by, so one native
// function serves all tables.  The record operations run in the caller's
// variable scope as operation-scoped variables: the buffer <ALIAS>_<FIELD>,
// X_OPER, H_DOCOPEL, the GETN_<FIELD> form fields, <ALIAS>_OBSL.
//
// Save protocol of an edit (the add and delete protocols follow the same
// bracket; the delete first runs the related-table checks in list order):
//
//   lock record + related ──▶ NB_UPD equal, not deleted, related unchanged?
//        │ yes: NB_UPD+1 (999 → 0), LogLock, H_LOG("<"), write, H_LOG(">")
//        │ no : "Modificari de alt utilizator. MODIFICARE ABANDONATA !"
//        ▼
//   release record + related, commit
//
// Hooks let a table replace one step (a composite key, its own form or
// read loop, extra buffer values) without copying the rest.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/table.h"
#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd::ref {

struct RefTable;

// How a browse column filters.
enum class Filter {
  kCode,    // prefix of the value (help H_HCODE)
  kName,    // substring of the upper-cased value (help H_HNAME)
  kNumber,  // H_FNUM
  kNone,
};

// A browse or picker column: heading (its length is the column's width)
// over a field, or over a computed value.
struct Column {
  std::string heading;
  std::string field;                  // the field shown (cut to the heading's width)
  Filter filter = Filter::kCode;
  int order = 0;                      // the index order its filter seeks in; 0 none
  xb::Value filter_help;              // a block; NIL: the filter's standard help
  std::function<xb::Value()> value;   // replaces the field when set
  std::string options;                // H_NEWFCOLUMN's: "N" hidden (its filter still applies)
  std::string filter_text;            // the filter the browse starts with
  std::string picture;                // how a number is shown ("" as it is)
};

// A column of the listing; width 0 is the heading's length.
struct PrintColumn {
  std::string heading;
  std::string field;
  int width = 0;
  std::function<xb::Value()> value;   // replaces the field when set
  std::function<xb::Value()> second;  // a second line under the value when set
  int left_out_in_order = 0;          // not listed while the listing reads in this order
};

// The simple listing's rows grouped while it reads in an index order: a
// heading over each run of rows with the same key.
struct PrintGroup {
  int order = 0;
  std::function<xb::Value()> key;
  std::function<std::string()> heading;
};

// Where a field may be typed into, by operation.
enum class Editable {
  kAlways,   // add and edit
  kAddOnly,  // the key: add only
  kNever,    // shown only
};

// One line item of the form: a label at (row, col) and, unless field is
// empty, the buffer field right after it (one blank between).
struct FormItem {
  int row = 0;
  int col = 0;
  std::string label;
  std::string field;                  // "" for a label alone
  std::string picture;
  int shown = 0;                      // visible width ("@S"); 0 the field's width
  Editable editable = Editable::kAlways;
  bool required = false;              // H_VALNAME: not empty
  bool visit = false;                 // adding: the form visits it before saving
  xb::Value valid;                    // extra post-validation block, gets the value
  xb::Value f1;                       // F1 action (list of values)
  xb::Value when;                     // pre-validation block: entered only while it gives true
  xb::Value shows;                    // with no field: a block whose value is shown after the label
  std::string follows;                // with shows: the field whose change draws it again
  bool optional = false;              // left out, and the rows under it moved up one, when the
                                      // table has no such field
  xb::Value data;                     // a block reading and setting the value in place of the
                                      // buffer variable (field then only names the GET)
};

// A table whose records may name a key of this one: the delete is refused
// while one does.
struct DeleteCheck {
  enum class How {
    kPartner,  // documents: seek kind + "-" + key padded to 7 in `order` (3)
    kOrder,    // seek the key in `order`, condition field == key
    kScan,     // sequential scan, condition field == key
  };
  std::string alias;
  std::string plural;                 // "Receptii": "... existenta in Receptii. ..."
  How how = How::kScan;
  std::string field;                  // kOrder, kScan: the field holding the key
  int order = 0;                      // kPartner, kOrder: the index order
  std::string kind;                   // kPartner: "G", "S", "P", "F"
  std::string progress;               // text after "Se verifica daca exista in "; "" plural
  std::string kind_field;             // kPartner: TIPFURN / TIPBENEF
  std::string code_field;             // kPartner: FURNIZOR / CODBENEF
};

// A record of another table this one refers to: locked with it on save
// and checked unchanged.  A blank reference (or the `unless` value) needs
// no lock.  The counter compared is <RALIAS>_NB_UPD as READ (or the form's
// lookup) left it.
struct RelatedRecord {
  std::string field;                  // this table's field holding the key
  std::string alias;                  // the table referred to
  std::string unless;                 // a value needing no lock ("RO ")
};

// The running record operation, handed to hooks.
struct Operation {
  const RefTable* table = nullptr;
  std::string op;                     // "V", "E", "A", "D"
  std::string sub;                    // the member's sub-operation (cOp/cSub)
  bool from_browse = false;           // called from the table's own browse
  Window browse;                      // that browse, when from_browse
};

struct RefTable {
  // --- Identity -------------------------------------------------------------
  std::string code;                   // "GEST": OP_GEST, GEST_ALL, VF_GEST ...
  std::string alias;                  // "gest"
  std::string key_field = "COD";      // order 1's field (kept for messages, forms)
  std::string name_field = "DENUM";   // returned by VF_<X>; "" returns ""
  std::string title;                  // browse title "Gestiuni"
  std::string entity;                 // form title word "GESTIUNE"
  std::string entity_word;            // "Gestiune": "Gestiune existenta in ..."
  std::string exists_text;            // "Gestiune EXISTENTA !"
  std::string empty_key_text = "Cod vid !";  // the key left empty when adding
  std::string used_word = "existenta";  // "existent" for the masculine entities
  std::string operations = "VAED";    // letters OP_<X> dispatches itself
  bool unique_key = true;             // adding refuses a key already there
  std::string delete_answer = "N";    // proposed to "Stergeti ? [D/N] : "

  // --- Opening ----------------------------------------------------------------
  std::vector<std::string> also_open;             // opened with it always
  std::vector<std::string> also_open_catalogued;  // only when catalogued
  bool vf_opens_table = false;        // VF_<X> opens (and closes) its table itself
  bool vf_scans = false;              // VF_<X> reads record by record when no index is open

  // --- Browse ----------------------------------------------------------------
  // Item texts in order: view, edit, add, delete, listing, leave.
  std::vector<std::string> menu_items{"Vizualizare ", "Modificare ", "Adaugare ", "Stergere ",
                                      "Listare selectiva ", "Esc-revenire "};
  std::vector<Column> columns;
  // With supplementary fields the bar's first item "Fereastra" offers the
  // own columns under this name and "Campuri suplimentare", which drops
  // the own columns in supl_drop's order (indexes into columns) to fit.
  std::string own_layout;
  std::vector<size_t> supl_drop;
  // The listing and leave items' shorter texts while "Fereastra" is on the
  // bar ("" keeps menu_items').
  std::string supl_listing_item, supl_leave_item;
  int browse_order = 1;               // the index order the browse reads in
  // Extra bar commands (H_NEWBCMD arrays) inserted before the listing item.
  std::function<std::vector<xb::Value>(const RefTable&, const Window& browse)> extra_items;
  // The pull-down (H_NEWPCMD array) of bar item i (0 view, 1 edit, 2 add)
  // in place of its direct action; NIL keeps the action.
  std::function<xb::Value(const RefTable&, size_t item)> item_pulldown;

  // --- Form ------------------------------------------------------------------
  int form_rows = 9;
  int form_cols = 76;
  std::vector<FormItem> form;
  std::string memo_field;             // "OBS": the "Modificati?" answer and memo window
  int memo_row = 0;                   // form row of "Observatii:"

  // --- Listing ----------------------------------------------------------------
  // The listing item's pull-down: the kinds of listing by number (1 the
  // simple one, 2 the complete one), and the spreadsheet exports of the
  // table (X_XLS).  Without any, the item runs the simple listing at once.
  std::vector<std::pair<std::string, int>> listing_kinds;
  std::string excel_item;             // "Export in Excel": the exports' item text
  // F10 in the browse: the general-command operations of the table
  // (X_EXECIEF10 with this prefix and operations_alias); none when empty.
  std::string operations_prefix;
  std::string operations_alias;
  std::vector<PrintColumn> print_columns;
  std::vector<PrintGroup> print_groups;
  int total_digits = 4;               // " TOTAL:" count width
  bool print_total = true;            // the " TOTAL:" line after the rows
  std::string total_label = " TOTAL:";  // what precedes the count

  // --- Related tables ------------------------------------------------------------
  std::vector<RelatedRecord> related;
  std::vector<DeleteCheck> delete_checks;

  // --- Picker ---------------------------------------------------------------------
  int picker_order = 1;
  std::vector<Column> picker_columns;  // empty: the browse's first two columns
  std::string view_key_word;          // "gestiune": "Alt V      - Vizualizare gestiune"
  bool picker_operations = true;      // Alt V and F10 (the operations menu) in the picker
  // Where the picker starts, from the value typed (default: a soft seek
  // on it in the picker's order); the table is selected.
  std::function<void(dbf::Table*, const std::string& typed)> picker_start;
  // Further keys of the picker window (after the standard ones).
  std::function<void(const Window& picker)> picker_keys;
  // From a form field, while the table is writable, also Alt M (edit) and
  // Alt A (add); from elsewhere picker_edits_elsewhere decides.
  bool picker_edits = false;
  std::string picker_copy_text;       // with picker_edits, Alt C (a copy of the current record) so named
  // With picker_edits, further keys editing one page (the sub-operation)
  // of the current record, after Alt M.
  struct PageEdit {
    int key = 0;
    std::string help;
    std::string sub;
  };
  std::vector<PageEdit> picker_page_edits;
  // The edits a picker called from elsewhere than a form field (the
  // window active at the call, maybe none) offers: only Alt M when true.
  std::function<bool(const Window& caller)> picker_edits_elsewhere;
  // Aliases that must all be catalogued for the picker's record operations
  // (Alt V, the edits, F10).
  std::vector<std::string> picker_needs;
  std::string picker_menu_help = "F10        - Meniu de operatii";
  const RefTable* operations_table = nullptr;  // where the picker's Alt keys operate (default: itself)
  // Columns the picker adds per call (parameters, supplementary fields) to
  // its FColumns; the table is selected.
  std::function<void(const RefTable&, xb::Value& fcolumns)> picker_more_columns;
  // Ins ("Ordonare DA/NU pt.filtru vid") in the browse and the picker: the
  // column over this field switches between prefix search in order 2 and
  // a containment filter.  It starts in prefix search unless the parameter
  // [name_order_section] ORDINE_DENUM says otherwise.  Empty: no such key.
  std::string name_order_field;
  std::string name_order_section;

  // --- Hooks (each replaces or extends one generic step when set) -------------
  // The key of the current record as order 1 compares it (default: the
  // order's stored key).
  std::function<std::string(const RefTable&)> record_key;
  // The key the buffer holds, as order 1 seeks it (default <ALIAS>_<KEY>).
  std::function<xb::Value(const RefTable&)> buffer_key;
  // The buffer's own shape, with or without an operation running: after
  // every init and read (before after_init / after_read), and before every
  // write (after before_write).
  std::function<void(const RefTable&)> after_fill;
  std::function<void(const RefTable&)> before_store;
  // Buffer variables besides <ALIAS>_<FIELD> (what after_fill makes), each
  // record operation's own.
  std::vector<std::string> buffer_variables;
  // After the generic init / read / before the generic write.
  std::function<void(Operation&)> after_init;
  std::function<void(Operation&)> after_read;
  std::function<void(Operation&)> before_write;
  // Builds the form window instead of the generic one.
  std::function<Window(Operation&)> gets;
  // Replaces the save of a confirmed edit or add, or of a confirmed delete
  // (locks, checks and writing are then the table's own).
  std::function<void(Operation&)> save;
  // A refusal checked before the operation's form ("" none), shown instead.
  std::function<std::string(Operation&)> refusal;
  // Reads the form (edit and add) instead of H_READ: true when confirmed.
  std::function<bool(Operation&, const Window& form)> read_form;
  // Extra entry operations of OP_<X> (letters outside "VAED", or with a
  // sub-operation): return true when handled.
  std::function<bool(const RefTable&, const std::string& op, const std::string& sub)> dispatch;
  // Replaces the browse, or the listing.
  std::function<bool(const RefTable&, const std::string& op)> browse;
  std::function<bool(const RefTable&, int kind)> print;
};

// --- Registration -------------------------------------------------------------------
// Keeps the table (replacing one of the same code) and registers its names.
void add_reference_table(xb::Registry& r, RefTable table);
// The table of a code ("GEST", any case); nullptr when none.
const RefTable* find_reference_table(std::string_view code);

// --- Entry points (the script names call these) ------------------------------
bool ref_op(const RefTable& t, const std::string& op, const std::string& sub = "");
bool ref_all(const RefTable& t, const std::string& op = "");
bool ref_print(const RefTable& t, int kind = 1);
// The simple listing of the browsed rows (the columns of print_columns).
bool ref_print_simple(const RefTable& t);
bool ref_view(const RefTable& t, const std::string& sub = "");
bool ref_edit(const RefTable& t, const std::string& sub = "");
bool ref_add(const RefTable& t, const std::string& sub = "");
bool ref_delete(const RefTable& t, const std::string& sub = "");
Window ref_gets(Operation& op);
void ref_init(const RefTable& t);
void ref_read(const RefTable& t);
bool ref_write(const RefTable& t);
bool ref_rellock(const RefTable& t);
bool ref_relupd(const RefTable& t);
void ref_relunlock(const RefTable& t);
// VF_<X>: name and nb_upd receive the record's values (may be null).
bool ref_vf(const RefTable& t, const xb::Value& key, xb::Value* name = nullptr,
            xb::Value* nb_upd = nullptr);
// HLP_<X>: true when a row was chosen.
bool ref_hlp(const RefTable& t, std::optional<int> top, std::optional<int> left,
             std::optional<int> bottom, const xb::Value& ret, const std::string& kind = "",
             bool clear = true);

// The operation running now (innermost), nullptr outside one.
Operation* current_operation();

// Forgets every kept table (tests).
void reset_reference_tables();

}  // namespace vd::ref
