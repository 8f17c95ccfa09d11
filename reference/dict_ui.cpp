// The dictionary's maintenance: entry, browse, pickers and forms.
#include "reference/dict.h"

namespace vd {

void register_dict_ui_functions(xb::Registry&) {}

}  // namespace vd
