// The cash register: OP_INC opens the cash documents with the tables
// around them and dispatches an operation letter; the register browse
// asks for a journal or a journal family of "MI" and shows its documents
// in one of eleven column views, with the record operations and the
// sheet prints only inside a last-level journal; INC_VIEW shows the
// current document and, from the browse, pages through it.
//
// The record operations (INC_EDIT, INC_ADD, INC_DELETE, INC_INCH), the
// printed document, the sheet prints and the listings live in other
// modules and are reached by name: a menu item whose function is not in
// the program says so on the bottom line.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd::inc {

// --- Views ---------------------------------------------------------------------------

inline constexpr int kViews = 11;

// The browse's columns (the supplementary fields are kSupl, one each).
enum class Col {
  kJur, kNrFila, kData, kTipIP, kTipDoc, kModel, kNrDoc, kDataDoc, kNrCmd, kNrFac, kObs1, kObs2, kPartener,
  kObsPart, kSumaVal, kMoneda, kSuma, kTvaIP, kCont, kCentru, kStare, kSupl
};

struct ViewColumn {
  Col col;
  int width;     // on the screen
  int supl = 0;  // kSupl: the supplementary column's 1-based index
};

// A view's menu text (1..11) as "Fereastra" shows it.
std::string view_text(int view);
// The pull-down's views (11 only with supplementary fields).
std::vector<std::string> view_items(bool with_supl);

// What shapes a view besides its number.
struct LayoutInputs {
  int screen_cols = 80;
  int nrcmd_width = 12;          // the order number's field width
  std::vector<int> supl_widths;  // the supplementary columns' widths
};

// The columns of a view.  View 11 drops, when the screen is too narrow,
// the second explanation line, the partner explanation, the first line,
// the sheet date, the settled document and the amount in that order, then
// supplementary columns from the right.
std::vector<ViewColumn> view_layout(int view, const LayoutInputs& in);

// The heading of a column at its width (kSupl has none here); the number
// column's heading depends on the view.
std::string heading(Col c, int width, int view = 1);

// The journal chosen for the browse: its code as order 1 keeps it, its
// trimmed name, whether it is of the last level.
struct Journal {
  std::string code, name;
  bool last_level = false;
  std::string trimmed() const;
  // The hidden family column bounds a family other than the whole "MI".
  bool family_bound() const { return !last_level && trimmed() != "MI"; }
};

// FColumns of a layout over the open inc; `supl_columns` are H_CSFCOL's.
xb::Value browse_columns(int view, const std::vector<ViewColumn>& layout, const xb::Value& supl_columns,
                         const Journal& j);

// --- Entry, browse, view ---------------------------------------------------------------

// OP_INC([cOp]): the tables, the chart's link check, the journals of this
// application, the access test, then "V" the view of the current
// document, anything else the register browse.  Always true.
bool OP_INC(const std::string& mode);
bool inc_register(const std::string& mode);

// INC_VIEW(): operation "V" on the current document.  Always true.
bool INC_VIEW();

// HLP_OBS2FAC(cValue, nWidth): on a collection or payment whose type has
// the flag "c" and whose kind's rubric exists, that rubric's list started
// on the value, the term chosen padded to the width; otherwise the plain
// code help.
bool HLP_OBS2FAC(const std::string& value, int width);

// The browse running now (X_WFILE), none outside it.
Window current_browse();

}  // namespace vd::inc
