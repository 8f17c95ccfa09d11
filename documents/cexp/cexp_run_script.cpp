// What the posting run offers the document steps and the scripts: the
// hooks, the progress display, the period and criteria filters, and the
// registration of the run's functions.
#include <set>

#include "documents/cexp/cexp_run.h"
#include "framework/commands/gcmd.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "platform/xbase/format.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/window.h"

namespace vd::cexprun {

namespace {

using namespace ref::detail;
using xb::Args;
using xb::Value;

// Hook codes are compared upper-cased and padded to six characters, so "acexp" and "ACEXP " find
// the same entry.
constexpr size_t kHookWidth = 6;
// The info row is cleared over kLineWidth + 8 = 59 columns.
constexpr int kLineRow = 8, kInfoRow = 9, kLineWidth = 51;

std::set<std::string>& hooks() {
  // Filled by load_hooks() and emptied by forget_hooks(); RUN_ACEXP consults it.
  static std::set<std::string> h;
  return h;
}

std::string hook_code(const std::string& code) { return padr(upper(code), kHookWidth); }

// What the display shows now; a "-" call writes only what changed.
struct Shown {
  // The texts last written on the info row, compared on each "-" call.
  std::string journal, type, number, date;
};
Shown& shown() {
  static Shown s;
  return s;
}

void write_at(int row, int col, const std::string& text) {
  // Without a current window nothing is drawn, so the monitor calls are harmless in unattended
  // runs.
  if (!current_window()) return;
  H_SETPOS(row, col);
  H_SCREENOUT(Value(text));
}

std::string arg_text(const Value& v) {
  const Value& d = v.deref();
  if (d.is_string()) return d.str();
  // Dates show as day/month/two-digit year; anything that is neither string nor date becomes
  // empty.
  if (d.is_date()) return H_DTOC(d.date(), "zz/ll/aa");
  return "";
}

// The current record of a document table against the run's criteria.
bool document_filter(const char* alias, const char* date, const char* type, const char* number,
                     const std::string& mode) {
  const Criteria* c = active();
  dbf::Table* t = table_of(alias);
  // With no active criteria or the table not open, every record passes.
  if (!c || !t) return true;
  if (upper(mode) == "D") {
    const Value d = field_of(t, date);
    // Mode "D", in either case, tests only the date: a missing or empty date fails, and both ends
    // of the period are included.
    return d.is_date() && !d.date().empty() && d.date() >= c->from && d.date() <= c->to;
  }
  // Any other mode checks prefixes; an empty criterion matches everything, since every text starts
  // with "".
  return text_of(t, "NRJUR").starts_with(c->journal) && text_of(t, type).starts_with(c->type) &&
         text_of(t, number).starts_with(c->number);
}

// The first script argument when it is a string, else "".
std::string mode_arg(Args& a) { return a.count() >= 1 && a[1].deref().is_string() ? a[1].deref().str() : ""; }

Value fn_marfa(Args&) { return Value(CEXP_MARFA()); }
Value fn_run_acexp(Args& a) { return Value(RUN_ACEXP(mode_arg(a))); }
Value fn_monitor(Args& a) {
  // A missing second argument reaches CEXP_MONITOR as an empty Value.
  CEXP_MONITOR(mode_arg(a), a.count() >= 2 ? a[2].deref() : Value());
  return Value(true);
}
Value fn_tran_filter(Args& a) { return Value(TRAN_FILTER(mode_arg(a))); }
Value fn_fac_filter(Args& a) { return Value(FAC_FILTER(mode_arg(a))); }
Value fn_inc_filter(Args& a) { return Value(INC_FILTER(mode_arg(a))); }

const xb::FunctionEntry kFunctions[] = {
    {"CEXP_MARFA", fn_marfa},       {"RUN_ACEXP", fn_run_acexp},   {"CEXP_MONITOR", fn_monitor},
    {"TRAN_FILTER", fn_tran_filter}, {"FAC_FILTER", fn_fac_filter}, {"INC_FILTER", fn_inc_filter},
};

}  // namespace

void load_hooks() {
  // Cleared first so that a reload drops codes no longer listed; without a "gcmd" catalogue entry
  // no hook runs.
  hooks().clear();
  if (!catalog_entry("gcmd")) return;
  for (const GcmdListItem& item : GCMD_LIST("CEXP")) hooks().insert(hook_code(item.code));
}

void forget_hooks() { hooks().clear(); }

bool RUN_ACEXP(const std::string& code) {
  const std::string key = hook_code(code);
  // An unregistered code counts as success so the run goes on; otherwise GCMD_EXEC decides, and
  // its result text is dropped.
  if (!hooks().count(key)) return true;
  std::string result;
  return GCMD_EXEC(key, "", result);
}

void CEXP_MONITOR(const std::string& mode, const Value& arg) {
  Shown& s = shown();
  if (mode == "<") {
    write_at(kLineRow, 1, std::string(kLineWidth, '\xC4'));
    const std::string title = arg_text(arg);
    // The title is centred on the rule: one of 11 characters starts at column 1 + (51 - 11) / 2 =
    // 21.
    if (!title.empty()) write_at(kLineRow, 1 + (kLineWidth - static_cast<int>(title.size())) / 2, title);
    write_at(kInfoRow, 1, std::string(kLineWidth + 8, ' '));
    // Resetting the remembered texts makes the next "-" call write every field.
    s = Shown{};
  } else if (mode == "-") {
    const Value& a = arg.deref();
    // Expects journal, type, number and date as the first four items; anything shorter is ignored.
    if (!a.is_array() || a.arr().size() < 4) return;
    const Shown now{arg_text(a.arr()[0]), arg_text(a.arr()[1]), arg_text(a.arr()[2]), arg_text(a.arr()[3])};
    if (now.journal != s.journal) write_at(kInfoRow, 1, "Jurnal:" + now.journal);
    // Type and number share one slot, so a change in either rewrites both.
    if (now.type != s.type || now.number != s.number) write_at(kInfoRow, 14, "Doc:" + now.type + "/" + now.number);
    if (now.date != s.date) {
      write_at(kInfoRow, 39, "Data:");
      write_at(kInfoRow, 44, now.date);
    }
    s = now;
  } else if (mode == ">") {
    write_at(kInfoRow, 1, std::string(kLineWidth + 8, ' '));
    s = Shown{};
  }
}

// Each document table names its own date, type and number fields; all three share NRJUR for the
// journal.
bool TRAN_FILTER(const std::string& mode) { return document_filter("tran", "DATAINT", "TIPDCM", "NRTRAN", mode); }
bool FAC_FILTER(const std::string& mode) { return document_filter("fac", "DATAFAC", "TIP", "NRFAC", mode); }
bool INC_FILTER(const std::string& mode) { return document_filter("inc", "DATA", "TIPDOC", "NRDOC", mode); }

}  // namespace vd::cexprun

namespace vd {

// Makes the six script names above available to scripts.
XB_REGISTRATION void register_cexp_run_functions(xb::Registry& r) { r.add(cexprun::kFunctions); }

}  // namespace vd
