// The pull-down the operations menus share and the helpers they use.
#include <algorithm>

#include "framework/data/catalog.h"
#include "framework/data/netlib_util.h"
#include "ui/browse/browse.h"
#include "ui/form/kind_support.h"
#include "ui/window/menu.h"
#include "ui/input/xtools_internal.h"

namespace vd::xtools {

using xb::Value;

std::string lower(std::string s) { return nl::lower(s); }
std::string upper(std::string s) { return nl::upper(s); }
std::string trim(const std::string& s) { return nl::trim(s); }

int browse_area(const Window& browse) {
  if (!browse) return 0;
  const Value& params = browse.slot(W_PARAMS).deref();
  if (!params.is_array() || params.arr().size() < FP_AREA) return 0;
  const Value& a = params.arr()[FP_AREA - 1].deref();
  const int area = a.is_number() ? static_cast<int>(a.n()) : a.is_string() ? nl::areas().area_of(a.str()) : 0;
  return area > 0 && nl::areas().used(area) ? area : 0;
}

Window current_browse() {
  Window w = current_window();
  return w && w.kind() == 'f' ? w : Window();
}

std::string user_name_of(const std::string& alias) {
  std::string a = trim(alias);
  int n = catalog_entry(a);
  while (n == 0 && !a.empty() && a.back() == '_') {
    a.pop_back();
    n = catalog_entry(a);
  }
  const std::string user = n != 0 ? catalog_user_name(n) : std::string();
  return user.empty() ? trim(alias) : user;
}

std::string user_name_of_area(int area) {
  const std::string user = area >= 1 && area <= catalog_size() ? catalog_user_name(area) : std::string();
  return user.empty() ? lower(nl::areas().alias(area)) : user;
}

int operations_pulldown(const std::string& user_name, const Value& commands, int top, int right) {
  Window p = H_NEWPULLDOWN("", top, std::nullopt, right, Value("Operatii/" + lower(user_name)), Value("POPUP"),
                           commands);
  kind::set_exit_key(p, 13, "Enter      - Executare operatie", Value(true));
  kind::set_exit_key(p, 27, "Esc        - Abandonare", Value(false));
  const Value r = H_POPUPWINDOW(p).deref();
  const int chosen = pulldown_choice(p);
  const int n = static_cast<int>(commands.deref().arr().size());
  return r.is_logical() && r.logical() && chosen >= 1 && chosen <= n ? chosen : 0;
}

void run_action(const Value& command) {
  const Value& c = command.deref();
  if (!c.is_array() || c.arr().size() < PC_ACTION) return;
  const Value& action = c.arr()[PC_ACTION - 1].deref();
  if (!action.is_block()) return;
  std::vector<Value> none;
  (void)nl::rt().call(action, std::span<Value>(none));
}

}  // namespace vd::xtools
