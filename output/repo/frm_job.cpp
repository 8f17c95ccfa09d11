// A form made into a print job: titles, the boxed columns, the groups with
// their totals, and the walk over the browse's records.
#include "framework/data/disk_status.h"
#include "output/print/print.h"
#include "output/repo/repo.h"
#include "output/repo/repo_internal.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"

namespace vd::repo {

using xb::Value;

namespace {

// A title line that, trimmed, equals exactly this text gets a NIL action instead of a text line.
// Any other text, however close, is printed as it stands.
constexpr const char* kSelectionMark = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";

// An empty line, one per title line (the selection's place left empty),
// an empty line.
Value title_actions(const std::string& title) {
  // Splits the title at each ';' into lines. Example: "A;B" gives {"", "A", "B", ""}. An empty
  // title still gives one empty line between the two blank ones.
  xb::Array out{Value("")};
  size_t from = 0;
  for (;;) {
    const size_t at = title.find(';', from);
    const std::string line = title.substr(from, at == std::string::npos ? std::string::npos : at - from);
    out.push_back(xb::text::trim(line) == kSelectionMark ? Value() : Value(line));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  out.push_back(Value(""));
  return Value::array(std::move(out));
}

// The table of the current work area, which may be null. The blocks below look it up each time
// they run, not when they are built.
dbf::Table* current_table() { return dbf::WorkAreas::of(xb::Runtime::current()).table(); }

// Calls fn only when the runtime's registry knows it. An empty name, or one not registered, does
// nothing.
void call_if_registered(const std::string& fn) {
  if (fn.empty()) return;
  xb::Runtime& rt = xb::Runtime::current();
  if (rt.registry().find(fn)) (void)rt.call(std::string_view(fn), std::span<Value>());
}

// One passing record of the browse further; at its last one the table goes
// past its end, so the report's records end there.
Value skip_block(const Value& browse, const std::string& variables_fn) {
  // With a browse, a report of 0 from HF_SKIP sends the table to its bottom and one record
  // further, so not_at_end sees the end. Without a browse, the current table is skipped directly.
  // With a browse and a nonzero report, the record is left to HF_SKIP. The variables function is
  // called after every skip, so each record's variables are set before its columns are evaluated.
  return native_block(
      [browse, variables_fn](xb::Runtime&, std::span<Value>) {
        const Window w = Window::from(browse);
        dbf::Table* t = current_table();
        if (w && HF_SKIP(1, w, true) == 0 && t) {
          (void)t->go_bottom();
          vd::nl::disk_ok(t->skip(1));
        } else if (!w && t) {
          vd::nl::disk_ok(t->skip(1));
        }
        call_if_registered(variables_fn);
        return Value(true);
      },
      "{|| HF_SKIP(1, X_WFILE, .T.)}");
}

// The whole report's group key, asked before each record. With a browse, it asks HF_EOF. Without
// one, it asks the current table's eof, and is false when there is no table.
Value not_at_end(const Value& browse) {
  return native_block(
      [browse](xb::Runtime&, std::span<Value>) {
        const Window w = Window::from(browse);
        dbf::Table* t = current_table();
        return Value(w ? !HF_EOF(w, true) : t && !t->eof());
      },
      "{|| !HF_EOF(X_WFILE, .T.)}");
}

// The block gets the group value as its second argument; a missing one prints as XTR of NIL, that
// is "". Example: heading "Judet" and key "CJ " give "Judet CJ".
Value group_title(const std::string& heading) {
  return native_block(
      [heading](xb::Runtime&, std::span<Value> a) { return Value(heading + " " + XTR(a.size() > 1 ? a[1] : Value())); },
      "{|f, k| cHeading + ' ' + XTR(k)}");
}

// Slot 0 stands for the border column, then one slot per form column: 0 where the column is
// totalled, NIL otherwise. Example: three columns with only the second totalled give {NIL, NIL, 0,
// NIL}.
Value totals_of(const std::vector<FormColumn>& cols) {
  xb::Array t{Value()};
  for (const FormColumn& c : cols) t.push_back(c.total ? Value::num(0) : Value());
  return Value::array(std::move(t));
}

struct Columns {
  Value list;
  std::vector<FormColumn> cols;
  bool any_total = false, uses_variables = false;
};

// headings and widths start with an empty entry for the border column, so entry i+1 belongs to
// cols[i] after boxing. A single column whose expression does not compile rejects the whole form.
std::optional<Columns> build_columns(const frm::Form& f, const std::string& variables_fn) {
  Columns out;
  std::vector<std::vector<std::string>> headings{{}};
  std::vector<int> widths{0};
  for (const frm::Column& c : f.columns) {
    FormColumn fc = form_column(c, variables_fn);
    if (fc.value.is_nil()) return std::nullopt;
    out.any_total = out.any_total || fc.total;
    out.uses_variables = out.uses_variables || fc.uses_variables;
    headings.push_back(fc.heading);
    widths.push_back(fc.width);
    out.cols.push_back(std::move(fc));
  }
  box_headings(headings, widths);
  auto lines = [](const std::vector<std::string>& h) {
    xb::Array a;
    for (const std::string& l : h) a.push_back(Value(l));
    return Value::array(std::move(a));
  };
  // Double spacing gives the border column two empty lines per record, otherwise one.
  const Value border = f.double_spacing ? Value::array({Value(""), Value("")}) : Value("");
  xb::Array list{H_NEWPCOLUMN(lines(headings[0]), border)};
  for (size_t i = 0; i < out.cols.size(); ++i)
    list.push_back(H_NEWPCOLUMN(lines(headings[i + 1]), out.cols[i].value, out.cols[i].picture));
  out.list = Value::array(std::move(list));
  return out;
}

// The whole report, then the group and the subgroup when the form has them.
std::optional<Value> build_groups(const frm::Form& f, const Columns& c, const Value& browse) {
  // The total labels appear only when some column is totalled; otherwise every group gets a NIL
  // label.
  auto label = [&](const char* text) { return c.any_total ? Value(text) : Value(); };
  // The first group is always the whole report, keyed by not_at_end. Each group gets its own
  // zeroed totals array.
  xb::Array groups{H_NEWGROUP(Value(), label("Total:"), not_at_end(browse), false, totals_of(c.cols))};
  const std::pair<const std::string*, const std::string*> levels[] = {{&f.group, &f.group_heading},
                                                                       {&f.subgroup, &f.subgroup_heading}};
  const char* labels[] = {"Subtotal:", "Subsubtotal:"};
  // Level 0 is the group and level 1 the subgroup. A blank expression skips its level. A level
  // whose expression does not compile rejects the form. Only the group, never the subgroup, can
  // eject the page.
  for (size_t i = 0; i < 2; ++i) {
    if (xb::text::trim(*levels[i].first).empty()) continue;
    const Value key = expression_block(*levels[i].first);
    if (key.is_nil()) return std::nullopt;
    groups.push_back(H_NEWGROUP(group_title(*levels[i].second), label(labels[i]), key, i == 0 && f.group_eject,
                                totals_of(c.cols)));
  }
  return Value::array(std::move(groups));
}

}  // namespace

Value form_job(const frm::Form& f, const Value& browse, const std::string& alias) {
  const std::string variables_fn = variables_function(alias);
  std::optional<Columns> cols = build_columns(f, variables_fn);
  if (!cols) return Value();
  std::optional<Value> groups = build_groups(f, *cols, browse);
  if (!groups) return Value();
  // Unless some column began with the variables call, fn stays empty: neither skip nor before then
  // calls the variables function.
  const std::string fn = cols->uses_variables ? variables_fn : "";
  NewPrintArgs a;
  a.titles = title_actions(f.title);
  a.columns = cols->list;
  a.groups = *groups;
  a.page_len = Value::num(f.page_len);
  // Odd and even pages share one left margin. Width, right margins and summary are not among
  // NewPrintArgs, so they are written into the job's slots afterwards.
  a.left_odd = a.left_even = Value::num(f.left);
  a.skip = skip_block(browse, fn);
  if (!fn.empty())
    a.before = native_block([fn](xb::Runtime&, std::span<Value>) {
      call_if_registered(fn);
      return Value(true);
    });
  Value job = H_NEWPRINT("", "", "", a);
  job_slot(job, PJ_WIDTH) = Value::num(f.page_width);
  job_slot(job, PJ_RIGHTODD) = job_slot(job, PJ_RIGHTEVEN) = Value::num(f.right);
  job_slot(job, PJ_SUMMARY) = Value(f.summary);
  return job;
}

}  // namespace vd::repo
