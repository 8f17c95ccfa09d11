// The exchange-rate browse (CSCH_ALL): opened on the most recent rate with
// its menu bar of rate operations, the banks' pages, and the selective
// delete of every rate the browse's filters pass.
#include <cstdlib>
#include <functional>

#include "framework/data/update.h"
#include "framework/data/disk_status.h"
#include "framework/session/access.h"
#include "framework/data/hlog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/session/xparam.h"
#include "platform/console/console.h"
#include "reference/rates/csch.h"
#include "reference/rates/csch_internal.h"
#include "reference/dict/dict_internal.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"

namespace vd::csch {

namespace {

using ref::RefTable;
using xb::Value;
namespace detail = ref::detail;

xb::Runtime& rt() { return xb::Runtime::current(); }

Window current_browse() {
  // The browse window is found through the X_WFILE variable. When it is missing, an empty value is
  // used.
  const Value* v = rt().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

// Opens a bank's page through the general command RUND.
void open_page(const Value& address) {
  // The program comes from the H_EXEHTM environment variable, with a fixed default when it is
  // unset or empty. X_1 holds the program and the address only for the RUND call, because the
  // private scope ends with this function.
  const char* browser = std::getenv("H_EXEHTM");
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_1", Value::array({Value(browser && *browser ? browser : "iexplore"), address}));
  detail::call_named("GCMD_EXEC", {Value("RUND"), Value("")});
}

// A bank entry is a name and an address, in that order (see bank_entries).
Value bank_name(const Value& entry) { return entry.arr()[0]; }

// A bar item running an operation on the browse's table, the browse
// refreshed after it (on the row added, when one was).
Value action(std::function<void()> fn, bool needs_row) {
  // Row-bound entries do nothing when there is no browse or it stands on no row. The last-added
  // marker is cleared first, so a non-zero value afterwards means `fn` appended that row.
  return native_block([fn, needs_row](xb::Runtime&, std::span<Value>) {
    Window w = current_browse();
    if (needs_row && (!w || browse_recno(w) == 0)) return Value(true);
    const RefTable* t = table();
    if (!t) return Value(true);
    detail::set_last_added(*t, 0);
    detail::set_calling_browse(t, w);
    (void)detail::select_alias(t->alias);
    fn();
    detail::set_calling_browse(t, {});
    (void)detail::select_alias(t->alias);
    if (!w) return Value(true);
    // The browse is refreshed on the appended row when there is one, otherwise on its current row.
    // The block always yields true.
    if (uint32_t added = detail::last_added(*t)) HF_REFRPOS(w, added, false);
    else HF_REFRCURRENT(w, false);
    return Value(true);
  });
}

Value pull(std::initializer_list<std::pair<const char*, Value>> items) {
  xb::Array cmds;
  for (const auto& [text, act] : items) cmds.push_back(H_NEWPCMD(text, act));
  return Value::array(std::move(cmds));
}

Value bank_items(const xb::Array& banks) {
  xb::Array cmds;
  for (const Value& b : banks) {
    Value address = b.arr()[1];
    // Each item captures its own address by value, so it keeps working after `banks` is gone.
    cmds.push_back(H_NEWPCMD(bank_name(b).str(), native_block([address](xb::Runtime&, std::span<Value>) {
                                                   open_page(address);
                                                   return Value(true);
                                                 })));
  }
  return Value::array(std::move(cmds));
}

Value selective_delete_item() {
  // The delete runs only after a "D" answer, over the rows the current browse's filters pass.
  return action([] {
    std::string answer = "N";
    if (H_MESQRY("Stergeti cursurile selectate ? [D,N] : ", "DN", answer) && answer == "D")
      CSCH_SELDEL(current_browse());
  }, false);
}

Value bar_commands(const RefTable& t) {
  const xb::Array banks = bank_entries();
  // With no banks the first bar entry is the Modificare pulldown, and every label gets a leading
  // space.
  const std::string lead = banks.empty() ? " " : "";
  // The individual delete keeps a pointer to `t`, so the table passed in must outlive the menu
  // bar.
  const RefTable* tp = &t;
  xb::Array bar;
  if (!banks.empty()) bar.push_back(H_NEWBCMD("Vizualizare ", bank_items(banks)));
  bar.push_back(H_NEWBCMD(lead + "Modificare ",
                          pull({{"Modificare curs operatie", action([] { edit(Kind::kOperation); }, true)},
                                {"Modificare curs reevaluare", action([] { edit(Kind::kRevaluation); }, true)}})));
  bar.push_back(H_NEWBCMD(lead + "Adaugare ",
                          pull({{"Adaugare curs operatie", action([] { add(Kind::kOperation); }, false)},
                                {"Preluare curs operatie de la BNR", action([] { CSCH_BNROPE(); }, false)},
                                {"Preluare curs reevaluare de la BNR", action([] { CSCH_BNRREV(); }, false)}})));
  bar.push_back(H_NEWBCMD(lead + "Stergere ",
                          pull({{"individuala", action([tp] { ref::ref_delete(*tp); }, true)},
                                {"selectiva", selective_delete_item()}})));
  bar.push_back(H_NEWBCMD(lead + "Listare selectiva ",
                          pull({{"Cursuri de operatie", action([] { print(Kind::kOperation); }, false)},
                                {"Cursuri de reevaluare", action([] { print(Kind::kRevaluation); }, false)}})));
  // The exit entry's block yields false, while every action entry yields true.
  bar.push_back(H_NEWBCMD(lead + "ESC-revenire ", constant_block(Value(false))));
  return Value::array(std::move(bar));
}

Value field_block(const std::string& field, std::function<Value(const Value&)> shape) {
  // Reads the field from the current csch row and shapes it for display. The text form "{||
  // FIELD}" goes with the block.
  return native_block([field, shape](xb::Runtime&, std::span<Value>) {
    return shape(detail::field_of(detail::table_of("csch"), field));
  }, "{|| " + field + "}");
}

Value filter(bool (*fn)(const xb::Value&, const std::string&)) {
  // The row passes when no filter text was given, as a string second argument; otherwise `fn`
  // judges the value against that text.
  return native_block([fn](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[1].is_string() || fn(a[0], a[1].str()));
  });
}

Value columns() {
  // A date is shown as year.month.day, and a blank of the same ten-character width is shown for
  // anything else.
  auto date_text = [](const Value& v) { return Value(v.is_date() ? H_DTOC(v.date(), "aaaa.ll.zz", ' ') : "          "); };
  auto same = [](const Value& v) { return v; };
  xb::Array cols;
  cols.push_back(H_NEWFCOLUMN(Value("   Data   "), field_block("DATAC", date_text), {}, {}, filter(H_FDATE), {},
                              Value::num(2), calendar_help()));
  cols.push_back(H_NEWFCOLUMN(Value("Moneda"), field_block("MONEDA", same), {}, {}, filter(H_FEQNE), {},
                              Value::num(1), currency_help()));
  cols.push_back(H_NEWFCOLUMN(Value("Curs operatie"), field_block("CURS", same), Value("9999.999999"), {},
                              filter(H_FNUM), {}, {}, filter_help_block(H_HNUM, "H_HNUM")));
  cols.push_back(H_NEWFCOLUMN(Value("Curs reevaluare"), field_block("CURSREV", same), Value("@Z 99999.999999"), {},
                              filter(H_FNUM), {}, {}, filter_help_block(H_HNUM, "H_HNUM")));
  return Value::array(std::move(cols));
}

}  // namespace

// The calendar on the date column, typing the chosen day as a filter.
Value calendar_help() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    // FC_FTEXT is a 1-based position in the column's array, hence the -1. A missing or too-short
    // array passes nil to the calendar.
    Value text = !a.empty() && a[0].is_array() && a[0].arr().size() >= FC_FTEXT ? a[0].arr()[FC_FTEXT - 1] : Value();
    return detail::call_named("H_HCALENDAR", {Value(), Value(), text, Value("aaaa.ll.zz")});
  });
}

