/*
 * X_MAPW attaches the tables of another database to the local catalogue. The local catalogue entry
 * of the code gives the folder, and that folder must hold a FILES catalogue. The application table
 * must list the code, and the check setting decides whether a different data company is an error,
 * a warning or ignored. Each alias then gets a read-only local catalogue entry that points at the
 * attached file. Attachment owns the work areas it opens and closes them when it ends. AreaRestore
 * in X_MAPW puts back the caller's selected area, and any failure travels as one error line.
 */
#include "framework/session/mapw.h"

#include <algorithm>
#include <filesystem>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/prompts.h"
#include "framework/commands/xsales.h"
#include "platform/dbf/table.h"

namespace vd {

namespace {

using xb::Value;

enum class Check { kNone, kWarn, kError };

// Missing or true: "D"; false: none; a text: "x" none, "d" a warning,
// anything else "D".
Check check_of(const Value& v) {
  const Value& c = v.deref();
  // True and any non-text value give an error, and false gives none. In a text an x or X wins, so
  // "xd" is none. A lowercase d alone gives a warning, so "D" is an error.
  if (c.is_logical()) return c.logical() ? Check::kError : Check::kNone;
  if (!c.is_string()) return Check::kError;
  const std::string& s = c.str();
  if (s.find_first_of("xX") != std::string::npos) return Check::kNone;
  if (s.find('d') != std::string::npos) return Check::kWarn;
  return Check::kError;
}

std::string product_name() {
  const Value* v = nl::var("H_APPLIDNT");
  // The product name is the second element of H_APPLIDNT. If the array is missing or has fewer
  // than two elements, the result is "".
  if (!v || !v->is_array() || v->arr().size() < 2) return "";
  const Value& p = v->arr()[1].deref();
  return p.is_string() ? p.str() : "";
}

std::string text_of_company() {
  Value v = X_SOCDATA("SH_NAME");
  return v.is_string() ? v.str() : "";
}

bool table_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(dbf::table_file_name(path, ".DBF"), ec);
}

// One attachment: the attached catalogue, applications and company tables
// it opens in free work areas, closed again (and the caller's area
// selected) when it ends.
class Attachment {
 public:
  Attachment(std::string code, std::string folder) : code_(std::move(code)), folder_(std::move(folder)) {}
  // Every area this attachment opened is closed here, in the order it was opened, whatever
  // happened before.
  ~Attachment() {
    // Attachments are only read here: their closes have nothing to write.
    for (int area : opened_) (void)nl::areas().close(area);
  }
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  const std::string& error() const { return error_; }
  std::string company() const { return company_; }

  bool open_catalogue() {
    return open(folder_ + "FILES", "Catalogul fisierelor din baza de date " + X_FILERIGHT(folder_, 35), "XMAPWCAT",
                &catalogue_);
  }

  // The application record of the code, and the data company.
  bool check_application(const std::string& name, bool need_company) {
    int apl = 0;
    // The "apl" entry of the attached catalogue names the applications table. Positioning on it is
    // what lets file_of_entry read its name.
    if (!find_entry("apl")) return fail("Fisierul aplicatii nedefinit in " + folder_);
    if (!open(file_of_entry(), "aplicatii din " + folder_, "XMAPWAPL", &apl)) return false;
    if (!find_application(*nl::areas().table(apl))) return fail(name + " -aplicatie nepermisa in " + folder_);
    if (!need_company) return true;
    int comp = 0;
    if (!find_entry("comp")) return fail("Fisierul societate nedefinit in " + folder_);
    if (!open(file_of_entry(), "societate din " + folder_, "XMAPWCOM", &comp)) return false;
    // The company table is opened and read only when the company is to be compared.
    read_company(*nl::areas().table(comp));
    return true;
  }

  // The local entry the alias's attached entry gives.
  bool map(const MappedAlias& a) {
    // The local alias defaults to the attached one, and both are trimmed and lowercased before
    // lookup.
    const std::string alias = nl::lower(nl::trim(a.alias));
    const std::string local = nl::lower(nl::trim(a.local.empty() ? a.alias : a.local));
    if (!find_entry(alias)) return fail(nl::trim(a.alias) + " - nedefinit in " + folder_);
    dbf::Table& cat = *nl::areas().table(catalogue_);
    CatalogEntry e;
    e.alias = local;
    // Paths are resolved under the attached folder. Empty index slots stay empty, so each file
    // keeps its slot number.
    e.path = folder_under(folder_, nl::text_field(cat, "PATH"));
    e.name = e.path + nl::text_field(cat, "NAME");
    e.user = nl::text_field(cat, "USER");
    for (int i = 1; i <= kIndexSlots; ++i) {
      std::string f = nl::text_field(cat, "INDF" + std::to_string(i));
      e.index_files.push_back(f.empty() ? f : e.path + f);
    }
    e.key = nl::text_field(cat, "INDK1");
    e.mode = "R";
    // An existing local entry of that alias is overwritten; otherwise a new one is appended.
    if (int n = catalog_entry(local); n != 0) catalog_replace(n, e);
    else catalog_append(e);
    return true;
  }

 private:
  bool fail(std::string line) {
    error_ = std::move(line);
    return false;
  }

