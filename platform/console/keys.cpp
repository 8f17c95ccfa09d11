// Key codes: composition from modifiers and the names of key scripts.
#include "platform/console/keys.h"

#include <array>
#include <charconv>

namespace con {

namespace {

// Keyboard scan codes of the letters A..Z; Alt + letter is 256 + scan code.
constexpr std::array<int, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                             36, 37, 38, 50, 49, 24, 25, 16, 19,
                                             31, 20, 22, 47, 17, 45, 21, 44};

struct NavCodes {
  int plain, ctrl, alt, shift;
};
// In NavKey order.
constexpr std::array<NavCodes, 10> kNav = {{{K_UP, K_CTRL_UP, K_ALT_UP, K_SH_UP},
                                            {K_DOWN, K_CTRL_DOWN, K_ALT_DOWN, K_SH_DOWN},
                                            {K_LEFT, K_CTRL_LEFT, K_ALT_LEFT, K_SH_LEFT},
                                            {K_RIGHT, K_CTRL_RIGHT, K_ALT_RIGHT, K_SH_RIGHT},
                                            {K_HOME, K_CTRL_HOME, K_ALT_HOME, K_SH_HOME},
                                            {K_END, K_CTRL_END, K_ALT_END, K_SH_END},
                                            {K_PGUP, K_CTRL_PGUP, K_ALT_PGUP, K_PGUP},
                                            {K_PGDN, K_CTRL_PGDN, K_ALT_PGDN, K_PGDN},
                                            {K_INS, K_CTRL_INS, K_ALT_INS, K_SH_INS},
                                            {K_DEL, K_CTRL_DEL, K_ALT_DEL, K_SH_DEL}}};

constexpr std::array<std::string_view, 10> kNavNames = {
    "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del"};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Strips one "Shift-", "Ctrl-", "Control-" or "Alt-" (or with '+').
bool take_modifier(std::string_view& s, unsigned& mods) {
  static const std::pair<std::string_view, unsigned> prefixes[] = {
      {"shift", kShift}, {"ctrl", kCtrl}, {"control", kCtrl}, {"alt", kAlt}};
  for (const auto& [word, mod] : prefixes) {
    if (s.size() > word.size() + 1 && same(s.substr(0, word.size()), word) &&
        (s[word.size()] == '-' || s[word.size()] == '+')) {
      mods |= mod;
      s.remove_prefix(word.size() + 1);
      return true;
    }
  }
  return false;
}

std::optional<int> named_nav(std::string_view s, unsigned mods) {
  static const std::pair<std::string_view, NavKey> aliases[] = {
      {"pageup", NavKey::PgUp}, {"pagedown", NavKey::PgDn}, {"insert", NavKey::Ins},
      {"delete", NavKey::Del}};
  for (size_t i = 0; i < kNavNames.size(); ++i)
    if (same(s, kNavNames[i])) return nav_key(static_cast<NavKey>(i), mods);
  for (const auto& [name, k] : aliases)
    if (same(s, name)) return nav_key(k, mods);
  return std::nullopt;
}

std::optional<int> named_function(std::string_view s, unsigned mods) {
  if (s.size() < 2 || lower(s[0]) != 'f') return std::nullopt;
  int n = 0;
  auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), n);
  if (ec != std::errc() || p != s.data() + s.size() || n < 1 || n > 12) return std::nullopt;
  return function_key(n, mods);
}

// Enter, Esc, Tab, Backspace and Space with their modified forms.
std::optional<int> named_control(std::string_view s, unsigned mods) {
  bool ctrl = mods & kCtrl, alt = mods & kAlt, shift = mods & kShift;
  if (same(s, "enter") || same(s, "return")) return ctrl ? K_CTRL_ENTER : alt ? K_ALT_ENTER : K_ENTER;
  if (same(s, "esc") || same(s, "escape")) return alt ? K_ALT_ESC : K_ESC;
  if (same(s, "tab")) return ctrl ? K_CTRL_TAB : alt ? K_ALT_TAB : shift ? K_SH_TAB : K_TAB;
  if (same(s, "shifttab") || same(s, "backtab")) return K_SH_TAB;
  if (same(s, "bs") || same(s, "backspace")) return ctrl ? K_CTRL_BS : alt ? K_ALT_BS : K_BS;
  if (same(s, "space")) return K_SPACE;
  return std::nullopt;
}

std::optional<int> single_character(char ch, unsigned mods) {
  if (mods & kCtrl) return ctrl_letter(ch) ? std::optional<int>(ctrl_letter(ch)) : std::nullopt;
  if (mods & kAlt) return alt_key(ch) ? std::optional<int>(alt_key(ch)) : std::nullopt;
  return static_cast<unsigned char>(ch);
}

