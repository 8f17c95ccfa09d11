// The issue documents browse's screens: which columns each shows, which of
// them stay fixed, and how a screen too wide for the console is fitted.
#include <algorithm>

#include "documents/family/doc_views.h"
#include "issues/fac/fac_browse.h"
#include "platform/xbase/text.h"

namespace vd::fac {

namespace {

// A column's heading; the length of its text, blanks included, is the width the column gets by
// default in width_of, so padding a text here widens that column.
struct Heading {
  Col col;
  const char* text;
  int min_width;  // a wide text gives up width down to this; 0 never
};

// Searched in order by heading_of, so the first entry for a column wins. Only the Regim spec,
// Localitate and the two Id columns carry a nonzero floor, e.g. Localitate starts at 20 and can
// shrink to 10.
const Heading kHeadings[] = {
    {Col::kTipJrn, "Tip jrn+tdoc", 0}, {Col::kJur, "Jurn.", 0},        {Col::kTip, "Tip  ", 0},
    {Col::kModel, "M", 0},             {Col::kNrFac, "Nr.fac", 0},     {Col::kData, "   Data   ", 0},
    {Col::kNrRef, "Nr.ref", 0},        {Col::kRegimSpec, "Regim spec     ", 10},
    {Col::kNrCmd, "Nr.comanda", 0},    {Col::kOpTva, "OpTva", 0},      {Col::kCentru, "  Centru   ", 0},
    {Col::kClient, "Client   ", 0},    {Col::kLocalitate, "Localitate          ", 10},
    {Col::kJd, "Jd", 0},               {Col::kTotal, " Total fact.", 0}, {Col::kRest, "  De incasat", 0},
    {Col::kZInt, "ZInt", 0},           {Col::kMoneda, "Mon", 0},       {Col::kTotalDol, " Total fact.", 0},
    {Col::kRestDol, "  De incasat", 0}, {Col::kTotalTva, "   Total TVA", 0}, {Col::kTvaNeex, "  TVA neexig", 0},
    {Col::kCod, "Cod  ", 0},             {Col::kDeleg, "Deleg", 0},      {Col::kIdInc, "Id Incarcare        ", 8},
    {Col::kIdDes, "Id Descarcare       ", 8}, {Col::kEfTip, "Tip", 0}, {Col::kEfSta, "EfSta", 0},
    {Col::kEtMasa, "MasaB BRFR", 0},   {Col::kEtVliv, "Valoare BRFR", 0}, {Col::kEtTip, "Tip", 0},
    {Col::kFaza, "Faza", 0},           {Col::kEtSt, "EtSt", 0},        {Col::kFacSt, "FacSt", 0},
    {Col::kStare, "St.", 0},
};

// Indexed by the screen's numeric value minus one in screen_text, so screen 1 reads the first
// entry.
const char* const kScreenTexts[] = {
    " 1. Facturi-lei         ", " 2. Facturi-valuta      ", " 3. Facturi-tva         ",
    " 4. Facturi-retururi    ", " 5. Facturi-clienti     ", " 6. Facturi-regim spec. ",
    " 7. Comenzi-clienti     ", " 8. Operatii TVA        ", " 9. Centre              ",
    "10. Delegati            ", "11. e-Facturi           ", "12. e-Transport         ",
    "12. Campuri suplimentare"};

// Ceiling for the VAT screen's Cod column when settle_widths grows it into free room.
constexpr int kCodMax = 10;
// The width at which heading() shows this full word instead of the table's three-character "St.".
constexpr int kStareWide = 5;  // "Stare"

// Columns in fixed stay on the screen; only those in scrolling may be dropped by fit_scrolling
// when the screen is too narrow.
struct Shape {
  std::vector<Col> fixed, scrolling;
};

// Lists each screen's columns left to right. Only the orders screen depends on nrcmd_width. A
// screen value no case matches yields an empty shape, so its layout holds at most the type column.
Shape shape_of(Screen s, int nrcmd_width) {
  using C = Col;
  // The document columns most screens keep fixed; screens that differ list their own.
  const std::vector<Col> doc{C::kJur, C::kTip, C::kModel, C::kNrFac, C::kData};
  switch (s) {
    case Screen::kLei: return {doc, {C::kClient, C::kTotal, C::kRest, C::kZInt, C::kStare}};
    case Screen::kValuta: return {doc, {C::kClient, C::kMoneda, C::kTotalDol, C::kRestDol, C::kStare}};
    case Screen::kTva: return {doc, {C::kClient, C::kTotalTva, C::kTvaNeex, C::kCod, C::kStare}};
    case Screen::kRetururi:
      // Returns keep the reference number fixed next to the document number and let the date
      // scroll instead.
      return {{C::kJur, C::kTip, C::kModel, C::kNrFac, C::kNrRef}, {C::kData, C::kClient, C::kTotal, C::kRest, C::kStare}};
    case Screen::kClienti:
      return {{C::kTip, C::kNrFac, C::kData}, {C::kClient, C::kLocalitate, C::kJd, C::kTotal, C::kRest, C::kStare}};
    case Screen::kRegimSpec:
      return {{C::kJur, C::kTip, C::kModel, C::kNrFac, C::kRegimSpec}, {C::kData, C::kClient, C::kTotal, C::kCod, C::kStare}};
    case Screen::kComenzi: {
      Shape sh{{C::kNrCmd, C::kData}, {C::kClient}};
      // A wide order number leaves no room for the locality: at width 12 or less Localitate
      // follows Client; at 13 or more it is left out.
      if (nrcmd_width <= 12) sh.scrolling.push_back(C::kLocalitate);
      sh.scrolling.insert(sh.scrolling.end(), {C::kJd, C::kTotal, C::kRest, C::kStare});
      return sh;
    }
    case Screen::kOpTva:
      return {{C::kJur, C::kTip, C::kModel, C::kOpTva, C::kNrFac, C::kData}, {C::kClient, C::kTotal, C::kRest, C::kStare}};
    case Screen::kCentre:
      return {{C::kCentru, C::kData}, {C::kClient, C::kLocalitate, C::kJd, C::kTotal, C::kRest, C::kStare}};
    case Screen::kDelegati: return {doc, {C::kClient, C::kTotal, C::kRest, C::kDeleg, C::kStare}};
    case Screen::kEFacturi: return {doc, {C::kClient, C::kIdInc, C::kIdDes, C::kEfTip, C::kEfSta}};
    case Screen::kETransport:
      return {{C::kTip, C::kNrFac, C::kData},
              {C::kClient, C::kEtMasa, C::kEtVliv, C::kEtTip, C::kFaza, C::kEtSt, C::kFacSt}};
    // No fixed columns here; screen_layout appends the supplementary columns after these six.
    case Screen::kSupl: return {{}, {C::kTip, C::kData, C::kNrFac, C::kClient, C::kNrCmd, C::kTotal}};
  }
  return {};
}

// Linear search of kHeadings; nullptr for a column with no entry, such as Col::kSupl.
const Heading* heading_of(Col c) {
  for (const Heading& h : kHeadings)
    if (h.col == c) return &h;
  return nullptr;
}

// The heading's length, or 0 with no heading. The order number is never narrower than the caller's
// width: with nrcmd_width 12 it gets 12, with 8 it keeps the 10 of "Nr.comanda".
int width_of(Col c, int nrcmd_width) {
  const Heading* h = heading_of(c);
  const int w = h ? static_cast<int>(std::string(h->text).size()) : 0;
  return c == Col::kNrCmd ? std::max(w, nrcmd_width) : w;
}

using docviews::erase_col;
using docviews::fits;
using docviews::span;

// Console columns still free after one column is held back; a negative result means the layout
// overflows by that much.
int room(const std::vector<ScreenColumn>& cols, int screen_cols) { return screen_cols - 1 - span(cols); }

// The widest text that can still give up a character does.
bool narrow_one(std::vector<ScreenColumn>& cols) {
  ScreenColumn* widest = nullptr;
  for (ScreenColumn& c : cols) {
    const Heading* h = heading_of(c.col);
    // Skips supplementary columns, columns with no heading or a zero floor, and those already at
    // their floor. The strict comparison below keeps the first of equally wide candidates.
    if (c.col == Col::kSupl || !h || !h->min_width || c.width <= h->min_width) continue;
    if (!widest || c.width > widest->width) widest = &c;
  }
  // Shrinks by one character per call; false once nothing can shrink, which ends the narrowing
  // loop in fit_scrolling.
  if (widest) --widest->width;
  return widest != nullptr;
}

// Narrows headings one character at a time first, and only when that cannot end the overflow drops
// columns from the right. The first fixed columns are never dropped.
void fit_scrolling(std::vector<ScreenColumn>& cols, size_t fixed, int screen_cols) {
  while (room(cols, screen_cols) < 0 && narrow_one(cols)) {
  }
  while (room(cols, screen_cols) < 0 && cols.size() > fixed) {
    // The state column goes last.
    const bool state_last = cols.back().col == Col::kStare && cols.size() > fixed + 1;
    // When Stare is last and another scrolling column precedes it, that column goes instead, so
    // Stare survives longest. On the lei screen, ZInt, Rest, Total and Client go in that order
    // before Stare itself.
    cols.erase(state_last ? cols.end() - 2 : cols.end() - 1);
  }
}

void fit_supplementary(std::vector<ScreenColumn>& cols, int screen_cols) {
  // The shared fitter gets the screen's six standard columns in this order, with the supplementary
  // columns after them in cols.
  docviews::fit_dropping(cols, screen_cols,
                         {Col::kTip, Col::kNrFac, Col::kNrCmd, Col::kTotal, Col::kClient, Col::kData});
}

// The VAT screen's Cod takes what is left, up to ten; the special-regime
// screen names its state in full when there is room.
void settle_widths(Screen s, std::vector<ScreenColumn>& cols, int screen_cols) {
  // Cod takes whatever room is left, capped at ten, and gives width back when room is negative.
  // From 5: room 3 gives 8, room 7 gives 10, room -3 gives 2, and the column is then erased.
  auto cod = std::find_if(cols.begin(), cols.end(), [](const ScreenColumn& c) { return c.col == Col::kCod; });
  if (s == Screen::kTva && cod != cols.end()) {
    cod->width = std::min(kCodMax, cod->width + room(cols, screen_cols));
    if (cod->width < 3) cols.erase(cod);
  }
  // Looked up only now, since erasing Cod above would invalidate an iterator taken earlier.
  auto st = std::find_if(cols.begin(), cols.end(), [](const ScreenColumn& c) { return c.col == Col::kStare; });
  if (st == cols.end()) return;
  // Widening Stare from 3 to 5 needs two free columns; otherwise it stays "St.".
  if (s == Screen::kRegimSpec && room(cols, screen_cols) >= kStareWide - st->width) st->width = kStareWide;
}

}  // namespace

// Empty for a value outside 1..kSupl.
std::string screen_text(Screen s) {
  const int i = static_cast<int>(s);
  return i >= 1 && i <= static_cast<int>(Screen::kSupl) ? kScreenTexts[i - 1] : "";
}

// Screens in numeric order from 1; the supplementary screen, the last, is left out unless asked
// for.
std::vector<Screen> screens(bool with_supl) {
  std::vector<Screen> out;
  for (int i = 1; i <= static_cast<int>(Screen::kSupl); ++i)
    if (with_supl || i != static_cast<int>(Screen::kSupl)) out.push_back(static_cast<Screen>(i));
  return out;
}

std::string heading(Col c, int width) {
  // The state column reads "Stare" only when at least five wide; narrower it falls back to the
  // table text.
  std::string s = c == Col::kStare && width >= kStareWide ? "Stare" : "";
  if (s.empty()) {
    const Heading* h = heading_of(c);
    // An unknown column gets an empty heading whatever the width.
    if (!h) return "";
    s = h->text;
  }
  // A narrowed column keeps the words of its heading, not the blanks.
  if (static_cast<int>(s.size()) > width) s = xb::text::trim(s);
  // Pads with blanks or cuts to exactly width; a negative width gives "". "Localitate" narrowed to
  // 12 reads "Localitate  ", and "Id Descarcare" at 8 is cut to "Id Desca".
  s.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return s;
}

// Builds the optional type column, then the fixed and scrolling columns at their heading widths,
// then fits the result to in.screen_cols.
std::vector<ScreenColumn> screen_layout(Screen s, const LayoutInputs& in) {
  const Shape sh = shape_of(s, in.nrcmd_width);
  std::vector<ScreenColumn> cols;
  // The e-document and supplementary screens keep their own first column
  // in the simplified mode.
  const bool type_first = in.simplified && s != Screen::kEFacturi && s != Screen::kETransport && s != Screen::kSupl;
  if (type_first) cols.push_back({Col::kTipJrn, width_of(Col::kTipJrn, in.nrcmd_width)});
  for (Col c : sh.fixed) cols.push_back({c, width_of(c, in.nrcmd_width)});
  // Counted after the type column, so fit_scrolling never drops it either.
  const size_t fixed = cols.size();
  for (Col c : sh.scrolling) cols.push_back({c, width_of(c, in.nrcmd_width)});
  // The first two screens always name the state in full.
  if (s == Screen::kLei || s == Screen::kValuta) cols.back().width = kStareWide;
  if (s == Screen::kSupl) {
    // Supplementary columns carry the caller's widths and a 1-based position as their third
    // member.
    for (size_t i = 0; i < in.supl_widths.size(); ++i) cols.push_back({Col::kSupl, in.supl_widths[i], int(i) + 1});
    fit_supplementary(cols, in.screen_cols);
    return cols;
  }
  // Fitting comes first, so Cod and Stare settle only on the room left after narrowing and
  // dropping.
  fit_scrolling(cols, fixed, in.screen_cols);
  settle_widths(s, cols, in.screen_cols);
  return cols;
}

}  // namespace vd::fac
