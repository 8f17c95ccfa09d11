// Fetching a package or an archive: a copy from a folder or wget from an
// address, and unzip for archives.  Both programs get an argument vector:
// no character of an address or a folder name reaches a shell.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/commands/xtools_outside.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/paths/paths.h"
#include "platform/xbase/text.h"
#include "vdremu/update/update.h"

namespace vd::vdremu {

namespace {

uint32_t le(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Whether an entry's name unpacks inside the target folder.
bool safe_entry_name(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
  if (name.size() > 1 && name[1] == ':') return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 32) return false;
  size_t from = 0;
  for (;;) {
    const size_t slash = name.find('/', from);
    if (name.substr(from, slash - from) == "..") return false;
    if (slash == std::string::npos) return true;
    from = slash + 1;
  }
}

// Where the end-of-directory record starts; npos when there is none.
size_t end_of_directory(const std::string& b) {
  if (b.size() < 22) return std::string::npos;
  const size_t lowest = b.size() > 22 + 65535 ? b.size() - 22 - 65535 : 0;
  for (size_t at = b.size() - 22;; --at) {
    if (le(b, at, 4) == 0x06054b50) return at;
    if (at == lowest) return std::string::npos;
  }
}

std::string shortened(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

// The first folder of PATH (absolute entries only) holding the program.
std::string program_on_path(const std::string& name) {
  const char* path = ::getenv("PATH");
  std::string all = path ? path : "";
  for (size_t from = 0; from <= all.size();) {
    size_t colon = all.find(':', from);
    if (colon == std::string::npos) colon = all.size();
    const std::string dir = all.substr(from, colon - from);
    if (!dir.empty() && dir[0] == '/' && ::access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    from = colon + 1;
  }
  return "";
}

// Runs argv with TZ set as the unpacked files' times expect.
// Its talk (one line a file unpacked) is thrown away: it would be written
// over the screen.
int run_with_tz(const std::vector<std::string>& argv) {
  const char* old = ::getenv("TZ");
  const std::string saved = old ? old : "";
  ::setenv("TZ", "GMT+2", 1);
  const int rc = run_program(argv, ChildOutput::kDiscarded);
  if (old) ::setenv("TZ", saved.c_str(), 1);
  else ::unsetenv("TZ");
  return rc;
}

bool fetch(const std::string& source, const std::string& file, std::string& error) {
  const std::string src = xb::text::trim(source);
  if (!is_web_address(src)) {
    // The site names its folder as it likes: "*" and "?" are letters of
    // the name here, not patterns.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(src, ec)) {
      error = "Fisier inexistent: " + shortened(src, 55);
      return false;
    }
    std::filesystem::copy_file(src, file, std::filesystem::copy_options::overwrite_existing, ec);
    if (!ec) (void)H_HFDATTRIB(file);
    return true;
  }
  if (run_program({"wget", "-q", src, "-O", file}) != 0) {
    std::error_code ec;
    std::filesystem::remove(file, ec);  // wget leaves an empty file behind
    error = "Nu se poate descarca pachetul update !";
    return false;
  }
  return true;
}

bool unpack(const std::string& archive, const std::string& folder, std::string& error) {
  if (!H_PATHVALID(folder)) {
    error = "Catalog destinatie incorect";
    return false;
  }
  if (!H_MD(folder)) {
    error = "Catalogul destinatie nu poate fi creat";
    return false;
  }
  if (!zip_entries_safe(archive, error)) return false;
  const std::string unzip = program_on_path("unzip");
  if (unzip.empty()) {
    error = "Programul unzip nu este accesibil";
    return false;
  }
  const int rc = run_with_tz({unzip, "-o", archive, "-d", folder});
  std::error_code ec;
  std::filesystem::remove(archive, ec);
  if (rc != 0) error = "Arhiva nu a putut fi dezarhivata !";
  return rc == 0;
}

}  // namespace

bool is_plain_http(std::string_view source) { return xb::text::trim(source).starts_with("http://"); }
bool is_web_address(std::string_view source) {
  return is_plain_http(source) || xb::text::trim(source).starts_with("https://");
}

bool zip_entries_safe(const std::string& archive, std::string& error) {
  std::ifstream in(archive, std::ios::binary);
  const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t end = end_of_directory(b);
  error = "Arhiva eronata: " + shortened(archive, 55);
  if (end == std::string::npos) return false;
  const uint32_t count = le(b, end + 10, 2);
  size_t at = le(b, end + 16, 4);
  for (uint32_t i = 0; i < count; ++i) {
    if (at + 46 > b.size() || le(b, at, 4) != 0x02014b50) return false;
    const size_t n = le(b, at + 28, 2), extra = le(b, at + 30, 2), comment = le(b, at + 32, 2);
    if (at + 46 + n > b.size()) return false;
    const std::string name = b.substr(at + 46, n);
    const uint32_t mode = le(b, at + 38, 4) >> 16;
    if (!safe_entry_name(name) || (mode & 0170000) == 0120000) {
      error = "Arhiva contine un fisier in afara catalogului destinatie: " + shortened(name, 40);
      return false;
    }
    at += 46 + n + extra + comment;
  }
  error.clear();
  return true;
}

bool UP_DOWNL_UPACK(const std::string& source, const std::string& target, const std::string& mode,
                    std::string& error) {
  error.clear();
  const bool unpacking = mode.find_first_of("uU") != std::string::npos;
  const std::string file =
      unpacking ? catalog_path(catalog_entry("tmp")) + "UP_" + station_file_code() + "_PACK__.ZIP" : target;
  std::error_code ec;
  if (std::filesystem::exists(file, ec) && !std::filesystem::remove(file, ec)) {
    error = "Fisierul destinatie vech nu poate fi sters!";
    return false;
  }
  if (!fetch(source, file, error)) return false;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "Eroare descarcare pachet update!";
    return false;
  }
  return !unpacking || unpack(file, target, error);
}

}  // namespace vd::vdremu