std::optional<int> raw_code(std::string_view s) {
  int n = 0;
  auto [p, ec] = std::from_chars(s.data() + 1, s.data() + s.size(), n);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return n;
}

std::string function_name(int key) {
  for (int n = 1; n <= 12; ++n) {
    if (key == function_key(n)) return "F" + std::to_string(n);
    if (key == function_key(n, kShift)) return "Shift-F" + std::to_string(n);
    if (key == function_key(n, kCtrl)) return "Ctrl-F" + std::to_string(n);
    if (key == function_key(n, kAlt)) return "Alt-F" + std::to_string(n);
  }
  return "";
}

std::string nav_name(int key) {
  static const std::string_view prefixes[] = {"", "Ctrl-", "Alt-", "Shift-"};
  for (size_t i = 0; i < kNav.size(); ++i) {
    const int codes[] = {kNav[i].plain, kNav[i].ctrl, kNav[i].alt, kNav[i].shift};
    for (int m = 0; m < 4; ++m)
      if (codes[m] == key) return std::string(prefixes[m]) + std::string(kNavNames[i]);
  }
  return "";
}

std::string control_name(int key) {
  switch (key) {
    case K_ENTER: return "Enter";
    case K_CTRL_ENTER: return "Ctrl-Enter";
    case K_ALT_ENTER: return "Alt-Enter";
    case K_ESC: return "Esc";
    case K_ALT_ESC: return "Alt-Esc";
    case K_TAB: return "Tab";
    case K_SH_TAB: return "Shift-Tab";
    case K_CTRL_TAB: return "Ctrl-Tab";
    case K_ALT_TAB: return "Alt-Tab";
    case K_BS: return "BS";
    case K_CTRL_BS: return "Ctrl-BS";
    case K_ALT_BS: return "Alt-BS";
    case K_SPACE: return "Space";
    default: return "";
  }
}

std::string modified_character_name(int key) {
  if (key > K_CTRL_LETTER && key <= K_CTRL_LETTER + 26)
    return std::string("Ctrl-") + static_cast<char>('A' + key - K_CTRL_LETTER - 1);
  for (char c = 'A'; c <= 'Z'; ++c)
    if (alt_key(c) == key) return std::string("Alt-") + c;
  for (char c = '0'; c <= '9'; ++c)
    if (alt_key(c) == key) return std::string("Alt-") + c;
  return "";
}

}  // namespace

int function_key(int n, unsigned mods) {
  if (n < 1 || n > 12) return 0;
  int slot = (mods & kCtrl) ? 2 : (mods & kAlt) ? 3 : (mods & kShift) ? 1 : 0;
  if (n >= 11) return -40 - (n - 11) - 2 * slot;  // F11 -40, Shift -42, Ctrl -44, Alt -46
  if (slot == 0) return n == 1 ? K_F1 : -(n - 1);
  return -10 * slot - (n - 1);
}

int alt_key(char ch) {
  char c = lower(ch);
  if (c >= 'a' && c <= 'z') return 256 + kLetterScan[c - 'a'];
  if (c >= '1' && c <= '9') return 376 + (c - '1');
  if (c == '0') return 385;
  if (c == '-') return K_ALT_MINUS;
  if (c == '=') return K_ALT_EQUALS;
  return 0;
}

int ctrl_letter(char ch) {
  char c = lower(ch);
  return (c >= 'a' && c <= 'z') ? K_CTRL_LETTER + (c - 'a' + 1) : 0;
}

int nav_key(NavKey k, unsigned mods) {
  const NavCodes& c = kNav[static_cast<size_t>(k)];
  return (mods & kCtrl) ? c.ctrl : (mods & kAlt) ? c.alt : (mods & kShift) ? c.shift : c.plain;
}

bool is_mouse_key(int key) { return key >= K_MOUSEMOVE && key <= K_MWBACKWARD; }

std::optional<int> key_from_name(std::string_view name) {
  if (name.size() >= 2 && name[0] == '#') return raw_code(name);
  unsigned mods = 0;
  while (take_modifier(name, mods)) {
  }
  if (name.size() == 1) return single_character(name[0], mods);
  if (auto k = named_control(name, mods)) return k;
  if (auto k = named_nav(name, mods)) return k;
  return named_function(name, mods);
}

std::string key_name(int key) {
  for (auto* namer : {control_name, function_name, nav_name, modified_character_name}) {
    std::string s = namer(key);
    if (!s.empty()) return s;
  }
  if (key > 32 && key < 127) return std::string(1, static_cast<char>(key));
  return "#" + std::to_string(key);
}

}  // namespace con
