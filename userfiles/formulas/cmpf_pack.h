// The packed export formulas of a cmpf row: "{f1}{f2};{g1}", two lists of
// up to fifteen formulas each.  The formula editor writes them and the
// export run reads them, so both go through here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd::sal {

inline constexpr size_t kExportPositions = 15;
inline constexpr size_t kExportFormulaWidth = 100;

// CMPE_GETOPER: the fifteen positions of list 1 or 2 (empty texts where
// nothing is written).  A part that is not a run of braced formulas ends
// the program ("de structura in formula de export !").
std::vector<std::string> CMPE_GETOPER(std::string_view packed, int list = 1);

// The two lists packed: trailing empty positions dropped, inner ones as
// "{}", the second list after ";" when it has anything.  nullopt when the
// text would not fit in room characters.
std::optional<std::string> pack_export_formulas(const std::vector<std::string>& first,
                                                const std::vector<std::string>& second, size_t room);

}  // namespace vd::sal
