#include "userfiles/formulas/cmpf_pack.h"

#include "framework/session/hend.h"

namespace vd::sal {

namespace {

[[noreturn]] void broken() { H_END(kEndConfig, "de structura in formula de export !"); }

// The brace depth of a packed text, character by character.  Formulas may
// hold array literals and strings with braces or ";": only braces outside
// strings count, and strings only open inside a formula.
class BraceDepth {
 public:
  int step(char c) {
    if (quote_) {
      if (c == quote_) quote_ = 0;
    } else if (depth_ > 0 && (c == '"' || c == '\'')) {
      quote_ = c;
    } else if (c == '{') {
      ++depth_;
    } else if (c == '}') {
      --depth_;
    }
    return depth_;
  }
  bool in_string() const { return quote_ != 0; }

 private:
  int depth_ = 0;
  char quote_ = 0;
};

// The braced items of one list: an item ends at the brace that closes it.
std::vector<std::string> items(std::string_view part) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < part.size()) {
    if (part[i] != '{') broken();
    BraceDepth depth;
    size_t j = i;
    while (j < part.size() && !(depth.step(part[j]) == 0 && part[j] == '}' && !depth.in_string())) ++j;
    if (j >= part.size()) broken();
    out.emplace_back(part.substr(i + 1, j - i - 1));
    i = j + 1;
  }
  return out;
}

// Where the second list begins: the ";" outside every formula.
size_t separator(std::string_view packed) {
  BraceDepth depth;
  for (size_t i = 0; i < packed.size(); ++i)
    if (depth.step(packed[i]) == 0 && packed[i] == ';') return i;
  return std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

std::string pack(const std::vector<std::string>& list) {
  size_t used = 0;
  for (size_t i = 0; i < list.size() && i < kExportPositions; ++i)
    if (!trimmed(list[i]).empty()) used = i + 1;
  std::string out;
  for (size_t i = 0; i < used; ++i) out += "{" + std::string(trimmed(list[i])) + "}";
  return out;
}

}  // namespace

std::vector<std::string> CMPE_GETOPER(std::string_view packed, int list) {
  packed = trimmed(packed);
  const size_t sep = separator(packed);
  std::string_view part = list == 2 ? (sep == std::string_view::npos ? "" : packed.substr(sep + 1))
                                    : packed.substr(0, sep);
  std::vector<std::string> out = items(trimmed(part));
  out.resize(kExportPositions);
  return out;
}

std::optional<std::string> pack_export_formulas(const std::vector<std::string>& first,
                                                const std::vector<std::string>& second, size_t room) {
  std::string out = pack(first);
  const std::string rest = pack(second);
  if (!rest.empty()) out += ";" + rest;
  if (out.size() > room) return std::nullopt;
  return out;
}

}  // namespace vd::sal
