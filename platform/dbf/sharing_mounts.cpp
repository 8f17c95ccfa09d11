// The mount table: which mount holds a folder and whether it keeps
// byte-range locks on this machine.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dbf/sharing.h"

namespace dbf {

namespace {

// Splits on runs of spaces and tabs, so empty words never appear: "a  b" gives two words and a
// blank line none.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < line.size()) {
    size_t b = line.find_first_not_of(" \t", at);
    if (b == std::string_view::npos) break;
    size_t e = line.find_first_of(" \t", b);
    if (e == std::string_view::npos) e = line.size();
    out.push_back(line.substr(b, e - b));
    at = e;
  }
  return out;
}

bool octal(char c) { return c >= '0' && c <= '7'; }

// The kernel writes a space, tab, newline or backslash of a path as \ooo.
std::string unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash with three octal digits after it becomes that byte, e.g. "\040" gives 4*8 = 32,
    // a space; a backslash without three digits is kept as it is.
    if (s[i] == '\\' && i + 3 < s.size() && octal(s[i + 1]) && octal(s[i + 2]) && octal(s[i + 3])) {
      out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool parse_line(std::string_view line, Mount* m) {
  const std::vector<std::string_view> w = words(line);
  // A mountinfo line is known by a lone "-" at word 6 or later (optional tags may come before it):
  // word 4 is the point, word 5 the mount options, and the words after "-" are type, source and
  // file system options.
  for (size_t sep = 6; sep < w.size(); ++sep) {
    if (w[sep] != "-") continue;
    if (sep + 1 >= w.size()) return false;
    m->point = unescape(w[4]);
    m->type = std::string(w[sep + 1]);
    m->options = std::string(w[5]);
    if (sep + 3 < w.size()) m->options += "," + std::string(w[sep + 3]);
    return true;
  }
  // Otherwise the /proc/mounts form is tried: at least four words, with a point that starts with
  // '/'.
  if (w.size() < 4 || w[1].empty() || w[1][0] != '/') return false;
  m->point = unescape(w[1]);
  m->type = std::string(w[2]);
  m->options = std::string(w[3]);
  return true;
}

bool has_option(std::string_view options, std::string_view name) {
  // Compares whole comma-separated items, so "nolock" does not match "nolockd"; an empty list
  // matches no nonempty name.
  for (size_t at = 0; at <= options.size();) {
    size_t e = options.find(',', at);
    if (e == std::string_view::npos) e = options.size();
    if (options.substr(at, e - at) == name) return true;
    at = e + 1;
  }
  return false;
}

bool holds(std::string_view point, std::string_view folder) {
  if (point == "/") return !folder.empty() && folder[0] == '/';
  // A point holds the folder only at a '/' boundary: "/mnt/a" holds "/mnt/a/b" but not "/mnt/ab".
  if (folder.substr(0, point.size()) != point) return false;
  return folder.size() == point.size() || folder[point.size()] == '/';
}

std::string read_whole(const char* path) {
  // A file that cannot be opened yields an empty string.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::vector<Mount> parse_mount_table(std::string_view text) {
  std::vector<Mount> out;
  for (size_t at = 0; at < text.size();) {
    size_t e = text.find('\n', at);
    if (e == std::string_view::npos) e = text.size();
    Mount m;
    if (parse_line(text.substr(at, e - at), &m)) out.push_back(std::move(m));
    at = e + 1;
  }
  return out;
}

const Mount* mount_holding(const std::vector<Mount>& mounts, std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  const Mount* best = nullptr;
  size_t best_length = 0;
  for (const Mount& m : mounts) {
    std::string_view point = m.point;
    while (point.size() > 1 && point.back() == '/') point.remove_suffix(1);
    // An equal length does not skip, so a later mount on the same point wins: with "/", "/data"
    // and "/data" again, "/data/x" gets the third.
    if (!holds(point, folder) || (best && point.size() < best_length)) continue;
    best = &m;
    best_length = point.size();
  }
  return best;
}

std::string local_lock_option(const Mount& mount) {
  const std::string_view type = mount.type;
  // Only NFS and CIFS/SMB mounts are looked at; the options are tried in the listed order and the
  // first found is returned.
  if (type == "nfs" || type == "nfs4") {
    for (const char* o : {"nolock", "local_lock=all", "local_lock=posix"})
      if (has_option(mount.options, o)) return o;
  }
  if ((type == "cifs" || type == "smb3") && has_option(mount.options, "nobrl")) return "nobrl";
  return "";
}

Mount mount_of_folder(const std::string& folder) {
  std::error_code ec;
  // An empty folder means the current one; weakly_canonical resolves links in the parts that exist
  // and keeps the rest as written.
  const std::filesystem::path abs = std::filesystem::absolute(folder.empty() ? "." : folder, ec);
  if (ec) return Mount{};
  const std::string path = std::filesystem::weakly_canonical(abs, ec).string();
  if (ec) return Mount{};
  std::string table = read_whole("/proc/self/mountinfo");
  // When mountinfo reads as empty, /proc/mounts is used instead; when both are empty no mount
  // holds the path and an empty Mount comes back.
  if (table.empty()) table = read_whole("/proc/mounts");
  const std::vector<Mount> mounts = parse_mount_table(table);
  const Mount* m = mount_holding(mounts, path);
  return m ? *m : Mount{};
}

}  // namespace dbf
