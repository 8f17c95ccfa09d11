// The printed field lists of the current kind.
#include "userfiles/fields/fields_print.h"

namespace vd::cmps {

bool print_full_description() { return false; }
bool print_formulas() { return false; }
bool print_export(const std::string&, const std::string&) { return false; }

}  // namespace vd::cmps
