// The column list ("L") and the consolidation ("C") of a list definition:
// one framed column per listed field, the running number, the groups with
// their headers and totals, the report's total and the signatures.
#include <algorithm>
#include <memory>

#include "output/print/lst.h"
#include "platform/dbf/workareas.h"
#include "output/print/print.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "userfiles/filewin/listing.h"

namespace vd::filewin {

namespace {

using xb::Value;

const std::string kRule = "\xC4", kBar = "\xB3";

std::string rule(size_t width) {
  std::string s;
  for (size_t i = 0; i < width; ++i) s += kRule;
  return s;
}

bool listed(char flag) { return flag == 'X' || flag == 'T' || flag == 'U' || flag == '='; }

size_t title_count(const sal::Field& f) {
  size_t n = 0;
  for (size_t i = 0; i < 4; ++i)
    if (!f.list_titles[i].empty()) n = i + 1;
  return n;
}

size_t column_width(const sal::Field& f) {
  size_t w = static_cast<size_t>(f.type == 'T' ? std::min(f.width, 50) : f.type == 'D' ? 10 : f.width);
  for (const std::string& t : f.list_titles) w = std::max(w, t.size());
  return w;
}

// Heading lines of a column: the top rule, its title lines, the rule under.
Value heading(const std::vector<std::string>& lines, size_t width, size_t count) {
  xb::Array out{Value(rule(width))};
  for (size_t i = 0; i < count; ++i) out.push_back(Value(xb::text::padr(i < lines.size() ? lines[i] : "", width)));
  out.push_back(Value(rule(width)));
  return Value::array(std::move(out));
}

Value separator_column(size_t count, const char* top, const char* under) {
  xb::Array head{Value(top)};
  for (size_t i = 0; i < count; ++i) head.push_back(Value(kBar));
  head.push_back(Value(under));
  return H_NEWPCOLUMN(Value::array(std::move(head)), constant_block(Value(kBar)));
}

// The running number of the records of the innermost group.
struct Counter {
  std::string group;
  long n = 0;
};

// The descriptors are looked up once per listing, not at every record.
using Fields = std::vector<sal::Field>;

std::string key_of(const Fields& fs) {
  std::string key;
  for (const sal::Field& f : fs) key += formatted(f) + "\x01";
  return key;
}

Fields group_fields(const sal::Definition& d) {
  Fields out;
  for (const std::string& g : d.group)
    if (const sal::Field* f = g.empty() ? nullptr : sal::field(g)) out.push_back(*f);
  return out;
}

Value counter_value(const sal::Definition& d, std::shared_ptr<Counter> c, bool counts) {
  return native_block([groups = group_fields(d), c, counts](xb::Runtime&, std::span<Value>) {
    if (counts) {
      const std::string key = key_of(groups);
      if (key != c->group) c->n = 0, c->group = key;
      ++c->n;
    }
    return Value(xb::str_number(static_cast<double>(c->n), 4, 0));
  });
}

Value field_value(const sal::Field& f, bool consolidation, char flag) {
  const bool plain = consolidation && ((f.type == 'N' && flag == 'X') || f.type == 'D');
  return native_block([f, plain](xb::Runtime&, std::span<Value>) { return Value(formatted(f, plain)); });
}

// A numeric column keeps its value, so that its totals add up.
Value number_value(const sal::Field& f) {
  const std::string tf = f.table_field();
  const int area = sal::X_FIL();
  return native_block([tf, area](xb::Runtime& r, std::span<Value>) {
    dbf::Table* t = dbf::WorkAreas::of(r).table(area);
    Value v;
    if (!t || !t->get(tf, &v).ok()) return Value::num(0);
    return v;
  });
}

struct Built {
  xb::Array columns, totals;
  std::vector<std::string> bottom;  // the rule that closes the frame, per column
  bool any_total = false;
  size_t first_total = 0;  // the first column that totals a field (1-based, 0 none)
};

// The job being printed, for blocks made before it: held weakly, since the
// job holds the blocks.
using JobRef = std::shared_ptr<std::weak_ptr<xb::Array>>;

// The width a total label may take: up to the frame before the first
// totalled column, so that it stands in the key columns and hides no total.
size_t label_room(const JobRef& job_ref, size_t first_total) {
  const std::shared_ptr<xb::Array> a = job_ref->lock();
  if (!a || first_total < 2) return std::string::npos;
  const Value job(a);
  const Value& cols = job_slot(job, PJ_COLUMNS).deref();
  if (!cols.is_array() || cols.arr().size() < first_total) return std::string::npos;
  const Value& frame = cols.arr()[first_total - 2].deref();
  const Value& pos = frame.is_array() && frame.arr().size() >= PC_POS ? frame.arr()[PC_POS - 1].deref() : Value();
  if (!pos.is_number()) return std::string::npos;
  return static_cast<size_t>(std::max(0, static_cast<int>(pos.n()) - H_PGOFFSET(job)));
}

void add_column(Built& b, const Value& column, Value total, size_t width) {
  b.columns.push_back(column);
  b.bottom.push_back(rule(width));
  if (!total.is_nil()) b.any_total = true;
  b.totals.push_back(std::move(total));
}

// A frame column; a consolidation, whose lines are its totals, frames them.
void add_separator(Built& b, const Value& column, const char* bottom, bool consolidation) {
  b.columns.push_back(column);
  b.bottom.emplace_back(bottom);
  b.totals.push_back(consolidation ? Value("A ") : Value());
}

Built build_columns(const sal::Definition& d, bool consolidation, std::shared_ptr<Counter> counter) {
  const int n = d.num();
  const std::string p = prefix();
  std::vector<const sal::Field*> fs;
  size_t lines = 0;
  for (const sal::Field& f : sal::fields())
    if (f.open && listed(f.list_flag(n))) fs.push_back(&f), lines = std::max(lines, title_count(f));
  Built b;
  add_separator(b, separator_column(lines, "\xDA", "\xC3"), "\xC0", consolidation);
  for (size_t i = 0; i < fs.size(); ++i) {
    const sal::Field& f = *fs[i];
    const char flag = f.list_flag(n);
    const size_t width = column_width(f);
    const std::vector<std::string> titles(f.list_titles, f.list_titles + 4);
    const Value head = heading(titles, width, lines);
    const std::string code = f.trimmed_code();
    Value col, total;
    const char kind = XTIPTOT(consolidation ? 'C' : 'L', flag, sal::field_position(code));
    if (code == p + "02" || code == p + "Y2") {
      col = H_NEWPCOLUMN(head, counter_value(d, counter, code == p + "02"));
    } else if (f.type == 'N' && !(consolidation && flag == 'X')) {
      col = H_NEWPCOLUMN(head, number_value(f), sal::SAL_PICTURE(f, '5', static_cast<int>(width)));
    } else {
      col = H_NEWPCOLUMN(head, field_value(f, consolidation, flag), "", f.type == 'M' ? Value(" .,;-") : Value());
    }
    if (kind == 'S') total = Value::num(0);
    else if (kind == 'U' || kind == 'K') total = Value("A ");
    if ((kind == 'S' || kind == 'U') && b.first_total == 0) b.first_total = b.columns.size() + 1;
    add_column(b, col, std::move(total), width);
    const bool last = i + 1 == fs.size();
    add_separator(b, separator_column(lines, last ? "\xBF" : "\xC2", last ? "\xB4" : "\xC5"), last ? "\xD9" : "\xC1",
                  consolidation);
  }
  return b;
}

Value text_block(std::function<Value(std::span<Value>)> fn) {
  return native_block([fn](xb::Runtime&, std::span<Value> a) { return fn(a); });
}

Value copy_totals(const Built& b) {
  xb::Array t;
  for (const Value& v : b.totals) t.push_back(v.is_array() ? Value::array(v.arr()) : v);
  return Value::array(std::move(t));
}

// A group of GR1-GR3: its header, its footer when there are totals.  A
// header that only repeats the first column shows just the value.
Value group_of(const sal::Field& f, const Built& b, const JobRef& job_ref, bool new_page, bool value_only) {
  const std::string label = value_only ? std::string() : f.label + ": ";
  const Value key = text_block([f](std::span<Value>) { return Value(formatted(f)); });
  const Value title = text_block([label](std::span<Value> a) {
    const bool first = !a.empty() && a[0].is_logical() && a[0].logical();
    const std::string value = a.size() > 1 && a[1].is_string() ? xb::text::rtrim(a[1].str()) : "";
    return Value(" " + label + value + (first ? "" : " (continuare)"));
  });
  const Value footer = b.any_total ? text_block([job_ref, first = b.first_total](std::span<Value> a) {
    std::string label = " Total " + (a.size() > 1 && a[1].is_string() ? xb::text::rtrim(a[1].str()) : std::string()) + ":";
    const size_t room = label_room(job_ref, first);
    if (label.size() > room) label.resize(room);
    return Value(label);
  })
                                   : Value();
  return H_NEWGROUP(title, footer, key, new_page, copy_totals(b));
}

// The code of the first field a list shows.
std::string first_listed(int n) {
  for (const sal::Field& f : sal::fields())
    if (f.open && listed(f.list_flag(n))) return f.trimmed_code();
  return "";
}

Value groups(const sal::Definition& d, const Built& b, const JobRef& job_ref, bool consolidation) {
  xb::Array out{H_NEWGROUP(Value(), b.any_total ? Value(" TOTAL:") : Value(), constant_block(Value(true)), false,
                           copy_totals(b))};
  const std::string first = first_listed(d.num());
  for (size_t i = 0; i < 3; ++i)
    if (const sal::Field* f = d.group[i].empty() ? nullptr : sal::field(d.group[i]))
      out.push_back(group_of(*f, b, job_ref, d.page_break[i] == "D", consolidation && f->trimmed_code() == first));
  if (consolidation) {
    // One line per distinct key: the keys show their value, the rest sum.
    Fields keys;
    const std::vector<sal::Field>& all = sal::fields();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].open && XTIPTOT('C', all[i].list_flag(d.num()), static_cast<int>(i + 1)) == 'K') keys.push_back(all[i]);
    const Value key = text_block([keys](std::span<Value>) { return Value(key_of(keys)); });
    out.push_back(H_NEWGROUP(Value(), Value(""), key, false, copy_totals(b), Value::num(0)));
  }
  return Value::array(std::move(out));
}

}  // namespace

