// Batch mode (an unattended run) and the collection of its messages.
//
// Batch mode is on while the named variable ApelBat is .T.; the caller
// creates it.  Then nothing waits for a key: errors and warnings are
// collected with the prefixes "*** " and "*   " instead of being shown,
// questions and option boxes take the safe answer (refused, "N", button 0)
// and their text is collected as a warning.  With stop-on-error the first
// error or warning ends the program (level 1).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"

namespace vd {

// Batch mode: true while the named variable ApelBat exists and is true.
bool batch_mode();

struct BatchSettings {
  bool batch = false;
  bool stop_on_error = false;
  xb::Value on_message;  // a block called with each collected text, or NIL
};
// Returns the previous batch state (false, changing nothing, when ApelBat
// does not exist).  A given batch sets ApelBat; switching it off forgets
// stop-on-error, the collection and the block.  Otherwise a given
// stop_on_error sets the flag; a change of either setting empties the
// collection and drops the block; a block given is installed.
bool H_SETBAT(std::optional<bool> batch, std::optional<bool> stop_on_error = {},
              const xb::Value& on_message = {});
BatchSettings H_GETBAT();
// Appends a line that begins "*** " or "*   " (in batch mode; any other
// line ends the program, level 1); returns the collection.
const std::vector<std::string>& H_MESBAT(const std::string& line);
const std::vector<std::string>& batch_lines();  // the collection as it stands
// 0 nothing collected, 1 at least one error ("***"), 2 only warnings; also
// stored in the named variable X_RET.
int H_ERRBAT();

// What the messages, questions and option boxes do with batch mode.
namespace batch_detail {

// Collects a message of level 1 (warning, "*   ") or 2 (error, "*** ")
// and calls the batch block with its text.
void collect(int level, const std::string& text);
// Only calls the batch block (stop-on-error ends the run instead).
void tell(const std::string& text);
bool stop_on_error();
void reset();

}  // namespace batch_detail

}  // namespace vd
