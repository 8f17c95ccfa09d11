// Key codes as the program sees them: the xBase INKEY() numbers.
//
// Printable characters are their code-page-852 byte (32..255).  Navigation
// keys take the low control codes, function keys negative numbers, Alt keys
// 256 + the keyboard scan code, mouse events 1001 and up.  Ctrl with the
// n-th letter of the alphabet is 512 + n, so that it never collides with a
// navigation key (Ctrl E is not Up); Tab, Enter and Backspace keep their own
// codes because a terminal sends the same byte for them and Ctrl I, M, H.
//
// Stored in scripts, key tables and user settings: do not renumber.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace con {

// clang-format off
inline constexpr int K_HOME = 1, K_CTRL_RIGHT = 2, K_PGDN = 3, K_RIGHT = 4, K_UP = 5,
                     K_END = 6, K_DEL = 7, K_BS = 8, K_TAB = 9, K_CTRL_ENTER = 10,
                     K_ENTER = 13, K_LEFT = 19, K_PGUP = 18, K_INS = 22, K_CTRL_END = 23,
                     K_DOWN = 24, K_CTRL_LEFT = 26, K_ESC = 27, K_F1 = 28, K_CTRL_HOME = 29,
                     K_CTRL_PGDN = 30, K_CTRL_PGUP = 31, K_SPACE = 32, K_CTRL_BS = 127;
inline constexpr int K_ALT_ESC = 257, K_ALT_BS = 270, K_SH_TAB = 271, K_ALT_ENTER = 284,
                     K_ALT_MINUS = 386, K_ALT_EQUALS = 387,
                     K_CTRL_UP = 397, K_CTRL_DOWN = 401, K_CTRL_INS = 402, K_CTRL_DEL = 403,
                     K_CTRL_TAB = 404, K_ALT_HOME = 407, K_ALT_UP = 408, K_ALT_PGUP = 409,
                     K_ALT_LEFT = 411, K_ALT_RIGHT = 413, K_ALT_END = 415, K_ALT_DOWN = 416,
                     K_ALT_PGDN = 417, K_ALT_INS = 418, K_ALT_DEL = 419, K_ALT_TAB = 421;
// The shifted cursor and editing keys (text selection); Shift PgUp and
// Shift PgDn have no codes of their own.
inline constexpr int K_SH_LEFT = 424, K_SH_UP = 425, K_SH_RIGHT = 426, K_SH_DOWN = 427,
                     K_SH_INS = 428, K_SH_DEL = 429, K_SH_HOME = 430, K_SH_END = 431;
inline constexpr int K_ALT_A = 286, K_ALT_T = 276, K_ALT_X = 301;
inline constexpr int K_CTRL_LETTER = 512;  // + 1 for A ... + 26 for Z
inline constexpr int K_CTRL_Y = K_CTRL_LETTER + 25;  // 537: clears a field before stuffed text
inline constexpr int K_F2 = -1, K_F10 = -9, K_F11 = -40, K_F12 = -41,
                     K_SH_F1 = -10, K_CTRL_F1 = -20, K_ALT_F1 = -30;
inline constexpr int K_MOUSEMOVE = 1001, K_LBUTTONDOWN = 1002, K_LBUTTONUP = 1003,
                     K_RBUTTONDOWN = 1004, K_RBUTTONUP = 1005, K_LDBLCLK = 1006,
                     K_RDBLCLK = 1007, K_MBUTTONDOWN = 1008, K_MBUTTONUP = 1009,
                     K_MDBLCLK = 1010, K_MWFORWARD = 1014, K_MWBACKWARD = 1015;
// clang-format on

inline constexpr unsigned kNoMod = 0, kShift = 1, kCtrl = 2, kAlt = 4;  // modifier bits

// Function key n (1..12) with modifiers; Ctrl wins over Alt, Alt over Shift.
int function_key(int n, unsigned mods = kNoMod);
// Alt with a letter or digit (any case), 0 for other characters.
int alt_key(char ch);
// Ctrl with a letter (any case), 0 for other characters.
int ctrl_letter(char ch);

// Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del with modifiers
// (Ctrl wins over Alt, Alt over Shift; Shift leaves PgUp and PgDn alone).
enum class NavKey { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del };
int nav_key(NavKey k, unsigned mods = kNoMod);

bool is_mouse_key(int key);  // 1001 .. 1015

// Key names of key scripts and diagnostics: "Enter", "F4", "Shift-F1",
// "Ctrl-Y", "Alt-X", "Ctrl-PgDn" ...; any case, '-' or '+' between parts.
std::optional<int> key_from_name(std::string_view name);
// The name key_from_name reads back; printable characters as themselves in
// quotes, unknown codes as "#<number>".
std::string key_name(int key);

}  // namespace con
