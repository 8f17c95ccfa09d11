// Helpers the partner modules share: lookups reached by their script names
// and the fields of a table's current record.
#pragma once

#include <string>
#include <string_view>

#include "framework/data/tables.h"
#include "platform/xbase/text.h"
#include "platform/xbase/value.h"

namespace vd::part {

// Calls VF_<X>(key, @name, @nb_upd) through the runtime; false when no
// module has registered that lookup.
bool lookup(const char* function, const std::string& key, std::string* name = nullptr,
            int* nb_upd = nullptr);
// A field of the alias's current record as text ("" when absent).
std::string field_text(std::string_view alias, std::string_view field);
// A numeric field of the alias's current record (0 when absent).
double field_number(std::string_view alias, std::string_view field);
// Whether the file catalogue defines the alias.
using nl::catalogued;
// Whether a work area holds the alias's table.
bool is_open(std::string_view alias);
// The record number of the alias's table (0 when not open).
uint32_t recno(std::string_view alias);

inline std::string pad(std::string_view s, size_t width) { return xb::text::padr(s, width); }
using xb::text::trim;

}  // namespace vd::part