  bool open(const std::string& file, const std::string& user, const std::string& alias, int* area) {
    // The existence test comes before H_NEWSELECT, so a missing table never takes a work area.
    if (!table_exists(file)) return fail("Acces nereusit la " + user);
    *area = H_NEWSELECT();
    if (!H_NETUSE(file, "RS", kDefaultWait, user, alias)) return fail("Acces nereusit la " + user);
    opened_.push_back(*area);
    return true;
  }

  // Positions the attached catalogue on the first record of the alias that
  // the code may use.
  bool find_entry(const std::string& alias) {
    dbf::Table& cat = *nl::areas().table(catalogue_);
    (void)cat.set_order(0);
    // Order 0 scans the records in physical order, which makes the first match the earliest
    // record.
    for (dbf::Status s = cat.go_top(); s.ok() && !cat.eof(); s = cat.skip(1)) {
      if (cat.deleted() || nl::lower(nl::text_field(cat, "ALIAS")) != alias) continue;
      const std::string open = nl::text_field(cat, "OPEN");
      // An empty OPEN field lets every code use the entry; otherwise the code must appear
      // somewhere in it.
      if (open.empty() || open.find(code_) != std::string::npos) return true;
    }
    return false;
  }

  // The table the attached catalogue's current record names.
  std::string file_of_entry() {
    (void)nl::areas().select(catalogue_);
    return X_FILEFNP(nl::text_field(*nl::areas().table(catalogue_), "NAME"), folder_);
  }

  bool find_application(dbf::Table& apl) {
    (void)apl.set_order(0);
    for (dbf::Status s = apl.go_top(); s.ok() && !apl.eof(); s = apl.skip(1))
      if (!apl.deleted() && nl::text_field(apl, "CODE") == code_) return true;
    return false;
  }

  void read_company(dbf::Table& comp) {
    (void)comp.set_order(0);
    if (!comp.go_top().ok() || comp.eof()) return;
    const uint32_t first = comp.recno();
    // When the table has two or more records the name comes from the second; a one-record table
    // gives its first.
    if (!comp.skip(1).ok() || comp.eof()) (void)comp.go_to(first);
    company_ = nl::text_field(comp, "SH_NAME");
  }

  std::string code_, folder_, error_, company_;
  int catalogue_ = 0;
  std::vector<int> opened_;
};

void show(const std::string& title, const std::string& palette, const std::string& line) {
  (void)prompt::option_box(title, {line}, {" Continuare "}, 1, palette);
}

// Steps 1 to 3; the error line, or "" when every alias is mapped.
std::string attach(const std::string& code, const std::string& name, const std::vector<MappedAlias>& aliases,
                   Check check) {
  const int n = catalog_entry(code);
  // Without a local catalogue entry for the code there is no folder to attach.
  if (n == 0) return "fil_" + nl::lower(nl::trim(code)) + " -nu este definit !";
  const std::string folder = catalog_path(n);
  if (!table_exists(folder + "FILES")) return "Nu este o baza de date de tip QUELB: " + folder;
  Attachment a(nl::trim(code), folder);
  // The application table is checked in every case, but the company only when the check is not
  // none.
  if (!a.open_catalogue() || !a.check_application(name, check != Check::kNone)) return a.error();
  if (check != Check::kNone && a.company() != nl::trim(text_of_company())) {
    std::string line = "Proprietar date diferit in " + name + " si " + product_name();
    if (check == Check::kError) return line;
    // A warning shows the box and mapping goes on.
    show(" Atentie ! ", "WARNING", line);
  }
  // Aliases are mapped in order, and the first failure stops the loop. Entries already written
  // stay in the catalogue.
  for (const MappedAlias& m : aliases)
    if (!a.map(m)) return a.error();
  return "";
}

}  // namespace

bool X_MAPW(const std::string& code, const std::string& name, const std::vector<MappedAlias>& aliases,
            const Value& check, bool show_errors) {
  nl::AreaRestore area;
  const std::string error = attach(code, name, aliases, check_of(check));
  if (error.empty()) return true;
  if (show_errors) show(" Conectare nereusita ! ", "ERROR", error);
  return false;
}

std::string X_FILERIGHT(const std::string& path, int width) {
  // The leading separator at position 0 is never chosen. For example, "/srv/db/files" at width 10
  // gives ".../files" (9 characters), since "/db/files" plus "..." would need 12. When not even
  // the last component fits, the last width-3 characters are kept.
  if (width <= 0) return "";
  if (static_cast<int>(path.size()) <= width) return path;
  // The last components that fit after "...", each with its separator.
  size_t from = std::string::npos;
  for (size_t at = path.find_last_of("\\/"); at != std::string::npos && at > 0;
       at = path.find_last_of("\\/", at - 1)) {
    if (static_cast<int>(path.size() - at) + 3 > width) break;
    from = at;
  }
  if (from == std::string::npos) return "..." + path.substr(path.size() - static_cast<size_t>(std::max(width - 3, 0)));
  return "..." + path.substr(from);
}

std::string X_FILEFNP(const std::string& name, const std::string& folder) {
  // PATH is read from whatever table is selected; with none selected, the name goes directly under
  // the folder.
  dbf::Table* t = nl::areas().table();
  const std::string path = t ? nl::text_field(*t, "PATH") : std::string();
  return folder_under(folder, path) + nl::trim(name);
}

}  // namespace vd
