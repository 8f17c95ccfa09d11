// The issue documents' entry and browse: OP_FAC opens the document, line,
// lot and reference tables and dispatches an operation letter; FAC_ALL
// shows the documents in one of the screens of "Fereastra" under a menu
// bar; FAC_HCIF asks the company status of the current firm client.
//
// The record operations, the amount still to collect (FAC_REST), the
// printed document, the listings and the package import live in other
// modules and are reached by name: a menu item whose function is not in
// the program says so on the bottom line.
#pragma once

#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd::fac {

// --- Screens -------------------------------------------------------------------------

// The screens of "Fereastra" in their order; the last one only with
// supplementary fields.
enum class Screen {
  kLei = 1, kValuta, kTva, kRetururi, kClienti, kRegimSpec, kComenzi, kOpTva, kCentre, kDelegati,
  kEFacturi, kETransport, kSupl
};

// The columns a screen can show (kSupl: one supplementary field each;
// kHidden: the station's type limit, never painted).
enum class Col {
  kTipJrn, kJur, kTip, kModel, kNrFac, kData, kNrRef, kRegimSpec, kNrCmd, kOpTva, kCentru, kClient,
  kLocalitate, kJd, kTotal, kRest, kZInt, kMoneda, kTotalDol, kRestDol, kTotalTva, kTvaNeex, kCod,
  kDeleg, kIdInc, kIdDes, kEfTip, kEfSta, kEtMasa, kEtVliv, kEtTip, kFaza, kEtSt, kFacSt, kStare,
  kSupl
};

struct ScreenColumn {
  Col col;
  int width;     // on the screen
  int supl = 0;  // kSupl: the supplementary column's 1-based index
};

// The menu text of a screen as "Fereastra" shows it.
std::string screen_text(Screen s);
// The screens offered: all but the supplementary one when the table has no
// supplementary fields.
std::vector<Screen> screens(bool with_supl);

// What shapes a screen besides its number.
struct LayoutInputs {
  int screen_cols = 80;
  int nrcmd_width = 12;          // the order number's field width
  std::vector<int> supl_widths;  // the supplementary columns' widths
  bool simplified = false;       // the second program's simplified mode
};

// The columns of a screen.  The fixed columns stay; when the screen is
// too narrow the wide texts (locality, special-regime number, e-invoice
// ids) give up width first, then the scrolling columns go from the right,
// the state column last.  The supplementary screen drops Tip, Nr.fac,
// Nr.comanda, Total fact., Client, Data in that order, then its
// supplementary columns from the right.
std::vector<ScreenColumn> screen_layout(Screen s, const LayoutInputs& in);

// The heading of a column at its width (kSupl has none here).
std::string heading(Col c, int width);

// FColumns of a layout over the open fac; `supl_columns` are H_CSFCOL's.
// The state column starts filtered to "V" on screens 5, 7, 8 and 9.
xb::Value browse_columns(Screen s, const std::vector<ScreenColumn>& layout, const xb::Value& supl_columns);

// --- Entry, browse, company status ---------------------------------------------------

// OP_FAC([cOper]): the VAT-on-collection table, the tables, the calendar,
// the access test, then "V" the view of the current document, anything
// else the browse.  Always true.
bool OP_FAC(const std::string& mode);
bool FAC_ALL(const std::string& mode);

// F3: for a firm client that exists, runs general command "HCIF" with
// HCIF_COD, HCIF_CIF and HCIF_DATA set (the two codes cleared after);
// otherwise a beep.  The client is that of the record buffer inside a
// record operation (FAC_TIPBENEF/FAC_CODBENEF), else the browse's record.
bool FAC_HCIF();

}  // namespace vd::fac
