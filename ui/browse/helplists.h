// The help lists of the general commands and of the applications: list
// windows that return the choice or type it into the form field that
// called them.  Non-positive coordinates take the list's own.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

// The commands of table gcmd (framework/gcmd.h, gcmd_pick_rows); the list
// starts on the first command that begins with the prefix and the first
// letter of the form field being edited.  A choice is typed into that
// field (cleared first in typing mode), or just returns true.
bool HLP_GCMD(int top, int left, int bottom, const std::string& prefix, const xb::Value& keys,
              bool typing);
// The applications (framework/xsales.h, apl_rows).  Outside colour-file
// mode the chosen code is typed into the calling form field
// (apl_choice_keys).
bool HLP_APL(int top, int left, int bottom, bool enter, bool color_mode);

void register_helplist_functions(xb::Registry& r);

}  // namespace vd
