// SAL_GETS: the record form built from the window's field flags, one or
// two columns of label, ":" and input; the checks run as the user leaves
// an input (VAL_GET); F2 and F10 of the form.
#include <map>
#include <memory>

#include "framework/data/netlib.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/form/form_internal.h"
#include "ui/form/kind_support.h"
#include "ui/input/keys.h"
#include "ui/window/menu.h"
#include "ui/window/messages.h"
#include "userfiles/record/record_kinds.h"

namespace vd::salrec {

namespace {

constexpr int kColonAt = 20, kInputAt = 22;
// A titled window's frame takes four rows: borders, title and its rule.
constexpr int kFrameRows = 4;

xb::Value say(int row, int col, const std::string& text) {
  return xb::Value::array({xb::Value::num(row), xb::Value::num(col), constant_block(xb::Value(text)), xb::Value()});
}

void set_status(const xb::Value& get, int status) {
  get.arr()[G_CARGO - 1].arr()[GC_STATUS - 1] = xb::Value::num(status);
}

// The troubleshooting mode opens tables exclusively by default.
bool troubleshooting() { return nl::areas().default_exclusive; }

int status_of(const RecWindow& w, const sal::Field& f, const std::string& op) {
  if (op == "V" || op == "D") return kLocked;
  const char flag = f.rec_flag(w.number);
  if (flag == 'X' || flag == ' ' || (f.type == 'F' && !troubleshooting())) return kLocked;
  if (op == "A") return kNotValidated;
  return own_key_field(f) ? kLocked : kValidated;
}

// The code of the input being left (its name), "" outside a form.
std::string active_code() {
  const xb::Value get = GETACTIVE();
  if (!is_field(get)) return "";
  const xb::Value& name = get.arr()[G_NAME - 1].deref();
  return name.is_string() ? name.str() : "";
}

bool passes(const xb::Value& check) {
  if (!check.is_block()) return true;
  const xb::Value get = GETACTIVE();
  xb::Value r = eval_action(check, {is_field(get) ? field_value(get) : xb::Value()}).deref();
  return !r.is_logical() || r.logical();
}

// A rule that keeps its field's key unique: it asks SAL_CHDUBLA whether
// another record has the key.
bool keeps_key_unique(const sal::Field& f) {
  return f.valid.is_block() && !f.valid_join.empty() &&
         nl::upper(f.valid.block()->text()).find("SAL_CHDUBLA") != std::string::npos;
}

// The rule run as the form runs it, with its field active, so that its
// H_VALID leaves the message as the field's error; the form's state as it
// was afterwards.
bool rule_passes(const Window& form, const xb::Value& get, const xb::Value& rule) {
  form::StateGuard running(form);
  (void)GETACTIVE(get);
  return passes(rule);
}

// Where the fields go: one or two columns of the form's rows.
struct Place {
  int row = 0, col = 0, room = 0;
};

// Fields of a first column in layout "m" wider than the half-screen room
// push the second column below them; dates and the code-list keys do not.
bool pushes_second_column(const sal::Field& f, int half_room) {
  if (f.type == 'D' || f.width <= half_room) return false;
  const std::string code = nl::trim(f.code);
  const std::string suffix = code.size() > 2 ? code.substr(2) : "";
  return suffix != "00" && suffix != "03" && suffix != "04" && suffix != "05" && suffix != "12";
}

std::vector<std::pair<int, Place>> layout(const RecWindow& w, int rows, int cols) {
  const std::vector<sal::Field>& fields = sal::fields();
  const bool mixed = nl::trim(w.def.list_kind) == "m";
  const int half = cols / 2, half_room = half - 25, full_room = cols - 26;
  const int first_room = w.count > rows && !mixed ? half_room : full_room;
  std::vector<std::pair<int, Place>> out;
  int row = 0, column = 0, last_wide = -1;
  for (size_t i = 0; i < fields.size(); ++i) {
    const sal::Field& f = fields[i];
    if (!f.open || f.type == 'M' || f.rec_flag(w.number) == ' ') continue;
    if (row >= rows && column == 0) {
      column = 1;
      row = mixed ? last_wide + 1 : 0;
    }
    if (row >= rows) break;
    Place p{row, column == 0 ? 1 : half, column == 0 ? first_room : half_room};
    if (column == 0 && mixed && pushes_second_column(f, half_room)) last_wide = row;
    out.emplace_back(static_cast<int>(i + 1), p);
    ++row;
  }
  return out;
}

// The F2 key: the further pick lists of the active input, a beep without.
void add_more_lists_key(const Window& form, std::shared_ptr<std::map<std::string, xb::Value>> lists) {
  xb::Value action = native_block([lists](xb::Runtime&, std::span<xb::Value>) {
    auto it = lists->find(active_code());
    if (it == lists->end()) return xb::Value(H_BEEPKEY());
    return eval_action(it->second);
  }, "{|| F2}");
  kind::set_func_key_action(form, con::K_F2, "F2         - Ajutor suplimentar", action);
}

xb::Value build_get(const RecWindow& w, const sal::Field& f, int position, const Place& p, const std::string& op,
                    std::map<std::string, xb::Value>& f2) {
  const std::string code = nl::trim(f.code);
  rt().assign("GETV", xb::Value(code));
  KindSupport k = field_kind(f, position);
  xb::Value builtin = k.check, user = f.valid;
  std::string join = f.valid_join;
  xb::Value post = native_block([builtin, join, user](xb::Runtime&, std::span<xb::Value>) {
    return xb::Value(VAL_GET(builtin, join, user));
  }, "{|| VAL_GET(...)}");
  xb::Value get = GETNEW(p.row, p.col + kInputAt, variable_block(code), code, sal::SAL_PICTURE(f, '3', p.room), {},
                         post, "", k.f1);
  set_status(get, status_of(w, f, op));
  if (k.f2.is_block()) f2[code] = k.f2;
  return get;
}

}  // namespace

bool keys_judged_again(const Window& form) {
  const xb::Value& items = form.slot(W_ITEMS);
  if (!items.is_array()) return true;
  const xb::Array& list = items.arr();
  for (size_t i = 0; i < list.size(); ++i) {
    const xb::Value& get = list[i];
    // A field the form does not let the user type is not sent back to.
    if (!is_field(get) || H_SETGETSTATUS(get) == kLocked) continue;
    const xb::Value& name = get.arr()[G_NAME - 1].deref();
    const sal::Field* f = name.is_string() ? sal::field(name.str()) : nullptr;
    if (!f || !keeps_key_unique(*f) || rule_passes(form, get, f->valid)) continue;
    H_SETGETSTATUS(get, kInvalid, true);
    kind::set_at(form.slot(W_PARAMS), 1, xb::Value::num(static_cast<double>(i + 1)));
    return false;
  }
  return true;
}

std::string SAL_SAY(int position) {
  const std::vector<sal::Field>& fields = sal::fields();
  if (position < 1 || static_cast<size_t>(position) > fields.size()) return "";
  return fields[static_cast<size_t>(position - 1)].label;
}

bool VAL_GET(const xb::Value& builtin, const std::string& join, const xb::Value& user) {
  if (var_text("X_OPER") == "A") SAL_CALC1('C', active_code());
  else SAL_CALC1('R', "");
  if (const xb::Value* items = nl::var("H_SAYGETLIST"); items && items->is_array()) (void)X_REFRESH(items->arr());
  if (!user.is_block() || join.empty()) return passes(builtin);
  if (join == ".AND.~") return passes(builtin) && passes(user);
  if (join == ".OR.~") return passes(builtin) || passes(user);
  if (join == "~.AND.") return passes(user) && passes(builtin);
  if (join == "~.OR.") return passes(user) || passes(builtin);
  return passes(builtin);
}

Form SAL_GETS(const RecWindow& w, const std::string& op, const std::string& title) {
  Form out;
  const int maxrow = last_row(), cols = last_col() + 1;
  if (w.memo) out.memo_height = sal::fields()[static_cast<size_t>(w.memo - 1)].decimals;
  const int top = 1, bottom = maxrow - 1 - (w.memo ? out.memo_height : 0);
  const int rows = bottom - top + 1 - kFrameRows;
  xb::Array items;
  auto f2 = std::make_shared<std::map<std::string, xb::Value>>();
  for (const auto& [position, p] : layout(w, rows, cols)) {
    const sal::Field& f = sal::fields()[static_cast<size_t>(position - 1)];
    items.push_back(say(p.row, p.col, xb::text::padr(SAL_SAY(position), kColonAt)));
    items.push_back(say(p.row, p.col + kColonAt, ":"));
    items.push_back(build_get(w, f, position, p, op, *f2));
  }
  xb::Value list = xb::Value::array(std::move(items));
  rt().assign("H_SAYGETLIST", list);
  const std::string name = form_operation_word(op) + nl::upper(singular()) + " / " + title;
  out.form = H_NEWGETWINDOW("", top, 0, bottom, cols - 1, xb::Value(name), {}, list);
  if (!f2->empty()) add_more_lists_key(out.form, f2);
  return out;
}

void add_operations_key(const Window& form) {
  kind::set_func_key_action(form, con::K_F10, "F10        - Operatii",
                            native_block([](xb::Runtime&, std::span<xb::Value>) { return record_operations_menu(); },
                                         "{|| F10}"));
}

xb::Value record_operations_menu() {
  const std::optional<sal::Kind> kind = sal::current_kind();
  if (!kind) return xb::Value(H_BEEPKEY());
  std::vector<sal::Definition> ops;
  {
    AliasGuard open({"tfl"});
    if (open.ok())
      for (const sal::Definition& d : sal::definitions(kind->prefix, '1'))
        if (d.has('A') && d.has('R') && !d.hidden()) ops.push_back(d);
  }
  select_kind_area();
  if (ops.empty()) return xb::Value(H_BEEPKEY());
  xb::Array cmds;
  for (const sal::Definition& d : ops) cmds.push_back(H_NEWPCMD(d.number + " " + d.name, constant_block(xb::Value())));
  Window p = H_NEWPULLDOWN("", {}, {}, {}, xb::Value("Operatii / " + singular()), {}, xb::Value::array(std::move(cmds)));
  kind::set_exit_key(p, con::K_ENTER, "Enter      - Acceptare", xb::Value(true));
  const xb::Value r = H_POPUPWINDOW(p).deref();
  const int chosen = pulldown_choice(p);
  if (!r.is_logical() || !r.logical() || chosen < 1 || chosen > static_cast<int>(ops.size())) return xb::Value(false);
  const std::string nr = ops[static_cast<size_t>(chosen - 1)].number;
  // The batch operations run the chosen one on the form's buffer (from a
  // form: neither reread nor written).
  if (!nl::registered("SAL_CALCA")) {
    H_MESERR("Operatia " + nr + " nu este disponibila in acest program !", 0);
    return xb::Value(false);
  }
  return call_named("SAL_CALCA", {xb::Value(nr), xb::Value(true)});
}

}  // namespace vd::salrec
