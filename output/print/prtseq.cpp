#include "output/print/prtseq.h"

#include <cctype>
#include <cstdio>

namespace vd {

namespace {

using xb::Value;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string hex_pair(unsigned char b) {
  char buf[3];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

std::string rtrim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

std::string pad(std::string s, size_t n) {
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

const char* const kModes[] = {"DOS", "WIN", "WIS"};

// The mode at the start of the bytes ("" none) and where the rest begins.
std::string head_mode(const std::string& b, size_t* pos) {
  *pos = 0;
  for (const char* m : kModes)
    if (b.size() >= 4 && b[0] == '\x1B' && b.compare(1, 3, m) == 0) {
      *pos = 4;
      return m;
    }
  return "";
}

// The name part after the mode: its letter ('p' or 'd', 0 none), the name
// and where the codes begin.  false when the name has no end.
bool head_name(const std::string& b, const std::string& mode, size_t* pos, char* letter, std::string* name) {
  *letter = 0;
  name->clear();
  if (mode.empty() || b.size() < *pos + 2 || b[*pos] != '\x1B') return true;
  char l = b[*pos + 1];
  if (l != 'p' && !(l == 'd' && mode == "DOS")) return true;
  size_t end = b.find('\0', *pos + 2);
  if (end == std::string::npos) return false;
  *name = b.substr(*pos + 2, end - *pos - 2);
  *letter = l;
  *pos = end + 1;
  return true;
}

}  // namespace

std::optional<std::string> hex_to_bytes(const std::string& hex) {
  std::string h = rtrim(hex), out;
  for (size_t i = 0; i < h.size(); i += 3) {
    if (i + 1 >= h.size()) return std::nullopt;
    int hi = hex_digit(h[i]), lo = hex_digit(h[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    if (i + 2 < h.size() && hex_digit(h[i + 2]) >= 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  if (out == std::string(1, '\0')) out.clear();
  return out;
}

std::string bytes_to_hex(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) out += hex_pair(b) + ",";
  return out;
}

bool X_SHEX2SCAR(const std::string& hex, std::string& text) {
  std::optional<std::string> b = hex_to_bytes(hex);
  if (!b) return false;
  text.clear();
  for (unsigned char c : *b) {
    if (!text.empty()) text += ",";
    if (c == 0x1B) text += "Esc";
    else if (c >= 32 && c <= 126 && c != ',') text += static_cast<char>(c);
    else text += hex_pair(c);
  }
  return true;
}

bool X_SCAR2SHEX(const std::string& text, std::string& hex) {
  std::string t = rtrim(text), bytes, token;
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i < t.size() && t[i] != ',') {
      token += t[i];
      continue;
    }
    if (token.size() == 1) bytes += token;
    else if (token.size() == 3 && (token == "Esc" || token == "ESC" || token == "esc")) bytes += '\x1B';
    else if (token.size() == 2 && hex_digit(token[0]) >= 0 && hex_digit(token[1]) >= 0)
      bytes += static_cast<char>(hex_digit(token[0]) * 16 + hex_digit(token[1]));
    else if (!token.empty()) return false;
    token.clear();
  }
  hex = bytes_to_hex(bytes);
  return true;
}

bool X_SPLIT_SINI(const std::string& mode, const std::string& sini, SiniParts& parts) {
  std::optional<std::string> b = hex_to_bytes(sini);
  if (!b) return false;
  size_t pos = 0;
  std::string m = head_mode(*b, &pos), name;
  char letter = 0;
  if (!head_name(*b, m, &pos, &letter, &name)) return false;
  std::string codes = bytes_to_hex(b->substr(pos));
  if (mode == "M" && !X_SHEX2SCAR(codes, codes)) return false;
  parts.mode = m.empty() ? "   " : m;
  parts.printer = pad(name, 50);
  parts.codes = pad(codes, 200);
  parts.named = letter == 'p';
  return true;
}

bool X_MERGE_SINI(const std::string& mode, const SiniParts& parts, std::string& sini) {
  std::string codes = rtrim(parts.codes);
  if (mode == "M" && !X_SCAR2SHEX(codes, codes)) return false;
  std::optional<std::string> tail = hex_to_bytes(codes);
  if (!tail) return false;
  std::string m = rtrim(parts.mode), name = rtrim(parts.printer), head;
  if (m == "DOS" || m == "WIN" || m == "WIS") {
    head = "\x1B" + m;
    if (!name.empty() || m != "DOS") head += std::string("\x1B") + (parts.named || m != "DOS" ? 'p' : 'd') + name + '\0';
  }
  sini = bytes_to_hex(head + *tail);
  return true;
}

size_t start_head_length(const std::string& bytes) {
  size_t pos = 0;
  char letter = 0;
  std::string name, m = head_mode(bytes, &pos);
  if (!head_name(bytes, m, &pos, &letter, &name)) return bytes.size();
  return pos;
}

std::string start_head_printer(const std::string& bytes) {
  size_t pos = 0;
  char letter = 0;
  std::string name, m = head_mode(bytes, &pos);
  if (!head_name(bytes, m, &pos, &letter, &name) || letter != 'p') return "";
  return name;
}

namespace {

Value s_shex2scar(xb::Args& a) {
  std::string text;
  bool ok = X_SHEX2SCAR(a.str(1, ""), text);
  if (ok) a.set_ref(2, Value(text));
  return Value(ok);
}

Value s_scar2shex(xb::Args& a) {
  std::string hex;
  bool ok = X_SCAR2SHEX(a.str(1, ""), hex);
  if (ok) a.set_ref(2, Value(hex));
  return Value(ok);
}

Value s_split_sini(xb::Args& a) {
  SiniParts p;
  bool ok = X_SPLIT_SINI(a.str(1, ""), a.str(2, ""), p);
  if (!ok) return Value(false);
  a.set_ref(3, Value(p.mode));
  a.set_ref(4, Value(p.printer));
  a.set_ref(5, Value(p.codes));
  a.set_ref(6, Value(p.named));
  return Value(true);
}

Value s_merge_sini(xb::Args& a) {
  SiniParts p{a.str(3, ""), a.str(4, ""), a.str(5, ""), a.log(6, false)};
  std::string sini;
  bool ok = X_MERGE_SINI(a.str(1, ""), p, sini);
  if (ok) a.set_ref(2, Value(sini));
  return Value(ok);
}

const xb::FunctionEntry kFunctions[] = {
    {"X_SHEX2SCAR", s_shex2scar},
    {"X_SCAR2SHEX", s_scar2shex},
    {"X_SPLIT_SINI", s_split_sini},
    {"X_MERGE_SINI", s_merge_sini},
};

}  // namespace

XB_REGISTRATION void register_printer_sequence_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
