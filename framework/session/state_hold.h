// The troubleshooting mode's hold on the state table: the work area this
// station keeps open alone while the mode lasts, so that no other station
// starts meanwhile.  Closing every table (the main menu does before each
// display) leaves it open; the program's end closes it.
#pragma once

namespace vd {

int held_state_area();  // 0: none held

}  // namespace vd
