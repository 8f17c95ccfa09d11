// The standard column filters of browses, given (value, filter text), and
// the small helpers column actions use.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/dbf/workareas.h"
#include "platform/xbase/format.h"
#include "platform/xbase/operators.h"
#include "platform/xbase/text.h"
#include "ui/form/block.h"
#include "ui/browse/browse.h"

namespace vd {

namespace {

using xb::text::rtrim;

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// An empty date gives the blank "  /  /  " mask, and each part keeps two digits: 2 December 1990
// gives "02/12/90".
std::string date_text(xb::Date d) {
  int y = 0, m = 0, day = 0;
  d.to_ymd(y, m, day);
  if (d.empty()) return "  /  /  ";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", day % 100, m % 100, y % 100);
  return buf;
}

// The text a filter compares with: characters as they stand, dates as
// dd/mm/yy, numbers and logicals as shown.
std::string value_text(const xb::Value& v) {
  const xb::Value& x = v.deref();
  if (x.is_string()) return x.str();
  if (x.is_date()) return date_text(x.date());
  if (x.is_logical()) return x.logical() ? "T" : "F";
  // A number is formatted with width 0 and its own decimals, then trimmed on the right.
  if (x.is_number()) return rtrim(xb::str_number(x.n(), 0, x.number().dec));
  // Every other type gives "", which matches only an empty prefix, dot or pattern filter.
  return "";
}

bool begins(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool lone_sign(const std::string& f, const char* signs) {
  return f.size() == 1 && std::string(signs).find(f[0]) != std::string::npos;
}

// Values of different types never count as the same, and neither does a comparison that clears ok.
bool same(const xb::Value& a, const xb::Value& b) {
  bool ok = true;
  return a.type() == b.type() && xb::ops::exact_equal(a, b, ok) && ok;
}

bool number_start(char c) { return (c >= '0' && c <= '9') || c == '-'; }

// Each filter character at its position: '.' any (dots), or '*' any and
// '#' any but a blank (patterns).
bool positions_match(const std::string& v, const std::string& f, bool pattern) {
  // A value shorter than the filter never matches: "A1" against "A.9." fails.
  if (v.size() < f.size()) return false;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (!pattern && c == '.') continue;
    if (pattern && c == '*') continue;
    // When the value has a blank at a '#' position, control reaches the equality test, and '#'
    // never equals a blank there, so the match fails.
    if (pattern && c == '#' && v[i] != ' ') continue;
    if (v[i] != c) return false;
  }
  return true;
}

// Whether the record after the current one in `order` (the table's own
// filter ignored) does not begin with this record's trimmed key.
bool last_level(const xb::Value& key, int order) {
  // The order, filter and position are saved first and restored whatever happens. For keys 30 then
  // 302, record 30 is not the last level because 302 begins with "30". For 3021 then 303, record
  // 3021 is.
  dbf::Table* t = dbf::WorkAreas::of(xb::Runtime::current()).table();
  if (!t) return true;
  const std::string mine = rtrim(value_text(eval_action(key)));
  const uint32_t recno = t->recno();
  const int old_order = t->order();
  const std::string old_filter = t->filter_text();
  bool last = true;
  if (t->set_order(order).ok() && t->set_filter("").ok() && t->go_to(recno).ok() && t->skip(1).ok() &&
      !t->eof())
    last = !begins(value_text(eval_action(key)), mine);
  (void)t->set_filter(old_filter);
  (void)t->set_order(old_order);
  (void)t->go_to(recno);
  return last;
}

}  // namespace

// A lone "=" or "#" accepts every row. "=SURUB" accepts only a value equal to SURUB after trailing
// blanks are dropped, while "SURUB" also accepts "SURUB M8". An empty filter accepts every row.
bool H_FEQNE(const xb::Value& value, const std::string& f) {
  if (lone_sign(f, "=#")) return true;
  const std::string v = value_text(value);
  if (!f.empty() && (f[0] == '=' || f[0] == '#')) {
    const bool equal = rtrim(v) == rtrim(f.substr(1));
    return f[0] == '=' ? equal : !equal;
  }
  return begins(v, f);
}

bool H_FNAME(const xb::Value& value, const std::string& f) {
  if (lone_sign(f, "=#")) return true;
  const std::string v = value_text(value);
  if (!f.empty() && (f[0] == '=' || f[0] == '#')) {
    const std::string text = f.substr(1);
    // A blank search text matches only blank values, because find() would otherwise match any
    // value.
    const bool hit = blank(text) ? blank(v) : v.find(text) != std::string::npos;
    return f[0] == '=' ? hit : !hit;
  }
  return blank(f) ? blank(v) : v.find(f) != std::string::npos;
}

// A filter that starts with a digit or '-' gets an implied '=', so "100" acts as "=100". ">abc"
// rejects every row because no number follows the sign. A value that is not a number compares as
// 0.
bool H_FNUM(const xb::Value& value, const std::string& filter) {
  if (lone_sign(filter, "<#=>")) return true;
  if (filter.empty()) return true;
  const std::string f = number_start(filter[0]) ? "=" + filter : filter;
  if (f.size() < 2 || !number_start(f[1])) return false;
  const xb::Value& v = value.deref();
  const double n = v.is_number() ? v.n() : 0.0;
  const double limit = std::strtod(f.c_str() + 1, nullptr);
  switch (f[0]) {
    case '=': return n == limit;
    case '#': return n != limit;
    case '>': return n > limit;
    case '<': return n < limit;
    default: return false;
  }
}

bool H_FDOT(const xb::Value& value, const std::string& f) { return positions_match(value_text(value), f, false); }

// Dates are compared in dd/mm/yy form, so "../12" keeps every date in December.
bool H_FDATE(const xb::Value& value, const std::string& f) {
  const xb::Value& v = value.deref();
  return positions_match(v.is_date() ? date_text(v.date()) : value_text(v), f, false);
}

// The '~' takes effect only when the key is a block and the order is positive; otherwise the whole
// filter, tilde included, is used as the pattern. Anything after the tilde is ignored.
bool H_FCAR(const xb::Value& value, const std::string& f, const xb::Value& key, int order) {
  const size_t tilde = f.find('~');
  const bool levels = tilde != std::string::npos && key.deref().is_block() && order > 0;
  const std::string pattern = levels ? f.substr(0, tilde) : f;
  if (!positions_match(value_text(value), pattern, true)) return false;
  return !levels || last_level(key, order);
}

// Only the last byte is raised: "AB" gives "AC", and a byte of 0xFF wraps to 0.
std::string H_NEXTSTR(const std::string& text) {
  if (text.empty()) return text;
  std::string s = text;
  s.back() = static_cast<char>(static_cast<unsigned char>(s.back()) + 1);
  return s;
}

// A cache held in the caller's arrays. keys[0] is the capacity counted with the two header slots
// (default 10), keys[1] is the 1-based slot to overwrite next (default 3), and the entries start
// at index 2 with values alongside. For capacity 4, keys a and b fill slots 3 and 4. Then c
// replaces slot 3 and the next slot becomes 4, and d replaces slot 4 and the next slot goes back
// to 3.
xb::Value H_CODENAME(const xb::Value& keys, const xb::Value& values, const xb::Value& key,
                     const xb::Value& lookup) {
  if (!keys.deref().is_array() || !values.deref().is_array()) return eval_action(lookup, {key});
  xb::Array& k = keys.deref().arr();
  xb::Array& v = values.deref().arr();
  while (k.size() < 2) k.push_back(xb::Value::num(k.empty() ? 10 : 3));
  for (size_t i = 2; i < k.size() && i < v.size(); ++i)
    if (same(k[i].deref(), key.deref())) return v[i];
  xb::Value found = eval_action(lookup, {key});
  // A capacity below 3 is raised to 3, which leaves room for one cached entry.
  const size_t capacity = static_cast<size_t>(std::max(3.0, k[0].deref().is_number() ? k[0].deref().n() : 3));
  // Values is grown to the size of keys so that the writes below stay in range.
  v.resize(std::max(v.size(), k.size()));
  if (k.size() < capacity) {
    k.push_back(key.deref());
    v.resize(k.size());
    v.back() = found;
    return found;
  }
  size_t slot = k[1].deref().is_number() ? static_cast<size_t>(k[1].deref().n()) : 3;
  // A next slot outside 3..capacity restarts at 3.
  if (slot < 3 || slot > capacity) slot = 3;
  k[slot - 1] = key.deref();
  v[slot - 1] = found;
  k[1] = xb::Value::num(static_cast<double>(slot >= capacity ? 3 : slot + 1));
  return found;
}

}  // namespace vd
