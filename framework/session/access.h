// User access control: the test every operation passes before it shows or
// changes anything, and the developer tools (Ctrl F5) with the
// troubleshooting mode.
//
// X_ACCESTEST(op, detail), first matching rule wins:
//
//   1. the general command ACCTST runs (when it exists); it may refuse by
//      setting X_ACCESTESTSUPL (created true) to false
//   2. the first test of the run reads the application's two passwords
//      (apl: PW1 ordinary, PW2 special, stored with H_ENCODE); when the
//      table or the record cannot be read every test is refused, silently
//   3. X_ACCESTESTSUPL false: refused
//   4. consultation mode and op E, A, D or O: refused
//   5. the current table's catalogue mode "R" and op E, A, D or O: refused
//   6. special operations ask for the special password: "U"; on tdoc
//      E (unless the detail is "MODEL" or begins "format"), A, D, P; on
//      tjur E, A, D, P; on icm E, A, D; on lotm O; on stat E with the
//      detail "S_PARAM"; on x2 none or O
//   7. everything else asks for the ordinary password
//   8. a write of stored code asks the developer password as well (see
//      stored_code_write_allowed)
//
// A password is asked at most once per run; an empty one allows without a
// question.  Later tests compare the entry made then.  Refusals (but the
// silent one of rule 2 and an Esc at the question) show "ACCES INTERZIS"
// with the table and the operation.
//
// The developer tools open only after the developer password is given.  It
// is a setting: the value of key PAROLA of section [DEZVOLTARE] of the
// parameters (S_PARAM), unless the program installs another source; an
// empty setting keeps the tools closed.  Starting with "$" does not skip
// the question.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

bool X_ACCESTEST(const std::string& op = "", const std::string& detail = "");

// --- Pieces of an access test ---------------------------------------------------------
// A program with its own rules (the reports program) builds its test of
// these, so that the passwords, their questions and the refusal window
// stay one thing for every program.
//
// The first call of the run reads the application's passwords; false
// (every test refused, silently) when they cannot be read.
bool access_passwords_readable();
// The current work area's catalogue entry (0 none), its alias in upper
// case ("" none) and its user name ("Toate" when no table is in use).
int access_current_entry();
std::string access_current_alias();
std::string access_current_table_name();
// The "ACCES INTERZIS" window with the table and the operation's name.
// Always false.
bool access_refuse(const std::string& operation_display_name);
// Asks the ordinary or the special password (once per run, the entry
// kept).  A later test whose kept entry differs is refused with the window,
// or silently when refuse_kept_mismatch is false.
bool access_password_allows(bool special, const std::string& operation_display_name,
                            bool refuse_kept_mismatch = true);

// Stored code (field descriptions and formulas cmps/cmpf, the window,
// list and operation definitions tfl, the general commands gcmd, the
// parameters: stat with the detail "S_PARAM", whose values are evaluated
// and which hold the developer password itself, and the scripts of the
// document types: tdoc with the detail "INITIALIZARE", "VALIDARE",
// "FORMULE" or "CONTARE") runs on every station that reaches it, with the
// whole program's powers: writing it asks the developer password too,
// whatever the mode the program runs in and whatever other password the
// operation asked.  True when the operation writes no code, or the
// developer password was given in this run (here or at Ctrl F5);
// otherwise the question, and a refusal shows "ACCES INTERZIS".
bool stored_code_write_allowed(const std::string& alias, const std::string& op, const std::string& detail = "");
// The developer password for a write of stored code: asked once per run
// (the tools open with it), refused after the tools were locked.
bool developer_access();

// The display name of an operation letter ("Toate" for none).
std::string operation_name(const std::string& op);
// Whether the operation on the table of that alias asks for the special
// password (rule 6).
bool special_operation(const std::string& alias, const std::string& op, const std::string& detail);

// The stored form of PW1/PW2: the password in upper case, padded to the
// field's 10 characters, then H_ENCODE, so the padding survives the
// table's own blank padding.  A blank field is no password.
std::string encode_password_field(const std::string& plain);
std::string decode_password_field(const std::string& field);

// The aliases of the list that the catalogue defines.
std::vector<std::string> H_PURGEALIAS(const std::vector<std::string>& aliases);

// --- Questions ---------------------------------------------------------------------
// Asks for a password: the label, the field width; the text typed (upper
// case) or nullopt on Esc.  The default is the screen's password question
// (prompt::password), which never shows what is typed; in batch mode
// nothing is asked (nullopt).
using PasswordPrompt = std::function<std::optional<std::string>(const std::string& label, int width)>;
void set_password_prompt(PasswordPrompt prompt);  // nullptr: the default
std::optional<std::string> ask_password(const std::string& label, int width);

// --- Developer tools -----------------------------------------------------------------
enum class DevToolsState : int { kClosed = 0, kBusy = 1, kOpen = 2, kEditor = 3, kChoosingEditor = 4, kLocked = 9 };
DevToolsState developer_tools_state();
void set_developer_tools_state(DevToolsState s);

// Where the developer password comes from (nullptr: the parameters).
void set_developer_password_source(std::function<std::string()> source);
std::string developer_password();

// The items the tools offer: "Seteaza $" (mode off) or "Anuleaza $" (on)
// when at the main menu, outside the notes and not in consultation mode,
// and "Actualizare Comenzi/utilitare".
std::vector<std::string> developer_menu_items(bool at_main_menu, bool in_notes, const std::string& mode);
// Chooses one of the items (1-based, 0 on Esc).  The default is the
// screen's pull-down.
using DeveloperMenu = std::function<int(const std::string& title, const std::vector<std::string>& items)>;
void set_developer_menu(DeveloperMenu menu);
// Runs the general-command editor ("Actualizare Comenzi/utilitare") and
// the outside-editor choice; the editor installs them.
void set_command_editor(std::function<void()> editor, std::function<void()> choose_outside_editor);

// Ctrl F5.  Always true.
bool X_DEZVOPT(bool at_main_menu, bool in_notes, const std::string& mode_arg, std::string& mode,
               bool started_with_dollar);

// "<": switches the troubleshooting mode on or off (mode becomes "$" or
// ""), with the default exclusive opening and the access of cmpf, cmps and
// tfl, and reopens the state table under the new default.  Anything else
// just closes the module's state table.  Always true.
bool X_SETDELDOL(const std::string& what, bool on, std::string& mode);

// Forgets passwords, entries and the tools' state (tests; a new run).
void reset_access_state();
void reset_developer_tools();  // the tools' part of it

void register_access_functions(xb::Registry& r);

}  // namespace vd
