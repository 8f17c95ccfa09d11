// HLP_OBS2FAC: the help of the second explanation line.  Types with the
// layout flag "c" keep there a term of the rubric of their kind, so the
// help is that rubric's list; anything else gets the plain code help.
#include "payments/functions.h"
#include "payments/inc/inc.h"
#include "payments/incb/inc_browse.h"
#include "payments/inc/inc_internal.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/block.h"

namespace vd::inc {

namespace {

using xb::Value;

const char* rubric_of(const std::string& kind) { return kind == "I" ? "Tip incasare" : "Tip plata   "; }

// The current record is a collection or payment of a type that keeps a
// term of its kind's rubric, and that rubric exists.
bool rubric_form(std::string* kind) {
  dbf::Table* t = nl::table_of("inc");
  if (!t || t->eof()) return false;
  *kind = nl::text_of(t, "TIPIP");
  if (*kind != "I" && *kind != "P") return false;
  if (!contains(type_flags(nl::text_of(t, "NRJUR"), nl::text_of(t, "TIPDOC")), "c")) return false;
  return INC_LOBSFAC(*kind);
}

}  // namespace

bool HLP_OBS2FAC(const std::string& value, int width) {
  std::string kind;
  if (!rubric_form(&kind)) {
    H_HCODE();
    return true;
  }
  const size_t w = static_cast<size_t>(std::max(width, 0));
  Value back = native_block([w](xb::Runtime&, std::span<Value> a) {
    return Value(pad(!a.empty() && a[0].is_string() ? a[0].str() : std::string(), w));
  });
  return nl::call_named("HELP_DICT", {Value::array({Value::num(5), Value(), Value::num(19), back,
                                                              Value(rubric_of(kind)), Value(value), Value(true)})})
      .deref()
      .is_logical();
}

}  // namespace vd::inc
