// What a wait for a key does once the console has ended.  The console's
// waits return 0 after the end; a program whose end was stopped on its way
// out (a careless catch) would spin there without its terminal, holding
// its locks.  The orderly end sets an action that ends the process; ending
// the console clears it, so a console ended any other way only returns 0.
#pragma once

#include <functional>

namespace con {

void set_after_end(std::function<void()> action);

}  // namespace con