// The dictionary's currencies on a currency column or field.
Value currency_help() {
  return native_block([](xb::Runtime&, std::span<Value>) {
    // The back block returns the chosen value, or an empty string when called without one.
    Value back = native_block([](xb::Runtime&, std::span<Value> a) { return a.empty() ? Value("") : a[0]; });
    return Value(HELP_DICT(Value::array({Value::num(5), Value(), Value::num(19), back, Value("Moneda      "),
                                         Value(), Value(true)})));
  });
}

xb::Array bank_entries() {
  // Only parameter pairs whose second element is an array starting with two strings are kept, and
  // only those two strings go into the entry. Malformed entries are skipped without notice.
  xb::Array out;
  for (const Value& pair : XPARAM_LIST("CURS_SCHIMB", "BANCA")) {
    const Value& v = pair.is_array() && pair.arr().size() > 1 ? pair.arr()[1] : Value();
    if (!v.is_array() || v.arr().size() < 2 || !v.arr()[0].is_string() || !v.arr()[1].is_string()) continue;
    out.push_back(Value::array({v.arr()[0], v.arr()[1]}));
  }
  return out;
}

bool CSCH_VIEW() {
  const xb::Array banks = bank_entries();
  // With no pages defined, an error is shown but the result is still true.
  if (banks.empty()) {
    H_MESERR("Nu exista pagini definite in parametrii pentru cursuri de schimb !");
    return true;
  }
  std::vector<std::string> names;
  for (const Value& b : banks) names.push_back(bank_name(b).str());
  int chosen = H_OPTIONBOX("Vizualizare cursuri de schimb", {}, names, 1, "POPUP");
  // The choice is 1-based. Anything outside 1..size, such as a cancelled box, opens nothing.
  if (chosen >= 1 && chosen <= static_cast<int>(banks.size())) open_page(banks[static_cast<size_t>(chosen - 1)].arr()[1]);
  return true;
}

