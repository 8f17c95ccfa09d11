// File rights, copies, program kinds and the program's own name.
#include <errno.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/paths/paths.h"
#include "platform/xbase/file_rights.h"

namespace vd {

namespace {

std::string leading_letters(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

int H_CHMOD(std::string_view path, int mode) {
  return ::chmod(std::string(path).c_str(), static_cast<mode_t>(mode) & 07777) == 0 ? 0 : -1;
}

int H_RATTRIB(std::string_view path) {
  struct stat st;
  if (path.empty() || ::stat(std::string(path).c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

// Only files and folders: a device or a pipe the program writes to (a
// terminal, a printer) keeps the rights the system gave it.
bool H_HFDATTRIB(std::string_view path) {
  struct stat st;
  if (path.empty() || ::stat(std::string(path).c_str(), &st) != 0) return false;
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
  const int mode = static_cast<int>(st.st_mode & 07777);
  const int wanted = static_cast<int>(S_ISDIR(st.st_mode) ? xb::rights::new_folder_mode() : xb::rights::new_file_mode());
  if ((mode & wanted) == wanted) return true;
  return H_CHMOD(path, mode | wanted) == 0;
}

void give_new_file_rights(const std::string& path) { (void)H_HFDATTRIB(path); }

bool H_COPYFILE(std::string_view from, std::string_view to) {
  if (!H_FILEEX(from) || to.empty()) return false;
  // A copy takes its source's rights: one written over keeps its own.
  const mode_t replaced = xb::rights::rights_of(std::string(to));
  std::error_code ec;
  std::filesystem::copy_file(std::string(from), std::string(to),
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec || !H_FILEEX(to)) return false;
  xb::rights::set_rights(std::string(to), replaced ? replaced : xb::rights::new_file_mode());
  return true;
}

std::string H_PROGTYPE(std::string_view file) {
  std::ifstream in{std::string(file), std::ios::binary};
  char buf[120];
  in.read(buf, sizeof buf);
  std::string head(buf, static_cast<size_t>(in.gcount()));
  if (head.rfind("MZ", 0) == 0)
    return head.find("This program cannot be run in DOS mode") != std::string::npos ? "W" : "D";
  if (head.rfind("\x7f" "ELF", 0) == 0) return "L";
  return "U";
}

std::string running_program_name() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? "" : self.filename().string();
}

std::string X_NUMEPROGRAM(std::string_view program_name) {
  const std::string code = nl::trim(nl::var_text("H_APPLCODE"));
  const std::string letters = leading_letters(program_name);
  if (catalog_entry("apl") == 0 || letters.empty()) return "";
  AliasGuard guard("apl", "R");
  dbf::Table* t = guard.ok() ? nl::areas().table(catalog_entry("apl")) : nullptr;
  if (!t) return "";
  (void)t->set_order(0);
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    if (t->deleted() || nl::text_field(*t, "CODE") != code) continue;
    if (leading_letters(nl::text_field(*t, "EXE_FILE")) == letters) return nl::text_field(*t, "NAME");
  }
  return "";
}

}  // namespace vd
