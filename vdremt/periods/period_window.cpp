// The period picker: a file window over L_ with the period code and name,
// used by F1 of period fields, the first initialisation and the choice of
// a temporary period.
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/console/keys.h"
#include "platform/dbf/table.h"
#include "ui/browse/browse.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/messages.h"
#include "userfiles/model/sal.h"
#include "vdremt/periods/periods.h"

namespace vd::vdremt {

namespace {

using xb::Value;

Value column_over(const sal::Field& f) {
  const std::string heading = xb::text::padr(f.col_title.empty() ? f.trimmed_code() : f.col_title,
                                             static_cast<size_t>(std::max(f.width, 1)));
  return H_NEWFCOLUMN(Value(heading), sal::BLDCB(f.table_field()));
}

// Seeks the code softly (the next period when it is absent); the last
// period when every one is before it.
void place_on(dbf::Table& t, const std::string& code) {
  bool& soft = nl::rt().settings().softseek;
  const bool before = soft;
  soft = true;
  (void)t.set_order(1);
  if (code.empty() || !t.seek(Value(code), true).ok() || t.eof()) (void)t.go_top();
  soft = before;
}

}  // namespace

uint32_t choose_period(const std::string& hint, const std::string& filter, const std::string& start,
                       std::string* missing) {
  const int position = sal::SAL_FINDEX("L_");
  if (position == 0) return 0;
  const sal::KeepXFile keep_file;
  const PeriodFile l;
  dbf::Table* t = l.table();
  if (!t || sal::X_SETFIS(position) == 0) return 0;
  (void)sal::CMPS_BLDCMPLIST();
  xb::Array columns;
  for (const char* code : {"L_00", "L_01"}) {
    const sal::Field* f = sal::field(code);
    if (!f) {
      if (missing) *missing = code;
      return 0;
    }
    columns.push_back(column_over(*f));
  }
  if (!filter.empty() && !t->set_filter(filter).ok()) return 0;
  // Under a filter the seek lands on the next period shown.
  place_on(*t, start);
  if (t->eof()) return 0;
  // The hint goes with the title: the bottom row carries the mouse buttons.
  const std::string title = nl::rtrim(sal::GET_XFISOBJ("L_", 2)) + " / " + hint;
  const Value pos = Value::array({Value("l_"), Value::num(1), Value::num(1), Value::num(1)});
  const Window w = H_NEWFILEWINDOW("", 6, 18, 18, 61, Value(title), Value("*"),
                                   Value::array(std::move(columns)), pos);
  kind::set_exit_key(w, con::K_ENTER, "Enter      - Revenire cu selectie", Value(true));
  kind::set_exit_key(w, con::K_ESC, "Esc        - Revenire fara selectie", Value(false));
  (void)H_MESHLP(hint);
  const Value r = H_POPUPWINDOW(w).deref();
  (void)H_MESHLP("");
  const uint32_t chosen = r.is_logical() && r.logical() ? browse_recno(w) : 0;
  if (chosen) (void)t->go_to(chosen);
  return chosen;
}

bool HLP_L_(const std::string& value) {
  const nl::AreaRestore area;
  const uint32_t chosen = choose_period("Alegeti perioada initiala !", "", value);
  if (chosen == 0) return true;
  std::string code;
  {
    const PeriodFile l;
    Value v;
    if (l.table() && l.table()->go_to(chosen).ok() && l.table()->get("SL_00", &v).ok() && v.is_string()) code = v.str();
  }
  H_KEYBOARD(Value::array({Value::num(con::K_CTRL_Y), Value(code)}));
  return true;
}

}  // namespace vd::vdremt
