// The layouts of the other modules' tables, made known by a program that
// repairs indexes: an index whose file is damaged (its header, and with it
// its key, gone) is built again from its layout's key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/data/schema.h"

namespace vd::schema {

void register_layouts(const std::vector<const TableLayout*>& layouts);
// The key of the index file named file (folder and extension ignored, any
// case) in the framework's layouts and the registered ones; "" when none.
std::string index_key(std::string_view file);

}  // namespace vd::schema
