// Reading the field descriptors of a kind from cmps and cmpf, and the
// descriptor as the 43-slot array scripts see.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "userfiles/model/sal.h"

namespace vd::sal::detail {

// The descriptors of the kind of that prefix, its table being the current
// kind's open table; under a file lock on cmps, with the loading notice.
// nullopt when cmps or cmpf cannot be opened.
std::optional<std::vector<Field>> load_fields(const std::string& prefix);

xb::Value field_value(const Field& f);
Field field_from_value(const xb::Value& v);

// The field code an index key begins with ("X2B1" for
// "DESCEND(SX2B1+...)"), "" when it does not begin with a field of prefix.
std::string leading_field(std::string_view key, std::string_view prefix);

}  // namespace vd::sal::detail
