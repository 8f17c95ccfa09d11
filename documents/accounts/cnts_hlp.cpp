// HLP_CNTS: the pick list of the stock account functions.  It shows the
// rows that apply to a goods group (blank group or a prefix of it), starts
// on the warehouse given and types the chosen row's warehouse back.
#include "documents/accounts/account_internal.h"
#include "documents/accounts/cnts.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"

namespace vd {

namespace {

using namespace ref::detail;

// Shows cnts in a popup browse positioned by a soft seek on the warehouse, opening cnts, and gest
// when catalogued, if they are not open. Cells read the current cnts record through blocks. The
// warehouse name is sought in gest. An optional hidden column filters rows with
// cnts_group_applies. On a confirmed pick the warehouse code is queued on the keyboard; otherwise
// the saved record is restored. Order, aliases opened here and the work area are restored either
// way.
constexpr int kAltV = 303;
constexpr size_t kNameWidth = 30;

// The block reads cnts' current record each time the cell is drawn, padded to the column width.
xb::Value field_block(const char* field, size_t width) {
  return native_block([field, width](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(acct::pad(text_of(table_of("cnts"), field), width));
  });
}

// The warehouse's name, "???" when the stock units do not know it.
xb::Value warehouse_name() {
  return native_block([](xb::Runtime&, std::span<xb::Value>) {
    dbf::Table* units = table_of("gest");
    std::string name = "???";
    if (units) {
      acct::KeepPosition keep(units);
      (void)units->set_order(1);
      const std::string code = text_of(table_of("cnts"), "GEST");
      if (units->seek(xb::Value(code), false).ok() && units->found() && !units->deleted())
        name = text_of(units, "DENUM");
    }
    return xb::Value(acct::pad(name, kNameWidth));
  });
}

// Column widths match the fields: warehouse 4, name 30, group 6 and type 3.
xb::Value columns(const std::optional<std::string>& group) {
  xb::Array c;
  c.push_back(H_NEWFCOLUMN(xb::Value("Gest"), field_block("GEST", 4)));
  c.push_back(H_NEWFCOLUMN(xb::Value(acct::pad("Denumire gestiune", kNameWidth)), warehouse_name()));
  c.push_back(H_NEWFCOLUMN(xb::Value("Grupa "), field_block("GRUPA", 6)));
  c.push_back(H_NEWFCOLUMN(xb::Value("Tip"), field_block("TIP", 3)));
  if (group) {
    // A hidden column whose filter keeps the rows that apply to the group.
    const std::string goods = *group;
    // The goods group is copied into the block when the columns are built, so the filter keeps the
    // group given at call time.
    xb::Value applies = native_block([goods](xb::Runtime&, std::span<xb::Value> a) {
      return xb::Value(!a.empty() && a[0].is_string() && cnts_group_applies(a[0].str(), goods));
    });
    c.push_back(H_NEWFCOLUMN(xb::Value("Grupa "), field_block("GRUPA", 6), {}, xb::Value("N"), applies,
                             xb::Value("*")));
  }
  return xb::Value::array(std::move(c));
}

xb::Value typed_back(const xb::Value& ret) {
  const std::string code = acct::trim(text_of(table_of("cnts"), "GEST"));
  // Queues Ctrl-Y and the trimmed warehouse code, plus Enter when ret is logical true; warehouse
  // "A1  " with ret true queues Ctrl-Y, "A1", Enter.
  xb::Array keys{xb::Value::num(con::K_CTRL_Y), xb::Value(code)};
  if (ret.is_logical() && ret.logical()) keys.push_back(xb::Value::num(con::K_ENTER));
  return xb::Value::array(std::move(keys));
}

void picker_keys(const Window& w) {
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", xb::Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", xb::Value(false));
  kind::set_func_key_action(w, kAltV, "Alt V      - Vizualizare " + cnts_ref().view_key_word,
                            native_block([](xb::Runtime&, std::span<xb::Value>) {
                              OP_CNTS("V");
                              return xb::Value(true);
                            }));
  kind::set_func_key_action(w, con::K_F10, "F10        - Meniu de operatii",
                            native_block([](xb::Runtime&, std::span<xb::Value>) {
                              return call_named("X_F10", {xb::Value("V")});
                            }));
}

}  // namespace

bool HLP_CNTS(std::optional<int> top, std::optional<int> left, std::optional<int> bottom, const xb::Value& ret,
              const std::string& warehouse, const std::optional<std::string>& group) {
  xb::Runtime& rt = xb::Runtime::current();
  xb::Runtime::PrivateScope scope(rt);
  // X_OPBLOCK calls OP_CNTS with its string argument, or an empty one; as a private it lasts only
  // while the picker runs.
  make_private("X_OPBLOCK", native_block([](xb::Runtime&, std::span<xb::Value> a) {
                 return xb::Value(OP_CNTS(!a.empty() && a[0].is_string() ? a[0].str() : std::string()));
               }, "{|c| OP_CNTS(c)}"));
  auto& wa = dbf::WorkAreas::of(rt);
  // The current area and the list of opened aliases are saved so the area can be selected again
  // and the aliases closed on every exit.
  const int area = wa.current();
  xb::Value save = xb::Value::array();
  if (!table_of("cnts") && !H_USEALIAS("cnts", save, "S")) {
    H_CLOSEALIAS({}, save);
    return false;
  }
  if (!table_of("gest") && catalogued("gest")) (void)H_USEALIAS("gest", save, "S");
  dbf::Table* t = table_of("cnts");
  (void)select_alias("cnts");
  // The record and order are kept so that a cancelled pick leaves cnts where it was.
  const uint32_t before = t->recno();
  const int order = t->order();
  (void)t->set_order(1);
  // The seek is soft; a blank warehouse, a failed seek or a landing on eof, as with a code past
  // every stored one, starts at the top.
  if (acct::trim(warehouse).empty() || !t->seek(xb::Value(acct::trim(warehouse)), true).ok() || t->eof())
    (void)t->go_top();
  // The width adds 1 + 5 + 30 + 1 + 7 + 4 = 48 columns; the right edge is set only when left is
  // given.
  int width = 1 + 5 + static_cast<int>(kNameWidth) + 1 + 7 + 4;
  std::optional<int> right;
  if (left) right = *left + width;
  Window w = H_NEWFILEWINDOW("", top, left, bottom, right, xb::Value(catalog_user_name(catalog_entry("cnts"))),
                             xb::Value("HELP"), columns(group),
                             xb::Value::array({xb::Value("cnts"), xb::Value::num(1), xb::Value::num(1),
                                               xb::Value::num(1)}));
  make_private("X_WFILE", w.value());
  picker_keys(w);
  xb::Value r = H_POPUPWINDOW(w).deref();
  // A pick counts only when the popup returns logical true and the browse is on a record.
  const bool chosen = r.is_logical() && r.logical() && browse_recno(w) != 0;
  (void)select_alias("cnts");
  if (chosen) H_KEYBOARD(typed_back(ret));
  else (void)t->go_to(before);
  (void)t->set_order(order);
  H_CLOSEALIAS({}, save);
  (void)wa.select(area);
  return chosen;
}

}  // namespace vd
