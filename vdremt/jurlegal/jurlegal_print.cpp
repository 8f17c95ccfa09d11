// PR_JTVA: the legal journal printed through a grouped report.
//
//   arguments, current journal ─▶ period (archives ask it) ─▶ P_ columns
//   ─▶ rows in the journal only (TJ "D"), ordered period, TR1, E11, date
//   ─▶ job "JTVAC"/"JTVAV" ─▶ X_LIST ─▶ report:
//        period "TOTAL GENERAL" ▶ TR1 "Total ..." ▶ E11 "Total ..." ▶ rows
//      moving on: errors counted; a full page gets "Suma de reportat:",
//      the next one "Suma reportata:" (detail mode only)
//   ─▶ "Numar erori: ..." ─▶ journal back with its filter, order and record
#include <memory>

#include "framework/commands/xsales.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "output/print/lst.h"
#include "output/print/print.h"
#include "platform/dbf/table.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "platform/xbase/transform.h"
#include "ui/form/block.h"
#include "ui/window/messages.h"
#include "vdremt/jurlegal/jurlegal.h"
#include "vdremt/jurlegal/jurlegal_internal.h"
#include "vdremt/jurlist/jur_period.h"

namespace vd::vdremt {

namespace jurlegal {

namespace {

using xb::Value;

constexpr size_t kPeriodLevel = 1, kTr1Level = 2, kE11Level = 3;

// What the page breaks need beyond the run: the columns totalled, the
// compact page length and whether the headings were shrunk.
struct Pages {
  std::shared_ptr<Run> run;
  std::vector<bool> totalled;
  int compact = 0;
  bool shrunk = false;
};

Value key_block(const std::shared_ptr<Run>& run, const std::string& code) {
  return native_block([run, code](xb::Runtime&, std::span<Value>) { return Value(field_text(*run, code)); });
}

std::string key_text(const Value& v) { return v.deref().is_string() ? xb::text::trim(v.deref().str()) : ""; }

// A group whose key is empty (rows the site's formulas did not group) has
// neither title nor total line: its rows print under the enclosing group.
// A title action: the group's value, continued on a later page.
Value continued_title() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    const bool first = !a.empty() && a[0].deref().is_logical() && a[0].deref().logical();
    const std::string key = key_text(a.size() > 1 ? a[1] : Value());
    return key.empty() ? Value() : Value(key + (first ? "" : " (continuare)"));
  });
}

// A total label; NIL (no total line) for an empty key unless kept.
Value label(const std::string& before, bool keep_empty = false) {
  return native_block([before, keep_empty](xb::Runtime&, std::span<Value> a) {
    const std::string key = key_text(a.size() > 1 ? a[1] : Value());
    return key.empty() && !keep_empty ? Value() : Value(before + key);
  });
}

Value totals(const std::vector<bool>& totalled) {
  xb::Array slots;
  for (bool t : totalled) slots.push_back(t ? Value::num(0, 2) : Value());
  return Value::array(std::move(slots));
}

Value groups(const std::shared_ptr<Run>& run, const std::vector<bool>& totalled) {
  const Value none;
  Value period = H_NEWGROUP(none, Value("TOTAL GENERAL"), key_block(run, "00"), false, totals(totalled));
  Value tr1 = H_NEWGROUP(continued_title(), label("Total "), key_block(run, "TR1"), false, totals(totalled));
  Value e11 = run->summary
                  ? H_NEWGROUP(none, label(" ", true), key_block(run, "E11"), false, totals(totalled), Value::num(0))
                  : H_NEWGROUP(continued_title(), label("Total "), key_block(run, "E11"), false, totals(totalled));
  return Value::array({period, tr1, e11});
}

Value group_of(const Value& job, size_t level) { return job_slot(job, PJ_GROUPS).deref().arr()[level - 1].deref(); }
Value slot_of(const Value& a, size_t i) { return a.deref().arr()[i - 1].deref(); }

