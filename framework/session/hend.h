// The one orderly exit, for the normal end and every fatal condition.
//
// H_END shows the message (unless the run is unattended), writes a fatal
// end to the event log, puts back the screen the start saved, prints the
// message and, above level 1, the chain of calling functions on the
// console, calls the program's end (X_END) and gives the terminal back.
// It then unwinds to the program's main function by throwing ProgramEnd,
// so every RAII guard on the way (locks, work areas, windows) is released
// in order; main() returns the level as exit code.  Nothing else may catch
// ProgramEnd except to clean up and rethrow.
//
// H_END is re-entrant safe: called again while it runs (a failure while
// logging), it only unwinds.  Before H_BEGIN (tools, unit tests) it only
// unwinds too: there is no start screen to restore.
//
// Console output after the screen is restored, for level 1 and message M:
//
//   (empty line)
//   EROARE: M
//   (empty line)
//   <lines X_END adds>
//
// Above level 1 "Apelat din NAME(LINE)  " lines follow the message, one per
// calling function (innermost first; at level 3 from above the error
// handler's own frames).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// Levels, which are also the exit codes.
enum EndLevel : int {
  kEndNormal = 0,
  kEndConfig = 1,    // configuration or data
  kEndSequence = 2,  // programming or script sequence
  kEndRuntime = 3,   // run-time error, reported in error.log
};

struct ProgramEnd {
  int level = 0;
  std::string message;
  std::vector<std::string> lines;
};

[[noreturn]] void H_END(int level = kEndNormal, const std::string& message = "",
                        const std::vector<std::string>& lines = {});

// The program's own last step (its X_END): it prints its end line with
// end_console_line.  Called once by every H_END after a start.
void set_program_end(std::function<void()> x_end);
// A line for the console after the end (line mode, shown once the
// terminal is given back).
void end_console_line(const std::string& line);
// The lines an end printed, for the tests of a program's end.
const std::vector<std::string>& last_end_lines();

// "Apelat din NAME(LINE)  " for each frame of the runtime's call stack
// from the innermost outwards; from_handler skips the frames of the error
// handler and everything inside it.
std::vector<std::string> call_chain(const xb::Runtime& rt, bool from_handler);

void register_hend_functions(xb::Registry& r);

}  // namespace vd
