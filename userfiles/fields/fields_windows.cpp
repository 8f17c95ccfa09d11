// The small windows of the field editor: the new code of a field and the
// pick list of fields.
#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"
#include "userfiles/fields/fields.h"
#include "userfiles/fields/fields_form.h"
#include "userfiles/fields/fields_internal.h"

namespace vd::cmps {

namespace {

using xb::Value;

Value say(int row, int col, const std::string& text) {
  return Value::array({Value::num(row), Value::num(col), constant_block(Value(text)), Value()});
}

class Shown {
 public:
  explicit Shown(const Window& w) : w_(w) { H_BEGWINDOW(w_); }
  ~Shown() { H_ENDWINDOW(w_); }
  Shown(const Shown&) = delete;
  Shown& operator=(const Shown&) = delete;

 private:
  Window w_;
};

}  // namespace

std::optional<std::string> ask_new_code(dbf::Table& t) {
  const std::string old_code = nl::trim(column_text(t, "COMP"));
  const std::string prefix = kind_prefix();
  nl::rt().make_private("CMPS_NEWCOD", Value(prefix + "    "));
  Value check = native_block([prefix](xb::Runtime&, std::span<Value>) {
    const Value v = field_value(GETACTIVE());
    const std::string code = v.is_string() ? nl::trim(v.str()) : "";
    if (code.rfind(prefix, 0) != 0 || code.size() <= prefix.size()) return Value(H_VALID(false, "Cimp vid!"));
    std::string padded = code;
    padded.resize(6, ' ');
    const bool exists = nl::keeping(open_table("cmps"), [&] { return VF_CMPS(padded, nullptr, nullptr); });
    return Value(H_VALID(!exists, "Cod componenta existent !"));
  });
  xb::Array items{say(0, 2, "Cimpul: " + old_code + " --> " + column_text(t, "DENUM")),
                  say(2, 2, "Vechiul cod referit in formulele din descrierile de cimpuri,"),
                  say(3, 2, "formule de calcul si operatii/ferestre/liste, va fi inlocuit"),
                  say(4, 2, "cu cel nou."),
                  say(5, 2, "ATENTIE ! Operatie critica, in caz de incident restaurati !"),
                  say(7, 2, "Cod vechi: " + old_code),
                  say(8, 2, "Cod nou:")};
  items.push_back(GETNEW(8, 13, variable_block("CMPS_NEWCOD"), "CMPS_NEWCOD", "!!!!!!", {}, check));
  const int cols = con::console().screen().max_col() + 1;
  Window w = H_NEWGETWINDOW("", 5, std::max(0, cols / 2 - 34), 18, std::min(cols - 1, cols / 2 + 33),
                            Value("MODIFICARE COD CIMP"), {}, Value::array(std::move(items)));
  Shown shown(w);
  const Value r = H_READ(w).deref();
  if (!r.is_logical() || !r.logical()) return std::nullopt;
  return nl::trim(nl::var_text("CMPS_NEWCOD"));
}

bool HLP_CMPS(int top, int left, int bottom, const Value& enter, const std::string& prefix_in) {
  (void)bottom;
  (void)enter;
  const std::string prefix = prefix_in.empty() ? kind_prefix() : nl::upper(prefix_in);
  xb::Array items;
  (void)each_row("cmps", "R", [&](dbf::Table& t) {
    const std::string code = column_text(t, "COMP");
    if (code.rfind(prefix, 0) != 0) return true;
    std::string shown = prefix_in.empty() ? "" : code.substr(0, 2) + "     ";
    std::string c = code;
    c.resize(6, ' ');
    std::string name = column_text(t, "DENUM");
    name.resize(30, ' ');
    Value open;
    (void)t.get("DESCH", &open);
    shown += c + " " + name + " " + column_text(t, "TIP") + " " + (open.is_logical() && open.logical() ? "D" : "N");
    items.push_back(Value::array({Value(shown), Value(nl::trim(code)), Value(), Value::num(0)}));
    return true;
  });
  std::sort(items.begin(), items.end(), [](const Value& a, const Value& b) { return a.arr()[1].str() < b.arr()[1].str(); });
  const std::string title = std::string(prefix_in.empty() ? "" : "Fisier ") + " Cimp  Denumire                       T Ds";
  int chosen = 0;
  return H_HLIST(top, left, Value(), Value(title), Value::array(std::move(items)), chosen);
}

}  // namespace vd::cmps
