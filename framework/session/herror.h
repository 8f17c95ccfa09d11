// The error handler every run-time error of the program reaches (the
// ERRORBLOCK that H_BEGIN installs as {|e| H_ERROR(e)}).
//
// It never asks the user.  First matching rule wins:
//
//   ERROR                                             OUTCOME
//   division by zero                                  0, execution goes on
//   open error, NETERR() already set, may default     false (the open retries)
//   open error, access denied or sharing violation,   NETERR() set, false
//     may default
//   append-lock error, may default                    NETERR() set, false
//   lock error that may be retried                    true (retry)
//   create or open error, file not found              H_END(1, "Fisierul X NU exista !")
//   create or open error, folder not found            H_END(1, "Subdirectorul X NU exista !")
//   open error, too many open files                   H_END(1, ...)
//   create or open error, access denied               H_END(1, "Acces nepermis in retea. (x)")
//   printer error that may be retried                 retry, or abandon (BREAK)
//   anything else                                     report in error.log, H_END(3)
//
// The operating system's codes are the errno values the table engine and
// the file functions put into the error; they are read as the classic
// codes 2 file not found, 3 folder not found, 4 too many open files,
// 5 access denied and 32 sharing violation.
//
// Inside a general command (PRG_EXEC_POBJ exists) the end's lines are
// "Eroare rulare comanda generala", "EROARE: " + message and the script's
// place (command, section, line) wrapped at 73 columns.  In batch mode the
// lines are also added to the collected messages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/xbase/error.h"
#include "platform/xbase/runtime.h"

namespace vd {

// The handler: the value that replaces the failed operation's result, or
// no return (an abandonment or the end of the program).
xb::Value H_ERROR(const xb::Error& e);
// Makes H_ERROR the runtime's ERRORBLOCK (as H_BEGIN does).
void install_error_handler(xb::Runtime& rt);

// While one lives, a run-time error that would end the program at level 3
// (the last rule) is reported in error.log as usual and then raised to the
// caller as xb::ScriptError instead: an operation that can undo its work
// (a journaled update running a script) stops alone and says why.  The
// lines the end would have shown are kept.  Scopes nest.  With kBreak the
// error leaves as a BREAK instead, for work whose own recovery points
// (the print engine's) put things back on the way out.
class ErrorsStopOperation {
 public:
  enum Raise { kScriptError, kBreak };
  explicit ErrorsStopOperation(Raise raise = kScriptError);
  ~ErrorsStopOperation();
  ErrorsStopOperation(const ErrorsStopOperation&) = delete;
  ErrorsStopOperation& operator=(const ErrorsStopOperation&) = delete;
  // The lines of the error that stopped the operation (empty when none).
  const std::vector<std::string>& lines() const { return lines_; }
  // The innermost scope alive, else nullptr.
  static ErrorsStopOperation* innermost();
  void keep(std::vector<std::string> lines) { lines_ = std::move(lines); }
  Raise raise() const { return raise_; }

 private:
  Raise raise_;
  ErrorsStopOperation* outer_;
  std::vector<std::string> lines_;
};

// The classic code an errno stands for (0 when it is none of those the
// rules know); a missing file whose folder is missing too is 3.
int dos_error_code(int os_error, const std::string& file);
// The one-line message of an error that ends the program at level 3.
std::string error_message(const xb::Error& e);
// The lines H_END receives for that message: just the message, or inside
// a general command the three parts above (all of them; H_END is given at
// most the screen's rows less 9).
std::vector<std::string> error_lines(xb::Runtime& rt, const std::string& message);

// --- error.log -----------------------------------------------------------------
// The report of an error with its message lines, line by line.
std::vector<std::string> error_report(xb::Runtime& rt, const xb::Error& e,
                                      const std::vector<std::string>& message_lines);
// Puts a report before the old contents of the log (through "_error.log"
// beside it).  false when nothing could be written.
bool write_error_log(const std::vector<std::string>& report, const std::string& path = "error.log");
// Where the handler's reports go: "error.log" in the current folder unless
// another file is named (a test names one in its scratch folder); when the
// named file cannot be written, "error.log" is.  "" names the default again.
void set_error_log_path(std::string path);
const std::string& error_log_path();

// --- Printer faults ----------------------------------------------------------------
// What the print engine tells the handler.  Without hooks the printer
// counts as not ready.
struct PrinterHooks {
  std::function<bool()> ready;            // H_PRINTTEST(.T.)
  std::function<void()> show_status;      // H_PRNSTATUS(10)
  std::function<void()> restart_line;     // a carriage return, column 0 and back
};
void set_printer_hooks(PrinterHooks hooks);

void register_herror_functions(xb::Registry& r);

}  // namespace vd
