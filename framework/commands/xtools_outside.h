// Outside programs: the shell (H_DOS), the station-side helper vPUNTE that
// runs commands on the user's Windows desktop (H_RUNVPUNTE, H_STFILEEX),
// e-mail (H_TRIMITEREMAIL), and the Windows-only services that a Linux
// station answers with a message (OLE automation, the console font).
//
// Nothing here builds a command line out of values by pasting them: an
// outside program gets an argument vector, and text that has to go into a
// command line or a command script passes through quote_argument first, so
// a value taken from a script or a table can never add a command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// --- Quoting ------------------------------------------------------------------------
enum class QuoteFor {
  Shell,      // one word of a POSIX shell command: '...'
  BatchArg,   // one argument of a Windows command script: "..." with % doubled
  BatchText,  // text an "echo" line of a command script prints as it is
};
// The text quoted for the target; nullopt when it cannot be quoted safely
// (a control character, a NUL, a double quote inside a script line).
std::optional<std::string> quote_argument(std::string_view text, QuoteFor target);

// --- Starting programs ----------------------------------------------------------------
// Runs argv[0] with the arguments and waits for it; the exit status, -1
// when it could not be started, 128 + n when signal n ended it.  A name
// without a folder is looked up on PATH without its entries for the
// current folder (empty, ".", relative), and the program gets that PATH
// too: a script lying in the current folder runs only when named with it.
// Discarded: what the program writes to its output and error streams is
// thrown away (a tool that talks while the screen is drawn).
enum class ChildOutput { kInherited, kDiscarded };
int run_program(const std::vector<std::string>& argv, ChildOutput output = ChildOutput::kInherited);

// H_DOS: a text is a shell command line (the caller's own, run by
// /bin/sh -c); an array is an argument vector run without any shell.  With
// clear the screen is cleared white on black first and a key is awaited
// after; with echo the product name, " - ", the folder, ">" and the command
// are shown first.  The screen, cursor and colours are put back unless
// clear is false.  false when the program could not be started.
bool H_DOS(const xb::Value& command, bool clear = true, bool echo = false);

// --- The station-side helper ------------------------------------------------------------
// Runs command on the user's desktop through vPUNTE; timeout in seconds
// (0: the long default limit).  result receives the exit level, or the
// error text on failure (shown with H_MESERR when show_error).
bool H_RUNVPUNTE(const std::string& name, const std::string& command, const std::string& title,
                 double timeout, std::string& result, bool show_error);
// Whether the file exists on the desktop side (through vPUNTE).
bool H_STFILEEX(const std::string& path, std::string& error, bool show_error);
// How long vPUNTE has to pick an order up before it counts as absent, and
// the poll interval (tests shorten them).
void set_vpunte_timing(double pickup_seconds, double poll_seconds);

// --- E-mail ---------------------------------------------------------------------------
struct MailMessage {
  std::string user, password, server, from, to, cc, bcc, attachment, subject, body;
};
// Sends through SMTP; true only when the server accepted the message.
// error (optional) receives why not; it never holds the credentials.
bool send_mail(const MailMessage& m, std::string* error = nullptr);

// --- The rest -------------------------------------------------------------------------

void register_outside_program_functions(xb::Registry& r);

}  // namespace vd
