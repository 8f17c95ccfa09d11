// Amounts written in Romanian words, as printed on invoices and receipts:
// words run together without blanks ("douamilioaneunamieunu"), groups of
// three digits named milliards, millions, thousands and units.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/session/hend.h"
#include "framework/commands/htools_numbers.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"

namespace vd {

namespace {

using xb::Value;

const std::array<const char*, 10> kUnits = {"",     "unu", "doi",  "trei", "patru",
                                            "cinci", "sase", "sapte", "opt", "noua"};
// Prefixes of 11-19 ("sprezece") and of the tens ("zeci").
const std::array<const char*, 10> kPrefix = {"",      "un",  "doua",  "trei", "patru",
                                             "cinci", "sai", "sapte", "opt",  "noua"};

// How a group says one and two: "unu doi" (units), "una doua" (thousands,
// feminine), "unu doua" (millions and milliards, neuter).
struct Gender {
  const char* one;
  const char* two;
};
constexpr Gender kMasculine{"unu", "doi"};
constexpr Gender kFeminine{"una", "doua"};
constexpr Gender kNeuter{"unu", "doua"};

std::string unit_word(int u, Gender g) {
  if (u == 1) return g.one;
  if (u == 2) return g.two;
  return kUnits[static_cast<size_t>(u)];
}

std::string hundreds_word(int h) {
  if (h == 0) return "";
  if (h == 1) return "unasuta";
  if (h == 2) return "douasute";
  return std::string(kUnits[static_cast<size_t>(h)]) + "sute";
}

std::string tens_word(int r, Gender g) {
  if (r < 10) return r == 0 ? "" : unit_word(r, g);
  if (r == 10) return "zece";
  if (r < 20) return std::string(kPrefix[static_cast<size_t>(r - 10)]) + "sprezece";
  std::string out = std::string(kPrefix[static_cast<size_t>(r / 10)]) + "zeci";
  return r % 10 ? out + "si" + unit_word(r % 10, g) : out;
}

std::string group_words(int n, Gender g) { return hundreds_word(n / 100) + tens_word(n % 100, g); }

// The named pieces of a number of at most 12 digits.
std::vector<std::string> pieces_of(long long n) {
  struct Scale {
    long long value;
    const char* one;
    const char* many;
    Gender g;
  };
  static const Scale kScales[] = {{1000000000LL, "unmiliard", "miliarde", kNeuter},
                                  {1000000LL, "unmilion", "milioane", kNeuter},
                                  {1000LL, "unamie", "mii", kFeminine}};
  std::vector<std::string> out;
  for (const Scale& s : kScales) {
    int group = static_cast<int>(n / s.value % 1000);
    if (group == 1) out.push_back(s.one);
    else if (group > 1) out.push_back(group_words(group, s.g) + s.many);
  }
  if (n % 1000) out.push_back(group_words(static_cast<int>(n % 1000), kMasculine));
  if (out.empty()) out.push_back("zero");
  return out;
}

// Appends a piece, first filling the line with "-" when the piece would
// cross the line boundary; a piece that starts a line drops its blank.
void append_piece(std::string& text, std::string_view piece, int width) {
  size_t w = static_cast<size_t>(width);
  size_t col = width > 0 ? text.size() % w : 0;
  if (col > 0 && col + piece.size() > w) text.append(w - col, '-'), col = 0;
  if (width > 0 && col == 0 && !text.empty() && !piece.empty() && piece[0] == ' ') piece.remove_prefix(1);
  text += piece;
}

void fill_line(std::string& text, int width) {
  size_t w = static_cast<size_t>(width);
  if (width > 0 && text.size() % w) text.append(w - text.size() % w, '-');
}

// The integer part of the argument as a digit string; false when it is too
// large to name.  Bad texts end the program.
struct Amount {
  bool negative = false;
  std::string digits;  // integer part, no leading zeros ("0" for zero)
  int cents = 0;
};

// The decimal value a person sees (15 significant digits).
double seen(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return std::strtod(buf, nullptr);
}

using xb::text::trim;

Amount amount_of_text(const std::string& raw) {
  std::string t = trim(raw);
  size_t point = t.find('.');
  std::string whole = t.substr(0, point);
  bool ok = !whole.empty();
  for (char c : whole) ok = ok && c >= '0' && c <= '9';
  if (!ok) H_END(kEndConfig, "parametru h_NrLitere");
  Amount a;
  a.digits = whole;
  if (point != std::string::npos) {
    std::string frac = t.substr(point + 1) + "00";
    if (frac[0] >= '0' && frac[0] <= '9' && frac[1] >= '0' && frac[1] <= '9')
      a.cents = (frac[0] - '0') * 10 + (frac[1] - '0');
  }
  return a;
}

// Money is rounded to the hundredth first (1.999 lei is two lei); a plain
// number keeps its integer part (12.999 is twelve).
Amount amount_of(const Value& v, bool money) {
  if (v.deref().is_string()) return amount_of_text(v.deref().str());
  if (!v.deref().is_number()) H_END(kEndConfig, "parametru h_NrLitere");
  double r = money ? xb::round_decimal(v.deref().n(), 2) : std::trunc(seen(v.deref().n()));
  Amount a;
  if (!std::isfinite(r) || std::fabs(r) >= 1e15) {
    a.digits = std::string(13, '9');
    return a;
  }
  a.negative = r < 0;
  double whole = std::trunc(std::fabs(r));
  a.cents = static_cast<int>(xb::round_decimal(std::fabs(r) * 100 - whole * 100, 0));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  a.digits = buf;
  return a;
}

std::string stars(int width) { return std::string(width > 0 ? static_cast<size_t>(width) : 3, '*'); }

std::string words_of(const Amount& a, int width) {
  size_t first = a.digits.find_first_not_of('0');
  std::string digits = first == std::string::npos ? "0" : a.digits.substr(first);
  if (digits.size() > 12) return stars(width);
  std::string text;
  int wrap = width >= 35 ? width : 0;
  if (a.negative) append_piece(text, "minus", wrap);
  for (const std::string& piece : pieces_of(std::stoll(digits))) append_piece(text, piece, wrap);
  return text;
}

bool is_lei(std::string_view currency) {
  std::string c;
  for (char ch : currency)
    if (ch != ' ') c += ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
  return c == "lei";
}

}  // namespace

std::string H_NRLITERE(const Value& number, int width) { return words_of(amount_of(number, false), width); }

std::string H_MONLITERE(const Value& amount, std::string_view currency, int width) {
  Amount a = amount_of(amount, true);
  std::string text = words_of(a, width);
  bool lei = is_lei(currency);
  if (lei && text == "unu") text = "un leu";
  else append_piece(text, " " + std::string(currency), width);
  if (text[0] != '*') {
    char cents[4];
    std::snprintf(cents, sizeof cents, "%02d", a.cents);
    append_piece(text, " " + std::string(cents) + (lei ? " bani" : ""), width);
  }
  fill_line(text, width);
  if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

std::string H_LEILITERE(const Value& amount, int width) { return H_MONLITERE(amount, "lei", width); }

// --- Script bindings ------------------------------------------------------

namespace {

using xb::Args;

int width_arg(Args& a, size_t i) {
  long long w = a.integer(i, 0);
  if (w < 0 || w > 1000) a.fail();
  return static_cast<int>(w);
}

Value fn_h_nrlitere(Args& a) { return Value(H_NRLITERE(a[1], width_arg(a, 2))); }

Value fn_h_monlitere(Args& a) {
  std::string currency = a.str(2, "lei");
  return Value(H_MONLITERE(a[1], currency, width_arg(a, 3)));
}

Value fn_h_leilitere(Args& a) { return Value(H_LEILITERE(a[1], width_arg(a, 2))); }

const xb::FunctionEntry kWordFunctions[] = {
    {"H_NRLITERE", fn_h_nrlitere},
    {"H_MONLITERE", fn_h_monlitere},
    {"H_LEILITERE", fn_h_leilitere},
};

}  // namespace

XB_REGISTRATION void register_word_helpers(xb::Registry& r) { r.add(kWordFunctions); }

}  // namespace vd
