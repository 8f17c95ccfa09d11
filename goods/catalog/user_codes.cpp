/*
 * Reaches the user-file engine only by name, through VF_SAL and HLP_SAL, so nothing here links
 * against it. exists reports nullopt when VF_SAL is not registered. Both pickers are native blocks
 * that also carry a script text of the form {|| HLP_SAL("U5")}.
 */
#include "goods/catalog/user_codes.h"

#include "framework/data/tables.h"
#include "ui/form/block.h"
#include "ui/input/keys.h"

namespace vd::catalog_codes {

using xb::Value;
using nl::call_named;
using nl::registered;

std::optional<bool> exists(const std::string& prefix, const std::string& key) {
  if (!registered("VF_SAL")) return std::nullopt;
  // Counter, display name and message come back by reference; the form
  // shows its own message.
  const Value found = call_named("VF_SAL", {Value(prefix), Value(key), Value::num(0), Value(""),
                                            Value::array({Value("")})});
  // A result that is not logical counts as not found.
  return found.is_logical() && found.logical();
}

xb::Value form_picker(const std::string& prefix, int left) {
  return native_block([prefix, left](xb::Runtime&, std::span<Value>) {
    // Row 5, width 20 and .F. are fixed; only the kind and the left column vary.
    return call_named("HLP_SAL", {Value(prefix), Value::num(5), Value::num(left), Value::num(20), Value(false)});
  }, "{|| HLP_SAL(\"" + prefix + "\")}");
}

xb::Value filter_help(const std::string& prefix) {
  return native_block([prefix](xb::Runtime&, std::span<Value>) {
    // Beeps instead of calling when the engine is absent.
    if (!registered("HLP_SAL")) return Value(H_BEEPKEY());
    return call_named("HLP_SAL", {Value(prefix), Value(), Value(), Value(), Value(false)});
  }, "{|| HLP_SAL(\"" + prefix + "\")}");
}

}  // namespace vd::catalog_codes
