// The receipts browse's thirteen column views: which columns each shows,
// how a view too wide for the screen is fitted, and where the cursor
// starts.
#include <algorithm>

#include "documents/family/doc_views.h"
#include "platform/xbase/text.h"
#include "receipts/tranb/tran_browse.h"

namespace vd::tran {

namespace {

// A column's width is the length of its heading text, so the padding in each text matters.
struct Heading {
  Col col;
  const char* text;
};

// For example, kNrDoc's " Document furnizor  " makes the supplier document 20 wide; kSupl has no
// entry here.
const Heading kHeadings[] = {
    {Col::kJur, "Jurn."},          {Col::kNrCmd, "Nr.comanda"},     {Col::kDeleg, "Deleg"},
    {Col::kCentru, "  Centru   "}, {Col::kOpTva, "OpTva"},          {Col::kGest, "Gest"},
    {Col::kNrTran, "Nr.rec"},      {Col::kTipDcm, "T.doc"},         {Col::kModel, "M"},
    {Col::kDataInt, "Data rec. "}, {Col::kFurn, "Furnizor "},       {Col::kFDoc, "F"},
    {Col::kNrDoc, " Document furnizor  "}, {Col::kDocShort, "Docum.furn."}, {Col::kDataDoc, "Data fur"},
    {Col::kVal, "  Val.furn. "},   {Col::kRest, "  De plata  "},    {Col::kTvaDed, "  TVA ded.  "},
    {Col::kTvaNeex, " TVA neexig."}, {Col::kMoneda, "Mon"},         {Col::kValDol, "   Valoare  "},
    {Col::kRestDol, "  De plata  "}, {Col::kFVama, "F.vama "},      {Col::kNrVama, "    Document vama   "},
    {Col::kDataVama, "Data vam"},  {Col::kValVama, "  Val. vama "}, {Col::kRestVama, "  De plata  "},
    {Col::kFChel, "F.chelt"},      {Col::kFChelKind, "F"},          {Col::kNrChel, "Document cheltuieli"},
    {Col::kDataChel, "Data che"},  {Col::kValChel, " Val.chelt. "}, {Col::kRestChel, "  De plata  "},
    {Col::kEtMasa, "MasaB BRFR"},  {Col::kEtVliv, "Valoare BRFR"},  {Col::kEtTip, "Tip"},
    {Col::kFaza, "Faza"},          {Col::kEtSt, "EtSt"},            {Col::kStare, "St."},
};

// Indexed by view - 1; the last entry is the view that view_items may leave out.
const char* const kViewTexts[kViews] = {
    " 1. Receptii             ", " 2. Furnizori (in lei   )", " 3. Furnizori (in valuta)",
    " 4. Furnizori - TVA      ", " 5. Furnizori - comenzi  ", " 6. Furnizori - centre   ",
    " 7. Vama                 ", " 8. Cheltuieli           ", " 9. De plata             ",
    "10. Operatii TVA         ", "11. Delegati             ", "12. e-Transport          ",
    "13. Campuri suplimentare "};

// The narrowest the supplier document gets when a view is fitted.
constexpr int kNarrowestDocument = 6;

// View 1 and any unlisted number fall to the default. In view 5 the supplier document is added
// only when the order number is at most 12 wide, so a width of 15 drops it.
std::vector<Col> view_columns(int view, int nrcmd_width) {
  using C = Col;
  switch (view) {
    case 2: return {C::kJur, C::kNrTran, C::kTipDcm, C::kFurn, C::kFDoc, C::kNrDoc, C::kVal, C::kRest, C::kStare};
    case 3:
      return {C::kJur, C::kNrTran, C::kTipDcm, C::kFurn, C::kFDoc, C::kDocShort, C::kMoneda, C::kValDol, C::kRestDol,
              C::kStare};
    case 4: return {C::kJur, C::kNrTran, C::kTipDcm, C::kDataInt, C::kFurn, C::kFDoc, C::kTvaDed, C::kTvaNeex, C::kStare};
    case 5: {
      std::vector<Col> v{C::kJur, C::kNrTran, C::kTipDcm, C::kNrCmd, C::kFurn, C::kFDoc};
      if (nrcmd_width <= 12) v.push_back(C::kNrDoc);
      v.insert(v.end(), {C::kVal, C::kStare});
      return v;
    }
    case 6: return {C::kJur, C::kNrTran, C::kTipDcm, C::kCentru, C::kFurn, C::kFDoc, C::kNrDoc, C::kVal, C::kStare};
    case 7: return {C::kJur, C::kNrTran, C::kTipDcm, C::kFVama, C::kNrVama, C::kValVama, C::kRestVama, C::kStare};
    case 8:
      return {C::kJur, C::kNrTran, C::kTipDcm, C::kFChel, C::kFChelKind, C::kNrChel, C::kValChel, C::kRestChel, C::kStare};
    case 9: return {C::kJur, C::kNrTran, C::kFurn, C::kRest, C::kFVama, C::kRestVama, C::kFChel, C::kRestChel};
    case 10: return {C::kJur, C::kNrTran, C::kTipDcm, C::kOpTva, C::kDataInt, C::kFurn, C::kVal, C::kRest, C::kStare};
    case 11:
      return {C::kJur, C::kNrTran, C::kTipDcm, C::kModel, C::kDataInt, C::kFurn, C::kVal, C::kRest, C::kDeleg, C::kStare};
    case 12:
      return {C::kJur, C::kTipDcm, C::kNrTran, C::kDataInt, C::kFurn, C::kEtMasa, C::kEtVliv, C::kEtTip, C::kFaza, C::kEtSt};
    case 13: return {C::kJur, C::kTipDcm, C::kDataInt, C::kNrTran, C::kFurn, C::kNrCmd, C::kVal};
    default:
      return {C::kJur, C::kGest, C::kNrTran, C::kTipDcm, C::kModel, C::kDataInt, C::kFurn, C::kVal, C::kRest, C::kStare};
  }
}

// A linear search; 0 for a column with no heading.
int heading_width(Col c) {
  for (const Heading& h : kHeadings)
    if (h.col == c) return static_cast<int>(std::string(h.text).size());
  return 0;
}

// The order number column is the wider of its heading (10) and the data: a data width of 12 gives
// 12, a width of 8 gives 10.
int width_of(Col c, int nrcmd_width) {
  if (c == Col::kNrCmd) return std::max(heading_width(c), nrcmd_width);
  return heading_width(c);
}

using docviews::erase_col;
using docviews::fits;
using docviews::span;

// The supplier document gives up what the others need, down to a few
// characters; below that it goes.
void narrow_document(std::vector<ViewColumn>& cols, int screen_cols) {
  // Acts only when the view has the supplier document and does not fit. The excess leaves one
  // screen column spare: a span of 85 on 80 columns gives 6, so a 20-wide document becomes 14; one
  // 11 wide would fall to 5, under 6, and is removed.
  auto doc = std::find_if(cols.begin(), cols.end(), [](const ViewColumn& v) { return v.col == Col::kNrDoc; });
  if (doc == cols.end() || fits(cols, screen_cols)) return;
  const int excess = span(cols) - (screen_cols - 1);
  if (doc->width - excess >= kNarrowestDocument) doc->width -= excess;
  else cols.erase(doc);
}

// The seven columns listed here, together with the screen width, go to docviews::fit_dropping.
void fit_supplementary(std::vector<ViewColumn>& cols, int screen_cols) {
  docviews::fit_dropping(cols, screen_cols,
                         {Col::kJur, Col::kNrTran, Col::kNrCmd, Col::kVal, Col::kFurn, Col::kDataInt, Col::kTipDcm});
}

}  // namespace

// Gives "" for a view outside 1 to kViews.
std::string view_text(int view) { return view >= 1 && view <= kViews ? kViewTexts[view - 1] : ""; }

std::vector<std::string> view_items(bool with_supl) {
  return std::vector<std::string>(kViewTexts, kViewTexts + (with_supl ? kViews : kViews - 1));
}

// The heading is trimmed only when it is longer than the width, then cut or padded with blanks to
// that width; for example, " Document furnizor  " at 14 becomes "Document furni". A negative
// width, or a column without a heading, gives "".
std::string heading(Col c, int width) {
  for (const Heading& h : kHeadings) {
    if (h.col != c) continue;
    std::string s = h.text;
    // A narrowed column keeps the words of its heading, not the blanks.
    if (static_cast<int>(s.size()) > width) s = xb::text::trim(s);
    s.resize(static_cast<size_t>(std::max(width, 0)), ' ');
    return s;
  }
  return "";
}

std::vector<ViewColumn> view_layout(int view, int screen_cols, int nrcmd_width, const std::vector<int>& supl_widths) {
  // An out-of-range view is laid out as view 1.
  if (view < 1 || view > kViews) view = 1;
  std::vector<ViewColumn> cols;
  for (Col c : view_columns(view, nrcmd_width)) cols.push_back({c, width_of(c, nrcmd_width)});
  // Views other than 13 only narrow the supplier document. View 13 adds one kSupl column per
  // supplementary width, numbered from 1, and is then fitted.
  if (view != 13) {
    narrow_document(cols, screen_cols);
    return cols;
  }
  for (size_t i = 0; i < supl_widths.size(); ++i) cols.push_back({Col::kSupl, supl_widths[i], int(i) + 1});
  fit_supplementary(cols, screen_cols);
  return cols;
}

// Returns a 1-based position. View 13 always starts at 1. View 12, and views 1 and 11 in a family,
// start on the receipt date; view 11 at last level starts on the document type; the rest start on
// the receipt number. When the wanted column is not in the layout, the result is 1.
int start_column(int view, bool last_level, const std::vector<ViewColumn>& layout) {
  Col want = Col::kNrTran;
  if (view == 13) return 1;
  if (view == 12 || ((view == 1 || view == 11) && !last_level)) want = Col::kDataInt;
  else if (view == 11) want = Col::kTipDcm;
  for (size_t i = 0; i < layout.size(); ++i)
    if (layout[i].col == want) return static_cast<int>(i) + 1;
  return 1;
}

}  // namespace vd::tran
