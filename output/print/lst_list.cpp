// The listing of a table from its browse: defaults of the job, the
// browse's filters installed on the table, the print dialog, the report,
// and the screen and text destinations shown afterwards.
#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/data/netlib.h"
#include "output/print/lst.h"
#include "output/print/lst_internal.h"
#include "output/print/print.h"
#include "output/print/print_internal.h"
#include "output/print/prtdlg.h"
#include "platform/dbf/workareas.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/window/messages.h"

namespace vd {

using xb::Value;

namespace {

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(print::rt()); }

// The work area a browse shows (the current one without a browse).
int browse_area(const Window& w) {
  // A null window falls back to the current area; otherwise the browse's FP_AREA parameter is used
  // as an area number, or as an alias that is looked up, and any other value also means the
  // current area.
  if (!w) return areas().current();
  const Value a = print::at(w.slot(W_PARAMS), FP_AREA);
  if (a.is_number()) return static_cast<int>(a.n());
  return a.is_string() ? areas().area_of(a.str()) : areas().current();
}

// Fills only the job slots that are still nil or blank, so values the caller set are kept. It
// reads the current area's alias, so keep_table must already have selected the browse's table.
// With no catalogue entry, catalog_entry gives 0 and the alias also serves as the title.
void fill_defaults(const Value& job) {
  const std::string alias = areas().alias();
  const int entry = catalog_entry(alias);
  const std::string user = lst::trim(entry ? catalog_user_name(entry) : alias);
  if (job_slot(job, PJ_HEADER).deref().is_nil()) job_slot(job, PJ_HEADER) = X_CHEADER(job_int(job, PJ_WIDTH));
  if (lst::trim(job_text(job, PJ_LISTCODE)).empty()) job_slot(job, PJ_LISTCODE) = Value(alias);
  if (lst::trim(job_text(job, PJ_TITLE)).empty()) job_slot(job, PJ_TITLE) = Value(user);
  // Four titles; the second is built from the user name with its first letter lowered by
  // lower_first.
  if (job_slot(job, PJ_TITLES).deref().is_nil())
    job_slot(job, PJ_TITLES) = Value::array({Value(""), Value("Lista de " + lst::lower_first(user)), Value(), Value("")});
  // The page action passes the job, its first argument, to X_PRINTMONIT and returns true; the
  // string beside it is the block's text form.
  if (job_slot(job, PJ_PAGEACT).deref().is_nil())
    job_slot(job, PJ_PAGEACT) = native_block(
        [](xb::Runtime&, std::span<Value> a) {
          if (!a.empty()) X_PRINTMONIT(a[0]);
          return Value(true);
        },
        "{|o| X_PRINTMONIT(o)}");
}

// What the listing changes on the browse's table, put back at the end.
struct TableState {
  // Area 0 means no area was found, and restore_table then does nothing.
  int area = 0, order = 0;
  uint32_t recno = 0;
  std::string filter;
  // Set only by install_filter when set_filter succeeded, so restore_table puts back a filter only
  // if it was replaced.
  bool filtered = false;
};

// Selects the browse's area as a side effect, so fill_defaults and install_filter act on that
// table. With no table open, order, recno and filter stay 0 and empty.
TableState keep_table(const Window& w) {
  TableState s;
  s.area = browse_area(w);
  if (s.area > 0) (void)areas().select(s.area);
  if (dbf::Table* t = areas().table()) {
    s.order = t->order();
    s.recno = t->recno();
    s.filter = t->filter_text();
  }
  return s;
}

void restore_table(const TableState& s) {
  // A recno of 0 means no record was current, so the position is then left as it is.
  if (s.area <= 0 || !areas().select(s.area).ok()) return;
  dbf::Table* t = areas().table();
  if (!t) return;
  if (s.filtered) (void)t->set_filter(s.filter);
  (void)t->set_order(s.order);
  if (s.recno) (void)t->go_to(s.recno);
}

// Only the records the browse shows: each side of the join keeps its own
// parentheses, so a previous filter with .OR. cannot let others in.
void install_filter(const Window& w, TableState& s) {
  dbf::Table* t = areas().table();
  if (!t) return;
  // FP_ORDER is applied only when it is a number; otherwise the table keeps its current order.
  const Value order = print::at(w.slot(W_PARAMS), FP_ORDER);
  if (order.is_number()) (void)t->set_order(static_cast<int>(order.n()));
  // Example: a previous filter "A .OR. B" becomes "(HF_FILTER(X_WFILE) .AND. !DELETED()) .AND. (A
  // .OR. B)". go_top then moves to the first record that passes.
  std::string filter = "(HF_FILTER(X_WFILE) .AND. !DELETED())";
  if (!lst::trim(s.filter).empty()) filter += " .AND. (" + s.filter + ")";
  s.filtered = t->set_filter(filter).ok();
  (void)t->go_top();
}

bool print_body(const Value& job, const Value& body) {
  // H_ENDPRINT runs even when H_BEGPRINT fails, so a begun job is always closed. A nil body prints
  // the standard report with the job's summary; any other body is evaluated with the job as its
  // only argument.
  if (!H_BEGPRINT(job)) {
    H_ENDPRINT(job);
    return false;
  }
  bool done = true;
  try {
    if (body.deref().is_nil()) done = H_REPORT(job, job_slot(job, PJ_SUMMARY));
    else print::eval_value(body, {job});
  } catch (const xb::BreakSignal&) {
    // A break stops the print without leaving this function, and the listing counts as not
    // printed.
    done = false;
  }
  H_ENDPRINT(job);
  return done;
}

// The file is read back under the very name the job wrote, whatever
// characters the station code brought into it.
void show_destination(const Value& job, const std::string& dest, const std::string& title) {
  // For ECRAN the file is shown only if a script registered H_VIEWFILE, two columns wider than the
  // page. For a TEXT destination the path goes to the RUND command in the private X_1, and the
  // command's result is ignored.
  const std::string path = listing_path(job_text(job, PJ_LISTCODE));
  if (dest == "ECRAN") {
    if (!print::rt().registry().find("H_VIEWFILE")) return;
    std::vector<Value> args{Value(path), Value(title), Value::num(job_int(job, PJ_WIDTH) + 2),
                            Value::num(job_int(job, PJ_PAGELEN)), Value("V")};
    print::rt().call("H_VIEWFILE", args);
  } else if (dest.rfind("TEXT", 0) == 0) {
    print::rt().make_private("X_1", Value(path));
    std::string result;
    GCMD_EXEC("RUND", "", result);
  }
}

bool list_job(const Value& job, const Value& w_print, const Value& body, const Value& w_file, bool walks) {
  if (!is_print_job(job)) return false;
  // Every private made here (X_WFILE, X_WPRINT, X_FILT, X_PRINTFILT, X_OPRINT, H_DOCOPEL)
  // disappears on return. The walks flag set by the HF variants skips H_DOCOPEL and the filter
  // installation.
  xb::Runtime::PrivateScope scope(print::rt());
  const Window browse = Window::from(w_file.deref());
  print::rt().make_private("X_WFILE", w_file.deref());
  print::rt().make_private("X_WPRINT", Value());
  print::rt().make_private("X_FILT", Value(""));
  print::rt().make_private("X_PRINTFILT", Value(""));
  print::rt().make_private("X_OPRINT", job.deref());
  if (!walks) print::rt().make_private("H_DOCOPEL", Value("imprim"));
  TableState state = keep_table(browse);
  // X_FILT exposes the table's filter as it was before the listing added its own.
  print::rt().assign("X_FILT", Value(state.filter));
  fill_defaults(job);
  if (browse && !walks) install_filter(browse, state);
  if (browse) X_PRINTTITLE(job, w_file);
  Window dialog = Window::from(w_print.deref());
  // Without a dialog from the caller, one is made here and forgotten after use. Its destination is
  // read before it is forgotten.
  const bool own = !dialog;
  if (own) dialog = X_PRINTWINDOW();
  print::rt().assign("X_WPRINT", dialog.value());
  bool accepted = dialog && run_print_dialog(dialog, job.deref());
  const std::string dest = dialog_destination(dialog);
  if (own && dialog) forget_print_dialog(dialog);
  bool printed = false;
  if (accepted) {
    // The browse's area is selected again after the dialog, so the report walks that table.
    if (state.area > 0) (void)areas().select(state.area);
    printed = print_body(job.deref(), body);
  }
  // Runs whether or not the dialog was accepted, because the filter and order may have changed
  // before the dialog opened.
  restore_table(state);
  // Screen and text destinations are shown after an accepted dialog even if the print was
  // interrupted.
  if (accepted && (dest == "ECRAN" || dest.rfind("TEXT", 0) == 0)) show_destination(job, dest, job_text(job, PJ_TITLE));
  if (printed && dest == "DISC") H_MESHLP("Lista scrisa in " + listing_path(job_text(job, PJ_LISTCODE)));
  return printed;
}

// The job's page length is set to 0, and the first three H_NEWPRINT arguments are empty strings.
Value new_job(const Value& columns, const Value& groups, const Value& left_odd, const Value& left_even) {
  NewPrintArgs a;
  a.columns = columns;
  a.groups = groups;
  a.left_odd = left_odd;
  a.left_even = left_even;
  a.page_len = Value::num(0);
  return H_NEWPRINT("", "", "", a);
}

bool sel_list(const Value& columns, const Value& groups, const Value& body, const Value& lo, const Value& le,
              bool walks) {
  // The new job is exposed as X_OPRINT. The browse is taken from the caller's private X_WFILE, and
  // a nil value makes browse_area use the current area.
  xb::Runtime::PrivateScope scope(print::rt());
  Value job = new_job(columns, groups, lo, le);
  print::rt().make_private("X_OPRINT", job);
  const Value* w = print::rt().var("X_WFILE");
  return list_job(job, Value(), body, w ? w->deref() : Value(), walks);
}

}  // namespace

bool X_LIST(const Value& job, const Value& w_print, const Value& body, const Value& w_file) {
  return list_job(job, w_print, body, w_file, false);
}

bool X_HFLIST(const Value& job, const Value& w_print, const Value& body, const Value& w_file) {
  return list_job(job, w_print, body, w_file, true);
}

bool X_SELLIST(const Value& columns, const Value& groups, const Value& body, const Value& lo, const Value& le) {
  return sel_list(columns, groups, body, lo, le, false);
}

bool X_HFSELLIST(const Value& columns, const Value& groups, const Value& body, const Value& lo, const Value& le) {
  return sel_list(columns, groups, body, lo, le, true);
}

}  // namespace vd
