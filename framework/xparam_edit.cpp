// The parameter text in a memo window: shown ("V") or edited ("E").  The
// memo window belongs to the text editors and is reached by its script
// name, so the parameters need nothing more of them than that.
#include <algorithm>

#include "framework/xparam.h"
#include "platform/console/console.h"
#include "ui/messages.h"
#include "ui/window.h"

namespace vd {

std::optional<std::string> xparam_memo(const std::string& mode, const std::string& title, const std::string& text) {
  xb::Runtime& rt = xb::Runtime::current();
  if (!rt.registry().find("H_NEWMEMO")) {
    H_MESERR("Editorul de texte nu este disponibil !", 0);
    return std::nullopt;
  }
  const con::Screen& s = con::console().screen();
  const xb::Value params = xb::Value::array(
      {xb::Value(mode), xb::Value(), xb::Value(), xb::Value(), xb::Value::num(static_cast<double>(kParamLineWidth)),
       xb::Value()});
  std::vector<xb::Value> args{xb::Value("O"), xb::Value::num(1), xb::Value::num(0),
                              xb::Value::num(s.max_row() - 1), xb::Value::num(s.max_col()), xb::Value(title),
                              xb::Value("FILE"), xb::Value::array({xb::Value(text)}), params};
  Window w = Window::from(rt.call("H_NEWMEMO", std::span<xb::Value>(args)));
  if (!w) return std::nullopt;
  xb::Value ended = H_POPUPWINDOW(w);
  const xb::Value& items = w.slot(W_ITEMS);
  if (mode == "V" || !ended.is_logical() || !ended.logical()) return std::nullopt;
  if (!items.is_array() || items.arr().empty() || !items.arr()[0].deref().is_string()) return std::nullopt;
  return items.arr()[0].deref().str();
}

}  // namespace vd
