// The package file and its text: the blocks, the state table, versions and
// the names the update derives from them.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/xbase/text.h"
#include "vdremu/update/update.h"

namespace vd::vdremu {

namespace {

// Every package starts with this prefix; blocks follow it directly.
constexpr std::string_view kMagic = "HUPD:";
// A block's length field holds three digits; the text of one block must
// fit with its 8-byte length in that.
constexpr size_t kChunk = 960;
// No package text is this large; a length field claiming more is damage.
constexpr unsigned long long kMaxBlockText = 64ull << 20;

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// One block at pos; false when it is short or does not inflate.
bool read_block(const std::string& bytes, size_t& pos, std::string& text) {
  // The block layout is three length digits stored bit-inverted, then that many bytes: an 8-byte
  // little-endian plain length and the zlib data. A block of 123 bytes starts with ~'1' ~'2' ~'3'.
  if (bytes.size() - pos < 3) return false;
  size_t len = 0;
  for (int i = 0; i < 3; ++i) {
    const auto digit = static_cast<unsigned char>(~static_cast<unsigned char>(bytes[pos + i]));
    if (digit < '0' || digit > '9') return false;
    len = len * 10 + (digit - '0');
  }
  pos += 3;
  // Fewer than 8 bytes cannot hold the plain length.
  if (len < 8 || bytes.size() - pos < len) return false;
  unsigned long long plain = 0;
  for (int i = 7; i >= 0; --i) plain = plain << 8 | static_cast<unsigned char>(bytes[pos + i]);
  // The cap is checked before the buffer is allocated.
  if (plain > kMaxBlockText) return false;
  std::string out(plain, '\0');
  uLongf out_len = static_cast<uLongf>(plain);
  const int rc = uncompress(reinterpret_cast<Bytef*>(out.data()), &out_len,
                            reinterpret_cast<const Bytef*>(bytes.data() + pos + 8), static_cast<uLong>(len - 8));
  pos += len;
  // The inflated size must equal the declared length exactly, or the package counts as damaged.
  if (rc != Z_OK || out_len != plain) return false;
  text += out;
  return true;
}

}  // namespace

// Every block up to the end must read, or the result is false and text is left untouched; a file
// holding only the prefix gives empty text.
bool decode_update_bytes(const std::string& bytes, std::string& text) {
  if (!bytes.starts_with(kMagic)) return false;
  std::string out;
  for (size_t pos = kMagic.size(); pos < bytes.size();)
    if (!read_block(bytes, pos, out)) return false;
  text = std::move(out);
  return true;
}

// bytes is replaced only when the whole file was read and closed without error.
bool read_update_file(const std::string& file, std::string& bytes) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  const bool read_ok = !std::ferror(f);
  if (std::fclose(f) != 0 || !read_ok) return false;
  bytes = std::move(out);
  return true;
}

bool X_UUP(const std::string& file, std::string& text) {
  std::string bytes;
  return read_update_file(file, bytes) && decode_update_bytes(bytes, text);
}

// This is the inverse of decode_update_bytes: 2000 characters become blocks of 960, 960 and 80,
// and empty text becomes the bare prefix.
std::string pack_update_text(std::string_view text) {
  std::string out(kMagic);
  for (size_t at = 0; at < text.size(); at += kChunk) {
    const std::string_view part = text.substr(at, kChunk);
    uLongf packed_len = compressBound(static_cast<uLong>(part.size()));
    std::string packed(packed_len, '\0');
    (void)compress(reinterpret_cast<Bytef*>(packed.data()), &packed_len,
                   reinterpret_cast<const Bytef*>(part.data()), static_cast<uLong>(part.size()));
    packed.resize(packed_len);
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03zu", packed.size() + 8);
    for (int i = 0; i < 3; ++i) out += static_cast<char>(~static_cast<unsigned char>(digits[i]));
    // The plain length is written least significant byte first, the order read_block reads back.
    for (int i = 0; i < 8; ++i) out += static_cast<char>((part.size() >> (8 * i)) & 0xFF);
    out += packed;
  }
  return out;
}

// --- The state table -----------------------------------------------------------

