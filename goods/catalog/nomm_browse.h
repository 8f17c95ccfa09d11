// The goods catalogue's entry and browse: OP_NOMM opens the tables and
// dispatches an operation letter; NOMM_ALL shows the articles in one of
// eleven column views with the menu bar of record operations, price
// recalculations, listings and the user's catalogue links.
//
// The record operations (NOMM_VIEW, NOMM_EDIT, NOMM_ADD, NOMM_DELETE) and
// the package bar (BLDIEMENU) live elsewhere and are reached by name: an
// item whose function is not registered does nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd::nomm {

// --- Views ---------------------------------------------------------------------------

inline constexpr int kViews = 11;
inline constexpr int kNameWidth = 30;
// Below this width view 11 leaves the name column out.
inline constexpr int kNarrowestName = 8;

// The browse's columns (the supplementary fields are kSupl, one each).
enum class Col {
  kCod, kDenum, kUm, kPvinv, kMoneda, kPvin, kPvina, kGrupa, kVamaPoz, kVama, kTvaPoz, kTva,
  kAczPoz, kAcz, kProdTxi, kProdTx0, kCaenAct, kNc, kCpv, kUmEce, kSupl
};

struct ViewColumn {
  Col col;
  int width;          // on the screen
  int supl = 0;       // kSupl: the supplementary column's 1-based index
};

// A view's menu text (1..11), as typed; the pull-down pads them to one width.
std::string view_text(int view);
// The texts of the pull-down's views (11 only with supplementary fields),
// padded with blanks to one width.
std::vector<std::string> view_items(bool with_supl);

// The columns of a view on a screen `screen_cols` wide, given the widths of
// the supplementary columns (view 11 shows them).  Views 9-11 narrow the
// name so the columns fit; view 11 then drops the name (below 8), and the
// sale price, delivery price, unit and group in that order, then
// supplementary columns from the right.
std::vector<ViewColumn> view_layout(int view, int screen_cols, const std::vector<int>& supl_widths);

// The heading of a column (kSupl has none here: the descriptor gives it).
std::string heading(Col c);

// FColumns of a layout over the open nomm; `supl_columns` are H_CSFCOL's.
// The name column filters by order 2 (prefix) or, with by_name_order false,
// by "contains" without an order.
xb::Value browse_columns(const std::vector<ViewColumn>& layout, const xb::Value& supl_columns, bool by_name_order);

// --- User catalogue links ----------------------------------------------------------------

struct Link {
  std::string title;
  std::string target;
};
// Parameter section [NOMENCLATOR_ARTICOLE]: keys beginning "CATALOG" whose
// value is an array of at least two texts {title, target}.
std::vector<Link> catalogue_links();
// A target opened as a web page ("www.", "http://", "ftp://", any case).
bool is_web_target(const std::string& target);
// X_WWWRUND for a web page; otherwise X_1 := target and general command RUND.
void open_link(const std::string& target);

// --- Entry and browse ------------------------------------------------------------------------

// OP_NOMM([cMode], [cAddMode]): opens nomm and the tables around it, the
// access test, then "V", "A", "E", "D" through the record operations,
// anything else the browse.  Always true.
bool OP_NOMM(const std::string& mode, const std::string& add_mode);
bool NOMM_ALL(const std::string& mode);

// Ins on a browse or picker of nomm: toggles the name column between
// order 2 (prefix) and "contains" while its filter is empty, else beeps.
xb::Value ins_key_action(std::shared_ptr<bool> by_name_order);

// The browse running now (X_WFILE), none outside it.
Window current_browse();

// The function a menu item calls by name with the browse refreshed after
// it (on the record added when there was one); nothing when unregistered.
void run_record_operation(const std::string& function, const std::vector<xb::Value>& args, bool needs_row);

}  // namespace vd::nomm
