// XREAD_NRCMD: the order-number field of a form, shaped by the dictionary
// rubric "Nr.comanda  ": one code as wide as the rubric's terms, a list of
// codes separated by commas when the field holds a whole number of them,
// else free text.
#include "framework/data/recbuf.h"
#include "issues/fac/fac_form.h"
#include "issues/fac/fac_form_internal.h"
#include "reference/dict/dict.h"
#include "reference/pattern/ref_checks.h"
#include "ui/form/block.h"
#include "ui/form/form.h"

namespace vd {

namespace {

const char* const kRubric = "Nr.comanda  ";

struct Shape {
  std::string picture;
  bool help = false;
};

Shape shape(int width, int window_width) {
  const std::optional<Rubric> r = dict_rubric(kRubric);
  if (!r) return {"", true};
  const int len = r->width;
  if (len > 0 && width == len) return {r->codes ? std::string(width, '!') : std::string(width, 'X'), true};
  if (len > 0 && !r->codes && ((width + 1) % (len + 1) == 0 || width % (len + 1) == 0)) {
    std::string list;
    while (static_cast<int>(list.size()) + len <= width) {
      if (!list.empty()) list += ",";
      list += std::string(static_cast<size_t>(len), 'X');
    }
    if (static_cast<int>(list.size()) < width) list += std::string(static_cast<size_t>(width) - list.size(), ',');
    const std::string scroll = window_width > 0 && width > window_width ? "@S" + std::to_string(window_width) + " " : "";
    return {scroll + list, true};
  }
  return {"", false};
}

}  // namespace

xb::Value XREAD_NRCMD(const xb::Value& block, int status, int row, int col, const Window& window, xb::Array& items) {
  const xb::Value current = eval_action(block);
  const int width = current.is_string() ? static_cast<int>(current.str().size()) : 0;
  int room = 0;
  if (window) room = static_cast<int>(window.num(W_RIGHT) - window.num(W_LEFT)) - 1 - col;
  else room = 79 - col;
  const Shape s = shape(width, room);
  xb::Value f = GETNEW(row, col, block, get_field_name("NRCMD"), s.picture, {}, {}, "",
                       s.help ? ref::checks::dictionary(kRubric) : xb::Value());
  f.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(status);
  xb::Runtime::current().make_private(get_field_name("NRCMD"), f);
  items.push_back(f);
  return f;
}

}  // namespace vd
