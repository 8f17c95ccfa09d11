// The program's own tables, out of the formulas' reach: a formula that
// empties the file catalogue leaves a database no program starts on, one
// that writes the applications table changes passwords and versions, and
// one that writes the event log, the general commands, the roll-back
// journal's folder or the parameters forges what the programs trust.
// Tables are known by the file they name, whatever alias or work area
// reaches them.
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "platform/dbf/env/env.h"
#include "userfiles/library/library.h"

namespace vd::lib {

namespace {

// The catalogue itself, the event log, the applications with their
// passwords, the general commands and the state record with the
// parameters.
constexpr const char* kSystem[] = {"file", "hlog", "apl", "gcmd", "stat"};
// The user files' descriptions: written only in the troubleshooting mode,
// the one time they are not read-only.
constexpr const char* kDescriptions[] = {"cmps", "cmpf", "tfl"};

std::string canonical(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

bool same_file(const std::string& a, const std::string& b) {
  return !a.empty() && !b.empty() && dbf::same_name_but_case(canonical(a), canonical(b));
}

// The table file an area reaches: the open table's, else its catalogue
// entry's (the entry's table opens in the area of its number).
std::string file_of(int area) {
  if (const dbf::Table* t = nl::areas().table(area)) return t->path();
  return catalog_table_file(area);
}

bool names(const char* alias, const std::string& file) {
  const int n = catalog_entry(alias);
  return n > 0 && same_file(catalog_table_file(n), file);
}

// The roll-back journals' semaphores: the journal entry's own table and,
// beside it, every table of a journal name ("JURMARFA", "JUR_" + code).
bool journal_table(const std::string& file) {
  const int n = catalog_entry("jrn");
  if (n == 0) return false;
  if (same_file(catalog_table_file(n), file)) return true;
  const std::filesystem::path p(file);
  const std::string name = nl::upper(p.filename().string());
  return name.rfind("JUR", 0) == 0 &&
         same_file(std::filesystem::path(catalog_path(n)).parent_path().string(), p.parent_path().string());
}

bool description_closed(const char* alias, const std::string& file) {
  return names(alias, file) && catalog_access_mode(catalog_entry(alias)) != "W";
}

bool system_file(const std::string& file) {
  if (same_file(catalog_table_file(1), file) || journal_table(file)) return true;
  for (const char* alias : kSystem)
    if (names(alias, file)) return true;
  for (const char* alias : kDescriptions)
    if (description_closed(alias, file)) return true;
  return false;
}

std::string refused(int area, const std::string& what) {
  const std::string user = catalog_user_name(area);
  const std::string name = user.empty() ? nl::areas().alias(area) : user;
  return "Fisierul sistem " + name + " (" + dbf::table_file_name(std::filesystem::path(file_of(area)).filename().string(), ".DBF") +
         ") nu poate fi " + what + " din formule !";
}

}  // namespace

void refuse_system_write(int area) {
  if (area > 0 && system_file(file_of(area))) fail(refused(area, "modificat"));
}

void refuse_password_read(int area) {
  if (area > 0 && names("apl", file_of(area))) fail(refused(area, "citit"));
}

}  // namespace vd::lib