// The record the report moves to still belongs to every open group.
bool same_groups(const Value& job, const Run& r) {
  if (r.table->eof()) return false;
  const char* codes[] = {"00", "TR1", "E11"};
  for (size_t level = kPeriodLevel; level <= kE11Level; ++level)
    if (key_text(slot_of(group_of(job, level), RG_KEYVALUE)) != xb::text::trim(field_text(r, codes[level - 1])))
      return false;
  return true;
}

// A line of a label and the innermost group's running totals.
void sums_line(const Value& job, const Pages& p, const std::string& text, const std::vector<Value>& sums) {
  print_at(PROW() + 1, H_PGOFFSET(job));
  H_PDEVOUT(Value(text));
  const Value cols = job_slot(job, PJ_COLUMNS).deref();
  for (size_t c = 0; c < sums.size() && c < cols.arr().size(); ++c) {
    if (!p.totalled[c]) continue;
    const Value col = cols.arr()[c].deref();
    const std::string picture = slot_of(col, PC_PICTURE).str();
    print_at(PROW(), static_cast<int>(slot_of(col, PC_POS).n()));
    H_PDEVOUT(Value(xb::transform(sums[c], picture, xb::Runtime::current().settings())));
  }
}

void shrink_headings(const Value& job) {
  for (Value& c : job_slot(job, PJ_COLUMNS).deref().arr()) {
    xb::Array& lines = c.deref().arr()[PC_HEADING - 1].deref().arr();
    if (lines.size() > 3) lines.erase(lines.begin(), lines.end() - 3);
  }
}

// The foot of a full page and the head of the next one.
void carry(const Value& job, Pages& p) {
  std::vector<Value> sums;
  for (const Value& s : slot_of(group_of(job, kE11Level), RG_TOTALS).arr()) sums.push_back(s.deref());
  sums_line(job, p, "Suma de reportat:", sums);
  if (!p.shrunk && job_int(job, PJ_PAGELEN) <= p.compact) {
    shrink_headings(job);
    p.shrunk = true;
  }
  H_NEWPG(job, std::nullopt, true);
  const std::string tr1 = key_text(slot_of(group_of(job, kTr1Level), RG_KEYVALUE));
  if (!tr1.empty()) {
    print_at(PROW() + 2, H_PGOFFSET(job));
    H_ESCSECV(job, "grtitl_inc");
    H_PDEVOUT(Value(tr1 + " (continuare)"));
    H_ESCSECV(job, "grtitl_sf");
  }
  sums_line(job, p, "Suma reportata:", sums);
}

Value skip_block(const std::shared_ptr<Pages>& pages) {
  return native_block([pages](xb::Runtime&, std::span<Value> a) {
    Run& r = *pages->run;
    if (!error_mark(r).empty()) ++r.errors;
    vd::nl::disk_ok(r.table->skip(1));
    if (r.summary || a.empty()) return Value(true);
    const Value& job = a[0].deref();
    const int len = job_int(job, PJ_PAGELEN);
    if (len <= 0 || len - job_int(job, PJ_BOTTOMLINES) - 1 - PROW() > 3 || !same_groups(job, r)) return Value(true);
    carry(job, *pages);
    return Value(true);
  });
}

// The archive's rows start at the period, and end with it.
void set_range(const Value& job, const std::shared_ptr<Run>& run, const std::string& period) {
  job_slot(job, PJ_BEFORE) = native_block([run, period](xb::Runtime&, std::span<Value>) {
    if (period.empty()) (void)run->table->go_top();
    else (void)run->table->seek(Value(period), true);
    return Value(true);
  });
  if (period.empty()) return;
  job_slot(job, PJ_WHILE) = native_block([run, period](xb::Runtime&, std::span<Value>) {
    return Value(!run->table->eof() && xb::text::trim(field_text(*run, "00")) == period);
  });
}

std::string company_header() {
  auto part = [](const char* f) {
    const Value v = X_SOCDATA(f);
    return v.deref().is_string() ? xb::text::trim(v.deref().str()) : std::string();
  };
  return part("SH_NAME") + " - " + part("LOCALITATE") + ", CIF:" + part("COD_FISCAL");
}

