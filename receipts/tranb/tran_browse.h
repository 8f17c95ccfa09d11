// The receipts' entry and browse: OP_TRAN opens the receipt, lot and
// reference tables and dispatches an operation letter; TRAN_ALL asks for a
// journal or a journal family of "MR" and shows its receipts in one of
// thirteen column views, with the record operations only inside a
// last-level journal.
//
// The record operations (TRAN_VIEW, TRAN_EDIT, TRAN_ADD, TRAN_DELETE), the
// amount still to pay (TRAN_REST), the printed receipt and the listings
// live in other modules and are reached by name: a menu item whose function
// is not in the program says so on the bottom line.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd::tran {

// --- Views ---------------------------------------------------------------------------

inline constexpr int kViews = 13;

// The browse's columns (the supplementary fields are kSupl, one each).
enum class Col {
  kJur, kNrCmd, kDeleg, kCentru, kOpTva, kGest, kNrTran, kTipDcm, kModel, kDataInt, kFurn,
  kFDoc, kNrDoc, kDocShort, kDataDoc, kVal, kRest, kTvaDed, kTvaNeex, kMoneda, kValDol, kRestDol,
  kFVama, kNrVama, kDataVama, kValVama, kRestVama, kFChel, kFChelKind, kNrChel, kDataChel, kValChel,
  kRestChel, kEtMasa, kEtVliv, kEtTip, kFaza, kEtSt, kStare, kSupl
};

struct ViewColumn {
  Col col;
  int width;     // on the screen
  int supl = 0;  // kSupl: the supplementary column's 1-based index
};

// A view's menu text (1..13) as the pull-down shows it.
std::string view_text(int view);
// The pull-down's views (13 only with supplementary fields).
std::vector<std::string> view_items(bool with_supl);

// The columns of a view on a screen `screen_cols` wide.  nrcmd_width is the
// order number's field width (view 5 shows the supplier document only up
// to 12); supl_widths the supplementary columns' widths (view 13).  A view
// wider than the screen narrows the supplier document; view 13 drops
// Jurn., Nr.rec, Nr.comanda, Val.furn., Furnizor, Data rec., T.doc in that
// order, then supplementary columns from the right.
std::vector<ViewColumn> view_layout(int view, int screen_cols, int nrcmd_width, const std::vector<int>& supl_widths);

// The column the cursor starts on in a view (1-based in its layout).
int start_column(int view, bool last_level, const std::vector<ViewColumn>& layout);

// The heading of a column at its width (kSupl has none here).
std::string heading(Col c, int width);

// The journal chosen for the browse: its trimmed code, whether it is of
// the last level (its filter is then fixed).
struct Journal {
  std::string code, name;
  bool last_level = false;
};

// FColumns of a layout over the open tran; `supl_columns` are H_CSFCOL's.
xb::Value browse_columns(const std::vector<ViewColumn>& layout, const xb::Value& supl_columns, const Journal& j);

// --- Entry and browse ------------------------------------------------------------------------

// OP_TRAN([cMode]): the VAT-on-collection table, the tables, the access
// test, then "V" the view of the current receipt, anything else the
// browse.  Always true.
bool OP_TRAN(const std::string& mode);
bool TRAN_ALL(const std::string& mode);

// The browse running now (X_WFILE), none outside it.
Window current_browse();

}  // namespace vd::tran