bool browse(const RefTable& t) {
  dbf::Table* tb = detail::table_of(t.alias);
  if (!tb || !detail::select_alias(t.alias)) return false;
  (void)tb->set_order(2);
  (void)tb->go_bottom();
  xb::Runtime::PrivateScope scope(rt());
  const int rows = con::console().screen().rows(), cols = con::console().screen().cols();
  Window w = H_NEWFILEWINDOW("", 6, 0, rows - 2, cols - 1, {}, {}, columns(),
                             Value::array({Value(t.alias), Value::num(1), Value::num(rows), Value::num(2)}));
  // X_WFILE is private to this call's scope. It lets current_browse find the window while
  // H_FILEMENU runs and disappears when the browse returns.
  detail::make_private("X_WFILE", w.value());
  Window bar = H_NEWMENUBAR("", 1, 0, cols - 1, Value(t.title), {}, bar_commands(t), 2);
  detail::call_named("H_FILEMENU", {w.value(), bar.value(), Value()});
  return true;
}

bool CSCH_SELDEL(const Window& browse) {
  const RefTable* t = table();
  dbf::Table* tb = t ? detail::table_of(t->alias) : nullptr;
  if (!tb || !detail::select_alias(t->alias)) return false;
  xb::Runtime::PrivateScope scope(rt());
  detail::make_private("X_OPER", Value("D"));
  // A refused access returns true: nothing was attempted, so nothing failed.
  if (!X_ACCESTEST("D")) return true;
  H_MESHLP("Asteptati !");
  const uint32_t here = tb->recno();
  bool done = false;
  // One journaled update, begun before the table lock: the filtered rows
  // go all together or none.
  Update update("STERGERE");
  if (update.ok() && detail::select_alias(t->alias) && H_FILLOCK()) {
    LogLock log;
    if (log.ok()) {
      (void)detail::select_alias(t->alias);
      // The rows are walked from the top. Each row not yet deleted is marked when there is no
      // browse or the browse's filter passes it. The first disk failure stops the walk.
      done = H_LOG("<", LogKey::kNo) && vd::nl::disk_ok(tb->go_top());
      while (done && !tb->eof()) {
        if (!tb->deleted() && (!browse || HF_FILTER(browse))) done = vd::nl::disk_ok(tb->mark_deleted());
        if (done) done = vd::nl::disk_ok(tb->skip(1));
      }
      // The commit is attempted before `done` is consulted, so it happens even after a failure in
      // the loop.
      done = vd::nl::disk_committed(*tb) && done;
      (void)detail::select_alias(t->alias);
      // The closing log mark is likewise written before `done` is tested, so the mark pair is
      // closed even when the deletion failed.
      done = H_LOG(">", LogKey::kNo) && done;
    }
    update.finish(done);
    (void)detail::select_alias(t->alias);
    H_UNLOCK();
  }
  H_MESHLP("");
  (void)tb->go_to(here);
  // A failed update or table lock also leaves `done` false and shows this message. The record
  // saved before the delete is restored in every case.
  if (!done) detail::refuse("Stergere NEREUSITA !");
  return done;
}

}  // namespace vd::csch