Value make_job(const std::shared_ptr<Pages>& pages, const Layout& layout, const std::string& period_title) {
  const Run& r = *pages->run;
  NewPrintArgs a;
  a.header = Value(company_header());
  const std::string title = r.purchases ? "JURNAL PENTRU CUMPARARI" : "JURNAL PENTRU VANZARI";
  a.titles = Value::array({Value(""), Value(title + " - " + period_title), Value("")});
  a.columns = layout.columns;
  a.groups = groups(pages->run, layout.totalled);
  a.top_row = Value::num(6);
  a.left_odd = Value::num(4);
  a.left_even = Value::num(0);
  a.skip = skip_block(pages);
  Value job = H_NEWPRINT("", r.purchases ? "JTVAC" : "JTVAV", jurlist::journal_title(r.purchases), a);
  if (r.summary) job_slot(job, PJ_SUMMARY) = Value(true);
  return job;
}

bool valid(const Value& journal, const Value& compact, const Value& summary) {
  const Value &j = journal.deref(), &c = compact.deref(), &s = summary.deref();
  if (!j.is_string() || (j.str() != "JC" && j.str() != "JV")) return false;
  return (c.is_nil() || c.is_number()) && (s.is_nil() || s.is_logical());
}

// The rows of the journal only, whatever the browse filtered already.
void keep_journal_rows(dbf::Table* t, const std::string& prefix) {
  const std::string own = prefix + "TJ=\"D\"";
  const std::string old = xb::text::trim(t->filter_text());
  (void)t->set_filter(old.empty() ? own : "(" + old + ") .AND. " + own);
}

bool print(const std::shared_ptr<Pages>& pages, const Layout& layout, const jurlist::ListingPeriod& period) {
  const std::string shown = period.code.empty() ? nl::var_text("PERIOADA") : period.code;
  Value job = make_job(pages, layout, shown);
  set_range(job, pages->run, period.code);
  xb::Runtime::PrivateScope scope(xb::Runtime::current());
  xb::Runtime::current().make_private("X_OPRINT", job);
  return X_LIST(job);
}

}  // namespace

}  // namespace jurlegal

bool PR_JTVA(const xb::Value& journal, const xb::Value& compact, const xb::Value& summary) {
  using namespace jurlegal;
  const std::optional<jurlist::JournalFile> file = jurlist::current_journal();
  if (!valid(journal, compact, summary) || !file || file->code() != journal.deref().str()) {
    (void)H_MESERR("pr_jTVA() - Parametru eronat !", 0.0);
    return false;
  }
  const std::optional<jurlist::ListingPeriod> period = jurlist::ask_period(*file);
  if (!period) return false;
  auto pages = std::make_shared<Pages>();
  pages->run = std::make_shared<Run>();
  Run& r = *pages->run;
  r.prefix = file->field_prefix();
  r.purchases = file->purchases;
  r.summary = summary.deref().is_logical() && summary.deref().logical();
  pages->compact = compact.deref().is_number() ? static_cast<int>(compact.deref().n()) : 0;
  const std::vector<Description> descriptions = read_descriptions(file->code(), &r.payments);
  jurlist::JournalOrder order(*file);
  r.table = order.table();
  if (!r.table) return false;
  keep_journal_rows(r.table, r.prefix);
  const std::string p = r.prefix;
  if (!order.order_by(p + "00+" + p + "TR1+" + p + "E11+DTOS(" + p + "A3)+" + p + "A2+" + p + "M0")) {
    order.reopen();
    return false;
  }
  (void)nl::areas().select(nl::areas().area_of(file->alias));
  const Layout layout = build_layout(pages->run, descriptions);
  pages->totalled = layout.totalled;
  const bool printed = print(pages, layout, *period);
  if (r.errors > 0) {
    const std::string count = xb::str_number(static_cast<double>(r.errors), 4, 0);
    (void)H_MESWAR("Numar erori: " + count + (r.summary ? " !" : " Vezi coloana Err !"), 0.0);
  }
  order.reopen();
  return printed;
}

}  // namespace vd::vdremt
