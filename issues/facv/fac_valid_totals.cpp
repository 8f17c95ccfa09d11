// The totals window of a validation: the totals the scripts computed, the
// user may correct those the document is typed in, and must save them.
// In batch mode nobody answers: the totals are taken as computed.
#include <memory>

#include "framework/session/batch.h"
#include "issues/facv/fac_valid_internal.h"
#include "issues/facv/fac_valid_run.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/form/block.h"
#include "ui/form/form.h"
#include "ui/window/messages.h"
#include "ui/window/window.h"

namespace vd::facvalid {

using namespace ref::detail;
using xb::Value;

namespace {

constexpr const char* kAmount = "999999999999.99";
constexpr int kValueColumn = 27;

struct Items {
  std::shared_ptr<xb::Array> all = std::make_shared<xb::Array>();

  void label(int r, const std::string& s) {
    all->push_back(Value::array({Value::num(r), Value::num(2), constant_block(Value(s)), Value()}));
  }
  void shown(int r, const std::string& text, const char* var) {
    label(r, text);
    const std::string name = var;
    all->push_back(Value::array({Value::num(r), Value::num(kValueColumn),
                                 native_block([name](xb::Runtime&, std::span<Value>) { return get_var(name); }),
                                 Value(kAmount)}));
  }
  // The totals come computed: they count as checked, so Ctrl-W accepts
  // the window without the user stepping through every field.
  void edited(int r, const std::string& text, const char* var, const Value& post = {}) {
    label(r, text);
    Value get = GETNEW(r, kValueColumn, variable_block(var), std::string("GETN_") + var, kAmount, {}, post);
    (void)H_SETGETSTATUS(get, kValidated, true, true);
    all->push_back(get);
  }
};

// The currency total left: the sale total follows at the document's rate.
Value sale_from_currency(double rate) {
  return native_block([rate](xb::Runtime&, std::span<Value>) {
    set_var("XF_TOTVINZ", Value::num(round_to(var_number("XF_TOTLIVVAL") * rate, 2), 2));
    return Value(true);
  });
}

}  // namespace

Refusal Validation::totals_window() {
  if (batch_mode()) return std::nullopt;
  const char* tax = vat_ ? "XF_TOTTVA" : "XF_TOTICM";
  const char* excise = vat_ ? "XF_TOTACZ" : "XF_TOTACC";
  const std::string tax_label = vat_ ? "Total TVA:" : "Total ICM:";
  for (const char* n : {"XF_TOTLIVVAL", "XF_TOTLIV", "XF_TOTVINZ", "XF_TOTCONT", tax, excise})
    if (!get_var(n).is_number()) set_var(n, Value::num(0, 2));
  Items items;
  if (!xb::text::trim(text_of(fac_, "MONEDA")).empty()) {
    const Value cross = get_var("XF_CURSSCH");
    const Value stored = field_of(fac_, "CURS");
    const double rate = cross.is_number() && cross.n() != 0 ? cross.n() : stored.is_number() ? stored.n() : 0;
    items.edited(1, "Total livrare in valuta:", "XF_TOTLIVVAL", sale_from_currency(rate));
    items.shown(2, "Total livrare in lei:", "XF_TOTLIV");
    items.shown(3, "Total accize:", excise);
    items.shown(4, tax_label, tax);
  } else {
    items.edited(1, "Total livrare:", "XF_TOTLIV");
    items.edited(2, "Total accize:", excise);
    items.edited(3, tax_label, tax);
    items.edited(4, "Total vinzare:", "XF_TOTVINZ");
  }
  items.edited(6, "Total valoare contabila:", "XF_TOTCONT");
  Window form = H_NEWGETWINDOW("", 8, 17, 16, 62, Value(), Value(), Value::array(*items.all));
  H_BEGWINDOW(form);
  const Value r = H_READ(form).deref();
  bool save = false;
  if (r.is_logical() && r.logical()) {
    std::string answer = "N";
    save = H_MESQRY("Salvati ? [D/N] : ", "DN", answer) && answer == "D";
  }
  H_ENDWINDOW(form);
  if (!save) return std::string();
  return std::nullopt;
}

}  // namespace vd::facvalid
