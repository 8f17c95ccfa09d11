// Document-number counters.
#include "framework/data/docnum.h"

#include <algorithm>

#include "framework/data/disk_status.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/table.h"

namespace vd {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// [begin, end) of the last run of digits before the trailing non-digits;
// begin == end when the number has no digits.
void counter_run(std::string_view s, size_t& begin, size_t& end) {
  // For "FA0099B", end stops at 6 after skipping "B", and begin walks back over "0099" to 2.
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
  // Adds one from the rightmost digit leftward: in "A0099B" both nines become zeros and the 0 at
  // index 2 becomes 1, giving "A0100B"; when begin == end nothing changes.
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

int compare_doc_numbers(std::string_view a, std::string_view b) {
  auto trimmed = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  auto digits_only = [](std::string_view s) {
    for (char c : s)
      if (!is_digit(c)) return false;
    return !s.empty();
  };
  a = trimmed(a);
  b = trimmed(b);
  if (digits_only(a) && digits_only(b)) {
    // Leading zeros go but one digit always stays, since find_first_not_of gives npos for all
    // zeros: "000" becomes "0" and equals "0"; "0042" against "123" compares lengths 2 and 3,
    // giving -1.
    a.remove_prefix(std::min(a.find_first_not_of('0'), a.size() - 1));
    b.remove_prefix(std::min(b.find_first_not_of('0'), b.size() - 1));
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  }
  // Digit strings of the same length order the same as text and by value; mixed numbers compare as
  // text, so "A10" sorts before "A9".
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// Only ASCII letters count, so "12AB" gives an empty string.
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

// Stops at the first number no live document holds: with "0005" held by the journal and "0006" by
// none, "0006" is offered. The check against first ends the walk after one full wrap of the
// counter.
std::string offered_number(const std::function<std::string()>& following,
                           const std::function<NumberHolder(const std::string&)>& holder) {
  const std::string first = following();
  std::string n = first;
  for (;;) {
    const NumberHolder h = holder(n);
    if (h == NumberHolder::None) return n;
    if (h == NumberHolder::Other) break;
    n = H_INCNRDOC(n);
    if (n == first) break;
  }
  return std::string(first.size(), ' ');
}

NumberHolder key_holder(dbf::Table* tb, int order, const std::string& key, const std::string& journal) {
  if (!tb) return NumberHolder::None;
  return nl::keeping(tb, [&] {
    NumberHolder found = NumberHolder::None;
    if (!tb->set_order(order).ok() || !tb->seek(xb::Value(key), false).ok()) return found;
    for (; !tb->eof(); vd::nl::disk_ok(tb->skip(1))) {
      std::string k;
      // Keys that share the prefix sit together in the order, so the first key without it ends the
      // walk; deleted records are passed over without ending it.
      if (!tb->order_key(order, &k).ok() || k.compare(0, key.size(), key) != 0) break;
      if (tb->deleted()) continue;
      // A record of the journal answers at once, even after another journal's record was seen;
      // Other is answered only when none of the live records walked is the journal's.
      if (nl::text_field(*tb, "NRJUR") == nl::trim(journal)) return NumberHolder::Journal;
      found = NumberHolder::Other;
    }
    return found;
  });
}

XB_REGISTRATION void register_docnum_helpers(xb::Registry& r) { r.add(kDocnumFunctions); }

}  // namespace vd