void print_columns(const sal::Definition& d) {
  const bool consolidation = d.list_kind == "C";
  auto counter = std::make_shared<Counter>();
  Built b = build_columns(d, consolidation, counter);
  NewPrintArgs a;
  a.columns = Value::array(b.columns);
  const JobRef job_ref = std::make_shared<std::weak_ptr<xb::Array>>();
  a.groups = groups(d, b, job_ref, consolidation);
  a.page_len = Value::num(0);
  a.after = signature_lines("13I");
  const std::vector<std::string> head = SAL_BLDANTET();
  if (!head.empty()) {
    xb::Array h;
    for (const std::string& l : head) h.push_back(Value(l));
    a.header = Value::array(std::move(h));
  }
  a.titles = Value::array({Value(""), Value(d.name + " - " + period_name()), Value(), Value("")});
  Value job = H_NEWPRINT("", list_code(d), d.name, a);
  *job_ref = job.array_ptr();
  set_density(job, d);
  frame_detail_rows(job, b.bottom);
  // A consolidation prints its groups' totals only.
  if (consolidation) job_slot(job, PJ_SUMMARY) = Value(true);
  (void)run_job(job);
}

char XTIPTOT(char kind, char flag, int position) {
  const std::vector<sal::Field>& fs = sal::fields();
  if (position < 1 || position > static_cast<int>(fs.size())) return ' ';
  const char type = fs[static_cast<size_t>(position - 1)].type;
  const bool text = type == 'C' || type == 'T' || type == 'F' || type == 'M';
  if (flag == 'U') return text ? 'U' : (kind == 'C' || kind == 'L' ? 'S' : ' ');
  if (kind == 'C') {
    if (text || type == 'D') return listed(flag) ? 'K' : ' ';
    if (type == 'N') return flag == 'T' ? 'S' : (flag == 'X' || flag == '=') ? 'K' : ' ';
    return ' ';
  }
  if (kind == 'L' && flag == 'T' && type == 'N') return 'S';
  return ' ';
}

}  // namespace vd::filewin
