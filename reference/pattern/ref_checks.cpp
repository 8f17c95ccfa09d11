// The partner forms' checks; see ref_checks.h.  Warnings (IBAN, a fiscal
// code another firm uses, a missing locality) never block a save; only the
// user's "D" to a ", corectati ? [D,N]:" question sends the form back.
#include "reference/pattern/ref_checks.h"

#include "framework/commands/gcmd.h"
#include "framework/data/recbuf.h"
#include "platform/xbase/text.h"
#include "reference/partners/part.h"
#include "reference/pattern/ref_tables.h"
#include "reference/pattern/refpattern_internal.h"
#include "reference/pattern/valid.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "ui/form/kind_support.h"
#include "ui/window/messages.h"

namespace vd::ref::checks {

using namespace detail;

namespace {

constexpr double kWarningSeconds = 2;

std::string text_arg(std::span<xb::Value> a, size_t i) {
  return i < a.size() && a[i].deref().is_string() ? a[i].deref().str() : std::string();
}
bool changed_arg(std::span<xb::Value> a) { return a.size() > 1 && a[1].deref().is_logical() && a[1].deref().logical(); }

using xb::text::trim;

std::string without_blanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

// Sets a buffer field and shows it in its form field.
void set_shown(const std::string& alias, const std::string& field, const xb::Value& v) {
  rt().assign(buffer_name(alias, field), v);
  if (const xb::Value* get = rt().var(get_field_name(field)); get && is_field(get->deref()))
    X_REFRESH({get->deref()});
}

// The firm that already has the fiscal code (another record than the one
// edited), or "".
std::string firm_with_code(const std::string& code) {
  dbf::Table* tb = table_of("firm");
  if (!tb) return "";
  const uint32_t own = current_operation() && current_operation()->op == "E" ? tb->recno() : 0;
  const uint32_t at = tb->recno();
  const int order = tb->order();
  (void)tb->set_order(0);
  std::string found;
  for (dbf::Status s = tb->go_top(); s.ok() && !tb->eof() && found.empty(); s = tb->skip(1))
    if (!tb->deleted() && tb->recno() != own && without_blanks(text_of(tb, "COD1")) == code)
      found = rtrim(text_of(tb, "COD"));
  (void)tb->set_order(order);
  (void)tb->go_to(at);
  return found;
}

// The other forms a fiscal code is written in: without "RO", or with it.
std::string other_form(const std::string& code) {
  if (code.rfind("RO", 0) == 0) return code.substr(2);
  if (!code.empty() && code[0] >= '0' && code[0] <= '9') return "RO" + code;
  return "";
}

void warn_duplicate(const std::string& code) {
  if (code.empty() || code == "0") return;
  std::string firm = firm_with_code(code);
  if (firm.empty() && !other_form(code).empty()) firm = firm_with_code(other_form(code));
  if (!firm.empty()) H_MESWAR("Cod identificare fiscala referit de: " + firm + " !", kWarningSeconds);
}

// "<message>, corectati ? [D,N]:" after a beep; true for "D".
bool wants_correction(const std::string& message) {
  H_BEEPERR();
  std::string answer = "D";
  return H_MESQRY(message + ", corectati ? [D,N]:", "DN", answer) && answer == "D";
}

// The next read of the form starts on the field.
void start_on(const Window& form, const std::string& field) {
  const xb::Value* get = rt().var(get_field_name(field));
  const xb::Value& items = form.slot(W_ITEMS);
  if (!get || !is_field(get->deref()) || !items.is_array()) return;
  for (size_t i = 0; i < items.arr().size(); ++i)
    if (items.arr()[i].is_array() && &items.arr()[i].arr() == &get->deref().arr())
      kind::set_at(form.slot(W_PARAMS), 1, xb::Value::num(static_cast<double>(i + 1)));
}

// Reads the form until it is left or confirmed with no correction asked.
// check gives "" for a good record, else the validator's message.
bool read_checked(const Window& form, const std::string& code_field, const std::function<std::string()>& check) {
  for (;;) {
    xb::Value r = H_READ(form).deref();
    if (!r.is_logical() || !r.logical()) return false;
    const std::string message = check();
    if (message.empty() || !wants_correction(message)) return true;
    start_on(form, code_field);
  }
}

std::string buffered(const char* alias, const char* field) {
  const xb::Value* v = rt().var(buffer_name(alias, field));
  return v && v->deref().is_string() ? v->deref().str() : std::string();
}

// The command VFIRM, when the database has one, may refuse the record by
// leaving XRETURN false.
bool firm_command_accepts() {
  bool found = false;
  for (const GcmdListItem& c : GCMD_LIST("VFIRM")) found = found || rtrim(c.code) == "VFIRM";
  if (!found) return true;
  rt().assign("XRETURN", xb::Value(true));
  std::string result;
  const bool ran = GCMD_EXEC("VFIRM", "", result);
  const xb::Value* x = rt().var("XRETURN");
  return ran && !(x && x->deref().is_logical() && !x->deref().logical());
}

}  // namespace

xb::Value picker(std::string name, std::vector<xb::Value> args) {
  return native_block([name, args](xb::Runtime&, std::span<xb::Value>) {
    return registered(name) ? call_named(name, args) : xb::Value(false);
  }, "{|| " + name + "(...)}");
}

xb::Value dictionary(std::string rubric) {
  return native_block([rubric](xb::Runtime&, std::span<xb::Value>) {
    if (!catalogued("dict") || !registered("OP_DICT")) return xb::Value(false);
    xb::Value type = native_block([](xb::Runtime&, std::span<xb::Value> t) {
      return xb::Value(text_arg(t, 0));
    });
    return call_named("OP_DICT", {xb::Value("H"), xb::Value::array({xb::Value::num(5), xb::Value(), xb::Value::num(19),
                                                                    type, xb::Value(rubric), xb::Value(),
                                                                    xb::Value(true)})});
  }, "{|| OP_DICT('H', ...)}");
}

xb::Value locality(std::string alias) {
  return native_block([alias](xb::Runtime&, std::span<xb::Value> a) {
    const std::string name = text_arg(a, 0);
    if (trim(name).empty()) return xb::Value(true);
    xb::Value nb_upd;
    if (!VF_LOC(xb::Value(name), nullptr, &nb_upd)) return xb::Value(H_VALID(false, "Localitate INEXISTENTA !"));
    // A locality chosen anew is the one the save checks unchanged; the one
    // read with the record keeps the counter read with it.
    if (!changed_arg(a)) return xb::Value(true);
    rt().assign("LOC_NB_UPD", nb_upd);
    set_shown(alias, "CODPOSTAL", field_of(table_of("loc"), "CODPOSTAL"));
    return xb::Value(true);
  });
}

xb::Value firm() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    const std::string code = text_arg(a, 0);
    if (trim(code).empty() || !table_of("firm")) return xb::Value(true);
    xb::Value name, nb_upd;
    if (!VF_FIRM(xb::Value(code), &name, &nb_upd)) return xb::Value(H_VALID(false, "Firma INEXISTENTA !"));
    if (!changed_arg(a)) return xb::Value(true);
    rt().assign("FIRM_INITIALE", name);
    rt().assign("FIRM_NB_UPD", nb_upd);
    return xb::Value(true);
  });
}

