// The job, column and group records, their widths and positions, pictures
// and the wrapping of long texts.
#include <algorithm>
#include <cmath>

#include "framework/commands/htools_numbers.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "platform/xbase/format.h"
#include "platform/xbase/transform.h"
#include "ui/form/block.h"

namespace vd {

using xb::Value;
using xb::Array;

namespace print {

// Each call fetches the current runtime afresh, so the print code never holds a runtime of its
// own.
xb::Runtime& rt() { return xb::Runtime::current(); }

// Reads element i counting from 1, as script arrays do. Index 0, an index past the end or a
// non-array gives an empty Value, so callers can probe optional slots without checks. For a
// 3-element array, at(a, 3) is the last element and at(a, 4) is nil.
Value at(const Value& a, size_t i) {
  const Value& v = a.deref();
  if (!v.is_array() || i == 0 || v.arr().size() < i) return {};
  return v.arr()[i - 1].deref();
}

// Rounds to the nearest integer with halves away from zero, so 2.5 gives 3 and -2.5 gives -3. Any
// value that is not a number gives def.
int as_int(const Value& v, int def) {
  const Value& d = v.deref();
  return d.is_number() ? static_cast<int>(std::lround(d.n())) : def;
}

// Any value that is not text reads as empty text.
std::string as_text(const Value& v) {
  const Value& d = v.deref();
  return d.is_string() ? d.str() : std::string();
}

// Any value that is not logical gives def.
bool as_flag(const Value& v, bool def) {
  const Value& d = v.deref();
  return d.is_logical() ? d.logical() : def;
}

// A code block is called with args and its result returned. Any other value is returned as it is
// and args are ignored, so a slot may hold either a fixed value or a block that computes one.
Value eval_value(const Value& action, std::vector<Value> args) {
  if (action.deref().is_block()) return rt().call(action.deref(), args);
  return action.deref();
}

// Counts the 9, #, * and $ placeholders after the first dot of the template. An @ function part is
// dropped up to its first blank, and a picture with only a function part gives 0. Example: "@E
// 999.99" leaves "999.99", giving 2; "99.9X" gives 1.
int picture_decimals(const std::string& picture) {
  std::string tmpl = picture;
  if (!tmpl.empty() && tmpl[0] == '@') {
    size_t blank = tmpl.find(' ');
    tmpl = blank == std::string::npos ? std::string() : tmpl.substr(blank + 1);
  }
  size_t dot = tmpl.find('.');
  if (dot == std::string::npos) return 0;
  int n = 0;
  for (size_t i = dot + 1; i < tmpl.size(); ++i)
    if (std::string_view("9#*$").find(tmpl[i]) != std::string_view::npos) ++n;
  return n;
}

// Nil prints as empty text. Without a picture, text is returned unchanged and any other value
// takes its display form under the runtime settings.
std::string format_value(const Value& v, const std::string& picture) {
  const Value& d = v.deref();
  if (d.is_nil()) return "";
  if (picture.empty()) {
    if (d.is_string()) return d.str();
    return xb::display(d, rt().settings());
  }
  std::string function = picture[0] == '@' ? picture.substr(0, picture.find(' ')) : std::string();
  // An @ function part that contains a comma goes through H_TRANSFORM, and a result from it that
  // is not text gives empty text.
  if (function.find(',') != std::string::npos) {
    Value r = H_TRANSFORM(rt(), d, picture);
    return r.is_string() ? r.str() : std::string();
  }
  // If the picture is rejected with ArgError, the value falls back to its unformatted text, so one
  // bad picture does not stop the print.
  try {
    return xb::transform(d, picture, rt().settings());
  } catch (const xb::ArgError&) {
    return d.is_string() ? d.str() : xb::display(d, rt().settings());
  }
}

}  // namespace print

using print::as_int;
using print::at;

// Checks only the shape of the job: any array with at least PJ_SLOTS elements passes.
bool is_print_job(const Value& job) {
  const Value& v = job.deref();
  return v.is_array() && v.arr().size() >= PJ_SLOTS;
}

// Slot s counts from 1 and is reached by index, so the job must already have passed is_print_job.
// Assigning through the returned reference changes the job itself.
Value& job_slot(const Value& job, PrintSlot s) { return job.deref().arr()[s - 1]; }

int job_int(const Value& job, PrintSlot s, int def) { return as_int(job_slot(job, s), def); }

std::string job_text(const Value& job, PrintSlot s) { return print::as_text(job_slot(job, s)); }

namespace {

// State for bold, italic or underline. Element 1 is the on/off flag, element 2 is the sequence
// toggle writes to switch on and element 3 the one it writes to switch off.
Value flag_seq() { return Value::array({Value(false), Value(""), Value("")}); }

Value or_default(const Value& v, Value def) { return v.deref().is_nil() ? def : v.deref(); }

// The lines of a heading: a text is one line, a list its texts.
std::vector<std::string> heading_lines(const Value& heading) {
  std::vector<std::string> out;
  const Value& h = heading.deref();
  if (h.is_string()) out.push_back(h.str());
  if (h.is_array())
    for (const Value& l : h.arr()) out.push_back(print::as_text(l));
  return out;
}

// A column whose value is a list of actions prints one line per action, so the list length sets
// how many lines a record needs. A single action counts as 1.
size_t value_actions(const Value& column) {
  Value v = at(column, PC_VALUE);
  return v.is_array() ? v.arr().size() : 1;
}

}  // namespace

// Slots not set below keep whatever Value::array(PJ_SLOTS) gave them. Header, titles, page action,
// eject, skip, while, before and after are stored as given, nil included. The page and report code
// read nil as no header, no titles, a form feed, a table skip and the end-of-table test.
Value H_NEWPRINT(const std::string& dest, const std::string& list_code, const std::string& title,
                 const NewPrintArgs& a) {
  Value job = Value::array(PJ_SLOTS);
  auto set = [&](PrintSlot s, Value v) { job_slot(job, s) = std::move(v); };
  set(PJ_DEST, Value(dest));
  set(PJ_LISTCODE, Value(list_code));
  set(PJ_TITLE, Value(title));
  set(PJ_DATE, Value(xb::Date{}));
  set(PJ_TIME, Value(""));
  set(PJ_HEADER, a.header.deref());
  set(PJ_TITLES, a.titles.deref());
  set(PJ_PAGEACT, a.page_action.deref());
  set(PJ_COLUMNS, or_default(a.columns, Value::array()));
  set(PJ_GROUPS, or_default(a.groups, Value::array()));
  // Every counter starts at 0. The column counter is set to 1 right after, the value print_detail
  // restores after each record.
  for (PrintSlot s : {PJ_COLUMN, PJ_RECLINES, PJ_RESERVED, PJ_PAGE, PJ_FIRSTPAGE, PJ_LASTPAGE, PJ_WIDTH,
                      PJ_LEVEL})
    set(s, Value::num(0));
  set(PJ_COLUMN, Value::num(1));
  set(PJ_PAGELEN, Value::num(as_int(a.page_len, 0)));
  set(PJ_TOPROW, Value::num(as_int(a.top_row, 0)));
  set(PJ_BOTTOMLINES, Value::num(as_int(a.bottom_lines, 1)));
  set(PJ_LEFTODD, Value::num(as_int(a.left_odd, 10)));
  set(PJ_LEFTEVEN, Value::num(as_int(a.left_even, 10)));
  set(PJ_EJECT, a.eject.deref());
  set(PJ_SKIP, a.skip.deref());
  set(PJ_WHILE, a.while_cond.deref());
  set(PJ_BEFORE, a.before.deref());
  set(PJ_AFTER, a.after.deref());
  set(PJ_PRINTERTYPE, Value(""));
  set(PJ_PAPERTYPE, Value(""));
  set(PJ_INIT, Value(""));
  set(PJ_CONVTABLE, Value(""));
  set(PJ_FONTS, Value::array({Value::num(1), Value(""), Value(""), Value(""), Value("")}));
  set(PJ_LPI, Value::array({Value::num(6), Value("")}));
  set(PJ_CPI, Value::array({Value::num(10), Value("")}));
  set(PJ_BOLD, flag_seq());
  set(PJ_ITALIC, flag_seq());
  set(PJ_UNDERLINE, flag_seq());
  set(PJ_RIGHTODD, Value::num(0));
  set(PJ_RIGHTEVEN, Value::num(0));
  set(PJ_SUMMARY, Value(""));
  // Measures the columns now, so width, positions and record lines hold before the first page.
  // Page is still 0 here, so the even left margin is used.
  H_PRINTWCB(job);
  return job;
}

// The starting width is the longest heading line, and a heading that is neither text nor a list
// gives 0. Example: the heading {"Total", "Sum due"} gives width 7. The position stays 0 until
// H_PRINTWCB lays out the job.
Value H_NEWPCOLUMN(const Value& heading, const Value& value, const std::string& picture, const Value& wrap) {
  Value c = Value::array(PC_SLOTS);
  Array& a = c.arr();
  a[PC_HEADING - 1] = heading.deref();
  a[PC_VALUE - 1] = value.deref();
  a[PC_PICTURE - 1] = Value(picture);
  size_t width = 0;
  for (const std::string& l : heading_lines(heading)) width = std::max(width, l.size());
  a[PC_WIDTH - 1] = Value::num(static_cast<double>(width));
  a[PC_POS - 1] = Value::num(0);
  a[PC_OUT - 1] = Value("");
  a[PC_REST - 1] = Value("");
  // Holds the break characters for H_STRLINE; when it is empty, column_piece does not wrap the
  // column.
  a[PC_WRAP - 1] = wrap.deref();
  return c;
}

Value H_NEWGROUP(const Value& title, const Value& total_label, const Value& key, bool new_page,
                 const Value& totals, const Value& spacing) {
  Value g = Value::array(RG_SLOTS);
  Array& a = g.arr();
  a[RG_TITLE - 1] = title.deref();
  a[RG_TOTALLABEL - 1] = total_label.deref();
  a[RG_KEY - 1] = key.deref();
  a[RG_NEWPAGE - 1] = Value(new_page);
  a[RG_TOTALS - 1] = or_default(totals, Value::array());
  // Spacing that is not a number defaults to 1 row; the empty totals list is sized later by
  // fit_totals.
  a[RG_SPACING - 1] = Value::num(as_int(spacing, 1));
  return g;
}

int H_PGOFFSET(const Value& job) {
  // Even page numbers use the even left margin and odd ones the odd margin. Page 0, before the
  // first page, counts as even.
  return job_int(job, PJ_PAGE) % 2 == 0 ? job_int(job, PJ_LEFTEVEN) : job_int(job, PJ_LEFTODD);
}

// Lays the columns side by side with no gap, starting from the page offset. Each width is
// recomputed from the heading, and each position is the offset plus the widths before it. Example:
// offset 10 and heading widths 4 and 6 put the columns at 10 and 14 and make the job 10 wide.
// Entries that are not full column arrays are skipped and take no space.
void H_PRINTWCB(const Value& job) {
  const Value& columns = job_slot(job, PJ_COLUMNS).deref();
  int pos = H_PGOFFSET(job), width = 0;
  size_t lines = 1;
  if (columns.is_array())
    for (const Value& c : columns.arr()) {
      if (!c.deref().is_array() || c.deref().arr().size() < PC_SLOTS) continue;
      Array& a = c.deref().arr();
      size_t w = 0;
      for (const std::string& l : heading_lines(a[PC_HEADING - 1])) w = std::max(w, l.size());
      a[PC_WIDTH - 1] = Value::num(static_cast<double>(w));
      a[PC_POS - 1] = Value::num(pos + width);
      width += static_cast<int>(w);
      lines = std::max(lines, value_actions(c));
    }
  // A job of free lines has no columns to measure: its width is the one
  // its caller gave.
  if (columns.is_array() && !columns.arr().empty()) job_slot(job, PJ_WIDTH) = Value::num(width);
  // Record lines are the longest list of value actions over all columns, and never less than 1.
  job_slot(job, PJ_RECLINES) = Value::num(static_cast<double>(lines));
}

std::string H_PRINISEQ(const Value& job) {
  const Value fonts = job_slot(job, PJ_FONTS).deref();
  // The font number is clamped to 1..4, and a missing font counts as 1. Font f reads element f +
  // 1, so font 1 reads element 2 and font 4 reads element 5.
  int font = std::clamp(as_int(at(fonts, 1), 1), 1, 4);
  return job_text(job, PJ_INIT) + print::as_text(at(fonts, static_cast<size_t>(font + 1))) +
         print::as_text(at(job_slot(job, PJ_LPI), 2)) + print::as_text(at(job_slot(job, PJ_CPI), 2));
}

// Cuts the next line of at most width characters off text and returns it, leaving the rest in
// text. Width below 1 counts as 1.
std::string H_STRLINE(std::string& text, int width, const std::string& breaks) {
  const size_t w = static_cast<size_t>(std::max(width, 1));
  size_t cr = text.find('\r');
  // A carriage return at index width or less ends the line there. It is consumed together with a
  // line feed that follows it.
  if (cr != std::string::npos && cr <= w) {
    std::string line = text.substr(0, cr);
    text.erase(0, cr + (cr + 1 < text.size() && text[cr + 1] == '\n' ? 2 : 1));
    return line;
  }
  if (text.size() <= w) {
    std::string line = std::move(text);
    text.clear();
    return line;
  }
  // The line is cut after the last break character within the first width characters, and the
  // break stays on the line; with no break the cut is hard at width. Example: width 10 and breaks
  // " " on "alpha beta gamma" return "alpha " and leave "beta gamma".
  size_t cut = w;
  for (size_t i = w; i > 0; --i)
    if (breaks.find(text[i - 1]) != std::string::npos) {
      cut = i;
      break;
    }
  std::string line = text.substr(0, cut);
  text.erase(0, cut);
  return line;
}

}  // namespace vd
