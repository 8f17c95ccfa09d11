// Group titles and group totals of the grouped report.
//
// A total slot per column: NIL none; a number, summed and rounded to the
// column picture's decimals; "A " + value while every record agrees ("A1"
// once one differs); "B " + value while every non-empty value agrees
// ("B1" once one differs).  A column with several value actions has a list
// of slots, one per detail line.
#include <algorithm>

#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "platform/xbase/format.h"

namespace vd::print {

using xb::Value;
using xb::Array;

namespace {

Value group_at(const Value& job, size_t level) { return at(job_slot(job, PJ_GROUPS), level); }

size_t group_count(const Value& job) {
  const Value& g = job_slot(job, PJ_GROUPS).deref();
  return g.is_array() ? g.arr().size() : 0;
}

// A summary: the detail rows are left out, only totals print.
bool totals_only(const Value& job) {
  const Value& s = job_slot(job, PJ_SUMMARY).deref();
  return s.is_logical() && s.logical();
}

// Plain on the innermost level while the summary option allows it.
bool plain(const Value& job, size_t level) {
  const Value s = job_slot(job, PJ_SUMMARY).deref();
  const bool allows = s.is_nil() || (s.is_string() && s.str().empty()) || (s.is_logical() && s.logical());
  return level == group_count(job) && allows;
}

void write_marked(const Value& job, const std::string& text, bool is_plain, const std::string& section) {
  if (!is_plain) H_ESCSECV(job, section + "_inc");
  out_text(text);
  if (!is_plain) H_ESCSECV(job, section + "_sf");
}

void skip_rows(int n) {
  for (int i = 0; i < n; ++i) new_row(0);
}

std::string value_text(const Value& v) {
  const Value& d = v.deref();
  if (d.is_string()) {
    std::string s = d.str();
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  return d.is_nil() ? std::string() : xb::display(d, rt().settings());
}

Value reset_slot(const Value& slot) {
  const Value& s = slot.deref();
  if (s.is_number()) return Value::num(0);
  if (s.is_string()) return Value(!s.str().empty() && (s.str()[0] == 'U' || s.str()[0] == 'B') ? "B " : "A ");
  if (s.is_array()) {
    Value list = Value::array();
    for (const Value& e : s.arr()) list.arr().push_back(reset_slot(e));
    return list;
  }
  return Value();
}

Value added(const Value& slot, const Value& v, int decimals) {
  const Value& s = slot.deref();
  if (s.is_number()) {
    const double add = v.deref().is_number() ? v.deref().n() : 0;
    return Value::num(xb::round_decimal(s.n() + add, decimals), decimals);
  }
  if (!s.is_string() || s.str().size() < 2) return s;
  const std::string state = s.str(), text = value_text(v);
  const char kind = state[0];
  if (state[1] == '1') return s;
  if (kind == 'B' && text.empty()) return s;
  if (state.size() == 2 && state[1] == ' ') return Value(std::string(1, kind) + " " + text);
  return state.substr(2) == text ? s : Value(std::string(1, kind) + "1");
}

std::string total_text(const Value& slot, const Value& column, bool first_line) {
  const Value& s = slot.deref();
  if (s.is_number()) return first_line ? format_value(s, as_text(at(column, PC_PICTURE))) : std::string();
  if (s.is_string() && s.str().size() >= 2) return s.str()[1] == '1' ? std::string() : s.str().substr(2);
  return "";
}

// The slot of a column for a total line (NIL: none).
Value line_slot(const Value& totals, size_t column, size_t line, bool* is_list) {
  const Value slot = at(totals, column);
  *is_list = slot.is_array();
  if (slot.is_array()) return at(slot, line);
  return line == 1 ? slot : Value();
}

}  // namespace

void reset_totals(const Value& group) {
  Value& t = group.deref().arr()[RG_TOTALS - 1];
  if (!t.deref().is_array()) return;
  for (Value& slot : t.deref().arr()) slot = reset_slot(slot);
}

void add_to_totals(const Value& job, size_t column, size_t line, const Value& value) {
  const Value col = at(job_slot(job, PJ_COLUMNS), column);
  const int decimals = picture_decimals(as_text(at(col, PC_PICTURE)));
  for (size_t g = 1; g <= group_count(job); ++g) {
    Value totals = at(group_at(job, g), RG_TOTALS);
    if (!totals.is_array() || totals.arr().size() < column) continue;
    Value& slot = totals.arr()[column - 1];
    if (slot.deref().is_array()) {
      Array& list = slot.deref().arr();
      if (line <= list.size()) list[line - 1] = added(list[line - 1], value, decimals);
    } else if (line == 1) {
      slot = added(slot, value, decimals);
    }
  }
}

// On a page that has just begun, the enclosing groups' titles come first,
// so that a continued page names every group it continues.
void print_group_title(const Value& job, size_t level, bool first, bool page_started) {
  const Value g = group_at(job, level);
  const Value title = at(g, RG_TITLE);
  if (title.is_nil()) {
    if (page_started && level > 1) print_group_title(job, level - 1, false, true);
    return;
  }
  const std::vector<Value> actions = title.is_array() ? title.arr() : std::vector<Value>{title};
  const int spacing = as_int(at(g, RG_SPACING), 1), reclines = job_int(job, PJ_RECLINES, 1);
  const int need = (title.is_array() ? static_cast<int>(actions.size()) + spacing + reclines : 2 + reclines) +
                   frame_lines(job);
  const bool new_page = H_NEWPG(job, need, true) || page_started;
  if (new_page && level > 1) print_group_title(job, level - 1, false, true);
  bool first_row = true;
  for (const Value& a : actions) {
    const Value r = eval_value(a, {Value(first), at(g, RG_KEYVALUE)});
    if (r.is_nil()) continue;
    if (first_row) skip_rows(spacing);
    first_row = false;
    new_row(H_PGOFFSET(job));
    const std::string text = r.is_string() ? r.str() : value_text(r);
    if (!text.empty()) write_marked(job, text, plain(job, level), "grtitl");
  }
}

void print_totals(const Value& job, size_t level) {
  const Value g = group_at(job, level);
  const Value labels = at(g, RG_TOTALLABEL), totals = at(g, RG_TOTALS);
  const std::vector<Value> actions = labels.is_array() ? labels.arr() : std::vector<Value>{labels};
  const Value cols = job_slot(job, PJ_COLUMNS).deref();
  const int spacing = as_int(at(g, RG_SPACING), 1);
  // Without detail rows the total lines are the framed rows: the frame
  // stays open over them and closes after the report's own total.
  const bool framed_totals = totals_only(job) && frame_lines(job) > 0;
  if (!framed_totals) close_frame(job);
  bool first_row = true;
  for (size_t line = 1; line <= actions.size(); ++line) {
    const Value& a = actions[line - 1].deref();
    if (labels.is_array() && (a.is_nil() || (a.is_string() && a.str().empty()))) continue;
    const Value r = eval_value(a, {Value(), at(g, RG_KEYVALUE)});
    if (r.is_nil()) return;
    const int left = static_cast<int>(actions.size() - line) + 1 + (first_row ? spacing : 0) +
                     (framed_totals ? frame_lines(job) : 0);
    if (H_NEWPG(job, left, true)) print_group_title(job, level, false, true);
    if (first_row) skip_rows(spacing);
    first_row = false;
    new_row(H_PGOFFSET(job));
    const bool is_plain = plain(job, level);
    if (r.is_string() && !r.str().empty()) write_marked(job, r.str(), is_plain, "sfgr");
    if (!cols.is_array()) continue;
    for (size_t c = 1; c <= cols.arr().size(); ++c) {
      bool is_list = false;
      const Value slot = line_slot(totals, c, line, &is_list);
      const Value col = cols.arr()[c - 1];
      const int pos = as_int(at(col, PC_POS));
      if (slot.is_nil() || pos < engine().col) continue;
      const std::string text = total_text(slot, col, line == 1 || is_list);
      if (text.empty()) continue;
      print_at(engine().row, pos);
      write_marked(job, text, is_plain, "grval");
    }
    if (framed_totals) frame_opened(job);
  }
}

}  // namespace vd::print
