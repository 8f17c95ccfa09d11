// General-purpose functions kept available by name for stored scripts,
// formulas and parameters (code pages, whole files, folder scans, ...).
#pragma once

#include "platform/xbase/runtime.h"

namespace vd {

void register_extfuncs_misc(xb::Registry& r);  // extfuncs_misc.cpp
void register_extfuncs_table(xb::Registry& r);  // extfuncs_table.cpp
void register_extfuncs_xml(xb::Registry& r);    // extfuncs_xml.cpp
void register_extfuncs_text(xb::Registry& r);   // extfuncs_text.cpp
void register_extfuncs_net(xb::Registry& r);    // extfuncs_net.cpp

}  // namespace vd
