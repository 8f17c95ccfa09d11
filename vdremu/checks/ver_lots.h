// The stock check's bound on its wait for another station's update.
#pragma once

namespace vd::vdremu {

// How long the stock check waits for a pending goods journal before it
// gives up the check (milliseconds).
void set_journal_wait(int ms);

}  // namespace vd::vdremu
