// The general commands of a table's menus: the F10 list, its pull-down,
// one command's run as an operation, the spreadsheet exports and the field
// viewer.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/browse/list.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "ui/input/xtools_browse.h"
#include "ui/input/xtools_internal.h"

namespace vd {

namespace {

using xb::Value;
using xtools::trim;

Value row_value(const GcmdListItem& c) {
  xb::Array expl;
  for (const std::string& e : c.expl) expl.emplace_back(e);
  return Value::array({Value(c.code), Value(c.name), Value::array(std::move(expl)), Value(c.mark)});
}

const Value* slot(const Value& row, size_t i) {
  const Value& r = row.deref();
  return r.is_array() && r.arr().size() >= i ? &r.arr()[i - 1].deref() : nullptr;
}

std::string text_slot(const Value& row, size_t i) {
  const Value* v = slot(row, i);
  return v && v->is_string() ? v->str() : std::string();
}

Value run_block(const Value& row) {
  return native_block([row](xb::Runtime&, std::span<Value>) { return Value(F10_EXEC(row)); },
                      "{|| F10_EXEC(...)}");
}

Value beep_block() {
  return native_block([](xb::Runtime&, std::span<Value>) { return Value(H_BEEPKEY()); }, "{|| H_BEEPKEY()}");
}

// Writes the entry "<" or completes it; false when the log lock is
// abandoned.
bool log_phase(const std::string& phase, const std::string& text = "") {
  LogLock log(phase == "<" ? "" : "R");
  if (!log.ok()) return false;
  if (phase == "<") return H_LOG("<", LogKey::kDefault, text);
  return H_LOG(">");
}

std::string export_prefix(const std::string& alias) {
  std::string a = xtools::upper(trim(alias));
  if (a.size() < 4) a.append(4 - a.size(), '_');
  return "X" + a;
}

// The list window of the export commands; the chosen row, 0 after Esc.
int choose_export(const std::vector<GcmdListItem>& list) {
  auto names = std::make_shared<std::vector<std::string>>();
  for (const GcmdListItem& c : list) names->push_back(trim(c.name));
  Value column = H_NEWLCOLUMN(Value::num(30), native_block([names](xb::Runtime&, std::span<Value> a) {
    const int row = a.empty() || !a[0].is_number() ? 0 : static_cast<int>(a[0].n());
    return Value(row >= 1 && row <= static_cast<int>(names->size()) ? (*names)[static_cast<size_t>(row - 1)]
                                                                     : std::string());
  }));
  const int rows = con::console().screen().rows();
  const int n = static_cast<int>(list.size());
  const int height = std::min(n + 4, rows - 2);  // the frame, the title and its line
  const int top = std::max(1, (rows - height) / 2);
  Window w = H_NEWLISTWINDOW("", top, std::nullopt, top + height - 1, Value("Export in Excel"), Value("*"),
                             Value::array({column}), Value::array({Value::num(1), Value::num(1), Value::num(n)}));
  kind::set_exit_key(w, 13, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, 27, "Esc        - Revenire fara selectie", Value(false));
  const Value r = H_POPUPWINDOW(w).deref();
  return r.is_logical() && r.logical() ? list_pos(w).row : 0;
}

}  // namespace

Value X_READIEF10(const std::string& prefix, const std::string& alias, bool lead_blank) {
  xb::Array items;
  if (lead_blank) items.push_back(H_NEWPCMD("", beep_block()));
  for (const GcmdListItem& c : GCMD_LIST(xtools::upper(prefix + trim(alias))))
    items.push_back(H_NEWPCMD(trim(c.name), run_block(row_value(c))));
  return Value::array(std::move(items));
}

bool X_EXECIEF10(const std::string& prefix, const std::string& alias, const Value& extra) {
  Value items = X_READIEF10(prefix, alias);
  if (extra.deref().is_array())
    for (const Value& e : extra.deref().arr()) items.arr().push_back(e);
  const std::string user = xtools::user_name_of(alias);
  if (items.arr().empty()) {
    H_MESERR("Nu exista operatii definite pentru " + user, 0);
    return true;
  }
  const int right = std::min(72, con::console().screen().max_col());
  const int chosen = xtools::operations_pulldown(user, items, 4, right);
  if (chosen) xtools::run_action(items.arr()[static_cast<size_t>(chosen - 1)]);
  return true;
}

bool F10_EXEC(const Value& entry, const std::string& marker) {
  const bool is_row = entry.deref().is_array();
  const std::string code = trim(is_row ? text_slot(entry, 1) : entry.deref().is_string() ? entry.deref().str() : "");
  GcmdExplanations expl;
  if (const Value* e = is_row ? slot(entry, 3) : nullptr; e && e->is_array())
    for (size_t i = 0; i < expl.size() && i < e->arr().size(); ++i)
      if (e->arr()[i].deref().is_string()) expl[i] = e->arr()[i].deref().str();
  const std::string mark = marker.empty() ? text_slot(entry, 4) : marker;
  xb::Runtime::PrivateScope scope(nl::rt());
  nl::rt().make_private("X_OPER", Value("O"));
  if (!GCMD_BEGIN(code, is_row ? text_slot(entry, 2) : "", expl, "", Value("E"))) {
    H_MESERR(code + " - comanda generala inexistenta sau inchisa !", 0);
    return false;
  }
  struct End {
    ~End() { GCMD_END(); }
  } end;
  if (!log_phase("<", "Executare comanda generala: " + code)) return false;
  std::string result;
  const bool ok = GCMD_RUN(mark == "w" ? "EXECUTE" : "", result);
  (void)log_phase(">");
  return ok;
}

bool X_XLS() {
  const int area = nl::areas().current();
  if (!nl::areas().used(area)) {
    H_BEEPKEY();
    return true;
  }
  const std::string alias = xtools::lower(nl::areas().alias(area));
  const std::vector<GcmdListItem> list = GCMD_LIST(export_prefix(alias));
  if (list.empty()) {
    H_MESWAR("Nu exista oper.de export in Excel definite pt. " + xtools::user_name_of_area(area), 0);
    return true;
  }
  if (const int row = choose_export(list)) {
    nl::AreaRestore back;
    (void)F10_EXEC(row_value(list[static_cast<size_t>(row - 1)]));
  }
  return true;
}

bool X_VIEWCOL() {
  if (!nl::areas().used() || catalog_entry("gcmd") == 0 || !GCMD_BEGIN("X_CAMP")) {
    H_BEEPKEY();
    return true;
  }
  struct End {
    ~End() { GCMD_END(); }
  } end;
  con::Screen& s = con::console().screen();
  const con::Rect all{0, 0, s.max_row(), s.max_col()};
  const std::string saved = s.save(all);
  std::string result;
  (void)GCMD_RUN("", result);
  con::console().screen().restore(all, saved);
  return true;
}

}  // namespace vd
