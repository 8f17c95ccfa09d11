// The print job of a listing of gathered rows: columns read the row the
// report stands on, the report's while and skip blocks walk the rows.
#include "receipts/tranp/row_report.h"

#include <algorithm>
#include <cmath>

#include "framework/commands/xsales.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/window/messages.h"

namespace vd::rowrep {

namespace {

using xb::Value;
using Rows = std::shared_ptr<std::vector<Row>>;
using Cursor = std::shared_ptr<size_t>;

// A rule of width copies of a single fill character; heading() puts one above and one below each
// column's heading lines.
std::string rule(size_t width) { return std::string(width, '\xC4'); }

// A column's heading between box lines, every line a blank wider so that
// the columns stay apart.
Value heading(const Column& c, size_t lines) {
  // The rules are one character wider than the column so they line up with the heading lines
  // below. Example: width 8 gives rules of 9 characters and heading lines of " " plus 8 padded
  // characters.
  xb::Array h{Value(rule(c.width + 1))};
  // lines is the report-wide maximum, so a column with fewer heading texts is padded with blank
  // lines and every heading box has the same height.
  for (size_t i = 0; i < lines; ++i)
    h.push_back(Value(" " + xb::text::padr(i < c.heading.size() ? c.heading[i] : "", c.width)));
  h.push_back(Value(rule(c.width + 1)));
  return Value::array(std::move(h));
}

// Null once the cursor has passed the last row, and also while rows is still empty before
// collection, so the cell and key blocks never index past the vector.
const Row* row_at(const Rows& rows, const Cursor& at) { return *at < rows->size() ? &(*rows)[*at] : nullptr; }

Value cell_block(const Column& c, size_t line, Rows rows, Cursor at) {
  const size_t i = c.cell + line, width = c.width;
  const bool text = c.picture.empty();
  return native_block([rows, at, i, width, text](xb::Runtime&, std::span<Value>) {
    const Row* r = row_at(rows, at);
    Value v = r && i < r->size() ? (*r)[i] : Value();
    // Text cells are padded to the width behind a leading blank, and a non-string value prints as
    // blanks; numeric cells pass the number through to the picture, and anything else becomes an
    // empty value.
    if (text) return Value(" " + xb::text::padr(v.is_string() ? v.str() : std::string(), width));
    return v.is_number() ? v : Value();
  });
}

Value totals(const Report& r) {
  // Only summed columns get a zero with two decimals; the other slots stay empty. Each call builds
  // a fresh array, so every group keeps its own running totals.
  xb::Array slots(r.columns.size());
  for (size_t i = 0; i < r.columns.size(); ++i)
    if (r.columns[i].sum) slots[i] = Value::num(0, 2);
  return Value::array(std::move(slots));
}

Value key_block(size_t cell, Rows rows, Cursor at) {
  return native_block([cell, rows, at](xb::Runtime&, std::span<Value>) {
    const Row* r = row_at(rows, at);
    // With no current row, or a row too short for the key cell, the key is a fixed one-character
    // string instead.
    return r && cell < r->size() ? (*r)[cell] : Value("\x01");
  });
}

Value group_of(const Report& r, const Grouping& g, Rows rows, Cursor at) {
  auto title = g.title;
  // The title is given again on a new page, marked as a continuation.
  Value title_block = native_block([title, rows, at](xb::Runtime&, std::span<Value> a) {
    const Row* row = row_at(rows, at);
    // With no row or no title function there is no title.
    if (!row || !title) return Value();
    // Only a logical false as the first argument adds the continuation suffix; no argument or true
    // gives the plain title. Example: title "X" with false gives "X (continuare)".
    const bool again = !a.empty() && a[0].is_logical() && !a[0].logical();
    return Value(title(*row) + (again ? " (continuare)" : ""));
  });
  const std::string label = g.total_label;
  Value label_block =
      native_block([label](xb::Runtime&, std::span<Value>) { return report_records() > 1 ? Value(label) : Value(); });
  // All three blocks share rows and cursor with the columns, so title, label and key follow the
  // same row.
  return H_NEWGROUP(title_block, label_block, key_block(g.key_cell, rows, at), false, totals(r));
}

}  // namespace

Window current_browse(const std::string& alias) {
  // The running browse comes from the X_WFILE variable; without it, or when it is not a window,
  // there is no browse.
  const Value* v = xb::Runtime::current().var("X_WFILE");
  Window w = Window::from(v ? v->deref() : Value());
  if (!w) return Window();
  auto& wa = dbf::WorkAreas::of(xb::Runtime::current());
  const Value& p = w.slot(W_PARAMS).deref();
  // FP_AREA is a one-based slot, so the size check comes before reading index FP_AREA - 1.
  const Value area = p.is_array() && p.arr().size() >= FP_AREA ? p.arr()[FP_AREA - 1].deref() : Value();
  // The area may be stored as a number or as an alias name resolved to its area number; anything
  // else counts as 0, which never matches, so the window is returned only when it shows alias's
  // own area.
  const int shown = area.is_number() ? static_cast<int>(area.n()) : area.is_string() ? wa.area_of(area.str()) : 0;
  return shown != 0 && shown == wa.area_of(alias) ? w : Window();
}

int browse_order(const Window& browse, int table_order) {
  if (browse) {
    const Value& p = browse.slot(W_PARAMS).deref();
    // A browse whose parameters lack a numeric FP_ORDER slot falls back to table_order, just as no
    // browse does.
    if (p.is_array() && p.arr().size() >= FP_ORDER && p.arr()[FP_ORDER - 1].deref().is_number())
      return static_cast<int>(p.arr()[FP_ORDER - 1].deref().n());
  }
  return table_order;
}

// Rounds to two decimals with std::round, halves away from zero. Example: 12.3456 gives 1234.56,
// rounded to 1235, so 12.35.
double cents(double v) { return std::round(v * 100) / 100; }
Value money(double v) { return Value::num(cents(v), 2); }
std::string picture(int digits, int decimals) {
  // Example: picture(12) gives "@Z " followed by twelve 9s and ".99"; with 0 decimals there is no
  // point.
  std::string p = "@Z " + std::string(static_cast<size_t>(digits), '9');
  if (decimals > 0) p += "." + std::string(static_cast<size_t>(decimals), '9');
  return p;
}

Value new_job(const Report& r, const Rows& rows, const Cursor& at) {
  size_t lines = 1;
  for (const Column& c : r.columns) lines = std::max(lines, c.heading.size());
  xb::Array cols;
  // record_lines is the most lines any column needs; it becomes PJ_RECLINES so each row takes that
  // many print lines.
  size_t record_lines = 1;
  for (const Column& c : r.columns) {
    Value value = cell_block(c, 0, rows, at);
    if (c.lines > 1) {
      xb::Array each;
      for (size_t l = 0; l < c.lines; ++l) each.push_back(cell_block(c, l, rows, at));
      value = Value::array(std::move(each));
      record_lines = std::max(record_lines, c.lines);
    }
    cols.push_back(H_NEWPCOLUMN(heading(c, lines), value, c.picture));
  }
  const Value overall_label = r.total_label.empty() ? Value() : Value(r.total_label);
  // The first group is the overall total. Its key block returns true for every row, so the key
  // never changes, and it has a label only when total_label is not empty.
  xb::Array groups{H_NEWGROUP(Value(), overall_label, constant_block(Value(true)), false, totals(r))};
  for (const Grouping& g : r.groups) groups.push_back(group_of(r, g, rows, at));
  xb::Array titles{Value("")};
  for (const std::string& h : r.headings) titles.push_back(Value(h));
  titles.push_back(Value());  // the browse's filters, when it has any
  titles.push_back(Value(""));
  NewPrintArgs a;
  a.columns = Value::array(std::move(cols));
  a.groups = Value::array(std::move(groups));
  a.titles = Value::array(std::move(titles));
  a.left_odd = Value::num(r.left);
  a.left_even = Value::num(r.left);
  a.page_len = Value::num(0);
  // The engine walks the vector, not the table: the while block holds while the cursor is inside
  // rows, and skip only advances the cursor.
  a.while_cond = native_block([rows, at](xb::Runtime&, std::span<Value>) { return Value(*at < rows->size()); });
  a.skip = native_block([at](xb::Runtime&, std::span<Value>) {
    ++*at;
    return Value(true);
  });
  a.after = signature_lines(r.signatures);
  Value job = H_NEWPRINT("", r.list_code, r.title, a);
  // The right margins and record lines are written into the job's slots after H_NEWPRINT has built
  // it.
  job_slot(job, PJ_RIGHTODD) = Value::num(r.right);
  job_slot(job, PJ_RIGHTEVEN) = Value::num(r.right);
  job_slot(job, PJ_RECLINES) = Value::num(static_cast<double>(record_lines));
  return job;
}

bool list_rows(const Report& r, const std::function<std::vector<Row>()>& collect, const Window& browse) {
  // rows and at are shared between the job's blocks and the body block, which is how collected
  // rows reach the print engine.
  auto rows = std::make_shared<std::vector<Row>>();
  auto at = std::make_shared<size_t>(0);
  Value job = new_job(r, rows, at);
  const bool walk_all = !browse;
  Value body = native_block([collect, rows, at, walk_all](xb::Runtime& rt, std::span<Value> a) {
    // Without a browse the whole table is walked; a browse's listing
    // stands on its first row already.
    if (dbf::Table* t = dbf::WorkAreas::of(rt).table(); t && walk_all) (void)t->go_top();
    *rows = collect();
    *at = 0;
    // The result is false when the body gets no argument; otherwise it is what H_REPORT returns
    // for the first argument.
    return Value(!a.empty() && H_REPORT(a[0]));
  });
  return X_LIST(job, Value(), body, browse ? browse.value() : Value());
}

double num(dbf::Table* t, const char* field) {
  const xb::Value v = nl::field_of(t, field);
  // Any non-numeric field value, including a missing field, reads as 0.
  return v.is_number() ? v.n() : 0;
}

xb::Date date(dbf::Table* t, const char* field) {
  const xb::Value v = nl::field_of(t, field);
  return v.is_date() ? v.date() : xb::Date{};
}

// The walk starts at the current record without going to the top and leaves the table at eof.
// Deleted records are skipped, each skip's status goes through disk_ok, and an alias with no table
// gives no rows.
std::vector<Row> record_rows(const std::string& alias, const std::function<Row(dbf::Table*)>& row) {
  std::vector<Row> rows;
  dbf::Table* t = nl::table_of(alias);
  if (!t) return rows;
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1)))
    if (!t->deleted()) rows.push_back(row(t));
  return rows;
}

void user_reports(const std::string& alias, const std::string& file, const std::string& form,
                  const std::string& title) {
  // X_WFILE is made private with the browse of alias, or an empty value, before X_REPO is called;
  // X_REPO is called only when it is available.
  nl::make_private("X_WFILE", current_browse(alias).value());
  if (function_available("X_REPO"))
    (void)nl::call_named("X_REPO", {Value(file), Value(form), Value(title)});
}

}  // namespace vd::rowrep
