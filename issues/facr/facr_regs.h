// The issue-lines register "Loturi de iesire" and its listings, and the
// client's earlier issue lines offered for a return.
//
// FACR_ALL browses facr in screens of columns with values of each line's
// document; FACR_PRINT lists the rows the browse shows, grouped by the
// browse's order.  FACRR_EXTCLIENT gathers the client's recent lines of an
// article into the per-station work table FACRR (alias facrR), which
// HLP_FACRR offers; HLP_FACRRET offers the lines of the invoice a return
// refers to.  Both pick lists copy the chosen line into the FACR_ buffer
// as a return line of the current document.
//
// The line operations, the document views and the user report forms
// belong to other modules and are reached by their registered names; an
// item whose function is not registered says so and does nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vd::facr_regs {

// --- Register screens ----------------------------------------------------------------

enum class Col {
  kStare, kJurn, kTfac, kNrfac, kData, kCod, kGrupa, kGest, kNrrec, kCant, kCantInt, kCant1, kPuliv, kPucont,
  kClient, kLocal, kJd, kCont, kNrcmd, kCentlot, kCent, kDeleg, kObs1, kTipdoc, kSupl
};

struct ViewColumn {
  Col col;
  int width;     // on the screen
  int supl = 0;  // kSupl: the supplementary column's 1-based index
};

struct ScreenShape {
  int cols = 80;
  bool simplified = false;      // the second program's simplified mode
  bool with_deleg = true;       // fac has DELEG
  int obs1_width = 20;          // OBS1's width in facr (0: no such field)
  std::vector<int> supl_widths;  // the supplementary fields' column widths
};

// How many screens there are: the last one only with supplementary fields.
int view_count(bool with_supl);
// A screen's menu text as typed ("" outside 1..9).
std::string view_text(int view, bool with_deleg);
// The heading of a column ("" for kSupl: its descriptor gives it).
std::string heading(Col c, bool with_deleg = true);
// The columns of a screen; screens 8 and 9 drop columns to fit.
std::vector<ViewColumn> view_layout(int view, const ScreenShape& shape);

// FACR_ALL(cOper): the register over the open facr.
bool FACR_ALL(const std::string& oper);
// FACR_PRINT(): the listing of the browse's rows by its order.
bool FACR_PRINT();

// --- The client's earlier lines for returns ------------------------------------------

// "<" builds (or reuses) FACRR for the client of the FAC_ buffer and the
// article of the FACR_ buffer; ">" closes and erases it.
bool FACRR_EXTCLIENT(const std::string& phase);
// The work table's file name in the temporary folder, without extension.
std::string facrr_file_name();
// Forgets the remembered client and article (a new run; tests).
void reset_facrr_state();

struct PickArgs {
  std::optional<int> top, left, bottom;
};

// HLP_FACRR: true when a line of FACRR was chosen and copied.
bool HLP_FACRR(const PickArgs& a, const std::string& start_key);
// HLP_FACRRET: true when a line of the referenced invoice was chosen and
// copied.
bool HLP_FACRRET(const PickArgs& a);

}  // namespace vd::facr_regs
