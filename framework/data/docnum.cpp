// Document-number counters.
#include "framework/data/docnum.h"

namespace vd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// [begin, end) of the last run of digits before the trailing non-digits;
// begin == end when the number has no digits.
void counter_run(std::string_view s, size_t& begin, size_t& end) {
  end = s.size();
  while (end > 0 && !is_digit(s[end - 1])) --end;
  begin = end;
  while (begin > 0 && is_digit(s[begin - 1])) --begin;
}

}  // namespace

std::string H_INCNRDOC(std::string_view number) {
  std::string out(number);
  size_t begin, end;
  counter_run(out, begin, end);
  for (size_t i = end; i > begin; --i) {
    char& c = out[i - 1];
    if (c != '9') {
      ++c;
      break;
    }
    c = '0';  // carry; a run of nines wraps to zeros
  }
  return out;
}

std::string H_MAXNRDOC(std::string_view number) {
  std::string out(number);
  size_t begin, end;
  counter_run(out, begin, end);
  for (size_t i = begin; i < end; ++i) out[i] = '9';
  return out;
}

std::string H_LEFTALPHA(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && is_letter(text[n])) ++n;
  return std::string(text.substr(0, n));
}

// --- Script bindings ------------------------------------------------------

namespace {

using xb::Args;
using xb::Value;

Value fn_h_incnrdoc(Args& a) { return Value(H_INCNRDOC(a.str(1))); }
Value fn_h_maxnrdoc(Args& a) { return Value(H_MAXNRDOC(a.str(1))); }
Value fn_h_leftalpha(Args& a) { return Value(H_LEFTALPHA(a.str(1))); }

const xb::FunctionEntry kDocnumFunctions[] = {
    {"H_INCNRDOC", fn_h_incnrdoc},
    {"H_MAXNRDOC", fn_h_maxnrdoc},
    {"H_LEFTALPHA", fn_h_leftalpha},
};

}  // namespace

void register_docnum_helpers(xb::Registry& r) { r.add(kDocnumFunctions); }

}  // namespace vd