// The chart belongs to the accounting product above this layer: its
// lookup is reached by name, like its picker.
xb::Value account() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    const std::string code = text_arg(a, 0);
    if (trim(code).empty() || !table_of("cont") || !registered("VF_CONT")) return xb::Value(true);
    const xb::Value found = call_named("VF_CONT", {xb::Value(code), xb::Value(""), xb::Value::num(0)});
    if (found.is_logical() && found.logical()) return xb::Value(true);
    return xb::Value(H_VALID(false, "Cont inexistent !"));
  });
}

xb::Value fiscal_code(std::string alias, std::string field, bool duplicates) {
  return native_block([alias, field, duplicates](xb::Runtime&, std::span<xb::Value> a) {
    const std::string typed = text_arg(a, 0);
    const std::string code = without_blanks(typed);
    if (code != rtrim(typed)) set_shown(alias, field, xb::Value(code));
    if (duplicates && changed_arg(a)) warn_duplicate(code);
    return xb::Value(true);
  });
}

xb::Value iban() {
  return native_block([](xb::Runtime&, std::span<xb::Value> a) {
    const std::string account = trim(text_arg(a, 0));
    std::string err;
    const bool letter = !account.empty() && std::isalpha(static_cast<unsigned char>(account[0]));
    if (letter && !H_VERIFIBAN(account, &err)) H_MESWAR(err + " !", kWarningSeconds);
    return xb::Value(true);
  });
}

bool read_firm(Operation&, const Window& form) {
  make_private("XRETURN", xb::Value(false));
  for (;;) {
    rt().assign("XRETURN", xb::Value(false));
    bool ok = read_checked(form, "COD1", [] {
      rt().assign("XRETURN", xb::Value(true));
      // A firm whose fiscal code is not filled in yet is not asked about.
      const std::string code = buffered("firm", "COD1");
      CifCheck c;
      if (trim(code).empty() || H_VALCIFCIF(code, buffered("firm", "LOCALITATE"), &c)) return std::string();
      return c.err;
    });
    if (!ok) return false;
    if (trim(buffered("firm", "LOCALITATE")).empty())
      H_MESWAR("Localitatea nu este completata !", kWarningSeconds);
    if (firm_command_accepts()) return true;
  }
}

bool read_department(Operation&, const Window& form) {
  return read_checked(form, "CIF", [] {
    const std::string code = trim(buffered("sect", "CIF"));
    if (code.empty()) return std::string();
    std::string err;
    const bool cnp = code.size() == 13 && code[0] >= '0' && code[0] <= '9';
    const bool good = cnp ? H_VALCNP(code, {}, rt().settings().epoch, &err) : H_VALCIF(code, nullptr, nullptr, &err);
    return good ? std::string() : err;
  });
}

}  // namespace vd::ref::checks
