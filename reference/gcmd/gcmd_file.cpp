// The command file: the header lines in a fixed order, then the script
// exactly as stored.  Reading accepts each header only in its place and
// keeps the buffer's value for one that is missing.
#include <algorithm>

#include "reference/gcmd/gcmd_edit.h"

namespace vd {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kScriptTag = "CMD  =";

// Blanks up to the width; a longer stored value is kept whole.
std::string fit(std::string s, size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

struct Header {
  const char* tag;
  std::string GcmdRecord::*text;
  int expl;  // 0-3: an explanation line; -1: text; -2: the open flag
  size_t width;
};

const Header kHeaders[] = {
    {"COD  =", &GcmdRecord::cod, -1, 6},   {"NUME =", &GcmdRecord::nume, -1, 30},
    {"APLIC=", &GcmdRecord::aplic, -1, 10}, {"EXPL1=", nullptr, 0, 50},
    {"EXPL2=", nullptr, 1, 50},             {"EXPL3=", nullptr, 2, 50},
    {"EXPL4=", nullptr, 3, 50},             {"DESCH=", nullptr, -2, 1},
};

std::string& slot(GcmdRecord& r, const Header& h) { return h.text ? r.*(h.text) : r.expl[h.expl]; }

}  // namespace

GcmdRecord gcmd_blank() {
  GcmdRecord r;
  r.cod = std::string(6, ' ');
  r.nume = std::string(30, ' ');
  r.aplic = std::string(10, ' ');
  for (std::string& e : r.expl) e = std::string(50, ' ');
  return r;
}

std::string gcmd_file_text(const GcmdRecord& r) {
  std::string out = "COD  =" + rtrim(r.cod) + kCrLf;
  out += "NUME =" + r.nume + kCrLf;
  out += "APLIC=" + r.aplic + kCrLf;
  for (int i = 0; i < 4; ++i) out += "EXPL" + std::to_string(i + 1) + "=" + r.expl[i] + kCrLf;
  out += std::string("DESCH=") + (r.desch ? "D" : "N") + kCrLf;
  out += std::string(kScriptTag) + kCrLf + r.cmd;
  return out;
}

bool gcmd_file_read(const std::string& text, GcmdRecord& rec) {
  GcmdRecord r = rec;
  size_t pos = 0;
  for (const Header& h : kHeaders) {
    if (text.compare(pos, 6, h.tag) != 0) continue;
    const size_t end = text.find(kCrLf, pos);
    if (end == std::string::npos) return false;
    std::string value = text.substr(pos + 6, end - pos - 6);
    if (h.expl == -2) r.desch = !value.empty() && value[0] == 'D';
    else slot(r, h) = fit(h.expl == -1 && h.width == 6 ? rtrim(value) : value, h.width);
    pos = end + 2;
  }
  if (text.compare(pos, 6, kScriptTag) != 0) {
    rec.cmd = text;  // no script line: the whole file is the script
    return true;
  }
  pos += 6;
  if (pos < text.size()) {
    if (text.compare(pos, 2, kCrLf) != 0) return false;
    pos += 2;
  }
  r.cmd = text.substr(std::min(pos, text.size()));
  rec = r;
  return true;
}

}  // namespace vd
