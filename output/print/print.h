// The print engine: every printed output goes through one job record that
// describes the page, the printer's control sequences, the columns and the
// nested groups of a grouped report.
//
// PrintJob (an xBase array of 41, kept by callers in X_OPRINT), PColumn
// (eight) and ReportGroup (seven): see the slot enums below.  Report code
// writes neutral control bytes that H_PDEVOUT translates into the job's
// sequences:
//
//   BYTE       MEANING
//   0F         bold on / off (toggles)
//   0E         italic on / off
//   11         underline on / off
//   15 + 1..4  that font's sequence (the digit is consumed)
//   15 + other the current font's sequence
//   80..FF     replaced from the conversion table when it is not empty
//
// Life of a job:
//
//   H_NEWPRINT ──▶ (print dialog) ──▶ H_BEGPRINT ──▶ H_NEWPG / H_PDEVOUT /
//   H_REPORT ... ──▶ H_ENDPRINT
//
// An abandoned listing (Esc, the last page passed, a printer or write
// failure) leaves by xb::BreakSignal to the report's recovery point; the
// caller still ends the job, which restores everything.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

// Slots of PrintJob (1-based, as scripts index it).  Do not renumber.
enum PrintSlot : size_t {
  PJ_DEST = 1, PJ_LISTCODE, PJ_TITLE, PJ_DATE, PJ_TIME, PJ_HEADER, PJ_TITLES, PJ_PAGEACT,
  PJ_COLUMNS, PJ_COLUMN, PJ_RECLINES, PJ_RESERVED, PJ_PAGE, PJ_FIRSTPAGE, PJ_LASTPAGE,
  PJ_WIDTH, PJ_PAGELEN, PJ_TOPROW, PJ_BOTTOMLINES, PJ_LEFTODD, PJ_LEFTEVEN, PJ_GROUPS,
  PJ_LEVEL, PJ_EJECT, PJ_SKIP, PJ_WHILE, PJ_BEFORE, PJ_AFTER, PJ_PRINTERTYPE, PJ_PAPERTYPE,
  PJ_INIT, PJ_CONVTABLE, PJ_FONTS, PJ_LPI, PJ_CPI, PJ_BOLD, PJ_ITALIC, PJ_UNDERLINE,
  PJ_RIGHTODD, PJ_RIGHTEVEN, PJ_SUMMARY, PJ_SLOTS = PJ_SUMMARY
};
enum PColumnSlot : size_t {
  PC_HEADING = 1, PC_VALUE, PC_PICTURE, PC_WIDTH, PC_POS, PC_OUT, PC_REST, PC_WRAP,
  PC_SLOTS = PC_WRAP
};
enum GroupSlot : size_t {
  RG_TITLE = 1, RG_TOTALLABEL, RG_KEY, RG_NEWPAGE, RG_TOTALS, RG_SPACING, RG_KEYVALUE,
  RG_SLOTS = RG_KEYVALUE
};

// Print status (H_PRNSTATUS).
inline constexpr int kPrnNormal = 0;
inline constexpr int kPrnNoEject = 1;
inline constexpr int kPrnAbandoned = 10;

// Arguments of H_NEWPRINT after the destination, code and title; NIL
// takes the default.
struct NewPrintArgs {
  xb::Value header, titles, page_action, columns, groups, page_len, top_row, bottom_lines,
      left_odd, left_even, eject, skip, while_cond, before, after;
};

xb::Value H_NEWPRINT(const std::string& dest, const std::string& list_code, const std::string& title,
                     const NewPrintArgs& a = {});
xb::Value H_NEWPCOLUMN(const xb::Value& heading, const xb::Value& value, const std::string& picture = "",
                       const xb::Value& wrap = {});
xb::Value H_NEWGROUP(const xb::Value& title, const xb::Value& total_label, const xb::Value& key,
                     bool new_page = false, const xb::Value& totals = {}, const xb::Value& spacing = {});

bool H_BEGPRINT(const xb::Value& job);
void H_ENDPRINT(const xb::Value& job);
// A grouped report of the current table through a begun job; false when
// it was abandoned.
bool H_REPORT(const xb::Value& job, const xb::Value& summary = {});
// The records the running report has printed in the group at its current
// level (in a total label's action: the group being closed); 0 outside a
// report.  A summary listing counts the records it totals.
long report_records();
// A framed table: the piece of its bottom rule under each column ("" none).
// Every run of detail rows is closed by the rule under its last row, before
// the totals, title or page end that follows; a new page's headings open
// the frame again.  A summary job, which prints its totals only, frames
// its total lines instead and closes the frame after the report's total.
void frame_detail_rows(const xb::Value& job, std::vector<std::string> bottom);
// false while lines still fit; otherwise a new page and true.  lines NIL:
// always a new page.  header: NIL the parts "CDP", .F. none, a text the
// parts' letters.
bool H_NEWPG(const xb::Value& job, std::optional<int> lines = std::nullopt, bool titles = false,
             const xb::Value& header = {});
void H_PDEVOUT(const xb::Value& value, const std::string& picture = "", bool raw = false);
void H_EJECT(const xb::Value& job);
std::string H_PRINISEQ(const xb::Value& job);
int H_PGOFFSET(const xb::Value& job);
void H_PRINTWCB(const xb::Value& job);
// The next line of text (removed from it) for a width and break characters.
std::string H_STRLINE(std::string& text, int width, const std::string& breaks = " .,;");
// Without a section: every section enabled.
void H_STESCSECV(const std::string& section = "", bool on = true);
void H_ESCSECV(const xb::Value& job, const std::string& mark);

bool H_PRINTTEST(bool force = false);
int H_PRNSTATUS(std::optional<int> status = std::nullopt);
std::string H_PDEVICE(const std::string& set = "", const std::string& mode = "", const xb::Value& job = {});
inline std::string H_NULPRN() { return "NUL"; }

// --- Print position ---------------------------------------------------------------------
int PROW();
int PCOL();
// Moves the print position (line feeds, a return and blanks as needed).
void print_at(int row, int col);
// The active job (NIL outside a listing).
xb::Value active_job();

// Slot helpers shared by the output modules.  Only a job record (an array
// of every slot, as H_NEWPRINT makes it) may reach job_slot.
bool is_print_job(const xb::Value& job);
xb::Value& job_slot(const xb::Value& job, PrintSlot s);
int job_int(const xb::Value& job, PrintSlot s, int def = 0);
std::string job_text(const xb::Value& job, PrintSlot s);

// Forgets the engine's state and closes any output (tests).
void reset_print_engine();

void register_print_functions(xb::Registry& r);

}  // namespace vd