namespace {

// Lines as the package is read: up to 254 characters, trimmed; the text
// after the last line break is a line too.
std::vector<std::string> package_lines(std::string_view text) {
  // A trailing line break gives a final empty line, and a "\r" before the break is dropped.
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(xb::text::trim(line.substr(0, 254)));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// The states are: 0 waits for the header and takes the version from column 17 on ("//Inceput
// update: 5.2" gives "5.2"); 1 looks for this database's version section; 2 gathers its messages;
// 3 skips other versions; 4 collects the script; 5 checks the end line; 6 ignores the rest.
void step(PackageText& p, const std::string& line, std::string_view db_version) {
  const bool version_line = line.starts_with("//V ");
  const bool script_start = line == "//Inceput script";
  switch (p.state) {
    case 0:
      if (upper(line) == "//INCEPUT UPDATE:") return;
      p.version = line.size() > 17 ? xb::text::trim(line.substr(17)) : "";
      p.state = 1;
      return;
    case 1:
      // Matches only when db_version itself starts with "V ": "V 5.1" matches the line "//V 5.1".
      // The messages restart with one empty line.
      if (version_line && line == "//" + std::string(db_version)) {
        p.messages.assign(1, "");
        p.state = 2;
      } else if (script_start) {
        p.state = 4;
      }
      return;
    case 2:
      if (version_line) p.state = 3;
      else if (script_start) p.state = 4;
      else if (upper(line).starts_with("//#DO")) p.executable = true;
      else p.messages.push_back(line.size() > 2 ? line.substr(2) : "");
      return;
    case 3:
      if (script_start) p.state = 4;
      return;
    case 4:
      if (line == "//Sfarsit script") {
        p.state = 5;
      } else {
        if (!p.script.empty()) p.script += "\r\n";
        p.script += line;
      }
      return;
    case 5:
      // Each line after the script end keeps state 5 only when it equals, case-insensitively,
      // "//Sfarsit update:" followed by the header's version; any other line moves to 6.
      if (upper(line) != upper("//Sfarsit update:" + p.version)) p.state = 6;
      return;
    default:
      return;
  }
}

}  // namespace

PackageText read_package(std::string_view text, std::string_view db_version) {
  PackageText p;
  for (const std::string& line : package_lines(text)) step(p, line, db_version);
  return p;
}

// --- Versions and names --------------------------------------------------------------

namespace {

// The next run of digits or of other characters at pos.
std::string_view next_run(std::string_view s, size_t& pos) {
  // pos must lie inside s; compare_versions only calls it while both positions do.
  const size_t start = pos;
  const bool digits = std::isdigit(static_cast<unsigned char>(s[pos]));
  while (pos < s.size() && static_cast<bool>(std::isdigit(static_cast<unsigned char>(s[pos]))) == digits) ++pos;
  return s.substr(start, pos - start);
}

// Digit runs compare by value after leading zeros are removed: "010" against "9" becomes "10"
// against "9", and the longer one is greater. Other runs compare as plain text.
int compare_runs(std::string_view a, std::string_view b) {
  const bool numbers = std::isdigit(static_cast<unsigned char>(a[0])) && std::isdigit(static_cast<unsigned char>(b[0]));
  if (numbers) {
    while (a.size() > 1 && a[0] == '0') a.remove_prefix(1);
    while (b.size() > 1 && b[0] == '0') b.remove_prefix(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  }
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

// "5.10" is above "5.9" because 10 beats 9. When one version is a prefix of the other, the longer
// is greater: "5.1" is below "5.1a". Surrounding blanks are ignored.
int compare_versions(std::string_view a, std::string_view b) {
  const std::string ta = xb::text::trim(a), tb = xb::text::trim(b);
  size_t pa = 0, pb = 0;
  while (pa < ta.size() && pb < tb.size()) {
    const int c = compare_runs(next_run(ta, pa), next_run(tb, pb));
    if (c != 0) return c;
  }
  if (pa < ta.size()) return 1;
  if (pb < tb.size()) return -1;
  return 0;
}

// Characters 2 and 4 of the version are appended: product "vdrema" with version "V 5.3" gives
// "VDREM53.UPD". A version shorter than 5 adds nothing.
std::string package_file_name(std::string_view product, std::string_view version) {
  std::string name = upper(product.substr(0, 5));
  if (version.size() >= 5) name += std::string{version[2], version[4]};
  return upper(name) + ".UPD";
}

std::string reported_product(std::string_view product) {
  const std::string p = upper(product);
  if (p == "VDREMAU") return "VDREMA";
  if (p == "VPLAXU") return "VPLAX";
  return std::string(product);
}

// Blanks and dots leave the version: "VDREMA", "V 5.3" and "01" give "UVDREMA_V53_01.TXT".
std::string log_file_name(std::string_view application, std::string_view version, std::string_view station) {
  std::string v;
  std::copy_if(version.begin(), version.end(), std::back_inserter(v), [](char c) { return c != ' ' && c != '.'; });
  return "U" + std::string(application) + "_" + v + "_" + std::string(station) + ".TXT";
}

// Splits the line into width-sized slices: "ABCDEFGHIJ" at width 4 gives "ABCD", "EFGH", "IJ". An
// empty line or zero width gives the line as one piece.
std::vector<std::string> message_pieces(std::string_view line, size_t width) {
  if (line.empty() || width == 0) return {std::string(line)};
  std::vector<std::string> out;
  for (size_t at = 0; at < line.size(); at += width) out.emplace_back(line.substr(at, width));
  return out;
}

}  // namespace vd::vdremu
