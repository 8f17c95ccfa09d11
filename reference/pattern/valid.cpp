// The identity validators: fiscal code, personal code, IBAN, trade register.
#include "platform/xbase/text.h"
#include "reference/pattern/valid.h"

#include <cmath>
#include <cstdio>

namespace vd {

namespace {

// Each character test covers ASCII only, so accented or other non-ASCII letters and digits fail
// it.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_letter(char c) { return is_upper(c) || (c >= 'a' && c <= 'z'); }

// Returns true for an empty view; callers check the length or non-emptiness before relying on it.
bool all_digits(std::string_view s) {
  for (char c : s)
    if (!is_digit(c)) return false;
  return true;
}

using xb::text::trim_view;

// A fiscal code with no digits is missing when nothing but the fiscal
// attribute was written; letters in its place are a wrong code.
bool only_attribute(std::string_view text) {
  // Matches an empty text or "RO" in any letter case: "ro" gives "CIF: absent", while "ABC" gives
  // "CIF: eronat".
  return text.empty() || (text.size() == 2 && (text[0] == 'R' || text[0] == 'r') && (text[1] == 'O' || text[1] == 'o'));
}

// STR(n, 2): the number right-aligned in two positions.
std::string str2(size_t n) {
  char buf[32];
  // Numbers under ten get a leading blank (5 gives " 5", 13 gives "13"); wider numbers are printed
  // whole, not cut.
  std::snprintf(buf, sizeof buf, "%2zu", n);
  return buf;
}

// Writes only through a non-null pointer, which lets every out parameter of the validators be
// null.
void put(std::string* out, std::string v) {
  if (out) *out = std::move(v);
}

// Returns false so that a check can end with a single `return fail(...)`.
bool fail(std::string* err, std::string message) {
  put(err, std::move(message));
  return false;
}

// The published control digit of a fiscal code over the first nine of ten.
int cif_control(std::string_view ten) {
  // The nine weights are applied to the code left-padded to ten digits; for "19" (0000000019) the
  // sum is 1*2 = 2, 2*10 % 11 = 9, which matches the last digit 9.
  static const int key[9] = {7, 5, 3, 2, 1, 7, 5, 3, 2};
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += (ten[i] - '0') * key[i];
  int c = sum * 10 % 11;
  return c == 10 ? 0 : c;
}

int cnp_control(std::string_view cnp) {
  static const int key[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (cnp[i] - '0') * key[i];
  // A remainder of 10 maps to control digit 1; every other remainder is the digit itself.
  int c = sum % 11;
  return c == 10 ? 1 : c;
}

// The caller guarantees two digits at `at`; the value is not checked here.
int two(std::string_view s, size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

// The birth date in positions 2 to 7; the first digit fixes the century
// (1-2 the 1900s, 3-4 the 1800s, 5-6 the 2000s), the others go by the
// program's date window.
xb::Date cnp_birth(std::string_view cnp, int epoch) {
  // Positions 1-2 hold the year within the century, 3-4 the month, 5-6 the day.
  int yy = two(cnp, 1), mm = two(cnp, 3), dd = two(cnp, 5);
  int year;
  switch (cnp[0]) {
    case '1': case '2': year = 1900 + yy; break;
    case '3': case '4': year = 1800 + yy; break;
    case '5': case '6': year = 2000 + yy; break;
    default:
      // Digits 7, 8, 9 and 0 fall here: the year is placed in the century of `epoch`, then moved
      // forward a century if it would fall before `epoch`. With epoch 1950, yy 30 gives 2030 and
      // yy 70 gives 1970.
      year = epoch - epoch % 100 + yy;
      if (year < epoch) year += 100;
  }
  return xb::Date::from_ymd(year, mm, dd);
}

bool cnp_sex_ok(char s, const std::string& sex) {
  // First digits 0 and 9, an empty expected sex and any sex text other than "M" or "F" all pass;
  // odd digits mean male.
  if (s < '1' || s > '8' || sex.empty()) return true;
  bool odd = (s - '0') % 2 == 1;
  if (sex == "M") return odd;
  if (sex == "F") return !odd;
  return true;
}

// The remainder modulo 97 of a long digit string, ten digits at a time,
// each chunk behind the remainder of the ones before it.
int mod97(const std::string& digits) {
  long long rem = 0;
  for (size_t at = 0; at < digits.size(); at += 10) {
    // The remainder has at most two digits, so each chunk has at most twelve digits and fits in a
    // long long. Prefixing it keeps the result equal to the remainder of the whole number.
    std::string chunk = std::to_string(rem) + digits.substr(at, 10);
    rem = std::stoll(chunk) % 97;
  }
  return static_cast<int>(rem);
}

bool foreign_iban(const std::string& s) {
  // A code of 15 to 34 characters is accepted when it starts with two capitals other than "RO"; a
  // Romanian code must have exactly 24 characters.
  return s.size() >= 15 && s.size() <= 34 && is_upper(s[0]) && is_upper(s[1]) &&
         s.compare(0, 2, "RO") != 0;
}

}  // namespace

std::string number_digits(double n) {
  char buf[64];
  // Whole values under 1e17 are printed without a point. A fraction such as 12.5 prints "12.5" and
  // large values print in exponent form, and the non-digits make the validators reject them.
  if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e17)
    std::snprintf(buf, sizeof buf, "%.0f", n);
  else
    std::snprintf(buf, sizeof buf, "%.15g", n);
  return buf;
}

bool H_VALCIF(std::string_view cif, std::string* attribute, std::string* digits, std::string* err) {
  std::string_view text = trim_view(cif);
  size_t first = 0;
  while (first < text.size() && !is_digit(text[first])) ++first;
  std::string d(text.substr(first));
  // For "RO 123" the attribute is "RO" and the digits are "123"; for "ABC" the attribute is the
  // whole trimmed text.
  put(attribute, std::string(d.empty() ? text : trim_view(text.substr(0, first))));
  put(digits, d);
  put(err, "");
  if (d.empty()) return fail(err, only_attribute(text) ? "CIF: absent" : "CIF: eronat");
  // Checked before the leading-zero rule, which would otherwise reject "0".
  if (d == "0") return true;
  if (d[0] == '0') return fail(err, "CIF: eronat");
  if (d.size() < 2 || d.size() > 10) return fail(err, "CIF: lungime " + str2(d.size()));
  if (!all_digits(d)) return fail(err, "CIF: eronat");
  // Left-padding to ten digits lines the code up with the weights, so codes of any length from 2
  // to 10 use the same table.
  std::string ten = std::string(10 - d.size(), '0') + d;
  if (cif_control(ten) != ten[9] - '0') return fail(err, "CIF: cifra de control eronata");
  return true;
}

bool H_VALCNP(std::string_view cnp, const CnpExpect& expect, int epoch, std::string* err) {
  put(err, "");
  // The length check comes first because every later index assumes 13 characters.
  if (cnp.size() != 13) return fail(err, "CNP: lungime " + str2(cnp.size()));
  for (char c : cnp)
    if (!is_digit(c)) return fail(err, std::string("CNP: nu este cifra ") + c);
  if (!cnp_sex_ok(cnp[0], expect.sex)) return fail(err, std::string("CNP: cifra sex incorecta ") + cnp[0]);
  // With first digit 9, "0000" after it and no expected birth date, the date is not checked at
  // all.
  bool skip_date = cnp[0] == '9' && cnp.substr(1, 4) == "0000" && expect.birth.empty();
  if (!skip_date) {
    xb::Date born = cnp_birth(cnp, epoch);
    // The date must exist and, when a birth date is expected, be equal to it.
    if (born.empty() || (!expect.birth.empty() && born != expect.birth))
      return fail(err, "CNP: data eronata " + std::string(cnp.substr(1, 6)));
  }
  // The county is compared as text, so it must be given as two digits, for example "05".
  if (!expect.county.empty() && cnp.substr(7, 2) != expect.county)
    return fail(err, "CNP: judet " + std::string(cnp.substr(7, 2)));
  if (cnp_control(cnp) != cnp[12] - '0') return fail(err, "CNP: cifra de control eronata");
  return true;
}

bool H_VERIFIBAN(std::string_view iban, std::string* err) {
  put(err, "");
  std::string s;
  // Only blanks are removed; any other separator makes the check fail as a character that is
  // neither digit nor capital.
  for (char c : iban)
    if (c != ' ') s += c;
  if (s.size() != 24 && !foreign_iban(s)) return fail(err, "Lungime " + str2(s.size()) + "#24");
  // The first four characters (country and check digits) move to the end. Capitals become 10 to 35
  // (A=10, R=27), lowercase letters are refused, and the whole number must leave remainder 1
  // modulo 97.
  std::string moved = s.substr(4) + s.substr(0, 4);
  std::string digits;
  for (char c : moved) {
    if (is_digit(c)) digits += c;
    else if (is_upper(c)) digits += std::to_string(c - 'A' + 10);
    else return fail(err, std::string("Nu este cifra sau litera: ") + c);
  }
  if (mod97(digits) != 1) return fail(err, "Cifra de control eronata");
  return true;
}

namespace {

bool crc_fail(CrcParts* parts, std::string* err, std::string message) {
  // Resetting the parts gives every failure an empty county and a zero number and year.
  if (parts) *parts = CrcParts{};
  return fail(err, std::move(message));
}

}  // namespace

bool EXT_CRC(std::string_view code, CrcParts* parts, std::string* err) {
  put(err, "");
  std::string_view s = code;
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // Returns '\0' past the end, so a short code fails the next test instead of reading out of
  // range.
  auto at = [&](size_t i) { return i < s.size() ? s[i] : '\0'; };
  if (!is_letter(at(0))) return crc_fail(parts, err, "CRC: nu incepe cu litera");
  if (!is_digit(at(1)) || !is_digit(at(2)))
    return crc_fail(parts, err, "CRC: cod judet eronat " + std::string(s.substr(0, 3)));
  if (at(3) != '/') return crc_fail(parts, err, "CRC: '/' absent dupa cod judet");
  size_t n = 0;
  while (is_digit(at(4 + n))) ++n;
  if (n > 5) return crc_fail(parts, err, "CRC: cod reg.lung (max.5 car.)");
  if (n == 0) return crc_fail(parts, err, "CRC: cod reg. absent");
  // The digit run stops at a non-digit. With fewer than five digits that character is a wrong
  // character; after five, the "/" is missing.
  if (at(4 + n) != '/')
    return crc_fail(parts, err, n < 5 ? "CRC: cod reg.eronat" : "CRC: '/' absent dupa cod reg.");
  // For "J40/1234/2001", n is 4 and the year starts at index 9, giving "2001".
  std::string_view year = s.substr(5 + n);
  if (year.size() != 4 || !all_digits(year)) return crc_fail(parts, err, "CRC: an eronat");
  if (parts) {
    parts->county = std::string(s.substr(0, 3));
    // At most five digits, so the conversion cannot overflow.
    parts->number = std::stol(std::string(s.substr(4, n)));
    parts->year = std::stoi(std::string(year));
  }
  return true;
}

}  // namespace vd
