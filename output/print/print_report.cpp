// The grouped report: groups nested outermost first, each ending when its
// key changes, with titles, totals and page breaks.
//
//   H_REPORT ─▶ bBefore, new page with titles
//            ─▶ run_level(1) ─▶ title, totals reset
//                 innermost: detail lines while the records continue
//                 outer:     run_level(n + 1) while the records continue
//               ─▶ totals, new page asked for the next group
//            ─▶ bAfter
#include <algorithm>
#include <utility>
#include <vector>

#include "framework/data/disk_status.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "platform/dbf/workareas.h"

namespace vd {

using xb::Value;
using print::as_int;
using print::at;

namespace {

size_t groups_of(const Value& job) {
  const Value& g = job_slot(job, PJ_GROUPS).deref();
  return g.is_array() ? g.arr().size() : 0;
}

// Levels count from 1, outermost first; a level past the last gives nil.
Value group(const Value& job, size_t level) { return at(job_slot(job, PJ_GROUPS), level); }

// Values are equal only when they have the same type and value, and nil equals nil. Values of any
// other type never compare equal.
bool same(const Value& a, const Value& b) {
  const Value &x = a.deref(), &y = b.deref();
  if (x.type() != y.type()) return false;
  switch (x.type()) {
    case xb::Type::Nil: return true;
    case xb::Type::Logical: return x.logical() == y.logical();
    case xb::Type::Number: return x.n() == y.n();
    case xb::Type::Date: return x.date() == y.date();
    case xb::Type::String: return x.str() == y.str();
    default: return false;
  }
}

dbf::Table* current_table() { return dbf::WorkAreas::of(print::rt()).table(); }

// A while condition, when set, is called with the job and replaces the end-of-table test. Then
// every group from 1 to level must still have the key value it had when it began, so a change in
// an outer key also ends the inner groups.
bool records_continue(const Value& job, size_t level) {
  const Value w = job_slot(job, PJ_WHILE).deref();
  if (!w.is_nil()) {
    if (!print::as_flag(print::eval_value(w, {job}))) return false;
  } else {
    dbf::Table* t = current_table();
    if (!t || t->eof()) return false;
  }
  for (size_t l = 1; l <= level; ++l) {
    const Value g = group(job, l);
    if (!same(print::eval_value(at(g, RG_KEY)), at(g, RG_KEYVALUE))) return false;
  }
  return true;
}

// A skip action, when set, is called with the job in place of moving the table on by one record,
// whose result goes to disk_ok.
void next_record(const Value& job) {
  const Value s = job_slot(job, PJ_SKIP).deref();
  if (!s.is_nil()) {
    print::eval_value(s, {job});
  } else if (dbf::Table* t = current_table()) {
    vd::nl::disk_ok(t->skip(1));
  }
}

// The slots fitted to the columns: a list for a column of several lines.
void fit_totals(const Value& job) {
  // Each group gets one total slot per column. A column with a list of value actions gets a list
  // slot with one entry per action, and an earlier single value is kept as its first entry. Slots
  // that are already lists are left as they are.
  const Value cols = job_slot(job, PJ_COLUMNS).deref();
  const size_t n = cols.is_array() ? cols.arr().size() : 0;
  for (size_t l = 1; l <= groups_of(job); ++l) {
    Value& t = group(job, l).arr()[RG_TOTALS - 1];
    if (!t.deref().is_array()) t = Value::array();
    xb::Array& slots = t.deref().arr();
    slots.resize(n);
    for (size_t c = 0; c < n; ++c) {
      const Value v = at(cols.arr()[c], PC_VALUE);
      if (!v.is_array() || slots[c].deref().is_array()) continue;
      Value list = Value::array(v.arr().size());
      if (!list.arr().empty()) list.arr()[0] = slots[c].deref();
      slots[c] = list;
    }
  }
}

// A job paired with the totals-only flag.
struct Detail {
  Value job;
  bool summary;
};

// One value of a column for detail line n; wrapped text continues.
std::string column_piece(const Value& job, size_t ci, int n, int* wrapped) {
  xb::Array& c = at(job_slot(job, PJ_COLUMNS), ci).arr();
  const Value actions = c[PC_VALUE - 1].deref();
  const std::string picture = print::as_text(c[PC_PICTURE - 1]);
  const int width = print::as_int(c[PC_WIDTH - 1]);
  const std::string breaks = print::as_text(c[PC_WRAP - 1]);
  std::string rest = print::as_text(c[PC_REST - 1]);
  // A column with wrapped text left prints its next piece on lines after the first, and its value
  // actions are not called for that line.
  if (n > 1 && !rest.empty()) {
    std::string piece = H_STRLINE(rest, width, breaks);
    c[PC_REST - 1] = Value(rest);
    return print::format_value(Value(piece), picture);
  }
  Value v;
  if (actions.is_array()) {
    if (static_cast<size_t>(n) <= actions.arr().size()) v = print::eval_value(actions.arr()[n - 1]);
  } else if (n == 1) {
    v = print::eval_value(actions);
  }
  if (v.is_nil()) return "";
  // Only values that are not nil are added to the totals, under the line number n for a list of
  // actions and 1 otherwise.
  print::add_to_totals(job, ci, actions.is_array() ? static_cast<size_t>(n) : 1, v);
  if (v.is_string() && !breaks.empty() && width > 0) {
    // The text's lines are counted on a copy, so the first line's page check can keep the whole
    // text together. The remainder is kept in the rest slot.
    std::string text = v.str(), count_copy = text;
    int lines = 0;
    while (!count_copy.empty()) H_STRLINE(count_copy, width, breaks), ++lines;
    *wrapped = std::max(*wrapped, lines);
    std::string piece = H_STRLINE(text, width, breaks);
    c[PC_REST - 1] = Value(text);
    return print::format_value(Value(piece), picture);
  }
  return print::format_value(v, picture);
}

// Prints a record line by line until its record lines are done and no column has wrapped text
// left. In totals-only mode the values are still computed and totalled, but nothing is printed.
void print_detail(const Value& job, size_t level, bool summary) {
  const Value cols = job_slot(job, PJ_COLUMNS).deref();
  const size_t n_cols = cols.is_array() ? cols.arr().size() : 0;
  const int reclines = job_int(job, PJ_RECLINES, 1);
  const int spacing = as_int(at(group(job, level), RG_SPACING), 1);
  for (int n = 1;; ++n) {
    int wrapped = 0;
    std::vector<std::string> out(n_cols);
    for (size_t c = 1; c <= n_cols; ++c) out[c - 1] = column_piece(job, c, n, &wrapped);
    if (!summary) {
      // The first line asks for room for the wrapped lines, at most 10, or for the record lines if
      // more, plus the frame line; each later line asks for 1. Example: 2 record lines with text
      // wrapping to 4 ask for 4.
      const int need = (n == 1 ? std::max(std::min(wrapped, 10), reclines) : 1) + print::frame_lines(job);
      if (H_NEWPG(job, need, true)) {
        print::print_group_title(job, level, false, true);
        if (n == 1)
          for (int i = 0; i < spacing; ++i) print::new_row(0);
      }
      print::new_row(H_PGOFFSET(job));
      for (size_t c = 1; c <= n_cols; ++c) {
        const int pos = as_int(at(cols.arr()[c - 1], PC_POS)), width = as_int(at(cols.arr()[c - 1], PC_WIDTH));
        // Pieces are cut to the column width. Blank pieces and columns left of the cursor are
        // skipped.
        std::string text = out[c - 1].substr(0, static_cast<size_t>(std::max(width, 0)));
        if (text.find_first_not_of(' ') == std::string::npos || pos < print::engine().col) continue;
        print_at(print::engine().row, pos);
        H_PDEVOUT(Value(text));
      }
      print::frame_opened(job);
    }
    bool more = n < reclines;
    for (size_t c = 1; c <= n_cols && !more; ++c) more = !print::as_text(at(cols.arr()[c - 1], PC_REST)).empty();
    if (!more) break;
  }
  job_slot(job, PJ_COLUMN) = Value::num(1);
}

// Every open group counts the record just printed.
void count_record(size_t level) {
  std::vector<long>& counts = print::engine().group_records;
  // Levels beyond the counters that ReportCounts sized are skipped.
  for (size_t l = 1; l <= level && l <= counts.size(); ++l) ++counts[l - 1];
}

// Takes the key's current value as the group's key and zeroes this level's record count before its
// records run.
void run_level(const Value& job, size_t level, bool summary, int& new_page_level) {
  job_slot(job, PJ_LEVEL) = Value::num(static_cast<double>(level));
  print::engine().report_level = level;
  print::engine().group_records.at(level - 1) = 0;
  const Value g = group(job, level);
  g.arr()[RG_KEYVALUE - 1] = print::eval_value(at(g, RG_KEY));
  // A new page asked by an ended group is taken at the next start of a level no deeper than that
  // group. Example: when a level 2 group asks, the next level 2 or level 1 group opens on a new
  // page.
  if (new_page_level != 0 && new_page_level >= static_cast<int>(level)) {
    new_page_level = 0;
    H_NEWPG(job, std::nullopt, true);
  }
  const int row_before = print::engine().row;
  print::print_group_title(job, level, true, false);
  // A title counts only if one is set and printing it moved the row.
  const bool titled = !at(g, RG_TITLE).is_nil() && print::engine().row != row_before;
  print::reset_totals(g);
  const int spacing = as_int(at(g, RG_SPACING), 1);
  if (level == groups_of(job)) {
    // After a title, room is asked for the spacing rows, which are written before the first
    // detail.
    if (titled && spacing > 0) {
      H_NEWPG(job, spacing, true);
      for (int i = 0; i < spacing; ++i) print::new_row(0);
    }
    while (records_continue(job, level)) {
      print_detail(job, level, summary);
      count_record(level);
      next_record(job);
    }
  } else {
    while (records_continue(job, level)) run_level(job, level + 1, summary, new_page_level);
  }
  // Deeper levels changed the report level, so it is set back before printing this level's totals.
  print::engine().report_level = level;
  print::print_totals(job, level);
  // Recorded only, not taken here, so no page is opened after the last group.
  if (print::as_flag(at(g, RG_NEWPAGE))) new_page_level = static_cast<int>(level);
  job_slot(job, PJ_LEVEL) = Value::num(static_cast<double>(level - 1));
  print::engine().report_level = level - 1;
}

// The counts of a report, put back when it ends: a report may run inside
// another's action.
class ReportCounts {
 public:
  // Swaps in zeroed counters, one per level, and level 0. The outer report's values are restored
  // in the destructor, also when a BreakSignal unwinds the report.
  explicit ReportCounts(size_t levels)
      : level_(std::exchange(print::engine().report_level, 0)),
        counts_(std::exchange(print::engine().group_records, std::vector<long>(levels, 0))) {}
  ~ReportCounts() {
    print::engine().report_level = level_;
    print::engine().group_records = std::move(counts_);
  }
  ReportCounts(const ReportCounts&) = delete;
  ReportCounts& operator=(const ReportCounts&) = delete;

