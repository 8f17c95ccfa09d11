// The named variables every program creates the same way before the
// framework start.
#pragma once

#include <string>
#include <vector>

namespace vd::program {

inline constexpr const char* kMakerName = "Quelb Soft";
inline constexpr const char* kProductYears = "1995-2025";


// H_APPLIDNT (maker, product, version, years), H_APPLCODE and an empty
// X_OPER.
void create_identity(const std::string& product, const std::string& version, const std::string& application_code);
// FIL_<ALIAS> for each alias, NIL until the start fills it.
void create_alias_variables(const std::vector<std::string>& aliases);

}  // namespace vd::program
