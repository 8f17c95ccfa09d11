// The registers' column views: which columns each view of the receipt
// lots and of the stock lots shows, and how the supplementary view drops
// columns to fit the screen.
#include <algorithm>

#include "receipts/lotm/lotm_regs.h"

namespace vd::lotm_regs {

namespace {

struct ColumnHeading {
  Col col;
  const char* heading;
};

// Each column's screen width is the length of its heading, so the spaces inside these strings set
// the layout. kSupl has no entry here, so its heading is "" and its width comes from supl_widths.
const ColumnHeading kHeadings[] = {
    {Col::kSt, "St"},
    {Col::kJurn, "Jurn."},
    {Col::kGest, "Gest"},
    {Col::kCod, "  Cod articol  "},
    {Col::kTdoc, "T.doc"},
    {Col::kNrrec, "Nr.rec"},
    {Col::kDatarec, "Data rec"},
    {Col::kPcont, "Pret contab."},
    {Col::kIntrat, "   Intrat   "},
    {Col::kDenum, "       Denumire articol       "},
    {Col::kObs, "  Observatii   "},
    {Col::kFurn, "Furnizor "},
    {Col::kPach, "Pret cumpar."},
    {Col::kLocal, "Localitate"},
    {Col::kCont, " Cont stoc "},
    {Col::kGrupa, "Grupa "},
    {Col::kNrcmd, " Nr.comanda "},
    {Col::kCentru, "  Centru   "},
    {Col::kStoc, "     Stoc   "},
    {Col::kDataexp, "Data exp"},
    {Col::kPliv, "Pret livrare"},
    {Col::kPrv, "Prv"},
    {Col::kMets, "MetS"},
    {Col::kTip, "Tip"},
};

const char* const kReceiptViews[] = {
    "1. Loturi de intrare          ", "2. Loturi-denumiri            ", "3. Loturi-furnizori           ",
    "4. Loturi-furnizori-localitate", "5. Loturi-conturi             ", "6. Loturi-comenzi             ",
    "7. Loturi-centre              ", "8. Campuri suplimentare       "};
const char* const kStockViews[] = {"1. Loturi de stoc ", "2. Loturi-denumiri", "3. Loturi-livrare ",
                                   "4. Contabilitate  ", "5. Centre         ", "6. Campuri suplimentare       "};

// These counts must equal the sizes of the two menu arrays. In each register the last view is the
// supplementary one.
constexpr int kReceiptViewCount = 8, kStockViewCount = 6;

// Any kind other than 'S' is treated as receipt lots.
int last_view(char kind) { return kind == 'S' ? kStockViewCount : kReceiptViewCount; }

// An unknown view number falls back to view 1. Views 5 and 8 carry no St column, so the
// validated-receipt filter does not apply to them.
std::vector<Col> receipt_view(int view) {
  using C = Col;
  switch (view) {
    case 2: return {C::kSt, C::kGest, C::kDenum, C::kPcont, C::kIntrat, C::kObs};
    case 3: return {C::kSt, C::kJurn, C::kGest, C::kCod, C::kNrrec, C::kDatarec, C::kFurn, C::kPach, C::kIntrat};
    case 4: return {C::kSt, C::kCod, C::kNrrec, C::kFurn, C::kLocal, C::kPach, C::kIntrat};
    case 5: return {C::kGest, C::kCod, C::kGrupa, C::kCont, C::kTdoc, C::kNrrec, C::kDatarec, C::kPcont};
    case 6: return {C::kSt, C::kGest, C::kCod, C::kNrcmd, C::kNrrec, C::kDatarec, C::kPach, C::kIntrat};
    case 7: return {C::kSt, C::kGest, C::kCod, C::kCentru, C::kNrrec, C::kDatarec, C::kPach, C::kIntrat};
    case 8: return {C::kJurn, C::kTdoc, C::kNrrec, C::kDatarec, C::kGest, C::kCod, C::kDenum, C::kObs};
    default: return {C::kSt, C::kJurn, C::kGest, C::kCod, C::kTdoc, C::kNrrec, C::kDatarec, C::kPcont, C::kIntrat};
  }
}

std::vector<Col> stock_view(int view) {
  using C = Col;
  switch (view) {
    case 2: return {C::kSt, C::kGest, C::kDenum, C::kPcont, C::kStoc, C::kObs};
    case 3: return {C::kSt, C::kGest, C::kCod, C::kNrrec, C::kPliv, C::kStoc, C::kDataexp, C::kObs};
    case 4: return {C::kSt, C::kGest, C::kCod, C::kGrupa, C::kPrv, C::kMets, C::kTip, C::kCont, C::kPcont, C::kStoc};
    case 5: return {C::kSt, C::kGest, C::kCod, C::kNrrec, C::kPliv, C::kStoc, C::kDataexp, C::kCentru};
    // The supplementary stock view is receipt view 8 with Stoc added at the end.
    case 6: {
      std::vector<Col> cols = receipt_view(8);
      cols.push_back(C::kStoc);
      return cols;
    }
    default: return {C::kSt, C::kGest, C::kCod, C::kNrrec, C::kPcont, C::kStoc, C::kDataexp, C::kObs};
  }
}

int width_of(Col c) { return static_cast<int>(heading(c).size()); }

// Each shown column takes its width and one separator; the last must end
// before the right frame.  The hidden column takes nothing.
int span(const std::vector<ViewColumn>& cols) {
  int n = 0;
  for (const ViewColumn& c : cols)
    if (c.col != Col::kSt) n += c.width + 1;
  return n;
}

// One screen column is kept for the right frame, so on an 80-column screen the span may be at most
// 79.
bool fits(const std::vector<ViewColumn>& cols, int screen_cols) { return span(cols) <= screen_cols - 1; }

// Checks the fit before each removal and stops at the first fit. Take receipt view 8 on 80 columns
// with no supplementary columns: it spans 96, and dropping Nr.rec (89), Gest (84) and Cod articol
// (68) makes it fit. Stoc and any non-supplementary column at the end are never removed, so the
// result may still be too wide.
void fit_supplementary(std::vector<ViewColumn>& cols, int screen_cols) {
  using C = Col;
  for (Col c : {C::kNrrec, C::kGest, C::kCod, C::kDatarec, C::kObs, C::kDenum, C::kJurn, C::kTdoc}) {
    if (fits(cols, screen_cols)) return;
    cols.erase(std::remove_if(cols.begin(), cols.end(), [c](const ViewColumn& v) { return v.col == c; }), cols.end());
  }
  while (!fits(cols, screen_cols) && !cols.empty() && cols.back().col == Col::kSupl) cols.pop_back();
}

}  // namespace

// Without supplementary fields the last view is not offered: 7 receipt views or 5 stock views.
int view_count(char kind, bool with_supl) { return last_view(kind) - (with_supl ? 0 : 1); }

std::string view_text(char kind, int view) {
  // The view is 1-based; out of range gives "".
  if (view < 1 || view > last_view(kind)) return "";
  return kind == 'S' ? kStockViews[view - 1] : kReceiptViews[view - 1];
}

std::string heading(Col c) {
  for (const ColumnHeading& h : kHeadings)
    if (h.col == c) return h.heading;
  return "";
}

std::vector<ViewColumn> view_layout(char kind, int view, int screen_cols, const std::vector<int>& supl_widths) {
  // An out-of-range view is shown as view 1 rather than refused.
  if (view < 1 || view > last_view(kind)) view = 1;
  std::vector<ViewColumn> cols;
  for (Col c : kind == 'S' ? stock_view(view) : receipt_view(view)) cols.push_back({c, width_of(c)});
  // Only the last view gets supplementary columns and fitting. The other views are returned
  // whatever the screen width.
  if (view != last_view(kind)) return cols;
  for (size_t i = 0; i < supl_widths.size(); ++i) cols.push_back({Col::kSupl, supl_widths[i], int(i) + 1});
  fit_supplementary(cols, screen_cols);
  return cols;
}

}  // namespace vd::lotm_regs
