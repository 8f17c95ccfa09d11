// The cash register browse's eleven column views: which columns each
// shows and how the supplementary view is fitted to the screen.
#include <algorithm>

#include "documents/family/doc_views.h"
#include "payments/incb/inc_browse.h"
#include "platform/xbase/text.h"

namespace vd::inc {

namespace {

// Pairs a column with its heading. The heading's length is the column's width.
struct Heading {
  Col col;
  const char* text;
};

const Heading kHeadings[] = {
    {Col::kJur, "Jurn."},          {Col::kNrFila, "Nr.fil"},        {Col::kData, " Data fil "},
    {Col::kTipIP, "?"},            {Col::kTipDoc, "T.doc"},         {Col::kModel, "M"},
    {Col::kNrDoc, "    Nr.document   "},                            {Col::kDataDoc, "Data doc"},
    {Col::kNrCmd, "Nr.comanda"},   {Col::kNrFac, "Re/Fac"},
    {Col::kObs1, "     Explicatii rind 1     "},                    {Col::kObs2, "     Explicatii rind 2     "},
    {Col::kPartener, "Partener "}, {Col::kObsPart, "      Explicatii        "},
    {Col::kSumaVal, " Suma valuta"}, {Col::kMoneda, "Mon"},         {Col::kSuma, "  Suma lei  "},
    {Col::kTvaIP, " TVA exig.  "}, {Col::kCont, "Cont coresp"},     {Col::kCentru, "  Centru   "},
    {Col::kStare, "St."},
};

// The number column is as wide as its heading, which each view words
// differently.
const char* number_heading(int view) {
  // The document number heading is 14 wide in view 2, 19 in view 3, and 18 in every other view.
  if (view == 2) return "  Nr.document ";
  if (view == 3) return "    Nr.document    ";
  return "    Nr.document   ";
}

// Indexed by view minus one. The last entry is the supplementary view.
const char* const kViewTexts[kViews] = {
    "1. Documente (in lei)   ", "2. Documente (in valuta)", "3. Documente (TVA exig.)", "4. Reprezentind1..      ",
    "5. Reprezentind2..      ", "6. Parteneri            ", "7. Contabilitate        ", "8. Centre               ",
    "9. Comenzi              ", "10.Centre-Comenzi       ", "11.Campuri suplimentare "};

// Every view but 11 is journal, sheet, date and kind, then its own columns, then state. Any view
// not listed gets view 1's columns.
std::vector<Col> view_columns(int view) {
  using C = Col;
  std::vector<Col> middle;
  switch (view) {
    case 2: middle = {C::kSumaVal, C::kMoneda, C::kTipDoc, C::kModel, C::kNrDoc, C::kDataDoc}; break;
    case 3: middle = {C::kSuma, C::kTvaIP, C::kNrDoc}; break;
    case 4: middle = {C::kSuma, C::kNrFac, C::kObs1}; break;
    case 5: middle = {C::kSuma, C::kNrFac, C::kObs2}; break;
    case 6: middle = {C::kSuma, C::kPartener, C::kObsPart}; break;
    case 7: middle = {C::kSuma, C::kTipDoc, C::kNrFac, C::kPartener, C::kCont}; break;
    case 8: middle = {C::kSuma, C::kTipDoc, C::kNrFac, C::kPartener, C::kCentru}; break;
    case 9: middle = {C::kSuma, C::kTipDoc, C::kNrFac, C::kPartener, C::kNrCmd}; break;
    case 10: middle = {C::kSuma, C::kPartener, C::kCentru, C::kNrCmd}; break;
    // The supplementary view has no kind or state column; its extra fields are appended by
    // view_layout.
    case 11: return {C::kJur, C::kNrFila, C::kData, C::kSuma, C::kNrFac, C::kObs1, C::kObs2, C::kObsPart};
    default: middle = {C::kSuma, C::kTipDoc, C::kModel, C::kNrDoc, C::kDataDoc}; break;
  }
  std::vector<Col> out{C::kJur, C::kNrFila, C::kData, C::kTipIP};
  out.insert(out.end(), middle.begin(), middle.end());
  out.push_back(C::kStare);
  return out;
}

const char* heading_text(Col c, int view) {
  if (c == Col::kNrDoc) return number_heading(view);
  for (const Heading& h : kHeadings)
    if (h.col == c) return h.text;
  return "";
}

// Only the order number can be wider than its heading. For example, "Nr.comanda" is 10, and with
// nrcmd_width 14 the width is 14.
int width_of(Col c, int view, int nrcmd_width) {
  const int w = static_cast<int>(std::string(heading_text(c, view)).size());
  return c == Col::kNrCmd ? std::max(w, nrcmd_width) : w;
}

using docviews::fits;

// Hands docviews::fit_dropping the screen width and the columns it may drop, starting with the
// second explanation line.
void fit_supplementary(std::vector<ViewColumn>& cols, int screen_cols) {
  docviews::fit_dropping(cols, screen_cols,
                         {Col::kObs2, Col::kObsPart, Col::kObs1, Col::kData, Col::kNrFac, Col::kSuma});
}

}  // namespace

// Views outside 1..kViews give an empty string.
std::string view_text(int view) { return view >= 1 && view <= kViews ? kViewTexts[view - 1] : ""; }

std::vector<std::string> view_items(bool with_supl) {
  // Without supplementary fields, the last view's text is left out.
  return std::vector<std::string>(kViewTexts, kViewTexts + (with_supl ? kViews : kViews - 1));
}

std::string heading(Col c, int width, int view) {
  // Supplementary columns have no built-in heading.
  if (c == Col::kSupl) return "";
  std::string s = heading_text(c, view);
  // The order number's heading stands in the middle of its field.
  if (c == Col::kNrCmd && static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width - s.size()) / 2, ' ');
  // Pads or cuts to width; a negative width gives an empty heading. For example, "Nr.comanda" at
  // width 14 gets 2 leading blanks and then 2 trailing.
  s.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return s;
}

std::vector<ViewColumn> view_layout(int view, const LayoutInputs& in) {
  // An out-of-range view falls back to view 1.
  if (view < 1 || view > kViews) view = 1;
  std::vector<ViewColumn> cols;
  for (Col c : view_columns(view)) cols.push_back({c, width_of(c, view, in.nrcmd_width)});
  if (view != 11) return cols;
  // Supplementary columns take the given widths and a 1-based index before the layout is fitted to
  // the screen.
  for (size_t i = 0; i < in.supl_widths.size(); ++i) cols.push_back({Col::kSupl, in.supl_widths[i], int(i) + 1});
  fit_supplementary(cols, in.screen_cols);
  return cols;
}

// The journal code without surrounding blanks, as compared against "MI" and used as filter text.
std::string Journal::trimmed() const { return xb::text::trim(code); }

}  // namespace vd::inc
