// The script runner of general commands.
//
// A script is text in lines.  Lines that begin with one of the statement
// keywords (#IF, #ELSEIF, #ELSE, #ENDIF, #WHILE, #EXIT, #LOOP, #ENDDO,
// #DO, #SDO, #RETURN, #EXECUTA, #DECLARE) steer the run; every other line
// is an execution line whose expressions, separated by ";", the evaluator
// runs in statement mode (so "x = 1" assigns).  "//" starts a comment line
// and a line ending in ";" goes on with the next one.
//
// While a script runs, the operation-scoped variables V0..V9 are free for
// it, and PRG_EXEC_POBJ holds its position object, which the error handler
// reads to name the command, section and line of a failure.
//
// Results: "R" normal end (also #RETURN, or ABANDON with its default
// code), "C" cancelled (Esc, or ABANDON with "C"), "A" abandoned by the
// script, "" any other abandonment.  PRG_EXEC is true only for a normal end.
//
// Structural faults (a missing #ENDIF, a stray #ENDDO, bad #DO/#SDO
// arguments) end the program at level 2 with the position, so the author
// sees the line; run-time errors go to the installed error handler.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/commands/prgexec_text.h"
#include "platform/xbase/runtime.h"

namespace vd {

// Where a script comes from, for the texts that point at a line.
struct ScriptPlace {
  std::string code;     // the general command's code, "" for none
  std::string section;  // the section's name, "" for the whole script
  int first_line = 0;   // lines of the whole script before the section
};

// Thrown by ABANDON (and by the message window's misuse); the innermost
// running script catches it and ends with the code.
struct ScriptAbandon {
  std::string code;
};

// One script being read: the command's own, or one a #DO/#SDO called.
struct ScriptSource {
  std::string text;
  std::vector<script::Line> lines;
  std::optional<std::string> file;  // nullopt: the command; "": from #SDO
  int first_line = 0;               // added to line numbers in messages
  size_t next = 0;                  // the next line to read
  std::string statement;            // the statement being run
  int statement_line = 0;           // its 1-based line in this text
  bool at_end = false;              // reading went past the last line
};

// The position object of a running script (PRG_EXEC_POBJ).  Scripts read
// it as an object: TEXT, LINE, LINES, OFFSET, STATEMENT, STATEMENTLINE,
// CODE, SECTION, FIRSTLINE, FILE.
class ScriptPosition : public xb::Object {
 public:
  explicit ScriptPosition(ScriptPlace place) : place_(std::move(place)) {}

  const ScriptPlace& place() const { return place_; }
  // The script being read (the innermost #DO/#SDO one); nullptr before the
  // first is pushed.
  const ScriptSource* current() const { return sources_.empty() ? nullptr : sources_.back().get(); }
  ScriptSource* current() { return sources_.empty() ? nullptr : sources_.back().get(); }
  ScriptSource& push(std::string text, std::optional<std::string> file);
  void pop() { sources_.pop_back(); }
  size_t depth() const { return sources_.size(); }

  std::string class_name() const override { return "PRG_EXEC_POBJ"; }
  xb::Value send(xb::Runtime& rt, std::string_view message, std::span<xb::Value> args) override;
  bool has_message(std::string_view message) const override;

 private:
  ScriptPlace place_;
  std::vector<std::unique_ptr<ScriptSource>> sources_;
};

bool PRG_EXEC(const std::string& script, std::string& result, const ScriptPlace& place = {});

// Leaves the running script at once with code.  A close mode containing "C"
// closes every table and selects work area 1; unless close_window is false
// the message window is closed.
[[noreturn]] void ABANDON(const std::string& close_mode = "", const std::string& code = "R",
                          bool close_window = true);

// Evaluates a text as an expression.
xb::Value H_MB(const std::string& expression);

// Walks a script without running it, compiling every expression; the first
// problem is shown as an error message ("EROARE: " ...).  true when none.
bool TDOC_VFPSINTAX(const std::string& script);
// The same check, giving the problem's text ("" when none) instead of
// showing it.
std::string script_syntax_problem(const std::string& script);

// "linia N: statement", or "sfarsit script" past the end.
std::string PRG_EXEC_POBJ_LINIA(const ScriptPosition& pos);
// Command, section, where the script came from, and the line.
std::string PRG_EXEC_POBJ_PLACE(const ScriptPosition& pos);
// The position object of the innermost running script, else nullptr.
const ScriptPosition* running_script(xb::Runtime& rt);

// Whether Esc may interrupt a running script (GCMD_ESC).
bool script_escape_allowed();
void set_script_escape_allowed(bool on);

// --- The script message window ---------------------------------------------
void INITMSG(const std::string& title);
void NEWMSG();
void PUTMSG(const std::string& text);
void ENDMSG();
// What the window shows (tests, and the screen once windows exist).
struct MessageWindowState {
  bool open = false;
  std::string title;
  std::vector<std::string> lines;  // kMessageLines entries
};
inline constexpr int kMessageLines = 10;
const MessageWindowState& message_window();
// The characters a line of the open message window holds.
size_t message_width();

void register_prgexec_functions(xb::Registry& r);      // prgexec.cpp
void register_prgexec_msg_functions(xb::Registry& r);  // prgexec_msg.cpp

}  // namespace vd
