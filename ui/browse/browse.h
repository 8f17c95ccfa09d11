// Browse windows (kind "f"): a list of the records of the table open in a
// work area, in its index order, with one heading per column and, when any
// column can be filtered, a filter row the user types into.  Only records
// that pass every column's filter are shown; the filter typed on the
// column whose key is the browse's index order also bounds the scan by a
// soft seek, so records outside that range are never read.
//
// FColumn (an xBase array of ten):
//   {cHeading, bValue, cPicture, cOptions, bFilter, cFilter, nOrder,
//    bFilterHelp, nPos, bExtra}
//   options: "N" not shown (its filter still applies), "L" shown but not
//   selectable as filter column, "C" filter kept as typed (not upper case).
// FileWindowPos (xParams): {area or alias, filter column, current line,
//   index order}; the current line is 0 when no record is shown.
// FileWindowState (xState): twelve slots and one of our own, see FwState.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace dbf {
class Table;
}

namespace vd {

enum FColSlot : size_t {
  FC_HEADING = 1, FC_VALUE, FC_PICTURE, FC_OPTIONS, FC_FILTER, FC_FTEXT,
  FC_ORDER, FC_FHELP, FC_POS, FC_EXTRA, FC_SLOTS = FC_EXTRA
};
enum FwPos : size_t { FP_AREA = 1, FP_COLUMN, FP_LINE, FP_ORDER };
enum FwState : size_t {
  FS_FILTERROW = 1,  // a visible column is filterable
  FS_MENU,           // runs with a menu bar
  FS_JUMP,           // pending jump: -1 first, +1 last, 0 none
  FS_PAGES,          // pending pages (signed)
  FS_LINES,          // pending lines (signed)
  FS_NOBREAK,        // scans are not interrupted by keys
  FS_DATALINES,      // number of data lines
  FS_INDEXCOL,       // the index filter column (-1 / 0 none)
  FS_HIDDENFILTER,   // a hidden column is filterable
  FS_TABLEFILTER,    // the table's filter expression at the last run
  FS_RECNO,          // the current record
  FS_HILITED,        // the line painted highlighted (0 none)
  FS_KEEPLINE,       // a move chose the current line: the next repaint keeps it
  FS_SLOTS = FS_KEEPLINE
};

// --- Columns and windows --------------------------------------------------------------

// Wrong argument types end the program (level 2).
xb::Value H_NEWFCOLUMN(const xb::Value& heading, const xb::Value& value, const xb::Value& picture = {},
                       const xb::Value& options = {}, const xb::Value& filter = {},
                       const xb::Value& ftext = {}, const xb::Value& order = {},
                       const xb::Value& fhelp = {}, const xb::Value& extra = {});

// aPos is a FileWindowPos ({"alias", 1, 1, NIL}); an empty left centres it.
Window H_NEWFILEWINDOW(const std::string& type, Coord top, Coord left, Coord bottom, Coord right,
                       const xb::Value& title, const xb::Value& palette, const xb::Value& columns,
                       const xb::Value& pos);

// The run loop of a browse (its xRun action).
xb::Value RUNFILEWINDOW(const Window& w);

// --- Navigation (in_area: the caller has selected the browse's area and order) ------
void HF_STABILIZE(const Window& w, bool in_area);
void HF_REFRPOS(const Window& w, uint32_t recno, bool in_area);
void HF_REFRCURRENT(const Window& w, bool in_area);
void HF_HOME(const Window& w, bool in_area, bool no_stab = false);
void HF_END(const Window& w, bool in_area, bool no_stab = false);
void HF_UP(const Window& w, bool in_area);
void HF_DOWN(const Window& w, bool in_area);
bool HF_GOTOP(const Window& w, bool in_area);
bool HF_GOBOTTOM(const Window& w, bool in_area);
int HF_SKIP(int records, const Window& w, bool in_area);
// Shows table t's current record (one of the window's group, whose order-1
// key begins with key) with the group's records before it when they fit
// above it, not alone on the first line.
void HF_SHOWINGROUP(const Window& w, dbf::Table* t, const std::string& key);
bool HF_BOF(const Window& w, bool in_area);
bool HF_EOF(const Window& w, bool in_area);
bool HF_FILTER(const Window& w, bool poll = false);
void HF_HILITE(const Window& w, bool in_area, int line);
void HF_DEHILITE(const Window& w, bool in_area, int line);

// The current record of a browse (0 when no record is shown).
uint32_t browse_recno(const Window& w);
int browse_line(const Window& w);
// The data line under the mouse becomes current; false when the mouse is
// not over the data lines.
bool browse_click_line(const Window& w);

// --- Standard filters and helpers -------------------------------------------------------
bool H_FEQNE(const xb::Value& value, const std::string& filter);
bool H_FNAME(const xb::Value& value, const std::string& filter);
bool H_FNUM(const xb::Value& value, const std::string& filter);
bool H_FDOT(const xb::Value& value, const std::string& filter);
bool H_FDATE(const xb::Value& value, const std::string& filter);
// With a key action and an order, "~" selects last-level keys.
bool H_FCAR(const xb::Value& value, const std::string& filter, const xb::Value& key = {},
            int order = 0);
std::string H_NEXTSTR(const std::string& text);
// A small code-to-name cache; see the column value actions of catalogues.
xb::Value H_CODENAME(const xb::Value& keys, const xb::Value& values, const xb::Value& key,
                     const xb::Value& lookup);

// --- Filter helps (F1 on the filter row) -------------------------------------------------
// A help window of palette HELP at the position (empty: centred).
void H_HELP(Coord top, Coord left, const std::string& title, const std::vector<std::string>& lines);
void H_HEQNE(Coord top = {}, Coord left = {});
void H_HNAME(Coord top = {}, Coord left = {});
void H_HNUM(Coord top = {}, Coord left = {});
void H_HDOT(Coord top = {}, Coord left = {});
void H_HDATE(Coord top = {}, Coord left = {});
void H_HCAR(Coord top = {}, Coord left = {}, bool last_level = false);
void H_HCODE(Coord top = {}, Coord left = {});
// One of the help windows above as a column's filter help action: the
// browse gives that action the column alone, and the window is centred.
xb::Value filter_help_block(void (*help)(Coord, Coord), const char* name);
// "D"/"N" typed (after Ctrl Y) into the filter or field; true when chosen.
bool H_HLOGIC(Coord top, Coord left, const xb::Value& column, const xb::Value& title = {});
// PickItem {text, value, reserved, shortcut}: the value typed after Ctrl Y
// into the active browse's filter, or the active form's field then Enter.
bool H_HLIST(Coord top, Coord left, const xb::Value& column, const xb::Value& title, const xb::Value& items,
             int& chosen);

// --- Column sums ---------------------------------------------------------------------------
// Push Ctrl T / Alt T when the active window is a browse or a menu bar.
void H_SUMCOL();
void H_CONTCOL();
// The sum window of the current column (numeric: sums, else a count).
void browse_sum(const Window& w, bool general);

struct SumTotals {
  double total = 0, positive = 0, negative = 0;
  long count = 0, positives = 0, negatives = 0, zeros = 0;
  void add(double v);
};
// The picture sums are shown in: the column picture's decimals when it is
// made of nines and one point, else two decimals.
std::string sum_picture(const std::string& column_picture);

// --- The generic browser of the current table ----------------------------------------------
// aColumns: NIL (every field), or field names and {field, heading, mode}
// lists with mode "V" shown, "E" or "M" editable.  Enter and a double click
// edit the current record in a one-line form; each save takes the access
// test, the record lock for its length, the event log and the update
// counter, and is refused when another station saved the record since the
// form opened.  false when it could not run.
bool H_FBROWSE(const std::string& type, Coord top, Coord left, Coord bottom, const xb::Value& title,
               const xb::Value& palette, const xb::Value& columns);
bool H_DBFBROWSE(Coord top, Coord left, Coord bottom, const xb::Value& columns);

// --- A browse with its menu bar -------------------------------------------------------------
xb::Value H_FILEMENU(const Window& file, const Window& bar, const Window& back = {});
// From a command of a bar's pull-down: ends the browse with its bar as Esc
// would, once the command has returned (Esc to the bar, Esc out of it).
void leave_file_menu();

// The value the caller of a pick list is typing: the active browse's
// current column or the active form field (NIL elsewhere).
xb::Value typed_by_caller();
// Whether text typed into the active form field fills it: the form then
// moves on by itself, and an Enter typed after it would skip a field.
bool fills_active_input(const std::string& text);

void register_browse_functions(xb::Registry& r);

}  // namespace vd