 private:
  size_t level_;
  std::vector<long> counts_;
};

}  // namespace

bool H_REPORT(const Value& job, const Value& summary) {
  if (!is_print_job(job)) return false;
  if (groups_of(job) == 0)
    job_slot(job, PJ_GROUPS) = Value::array({H_NEWGROUP(Value(), Value(), Value(), false, Value(), Value::num(0))});
  const bool only_totals = summary.deref().is_logical() && summary.deref().logical();
  // NFFGRL is private to the report and starts at 0.
  xb::Runtime::PrivateScope scope(print::rt());
  print::rt().make_private("NFFGRL", Value::num(0));
  int new_page_level = 0;
  ReportCounts counts(groups_of(job));
  fit_totals(job);
  H_STESCSECV();
  try {
    print::eval_value(job_slot(job, PJ_BEFORE), {job});
    H_NEWPG(job, std::nullopt, true);
    run_level(job, 1, only_totals, new_page_level);
    print::close_frame(job);
    print::eval_value(job_slot(job, PJ_AFTER), {job});
  } catch (const xb::BreakSignal&) {
    // An abandoned print ends the report with false. The counters and the private scope are still
    // restored as the stack unwinds.
    return false;
  }
  return true;
}

// Records counted so far by the group at the current level; 0 outside a report.
long report_records() {
  const print::Engine& e = print::engine();
  return e.report_level >= 1 && e.report_level <= e.group_records.size() ? e.group_records[e.report_level - 1] : 0;
}

}  // namespace vd
