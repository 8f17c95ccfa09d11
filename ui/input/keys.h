// Keys: the Key record, the three key lists, and the one key reader all
// waiting goes through.
//
// Key (an xBase array of three): {nKey, cHelpText, bAction}.
// Lists, at most one entry per key code:
//   exit keys      (window slot aExitKeys)  end the window's run loop; the
//                  run loop evaluates the action: its result is the run's
//   function keys  (window slot aFuncKeys)  run by the reader in place
//   global keys    (program-wide)           run by the reader in every window,
//                                           unless the window has the same
//                                           code as a function key
//
// Reading a key (H_INKEY):
//   X_INKEY ──▶ store in the active window's nLastKey
//           ──▶ handling suspended (function-key menu open)? return it
//           ──▶ a function key of the active window? run it, read again
//                (refused with the key beep while the window is unstable)
//           ──▶ a global key? run it, read again
//           ──▶ return it
// Key actions get (cProcName, nProcLine, cReadVar).
//
// Help texts: the key's name padded to 11 columns, "- ", the action
// ("F8         - Imprimare").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

enum KeySlot : size_t { K_CODE = 1, K_HELP, K_ACTION };

// A Key; a NIL code makes an empty Key (the "none" of lookups).
xb::Value H_NEWKEY(const xb::Value& code, const std::string& help = "",
                   const xb::Value& action = {});
xb::Value H_NEWKEY(int code, const std::string& help = "", const xb::Value& action = {});
std::optional<int> key_code(const xb::Value& key);  // none for an empty Key
std::string key_help(const xb::Value& key);
xb::Value key_action(const xb::Value& key);

// Change a list: a key with code and action replaces the entry of that code
// (same place) or is appended; a code without action removes the entry; no
// code changes nothing.  The result is a copy of the entry replaced or
// removed, else an empty Key.  An empty w means the active window (none
// active ends the program, level 2).
xb::Value H_SETEXITKEY(const Window& w, const xb::Value& key);
xb::Value H_SETFUNCKEY(const Window& w, const xb::Value& key);
xb::Value H_SETGLOBALKEY(const xb::Value& key);
// Lookups; found receives the entry (an empty Key when absent).
bool H_ISEXITKEY(const Window& w, int code, xb::Value* found = nullptr);
bool H_ISFUNCKEY(const Window& w, int code, xb::Value* found = nullptr);
bool H_ISGLOBALKEY(int code, xb::Value* found = nullptr);
const xb::Value& global_keys();  // the global list in force
// The list operations on any list (an array of Key) for the kinds.
xb::Value set_key_in(xb::Value& list, const xb::Value& key);
bool find_key_in(const xb::Value& list, int code, xb::Value* found = nullptr);

// Help windows of a window's keys (message windows titled "Taste de
// iesire" and "Taste functionale"), or none when there is nothing to list.
Window H_HLPEXITKEYS(const Window& w);
Window H_HLPFUNCKEYS(const Window& w);
// The help texts of a list in key order (F1, Shift F1, Ctrl F1, Alt F1, F2,
// ..., F10; one-letter Alt keys last).
std::vector<std::string> sort_help_texts(std::vector<std::string> texts);
std::vector<std::string> global_help_texts(const Window& w);  // not overridden by w
// The Shift F1 action every window starts with: the help menu of the
// active window's exit keys and function keys.
xb::Value help_keys_action();
// The function-key menu; true when a key was chosen and its action ran.
bool H_FX(const Window& w = {});
// false keeps only F9 and Ctrl F1 of the global keys; returns the previous.
bool H_SWICHGLOBALKEYS(bool on);
// The reduced mode is on while this is false.
bool global_keys_full();

// Waits: none = do not wait, 0 = for ever, n = up to n seconds; 0 on time-out.
int H_INKEY(std::optional<double> wait = std::nullopt, const std::string& mode = "");
int X_INKEY(std::optional<double> wait = std::nullopt, const std::string& mode = "");
int HB_INKEY(std::optional<double> wait = std::nullopt);
bool H_WATCHKEY(const std::string& code);
// Puts keys into the type-ahead buffer after emptying it: a text (one key
// per byte), a key code, or an array of both.
void H_KEYBOARD(const xb::Value& keys);

// What the reader does with a key read elsewhere (one handed over by
// another window): the active window's function key or a global key runs;
// true when it did, and the key is used up.
bool serve_key(int key);

// Runs a key's action the way the reader does (procedure name and line of
// the reader's caller, the form variable being edited).
xb::Value run_key_action(const xb::Value& key);
// The form variable being edited, handed to key actions (the forms set it).
void set_edited_variable(std::string name);
const std::string& edited_variable();
// Suspends function-key and global-key handling (the function-key menu).
bool keys_suspended();
void suspend_keys(bool on);

// --- Beeps ---------------------------------------------------------------------------
// Each returns its argument; with .T. (or BEEP=OFF) a 0.1-second pause
// takes the sound's place.
bool H_BEEPKEY(bool silent = false);
bool H_BEEPWAR(bool silent = false);
bool H_BEEPERR(bool silent = false);

// Forgets the global keys and every reader setting (tests).
void reset_keys();

void register_key_functions(xb::Registry& r);

}  // namespace vd
