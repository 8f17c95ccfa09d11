// PR_LD: the layout listing of the current VAT journal.  The journal is
// ordered by a temporary index on the period and the grouping levels, the
// report walks the chosen period's rows, and the table comes back as the
// browse had it.
#include <memory>

#include "framework/commands/xsales.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/dbf/table.h"
#include "ui/form/block.h"
#include "ui/window/messages.h"
#include "userfiles/filewin/filewin.h"
#include "userfiles/filewin/listing.h"
#include "userfiles/model/tfl_defs.h"
#include "vdremt/jurlist/jur_columns.h"
#include "vdremt/jurlist/jurlist.h"
#include "vdremt/jurlist/pr_ld_frame.h"

namespace vd::vdremt {

namespace {

using xb::Value;
using namespace jurlist;

// Layout columns and grouping levels apart, with the printed positions split() works out.
struct Listing {
  std::vector<LayoutColumn> columns, groups;
  bool summary = false;
  int first_total = -1;  // position of the first totalled column from the margin
  int width = 0;
};

// Positions start at 1 for the left frame line. Each column takes its width, at least 1, plus one
// separator. Widths 10 and 5 with the second totalled give first_total 12 and width 18. summary is
// set when the last grouping level and the first column share a code.
Listing split(const std::vector<LayoutColumn>& rows) {
  Listing l;
  for (const LayoutColumn& c : rows) (c.kind == 'S' ? l.groups : l.columns).push_back(c);
  int pos = l.columns.empty() ? 0 : 1;
  for (const LayoutColumn& c : l.columns) {
    if (c.totalled && l.first_total < 0) l.first_total = pos;
    pos += std::max(c.width, 1) + 1;
  }
  l.width = pos;
  l.summary = !l.groups.empty() && !l.columns.empty() && l.groups.back().code == l.columns.front().code;
  return l;
}

std::string shown(const Value& v) {
  const Value& d = v.deref();
  if (d.is_string()) return nl::rtrim(d.str());
  return nl::trim(key_text(d));
}

Value heading_of(const std::vector<std::string>& lines) {
  xb::Array a;
  for (const std::string& l : lines) a.push_back(Value(l));
  return Value::array(std::move(a));
}

// One leading NIL, then two entries per column; a totalled column's first entry starts at 0. Two
// columns with only the second totalled give {NIL, NIL, NIL, 0, NIL}.
Value totals_of(const Listing& l) {
  xb::Array t{Value()};
  for (const LayoutColumn& c : l.columns) {
    t.push_back(c.totalled ? Value::num(0) : Value());
    t.push_back(Value());
  }
  return Value::array(std::move(t));
}

// Separator entries of framed_headings become columns of the constant kBar. Every other entry
// takes the next layout column in order, with its expression block and picture.
Value columns_of(const Listing& l) {
  xb::Array out;
  if (l.columns.empty()) return Value::array(std::move(out));
  const FramedHeadings f = framed_headings(l.columns);
  size_t c = 0;
  for (size_t i = 0; i < f.lines.size(); ++i) {
    if (f.separator[i]) {
      out.push_back(H_NEWPCOLUMN(heading_of(f.lines[i]), constant_block(Value(kBar))));
      continue;
    }
    const LayoutColumn& col = l.columns[c++];
    out.push_back(H_NEWPCOLUMN(heading_of(f.lines[i]), sal::BLDCB(col.expr.empty() ? "\"\"" : col.expr),
                               column_picture(col)));
  }
  return Value::array(std::move(out));
}

// The native block ignores the runtime and passes only the arguments.
Value text_block(std::function<Value(std::span<Value>)> fn) {
  return native_block([fn](xb::Runtime&, std::span<Value> a) { return fn(a); });
}

// The block's second argument shown as text; "" when there is none.
std::string arg_text(std::span<Value> a) { return a.size() > 1 ? shown(a[1]) : std::string(); }

// A label (" Total " and the value) that would run over the first total
// leaves that line to the totals and takes the next one.
Value total_labels(const Listing& l, std::function<std::string(const std::string&)> label) {
  // With no totalled column a single label block is enough. Otherwise there are two blocks: the
  // first line carries the label when it fits, the second when it does not. Seven is the length of
  // " Total ": with first_total 12, "ABCDE" fits and "ABCDEF" runs over.
  if (l.first_total < 0) return text_block([label](std::span<Value> a) { return Value(label(arg_text(a))); });
  const int room = l.first_total;
  const auto over = [room](const std::string& value) { return 7 + static_cast<int>(value.size()) > room; };
  return Value::array({text_block([label, over](std::span<Value> a) {
                         const std::string v = arg_text(a);
                         return Value(over(v) ? std::string() : label(v));
                       }),
                       text_block([label, over](std::span<Value> a) {
                         const std::string v = arg_text(a);
                         return over(v) ? Value(label(v)) : Value();
                       })});
}

// When summary is set, the last level prints no title, only a space and its value, and passes an
// extra 0 to H_NEWGROUP.
Value group_of(const Listing& l, const LayoutColumn& g, bool last) {
  const Value key = sal::BLDCB(g.expr.empty() ? "\"\"" : g.expr);
  if (last && l.summary) {
    const Value label = text_block([](std::span<Value> a) { return Value(" " + arg_text(a)); });
    return H_NEWGROUP(Value(), label, key, false, totals_of(l), Value::num(0));
  }
  const std::string name = nl::trim(g.head[0]);
  const Value title = text_block([name](std::span<Value> a) {
    // Unless the first argument is logical true, the title is marked " (continuare)".
    const bool first = !a.empty() && a[0].is_logical() && a[0].logical();
    return Value(" " + name + ": " + arg_text(a) + (first ? "" : " (continuare)"));
  });
  const Value label = total_labels(l, [](const std::string& v) { return " Total " + v + ": "; });
  return H_NEWGROUP(title, label, key, false, totals_of(l));
}

Value groups_of(const Listing& l) {
  // " TOTAL:" and the first total share a line when the total starts past it.
  Value outer = Value(" TOTAL:");
  // With first_total 12 one " TOTAL:" entry is used; with 5 the entries are an empty line and then
  // " TOTAL:".
  if (l.first_total >= 0 && l.first_total < 8)
    outer = Value::array({constant_block(Value("")), Value(" TOTAL:")});
  // The outermost group's key is always true, so it gathers every row into the grand total.
  xb::Array out{H_NEWGROUP(Value(), outer, constant_block(Value(true)), false, totals_of(l))};
  for (size_t i = 0; i < l.groups.size(); ++i) out.push_back(group_of(l, l.groups[i], i + 1 == l.groups.size()));
  return Value::array(std::move(out));
}

// The margins given, each a number or NIL.
bool margins_ok(const Value& m) {
  const Value& d = m.deref();
  if (d.is_nil()) return true;
  if (!d.is_array()) return false;
  // Any length is accepted; only the first four elements are read.
  for (const Value& v : d.arr())
    if (!v.deref().is_nil() && !v.deref().is_number()) return false;
  return true;
}

// The nth element, counted from 1, when it is a number; otherwise the default. The left margins
// default to 4.
Value margin(const Value& m, size_t n, const Value& def) {
  const Value& d = m.deref();
  if (!d.is_array() || d.arr().size() < n || !d.arr()[n - 1].deref().is_number()) return def;
  return d.arr()[n - 1].deref();
}

std::optional<sal::Definition> current_list(const JournalFile& j) {
  // Any string NRLIST, even an empty one, is looked up.
  if (nl::var("NRLIST") == nullptr || !nl::var("NRLIST")->deref().is_string()) return std::nullopt;
  return sal::find_definition(j.prefix, '5', nl::var_text("NRLIST"));
}

std::string list_number() {
  const Value* v = nl::var("NRLIST");
  // "__" when NRLIST is undefined, not a string or empty; it becomes part of the job name.
  return v && v->deref().is_string() && !v->deref().str().empty() ? v->deref().str() : "__";
}

// Rows of the period, from the seek on.
Value period_rows(const JournalFile& j, const std::string& code) {
  // The report's while condition: true while the current record's period field starts with the
  // code. End of file or an unreadable field ends the report, and an empty code accepts every row.
  const std::string field = j.period_field();
  const int area = nl::areas().area_of(j.alias);
  return native_block([field, area, code](xb::Runtime&, std::span<Value>) {
    dbf::Table* t = nl::areas().table(area);
    Value v;
    if (!t || t->eof() || !t->get(field, &v).ok()) return Value(false);
    return Value(v.is_string() && v.str().rfind(code, 0) == 0);
  });
}

// Run with the job as its first argument. It positions on the period with softseek forced on and
// then restored, then calls H_REPORT with the summary flag. It gives false when the table is gone
// or no job is given.
Value report_body(const JournalFile& j, const std::string& code, bool summary) {
  const int area = nl::areas().area_of(j.alias);
  return native_block([area, code, summary](xb::Runtime&, std::span<Value> a) {
    dbf::Table* t = nl::areas().table(area);
    if (!t || a.empty()) return Value(false);
    bool& soft = nl::rt().settings().softseek;
    const bool before = soft;
    soft = true;
    if (code.empty()) (void)t->go_top();
    else (void)t->seek(Value(code), true);
    soft = before;
    return Value(H_REPORT(a[0], Value(summary)));
  });
}

// The header is set only when SAL_BLDANTET gives lines. The titles are a blank line, the name and
// period, a signature line as wide as the listing, and another blank line.
Value job_of(const JournalFile& j, const Listing& l, const ListingPeriod& p, const Value& margins) {
  const std::optional<sal::Definition> d = current_list(j);
  NewPrintArgs a;
  a.columns = columns_of(l);
  a.groups = groups_of(l);
  a.page_len = Value::num(0);
  a.top_row = margin(margins, 1, Value());
  a.bottom_lines = margin(margins, 2, Value());
  a.left_even = margin(margins, 3, Value::num(4));
  a.left_odd = margin(margins, 4, Value::num(4));
  a.after = signature_lines("13I");
  a.while_cond = period_rows(j, p.code);
  const std::vector<std::string> head = filewin::SAL_BLDANTET();
  if (!head.empty()) {
    xb::Array h;
    for (const std::string& line : head) h.push_back(Value(line));
    a.header = Value::array(std::move(h));
  }
  const std::string name = d ? d->name : journal_title(j.purchases);
  a.titles = Value::array({Value(""), Value(name + " - " + p.name), Value(X_SEMNATURA("I", l.width, 0)), Value("")});
  // The job name is the upper-cased prefix plus the list number, for example "T1__" without
  // NRLIST.
  Value job = H_NEWPRINT("", nl::upper(j.prefix) + list_number(), journal_title(j.purchases), a);
  // Density comes from the list definition only when one was found.
  if (d) filewin::set_density(job, *d);
  if (l.summary) job_slot(job, PJ_SUMMARY) = Value(true);
  return job;
}

std::vector<std::string> group_exprs(const Listing& l) {
  std::vector<std::string> out;
  // Empty expressions are turned into "" here too, so the index key and the group keys evaluate
  // the same expressions.
  for (const LayoutColumn& g : l.groups) out.push_back(g.expr.empty() ? "\"\"" : g.expr);
  return out;
}

}  // namespace

// Always true; wrong arguments show their message and nothing else runs.
bool PR_LD(const Value& journal, const Value& layout, const Value& margins) {
  if (!valid_layout_args(journal, layout) || !margins_ok(margins)) {
    (void)H_MESERR("Functia pr_ld() -argumente eronate!", 0);
    return true;
  }
  const std::optional<JournalFile> j = current_journal();
  if (!j) return true;
  const std::optional<std::vector<LayoutColumn>> rows = layout_rows(*j, journal.deref().str(), layout.deref().str()[0]);
  if (!rows) return true;
  const Listing l = split(*rows);
  const std::optional<ListingPeriod> p = ask_period(*j);
  if (!p) return true;
  const nl::AreaRestore area;
  JournalOrder order(*j);
  (void)nl::areas().select(nl::areas().area_of(j->alias));
  // The job is built and run only when the index was built; the table is restored either way.
  if (order.order_by(index_key(*j, group_exprs(l)))) {
    const Value job = job_of(*j, l, *p, margins);
    (void)filewin::run_job(job, report_body(*j, p->code, l.summary));
  }
  order.reopen();
  return true;
}

}  // namespace vd::vdremt
