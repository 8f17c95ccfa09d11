// The register's screens: which columns each shows, the simplified mode's
// leading type and location columns, and how the observation and the
// supplementary screens drop columns to fit.
#include <algorithm>

#include "issues/facr/facr_regs.h"

namespace vd::facr_regs {

namespace {

using C = Col;

struct ColumnHeading {
  Col col;
  const char* heading;
};

// The headings also set the column widths, through their length. kCent is handled in heading() and
// has no entry here. kSupl also has none and gets "".
const ColumnHeading kHeadings[] = {
    {C::kStare, "Stare"},         {C::kJurn, "Jurn."},          {C::kTfac, "T.fac"},
    {C::kNrfac, "Nr.fac"},        {C::kData, "  Data  "},       {C::kCod, "  Cod articol  "},
    {C::kGrupa, "Grupa "},        {C::kGest, "Gest"},           {C::kNrrec, "Nr.rec"},
    {C::kCant, "  Cantitate "},   {C::kCantInt, "Cantit."},     {C::kCant1, "  Cantitate "},
    {C::kPuliv, " PU livrare "},  {C::kPucont, "  PU cont.  "}, {C::kClient, "Client   "},
    {C::kLocal, "Localitate"},    {C::kJd, "Jd"},               {C::kCont, " Cont int. "},
    {C::kNrcmd, " Nr.comanda "},  {C::kCentlot, "Centru lot "}, {C::kDeleg, "Deleg"},
    {C::kObs1, "Observatii1"},    {C::kTipdoc, "Tip jrn+tdoc"},
};

// The menu texts of screens 1 to 9 in order. Screen 7's text is replaced when fac has no DELEG.
const char* const kViews[] = {
    "1. Loturi de iesire",
    "2. Facturi-articole",
    "3. Articole-clienti     (St.=V)",
    "4. Articole-conturi     (St.=V)",
    "5. Comenzi-articole     (St.=V)",
    "6. Centre lot           (St.=V)",
    "7. Centre gest-delegati (St.=V)",
    "8. Obs.1                (St.=V)",
    "9. Campuri suplimentare (St.=V)",
};

constexpr int kViewCount = 9;
// Bounds of the observation column's width. kObsMin is also the least space kept for it while
// other columns are dropped.
constexpr int kObsMin = 11, kObsMax = 50;

// Screen 1 and any unknown number fall to the default list.
std::vector<Col> screen(int view, bool with_deleg) {
  switch (view) {
    case 2: return {C::kJurn, C::kTfac, C::kNrfac, C::kData, C::kClient, C::kCod, C::kGrupa, C::kGest, C::kNrrec, C::kStare};
    case 3: return {C::kStare, C::kCod, C::kGrupa, C::kData, C::kClient, C::kLocal, C::kJd, C::kCantInt, C::kPuliv};
    case 4: return {C::kTfac, C::kNrfac, C::kData, C::kCod, C::kGrupa, C::kCont, C::kNrrec, C::kPucont, C::kStare};
    case 5: return {C::kStare, C::kNrcmd, C::kCod, C::kGrupa, C::kData, C::kClient, C::kCant1, C::kPuliv};
    case 6: return {C::kStare, C::kCentlot, C::kGrupa, C::kCod, C::kGest, C::kNrfac, C::kData, C::kClient, C::kCant};
    case 7: {
      std::vector<Col> c{C::kStare, C::kCent};
      // The delegate column is offered only when fac has DELEG.
      if (with_deleg) c.push_back(C::kDeleg);
      for (Col x : {C::kGrupa, C::kCod, C::kGest, C::kNrfac, C::kData, C::kClient, C::kCant}) c.push_back(x);
      return c;
    }
    case 8: return {C::kNrfac, C::kCod, C::kData, C::kNrcmd, C::kCant, C::kPucont, C::kObs1, C::kStare};
    case 9: return {C::kJurn, C::kTfac, C::kNrfac, C::kData, C::kNrcmd, C::kClient, C::kLocal, C::kStare};
    default: return {C::kTfac, C::kNrfac, C::kData, C::kCod, C::kNrrec, C::kCant, C::kPuliv, C::kStare};
  }
}

// Only screens 1 and 2 show the state; the others keep its filter hidden.
bool state_shown(int view) { return view <= 2; }

// For example, "  Cantitate " gives 12.
int width_of(Col c, bool with_deleg) { return static_cast<int>(heading(c, with_deleg).size()); }

// Each shown column takes its width and one separator; the last must end
// before the right frame.  Hidden columns (width 0) take nothing.
int span(const std::vector<ViewColumn>& cols) {
  int n = 0;
  for (const ViewColumn& c : cols)
    if (c.width > 0) n += c.width + 1;
  return n;
}

// On an 80-column screen, the shown widths plus one separator each may total at most 79.
bool fits(const std::vector<ViewColumn>& cols, int screen_cols) { return span(cols) <= screen_cols - 1; }

void drop(std::vector<ViewColumn>& cols, Col c) {
  cols.erase(std::remove_if(cols.begin(), cols.end(), [c](const ViewColumn& v) { return v.col == c; }), cols.end());
}

ViewColumn* find(std::vector<ViewColumn>& cols, Col c) {
  auto it = std::find_if(cols.begin(), cols.end(), [c](const ViewColumn& v) { return v.col == c; });
  return it == cols.end() ? nullptr : &*it;
}

// The observation takes its field's width (11 to 50) or what is left;
// order number, book price and quantity go while less than 11 is left.
void fit_observations(std::vector<ViewColumn>& cols, const ScreenShape& s) {
  ViewColumn* obs = find(cols, C::kObs1);
  if (!obs) return;
  // The observation is first set to its minimum, so that the other columns are dropped only when
  // even 11 does not fit.
  const int wanted = std::clamp(s.obs1_width, kObsMin, kObsMax);
  obs->width = kObsMin;
  // Columns are dropped one at a time in this order, stopping as soon as the screen fits.
  for (Col c : {C::kNrcmd, C::kPucont, C::kCant}) {
    if (fits(cols, s.cols)) break;
    drop(cols, c);
  }
  obs = find(cols, C::kObs1);
  // `left` is the room not taken by the other columns. For example, at 80 columns with Nr.fac 6,
  // Cod 15, Data 8, Nr.comanda 12, Cantitate 12, PU cont. 12, the observation at 11 and the state
  // hidden, the span is 83. Dropping Nr.comanda gives 70, and left is 79 − 59 = 20. A 20-wide OBS1
  // then gets 20.
  const int left = s.cols - 1 - (span(cols) - obs->width);
  obs->width = std::max(kObsMin, std::min(wanted, left));
}

void fit_supplementary(std::vector<ViewColumn>& cols, int screen_cols) {
  // The named columns are dropped first, in order. After that, supplementary columns go from the
  // right. If none are left, the screen may stay too wide.
  for (Col c : {C::kLocal, C::kClient, C::kData, C::kNrcmd, C::kJurn}) {
    if (fits(cols, screen_cols)) return;
    drop(cols, c);
  }
  while (!fits(cols, screen_cols)) {
    auto last = std::find_if(cols.rbegin(), cols.rend(), [](const ViewColumn& v) { return v.col == C::kSupl; });
    if (last == cols.rend()) return;
    cols.erase(std::next(last).base());
  }
}

// In the simplified mode the station's document types and locations lead.
void simplified_lead(std::vector<Col>& cols) {
  // GEST is removed from its usual place so that it appears only once, right after the type.
  cols.erase(std::remove(cols.begin(), cols.end(), C::kGest), cols.end());
  cols.insert(cols.begin(), {C::kTipdoc, C::kGest});
}

}  // namespace

// Without supplementary fields, screen 9 is not counted.
int view_count(bool with_supl) { return kViewCount - (with_supl ? 0 : 1); }

std::string view_text(int view, bool with_deleg) {
  if (view < 1 || view > kViewCount) return "";
  if (view == 7 && !with_deleg) return "7. Centre gest          (St.=V)";
  return kViews[view - 1];
}

std::string heading(Col c, bool with_deleg) {
  if (c == C::kCent) return with_deleg ? "C.lot" : "Centru gest";
  for (const ColumnHeading& h : kHeadings)
    if (h.col == c) return h.heading;
  return "";
}

std::vector<ViewColumn> view_layout(int view, const ScreenShape& s) {
  // An out-of-range screen is laid out as screen 1.
  if (view < 1 || view > kViewCount) view = 1;
  std::vector<Col> order = screen(view, s.with_deleg);
  // The simplified lead is skipped on screens 4, 8 and 9.
  if (s.simplified && view != 4 && view < 8) simplified_lead(order);
  std::vector<ViewColumn> cols;
  for (Col c : order) {
    // The observation column is left out when facr has no OBS1.
    if (c == C::kObs1 && s.obs1_width <= 0) continue;
    const bool hidden = c == C::kStare && !state_shown(view);
    cols.push_back({c, hidden ? 0 : width_of(c, s.with_deleg)});
  }
  if (view == 8) fit_observations(cols, s);
  if (view == 9) {
    // Supplementary columns go before the (hidden) state column, in descriptor order with 1-based
    // indexes. Stepping past each inserted column keeps that order.
    auto at = std::find_if(cols.begin(), cols.end(), [](const ViewColumn& v) { return v.col == C::kStare; });
    for (size_t i = 0; i < s.supl_widths.size(); ++i)
      at = std::next(cols.insert(at, {C::kSupl, s.supl_widths[i], int(i) + 1}));
    fit_supplementary(cols, s.cols);
  }
  return cols;
}

}  // namespace vd::facr_regs
