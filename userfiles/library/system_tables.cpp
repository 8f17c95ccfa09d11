// The program's own tables, out of the formulas' reach: a formula that
// empties the file catalogue leaves a database no program starts on, one
// that writes the applications table changes passwords and versions, and
// one that writes the event log, the general commands, the roll-back
// journal's folder or the parameters forges what the programs trust.
// Tables are known by the file they name, whatever alias or work area
// reaches them.
#include <filesystem>
#include <iterator>
#include <string_view>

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
constexpr size_t kApplications = 2;
static_assert(std::string_view(kSystem[kApplications]) == "apl");
// The user files' descriptions: written only in the troubleshooting mode,
// the one time they are not read-only.
constexpr const char* kDescriptions[] = {"cmps", "cmpf", "tfl"};

std::string canonical(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

bool same_file(const std::string& a, const std::string& b) {
  return !a.empty() && !b.empty() && dbf::same_name_but_case(a, b);
}

std::string file_of_alias(const char* alias) {
  const int n = catalog_entry(alias);
  return n > 0 ? catalog_table_file(n) : std::string();
}

// The system files by their canonical names.  A formula may write once per
// record, so the names are found once for the catalogue they come from and
// again only when an entry or the data folder changes.
struct SystemNames {
  std::string source;  // the catalogue's own names they were found from
  std::string catalogue, journal, journal_folder;
  std::string system[std::size(kSystem)];
  std::string descriptions[std::size(kDescriptions)];
};

std::string catalogue_names() {
  std::string out = catalog_table_file(1);
  for (const char* alias : kSystem) out += '\n' + file_of_alias(alias);
  for (const char* alias : kDescriptions) out += '\n' + file_of_alias(alias);
  const int jrn = catalog_entry("jrn");
  if (jrn > 0) out += '\n' + catalog_table_file(jrn) + '\n' + catalog_path(jrn);
  return out;
}

const SystemNames& system_names() {
  static SystemNames names;
  std::string source = catalogue_names();
  if (source == names.source) return names;
  names = SystemNames{};
  names.source = std::move(source);
  names.catalogue = canonical(catalog_table_file(1));
  for (size_t i = 0; i < std::size(kSystem); ++i) names.system[i] = canonical(file_of_alias(kSystem[i]));
  for (size_t i = 0; i < std::size(kDescriptions); ++i) names.descriptions[i] = canonical(file_of_alias(kDescriptions[i]));
  if (const int jrn = catalog_entry("jrn"); jrn > 0) {
    names.journal = canonical(catalog_table_file(jrn));
    names.journal_folder = canonical(std::filesystem::path(catalog_path(jrn)).parent_path().string());
  }
  return names;
}

// The table file an area reaches: the open table's, else its catalogue
// entry's (the entry's table opens in the area of its number).
std::string file_of(int area) {
  if (const dbf::Table* t = nl::areas().table(area)) return t->path();
  return catalog_table_file(area);
}

// The canonical name of the file an area reaches; the last one is kept, as
// a formula writes the same table record after record.
std::string canonical_file_of(int area) {
  static std::string last, last_canonical;
  const std::string file = file_of(area);
  if (file != last) last = file, last_canonical = canonical(file);
  return last_canonical;
}

// The roll-back journals' semaphores: the journal entry's own table and,
// beside it, every table of a journal name ("JURMARFA", "JUR_" + code).
bool journal_table(const SystemNames& names, const std::string& file) {
  if (names.journal.empty()) return false;
  if (same_file(names.journal, file)) return true;
  const std::filesystem::path p(file);
  const std::string name = nl::upper(p.filename().string());
  return name.rfind("JUR", 0) == 0 && same_file(names.journal_folder, p.parent_path().string());
}

bool system_file(const std::string& file) {
  const SystemNames& names = system_names();
  if (same_file(names.catalogue, file) || journal_table(names, file)) return true;
  for (const std::string& name : names.system)
    if (same_file(name, file)) return true;
  for (size_t i = 0; i < std::size(kDescriptions); ++i)
    if (same_file(names.descriptions[i], file) && catalog_access_mode(catalog_entry(kDescriptions[i])) != "W")
      return true;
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
  if (area > 0 && system_file(canonical_file_of(area))) fail(refused(area, "modificat"));
}

void refuse_password_read(int area) {
  if (area <= 0) return;
  if (same_file(system_names().system[kApplications], canonical_file_of(area))) fail(refused(area, "citit"));
}

}  // namespace vd::lib
