// The functions formula writers call: outside tables and text files, whole-file operations, sums and lookups in other user files, the one-value dialog, date helpers and the formula help menu.
#include "userfiles/library/library_script.h"

namespace vd {

XB_REGISTRATION void register_sal_library_functions(xb::Registry& r) {
  lib::register_ext_tables(r);
  lib::register_ext_fill(r);
  lib::register_whole_file(r);
  lib::register_totals(r);
  lib::register_sequences(r);
  lib::register_lookups(r);
  lib::register_small(r);
  lib::register_dialogs(r);
}

}  // namespace vd
