// Parameter text: sections, key lines, comments and the pairs they update.
#include <fstream>
#include <sstream>

#include "framework/session/hend.h"
#include "framework/session/xparam.h"
#include "platform/xbase/text.h"

namespace vd {

namespace {

using xb::Value;

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (is_blank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

using xb::text::upper_ascii;

// The text from the line after the section's marker; nullopt when absent.
std::optional<std::string_view> section_body(std::string_view text, std::string_view section) {
  if (section.empty()) return text;
  std::string marker = "[" + std::string(section) + "]";
  size_t at = text.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  size_t eol = text.find('\n', at + marker.size());
  return eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
}

// Restores the error handler a parameter's evaluation set aside.
class QuietErrors {
 public:
  explicit QuietErrors(xb::Runtime& rt) : rt_(rt), saved_(rt.error_block()) { rt.error_block() = Value(); }
  ~QuietErrors() { rt_.error_block() = saved_; }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  xb::Runtime& rt_;
  Value saved_;
};

// A parameter's value: the expression evaluated; "" when empty or invalid.
Value evaluate(xb::Runtime& rt, std::string_view expr) {
  if (expr.empty() || rt.check(expr)) return Value("");
  QuietErrors quiet(rt);
  try {
    Value v = rt.eval(expr);
    return v.deref();
  } catch (const xb::ScriptError&) {
  } catch (const xb::ArgError&) {
  } catch (const xb::BreakSignal&) {
  }
  return Value("");
}

void set_pair(xb::Array& pairs, std::string_view key, Value value) {
  std::string k = upper_ascii(key);
  for (Value& p : pairs) {
    const Value& pair = p.deref();
    if (!pair.is_array() || pair.arr().empty()) continue;
    const Value& pk = pair.arr()[0].deref();
    if (!pk.is_string() || upper_ascii(trim(pk.str())) != k) continue;
    if (pair.arr().size() < 2) pair.arr().resize(2);
    pair.arr()[1] = std::move(value);
    return;
  }
  pairs.push_back(Value::array({Value(std::string(key)), std::move(value)}));
}

struct KeyLine {
  std::string_view key;
  std::string_view expr;
};

// "KEY = expr" or "KEY := expr", the comment already removed.
std::optional<KeyLine> split_key_line(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && is_name_char(line[n])) ++n;
  if (n == 0) return std::nullopt;
  std::string_view rest = trim(line.substr(n));
  if (rest.starts_with(":=")) rest.remove_prefix(2);
  else if (rest.starts_with("=")) rest.remove_prefix(1);
  else return std::nullopt;
  return KeyLine{line.substr(0, n), trim(rest)};
}

// One physical line; false when it ends the section.
bool take_line(xb::Runtime& rt, std::string_view raw, xb::Array& pairs) {
  std::string_view line = trim(raw);
  if (line.starts_with("[")) return false;
  if (line.empty() || line.starts_with("//")) return true;
  size_t comment = line.rfind("//");
  if (comment != std::string_view::npos) line = trim(line.substr(0, comment));
  if (auto kl = split_key_line(line)) set_pair(pairs, kl->key, evaluate(rt, kl->expr));
  return true;
}

// Lines longer than the width are read as several lines of that width.
void parse_lines(xb::Runtime& rt, std::string_view body, xb::Array& pairs) {
  while (!body.empty()) {
    size_t eol = body.find('\n');
    std::string_view line = body.substr(0, eol);
    body = eol == std::string_view::npos ? std::string_view() : body.substr(eol + 1);
    if (line.size() <= kParamLineWidth) {
      if (!take_line(rt, line, pairs)) return;
      continue;
    }
    for (size_t at = 0; at < line.size(); at += kParamLineWidth)
      if (!take_line(rt, line.substr(at, kParamLineWidth), pairs)) return;
  }
}

bool has_extension(const std::string& file) {
  size_t slash = file.find_last_of("/\\");
  size_t dot = file.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

bool XPARAM_SSCT(std::string_view, std::string_view section, xb::Array& pairs, std::string_view text) {
  xb::Runtime& rt = xb::Runtime::current();
  if (auto body = section_body(text, section)) parse_lines(rt, *body, pairs);
  return true;
}

bool XPARAM_ISCT(std::string_view name, std::string_view section,
                 xb::Array& pairs, const std::string& file) {
  std::string path = has_extension(file) ? file : file + ".INI";
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return false;
  return XPARAM_SSCT(name, section, pairs, text.str());
}

bool XPARAM_GV(const xb::Array& pairs, std::string_view key, Value& value) {
  std::string k = upper_ascii(trim(key));
  for (const Value& p : pairs) {
    const Value& pair = p.deref();
    if (!pair.is_array() || pair.arr().size() < 2) continue;
    const Value& pk = pair.arr()[0].deref();
    if (pk.is_string() && upper_ascii(trim(pk.str())) == k) {
      value = pair.arr()[1].deref();
      return true;
    }
  }
  return false;
}

}  // namespace vd
