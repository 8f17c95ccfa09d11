// The stock-lot registers and the lot pickers of issue lines.
//
// LOTM_ALL browses lotm as "Loturi de intrare" (X_INTSTOC "I") or "Loturi de
// stoc" ("S") in column views; HLP_LOTMF picks a lot of an article for an
// issue line; HLP_LOTME lists the stock of an article's equivalents from a
// per-station work table; X_HLOTDISP explains the availability mark.
//
// The record operations, the receipt view, the transfer and the
// recalculations belong to other modules and are reached by their
// registered names; an item whose function is not registered says so and
// does nothing.  The lot listings are called directly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace vd::lotm_regs {

// --- Register views -------------------------------------------------------------------

enum class Col {
  kSt, kJurn, kGest, kCod, kTdoc, kNrrec, kDatarec, kPcont, kIntrat, kDenum, kObs, kFurn, kPach,
  kLocal, kCont, kGrupa, kNrcmd, kCentru, kStoc, kDataexp, kPliv, kPrv, kMets, kTip, kSupl
};

struct ViewColumn {
  Col col;
  int width;     // on the screen
  int supl = 0;  // kSupl: the supplementary column's 1-based index
};

// The register of receipt lots ('I') or of stock lots ('S').
int view_count(char kind, bool with_supl);
// A view's menu text, as typed ("" outside the register's views).
std::string view_text(char kind, int view);
// The heading of a column ("" for kSupl: its descriptor gives it).
std::string heading(Col c);
// The columns of a view on a screen `screen_cols` wide, given the widths
// of the supplementary columns (the last view shows them).  The hidden
// "St" column comes first in every view that keeps to validated receipts.
// The supplementary view drops Nr.rec, Gest, Cod articol, then Data rec,
// Observatii, Denumire, Jurn., T.doc, then supplementary columns from the
// right, until it fits.
std::vector<ViewColumn> view_layout(char kind, int view, int screen_cols, const std::vector<int>& supl_widths);

// LOTM_ALL(cOper): the register X_INTSTOC names over the open lotm.
bool LOTM_ALL(const std::string& oper);

// --- Pickers --------------------------------------------------------------------------

struct PickArgs {
  std::optional<int> top, left, bottom;
  std::string article;
};

// HLP_LOTMF: true when a lot was chosen; location and receipt of it.
bool HLP_LOTMF(const PickArgs& a, std::string* gest, std::string* nrtran, const std::string& options);
// HLP_LOTME: true when a row was chosen; type_back false: nothing is typed.
bool HLP_LOTME(const PickArgs& a, std::string* gest, std::string* nrtran, bool type_back);
// The key of a number in the work table's indexes: "A" and the text in
// reverse for 0 and above, "B" and the text for negatives, the text being
// 12 wide with 3 decimals; so larger values come first and negatives last.
std::string mixed_sign_key(double v);
// The same as an xBase expression over a field.
std::string mixed_sign_expr(const std::string& field);
// The station code as the work files' names carry it (station_file_code).
std::string work_file_station();

bool X_HLOTDISP(std::optional<int> top, std::optional<int> left);

}  // namespace vd::lotm_regs
