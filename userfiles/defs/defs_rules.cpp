// What each kind of definition allows: its name, its numbers, its letters,
// and how its counts are shown.
#include <cctype>

#include "platform/xbase/text.h"
#include "userfiles/defs/defs.h"

namespace vd::defs {

namespace {

// True only for a non-empty run of decimal digits, so "" is not a number.
bool digits(std::string_view s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

// Each letter of the set at most once (blanks fill the rest).
bool once_each(std::string_view letters, std::string_view allowed) {
  std::string seen;
  for (char c : letters) {
    // A character outside the allowed set refuses; blanks may repeat, so "RF R" fails only on its
    // second R.
    if (allowed.find(c) == std::string_view::npos) return false;
    if (c == ' ') continue;
    if (seen.find(c) != std::string::npos) return false;
    seen += c;
  }
  return true;
}

bool has(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

// Right-aligned in four places, 0 shown as "   -"; wider numbers such as 12345 keep all their
// digits.
std::string four(int value) {
  if (value == 0) return "   -";
  const std::string s = std::to_string(value);
  return s.size() >= 4 ? s : std::string(4 - s.size(), ' ') + s;
}

}  // namespace

const std::string& kinds() {
  static const std::string k = " 012357";
  return k;
}

std::string kind_name(char kind) {
  switch (kind) {
    case ' ': return "INC./SF.";
    case '0': return "INITIAL ";
    case '1': return "OPERATIE";
    case '2': return "FISIER  ";
    case '3': return "ARTICOL ";
    case '5': return "LISTA   ";
    case '7': return "EXPORT  ";
    default: return std::string(8, ' ');
  }
}

// Trims, puts a zero before a single character and uppercases: " 7" gives "07", "a" gives "0A";
// longer numbers keep their length.
std::string normal_number(std::string_view nr) {
  std::string n = xb::text::trim(std::string(nr));
  if (n.size() == 1) n = "0" + n;
  return nl::upper(n);
}

int number_value(std::string_view nr) {
  const std::string n = normal_number(nr);
  // Numbers that are not digits, such as "0A", give 0.
  return digits(n) ? std::stoi(n) : 0;
}

bool number_allowed(char kind, std::string_view nr_in) {
  const std::string nr = normal_number(nr_in);
  if (nr.size() != 2) return false;
  // Export numbers are checked before the digit test because letters are allowed: "01" to "09" and
  // "0A" to "0J", never "00".
  if (kind == '7') return nr[0] == '0' && ((nr[1] >= '1' && nr[1] <= '9') || (nr[1] >= 'A' && nr[1] <= 'J'));
  if (!digits(nr)) return false;
  const int n = std::stoi(nr);
  switch (kind) {
    case ' ': return n == 1 || n == 2;
    case '0': return n >= 1 && n <= 3;
    case '1':
    case '5': return n >= 1 && n <= 99;
    case '2':
    case '3': return n >= 1 && n <= 20;
    default: return false;
  }
}

std::string numbers_message(char kind) {
  switch (kind) {
    case ' ': return "Valori admise: 01, 02 !";
    case '0': return "Valori admise: 01, ..., 03 !";
    case '1':
    case '5': return "Valori admise: 01, ..., 99 !";
    case '2':
    case '3': return "Valori admise: 01, ..., 20 !";
    case '7': return "Valori admise: 01, ..., 09 sau 0A, ..., 0J !";
    default: return "";
  }
}

bool has_flags(char kind) { return kind == '2' || kind == '3' || kind == '5'; }

std::string operation_letters_error(std::string_view letters) {
  if (!once_each(letters, "RFADN- ")) return "Operatii eronate !";
  if (has(letters, 'F') && has(letters, 'A')) return "Operatiile \"F\" si \"A\" se exclud reciproc !";
  if (has(letters, 'D') && has(letters, 'N')) return "Operatiile \"D\" si \"N\" se exclud reciproc !";
  return "";
}

std::string record_letters_error(std::string_view letters) {
  return once_each(letters, "VMmNAa#S ") ? "" : "Operatii eronate !";
}

// Kind '3' flags more than 38 fields with " ?".
std::string TFL_AFNCOL(char kind, int value) { return four(value) + (kind == '3' && value > 38 ? " ?" : ""); }

std::string TFL_AFLAT(char kind, int value) {
  // Kind '2' is flagged above 80 and kind '5' above 272; 300 for kind '5' shows " 300 ?".
  const bool over = (kind == '2' && value > 80) || (kind == '5' && value > 272);
  return four(value) + (over ? " ?" : "");
}

}  // namespace vd::defs
