#include "userfiles/formulas/cmpf_pack.h"

#include "framework/session/hend.h"

namespace vd::sal {

namespace {

[[noreturn]] void broken() { H_END(kEndConfig, "de structura in formula de export !"); }

// The braced items of one list.  Formulas may hold array literals and
// strings with braces, so an item ends at the brace that closes it.
std::vector<std::string> items(std::string_view part) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < part.size()) {
    if (part[i] != '{') broken();
    int depth = 0;
    char quote = 0;
    size_t j = i;
    for (; j < part.size(); ++j) {
      const char c = part[j];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (depth > 0 && (c == '"' || c == '\'')) {
        quote = c;
      } else if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        break;
      }
    }
    if (j >= part.size()) broken();
    out.emplace_back(part.substr(i + 1, j - i - 1));
    i = j + 1;
  }
  return out;
}

// Where the second list begins: the ";" outside every formula.
size_t separator(std::string_view packed) {
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < packed.size(); ++i) {
    const char c = packed[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (depth > 0 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    } else if (c == ';' && depth == 0) {
      return i;
    }
  }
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
