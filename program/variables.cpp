// The named variables every program creates the same way (see variables.h).
#include "program/variables.h"

#include "framework/data/netlib_util.h"
#include "platform/xbase/text.h"

namespace vd::program {

// Creates the program-wide public variables: H_APPLIDNT as a four-element array of maker, product,
// version and years, H_APPLCODE, and an empty X_OPER. create_alias_variables makes one NIL
// FIL_<ALIAS> variable per alias, upper-cased.
void create_identity(const std::string& product, const std::string& version, const std::string& application_code) {
  using xb::Value;
  nl::set_public("H_APPLIDNT", Value::array({Value(kMakerName), Value(product), Value(version), Value(kProductYears)}));
  nl::set_public("H_APPLCODE", Value(application_code));
  nl::set_public("X_OPER", Value(""));
}

void create_alias_variables(const std::vector<std::string>& aliases) {
  for (const std::string& alias : aliases) nl::set_public("FIL_" + xb::text::upper_ascii(alias), xb::Value());
}

}  // namespace vd::program
