// The registration of each file of the formula library.
#pragma once

#include "platform/xbase/runtime.h"

namespace vd::lib {

void register_ext_tables(xb::Registry& r);
void register_ext_fill(xb::Registry& r);
void register_whole_file(xb::Registry& r);
void register_totals(xb::Registry& r);
void register_sequences(xb::Registry& r);
void register_lookups(xb::Registry& r);
void register_small(xb::Registry& r);
void register_dialogs(xb::Registry& r);

}  // namespace vd::lib
