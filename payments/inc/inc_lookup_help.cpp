// HLP_INC: the sheets of one journal, one line per sheet (its first
// record); the chosen sheet is typed into the caller's field.
#include <algorithm>

#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "payments/inc/inc.h"
#include "payments/inc/inc_internal.h"
#include "platform/console/keys.h"
#include "framework/data/tables.h"
#include "reference/rates/csch_internal.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/window.h"

namespace vd {

using namespace inc;
using nl::make_private;
using nl::rt;
using nl::select_alias;
using nl::text_of;
using xb::Value;

namespace {

// "D" when no live record of the same journal and sheet comes before.
std::string first_of_sheet(dbf::Table* tb) {
  // The key joins the journal and sheet texts as order 1 begins. The record one step back is then
  // tested: live(tb, -1) walks back over deleted records, so only a live neighbour counts. If it
  // shares the key, this record is not the sheet's first and the result is "N". Reaching the
  // beginning of the table, or finding another sheet, gives "D".
  const std::string key = text_of(tb, "NRJUR") + text_of(tb, "NRFILA");
  return nl::keeping(tb, [&] {
    vd::nl::disk_ok(tb->skip(-1));
    const bool before = !tb->bof() && live(tb, -1) && text_of(tb, "NRJUR") + text_of(tb, "NRFILA") == key;
    return std::string(before ? "N" : "D");
  });
}

// Wraps a C++ function as a block value that returns its string when evaluated. The shown text,
// for example "{|| NRJUR}", is the block's written form.
Value text_block(std::function<std::string()> fn, const std::string& shown) {
  return native_block([fn](xb::Runtime&, std::span<Value>) { return Value(fn()); }, "{|| " + shown + "}");
}

// The filter passes when either argument is missing or not a string. Otherwise it passes when the
// column text starts with the filter text, so "00012" passes the filter "0001".
Value starts_filter() {
  return native_block([](xb::Runtime&, std::span<Value> a) {
    return Value(a.size() < 2 || !a[0].is_string() || !a[1].is_string() || a[0].str().starts_with(a[1].str()));
  }, "{|x, f| x = f}");
}

// The table is fetched through table() on each evaluation, not captured once.
Value columns(const std::string& journal) {
  auto tb = [] { return table(); };
  xb::Array c;
  // The journal column starts filtered on the journal key, so only that journal's records pass.
  c.push_back(H_NEWFCOLUMN(Value("Jurn."), text_block([tb] { return text_of(tb(), "NRJUR"); }, "NRJUR"), {},
                           Value("N"), starts_filter(), Value(journal), Value::num(1)));
  // This column starts filtered on "D", so only each sheet's first record passes. That is what
  // gives one line per sheet.
  c.push_back(H_NEWFCOLUMN(Value("Primul"), text_block([tb] { return first_of_sheet(tb()); }, "PRIMUL"), {},
                           Value("N"), starts_filter(), Value("D")));
  c.push_back(H_NEWFCOLUMN(Value(" Fila "), text_block([tb] { return text_of(tb(), "NRFILA"); }, "NRFILA"), {}, {},
                           starts_filter()));
  // The date is shown as "aaaa.ll.zz". Its filter hands the typed text to H_FDATE, and passes
  // every record when the filter text is not a string. The calendar help is attached to this
  // column.
  c.push_back(H_NEWFCOLUMN(Value(" Data fila"), text_block([tb] {
                             return H_DTOC(field_date(tb(), "DATA"), "aaaa.ll.zz", ' ');
                           }, "DATA"), {}, {}, native_block([](xb::Runtime&, std::span<Value> a) {
                             return Value(a.size() < 2 || !a[1].is_string() || H_FDATE(a[0], a[1].str()));
                           }), {}, {}, csch::calendar_help()));
  return Value::array(std::move(c));
}

// The caller's sheet, else the journal's first sheet.
void start_on(dbf::Table* tb, const std::string& journal) {
  const Value typed = typed_by_caller();
  const std::string sheet = typed.is_string() ? trim(typed.str()) : "";
  // Soft seek is switched on only for this seek, so a missing key lands on the next greater key.
  // The caller's setting is put back afterwards.
  bool& soft = rt().settings().softseek;
  const bool was = soft;
  soft = true;
  (void)tb->seek(Value(sheet.empty() ? journal : sheet_key(journal, sheet)), true);
  soft = was;
  // A seek past every key leaves eof, so the browse starts on the last record instead.
  if (tb->eof()) (void)tb->go_bottom();
}

}  // namespace

bool HLP_INC(int top, int left, int bottom, const std::string& journal_arg, bool enter) {
  dbf::Table* tb = table();
  if (!tb) return false;
  // Private variables made below, such as X_WFILE, belong to this scope.
  xb::Runtime::PrivateScope scope(rt());
  nl::AreaRestore area;
  const std::string journal = journal_key(journal_arg);
  (void)select_alias("inc");
  // The record and order are saved so that a cancelled pick returns the table to where the caller
  // had it.
  const uint32_t before = tb->recno();
  const int order = tb->order();
  (void)tb->set_order(1);
  start_on(tb, journal);
  const std::string title = journal + "/" + catalog_user_name(catalog_entry("inc"));
  // Wide enough for the title, which names the journal.
  const int right = left + std::max<int>(19, static_cast<int>(title.size()) + 4);
  Window w = H_NEWFILEWINDOW("", top, left, bottom, right, Value(title), Value("HELP"), columns(journal),
                             Value::array({Value("inc"), Value::num(3), Value::num(1), Value::num(1)}));
  // X_WFILE makes the window reachable by name for code run from inside the browse.
  make_private("X_WFILE", w.value());
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  // The popup returns the exit key's value: true for Enter, false for Esc.
  const Value r = H_POPUPWINDOW(w).deref();
  (void)select_alias("inc");
  // A pick needs Enter and a nonzero browse record; an empty browse gives 0.
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  if (chosen) {
    (void)tb->go_to(browse_recno(w));
    // The queued keys are K_CTRL_Y and then the sheet number, followed by Enter only when the
    // caller asked for it.
    xb::Array keys{Value::num(con::K_CTRL_Y), Value(text_of(tb, "NRFILA"))};
    if (enter) keys.push_back(Value::num(con::K_ENTER));
    H_KEYBOARD(Value::array(std::move(keys)));
  } else {
    (void)tb->go_to(before);
  }
  (void)tb->set_order(order);
  // The order is restored on both paths before returning.
  return chosen;
}

}  // namespace vd
