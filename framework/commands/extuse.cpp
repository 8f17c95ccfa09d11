/*
 * Opens the tables of another application's database for scripts. open() first closes what it
 * opened before and opens the external FILES catalogue, plus a local FILES catalogue when a local
 * folder is known and holds one. It looks up every wanted alias, closes both catalogues, and only
 * then opens each table with its indexes in a fresh work area. Every failure goes through fail(),
 * which records serrmsg and closes the tables recorded in afisl. ExtUseObject wraps h_ExtUse as
 * the H_EXTUSE script class: each method loads the script's fields into the C++ object first and
 * stores them back afterwards, so fields a script writes between calls take effect.
 */
#include "framework/commands/extuse.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_retry.h"
#include "framework/data/netlib_util.h"
#include "platform/xbase/classes.h"

namespace vd {

namespace {

using xb::Value;

// Trims, lower-cases and pads with spaces to at least four characters: "Ab" becomes "ab  ", and
// longer aliases are kept whole.
std::string pad4(std::string_view alias) {
  std::string a = nl::lower(nl::trim(alias));
  if (a.size() < 4) a.resize(4, ' ');
  return a;
}

// The error_code overload makes an unreadable path count as absent instead of throwing.
bool exists(const std::string& file) {
  std::error_code ec;
  return std::filesystem::exists(file, ec);
}

// Area 0 means nothing was opened, so it is skipped; the close status is passed to nl::disk_ok and
// the result dropped.
void close_area(int area) {
  if (area > 0) (void)nl::disk_ok(nl::areas().close(area));
}

// The record of alias in the catalogue open in area, or false.
bool seek_alias(int area, const std::string& alias, const std::string& appl_code) {
  // Scans the catalogue from its top record by record. A record counts only when it is not
  // deleted, its OPEN field is empty or contains appl_code as a substring, and its lower-cased
  // ALIAS equals alias, which callers pass trimmed and lower-case. On true the table stays on that
  // record, and callers read NAME or PATH from it.
  dbf::Table* t = area ? nl::areas().table(area) : nullptr;
  if (!t) return false;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    std::string open = nl::text_field(*t, "OPEN");
    bool for_us = open.empty() || open.find(appl_code) != std::string::npos;
    if (!t->deleted() && for_us && nl::lower(nl::text_field(*t, "ALIAS")) == alias) return true;
  }
  return false;
}

}  // namespace

void h_ExtUse::Init(const std::string& path, const std::string& appl_code, const std::string& use, int wait) {
  sPath = path;
  ApplCode = appl_code;
  sUse = use;
  nWait = wait;
}

// Rebuilds afis from scratch. Example: {"Cli"} and then {"cli ","X"} keep only {"cli ","cli"}: the
// second entry's padded name is already present, and an empty external alias takes the trimmed
// internal name.
void h_ExtUse::set_afis(const std::vector<Wanted>& list) {
  afis.clear();
  for (const Wanted& w : list) {
    Wanted item{pad4(w.internal), nl::trim(w.external)};
    if (item.external.empty()) item.external = nl::trim(item.internal);
    bool seen = false;
    for (const Wanted& have : afis) seen = seen || have.internal == item.internal;
    if (!seen && !nl::trim(item.internal).empty()) afis.push_back(item);
  }
}

// Every failure returns through here, so serrmsg holds the message that stopped open() and the
// tables in afisl are closed; the catalogue areas are closed by open() itself.
bool h_ExtUse::fail(const std::string& message) {
  serrmsg = message;
  close();
  return false;
}

// Each out-parameter is reset to 0 when its open fails, so open() never closes an area that did
// not open. A missing local catalogue is not an error: local stays 0 and lookups use only the
// external one.
bool h_ExtUse::open_catalogues(int* global, int* local) {
  std::string dir = folder_form(sPath);
  if (!exists(dbf::table_file_name(dir + "FILES", ".DBF"))) return fail("Catalogul fisierelor (extern) nu exista!");
  *global = H_NEWSELECT();
  if (!H_NETUSE(dir + "FILES", "RS", nWait, "Catalogul fisierelor (extern)", "filExt")) {
    *global = 0;
    return fail("Eroare deschidere Catalogul fisierelor (extern)");
  }
  // The local folder may come from the external catalogue's fil0 entry, so this has to follow its
  // opening.
  std::string folder = local_folder(*global);
  if (folder.empty() || !exists(dbf::table_file_name(folder + "FILES", ".DBF"))) return true;
  *local = H_NEWSELECT();
  if (H_NETUSE(folder + "FILES", "RS", nWait, "Catalogul fisierelor (extern si local)", "filExt0")) return true;
  *local = 0;
  return fail("Eroare deschidere Catalogul fisierelor (extern)");
}

// The local catalogue's folder: from fil0, else H_FIL0, else the external
// catalogue's own fil0 entry; "" for none.
std::string h_ExtUse::local_folder(int global) {
  std::string choice;
  const char* env = std::getenv("H_FIL0");
  // fil0, once set even to blank, wins over H_FIL0; blank or "NUL" then means no local catalogue.
  // A folder from the catalogue's fil0 entry skips that check.
  if (fil0) choice = nl::trim(*fil0);
  else if (env && !nl::trim(env).empty()) choice = nl::trim(env);
  else if (seek_alias(global, "fil0", ApplCode))
    return folder_under(sPath, nl::text_field(*nl::areas().table(global), "PATH"));
  if (choice.empty() || nl::upper(choice) == "NUL") return "";
  return folder_form(choice);
}

// Local entries win over external ones for the same alias. Only the table file is checked to
// exist; the names in INDF1 up to INDF<kIndexSlots> are collected under the same folder without
// checks.
bool h_ExtUse::find(const Wanted& w, int global, int local, Found* out) {
  std::string alias = nl::trim(w.internal);
  int area = seek_alias(local, alias, ApplCode) ? local : seek_alias(global, alias, ApplCode) ? global : 0;
  dbf::Table* t = area ? nl::areas().table(area) : nullptr;
  std::string name = t ? nl::text_field(*t, "NAME") : std::string();
  std::string path = t ? nl::text_field(*t, "PATH") : std::string();
  if (!t || (name.empty() && path.empty())) return fail("Fisierul extern nu este definit: " + alias);
  std::string folder = folder_under(sPath, path);
  out->file = dbf::table_file_name(folder + name, ".DBF");
  if (!exists(out->file)) return fail("Nu exista fisierul: " + out->file + " !");
  for (int i = 1; i <= kIndexSlots; ++i) {
    std::string f = nl::text_field(*t, "INDF" + std::to_string(i));
    if (!f.empty()) out->indexes.push_back(folder + f);
  }
  return true;
}

// The table is added to afisl right after it opens, before its indexes are attached, so a later
// failure still closes it through fail(). It opens with mode sUse under the external alias and is
// left on its first record.
bool h_ExtUse::open_table(const Wanted& w, const Found& f) {
  int area = H_NEWSELECT();
  std::string alias = nl::trim(w.internal);
  if (!H_NETUSE(f.file, sUse, nWait, alias, w.external))
    return fail("Deschidere fisier nereusita: " + alias + "/" + f.file + " !");
  afisl.push_back(Opened{w.internal, w.external, f.file, area});
  dbf::Table* t = nl::areas().table(area);
  if (!nl::attach_indexes(*t, f.indexes, nWait))
    return fail("Deschidere fisier nereusita: " + alias + "/" + f.file + " !");
  if (!t->go_top().ok()) return fail("Deschidere fisier nereusita: " + alias + "/" + f.file + " !");
  return true;
}

// Runs in phases so the catalogues are closed before any wanted table opens. On success the first
// opened table's area is selected; otherwise, or when afis is empty, the area selected on entry is
// restored.
bool h_ExtUse::open() {
  serrmsg.clear();
  close();
  if (nl::trim(ApplCode).empty()) return fail("h_ExtUse() -cod aplicatie nedefinit!");
  const int current = nl::areas().current();
  int global = 0, local = 0;
  bool ok = open_catalogues(&global, &local);
  // One Found per afis item, so the opening loop pairs them by index.
  std::vector<Found> found(afis.size());
  for (size_t i = 0; ok && i < afis.size(); ++i) ok = find(afis[i], global, local, &found[i]);
  // Both catalogues are closed whether or not the lookups succeeded.
  close_area(local);
  close_area(global);
  for (size_t i = 0; ok && i < afis.size(); ++i) ok = open_table(afis[i], found[i]);
  nl::areas().select(ok && !afisl.empty() ? afisl.front().area : current);
  return ok;
}

// Only the areas recorded in afisl are closed; the catalogue areas are handled by open().
void h_ExtUse::close() {
  for (const Opened& o : afisl) close_area(o.area);
  afisl.clear();
}

// --- The script object ------------------------------------------------------------------

namespace {

// The script fields are the copy that counts: load() copies them into ext before each method, and
// store() writes ext back afterwards.
struct ExtUseObject : xb::Instance, std::enable_shared_from_this<ExtUseObject> {
  using Instance::Instance;
  h_ExtUse ext;

  static std::string text(const Value* v) { return v && v->is_string() ? v->str() : std::string(); }

  // Scripts may have written the fields: they are read before each method.
  void load() {
    ext.sPath = text(field("SPATH"));
    ext.ApplCode = text(field("APPLCODE"));
    ext.ApplName = text(field("APPLNAME"));
    ext.sUse = text(field("SUSE"));
    const Value* wait = field("NWAIT");
    // A non-numeric nWait falls back to 10, the class default, and a fractional one is truncated.
    ext.nWait = wait && wait->is_number() ? static_cast<int>(wait->n()) : 10;
    const Value* f0 = field("FIL0");
    // fil0 stays empty unless a string is stored, so local_folder can tell "not set" from a blank
    // folder.
    ext.fil0 = f0 && f0->is_string() ? std::optional<std::string>(f0->str()) : std::nullopt;
  }

  // ApplName and fil0 are not written back. afis becomes {internal, external} pairs and afisl
  // becomes {internal, external, area, file} rows. Returns the object itself for New and Init.
  Value store() {
    *field("SPATH") = Value(ext.sPath);
    *field("APPLCODE") = Value(ext.ApplCode);
    *field("SUSE") = Value(ext.sUse);
    *field("NWAIT") = Value::num(ext.nWait);
    *field("SERRMSG") = Value(ext.serrmsg);
    xb::Array afis, afisl;
    for (const auto& w : ext.afis) afis.push_back(Value::array(xb::Array{Value(w.internal), Value(w.external)}));
    for (const auto& o : ext.afisl)
      afisl.push_back(Value::array(xb::Array{Value(o.internal), Value(o.external), Value::num(o.area), Value(o.file)}));
    *field("AFIS") = Value::array(std::move(afis));
    *field("AFISL") = Value::array(std::move(afisl));
    return Value(xb::ObjectPtr(shared_from_this()));
  }
};

// Every method comes through here, so the fields are loaded before the method body runs.
ExtUseObject& self_of(xb::Instance& self) {
  auto& o = static_cast<ExtUseObject&>(self);
  o.load();
  return o;
}

Value ext_init(xb::Instance& self, xb::Args& a) {
  ExtUseObject& o = self_of(self);
  // Omitted arguments keep the current field values, unlike H_EXTUSE(), which defaults them to
  // empty strings and 10.
  o.ext.Init(a.str(1, o.ext.sPath), a.str(2, o.ext.ApplCode), a.str(3, o.ext.sUse),
             static_cast<int>(a.integer(4, o.ext.nWait)));
  return o.store();
}

Value ext_open(xb::Instance& self, xb::Args&) {
  ExtUseObject& o = self_of(self);
  bool ok = o.ext.open();
  // Stored even on failure, so a script can read serrmsg and the then empty afisl.
  o.store();
  return Value(ok);
}

Value ext_close(xb::Instance& self, xb::Args&) {
  ExtUseObject& o = self_of(self);
  o.ext.close();
  return o.store();
}

Value ext_set_afis(xb::Instance& self, xb::Args& a) {
  ExtUseObject& o = self_of(self);
  std::vector<h_ExtUse::Wanted> list;
  // Each item may be a string or an array whose first element is a string; any other item is
  // skipped silently. A non-string second element gives an empty external alias, which set_afis
  // replaces with the internal name.
  for (const Value& item : *a.array(1)) {
    const Value& v = item.deref();
    if (v.is_string()) list.push_back({v.str(), ""});
    else if (v.is_array() && !v.arr().empty() && v.arr()[0].deref().is_string())
      list.push_back({v.arr()[0].deref().str(),
                      v.arr().size() > 1 && v.arr()[1].deref().is_string() ? v.arr()[1].deref().str() : ""});
  }
  o.ext.set_afis(list);
  return o.store();
}

const xb::ClassPtr& ext_class() {
  // New and Init share ext_init, so New with no arguments re-initialises from the current fields.
  static const xb::ClassPtr cls = xb::ClassDef::create("H_EXTUSE")
                                      ->data("afis", Value::array())
                                      .data("sPath", Value(""))
                                      .data("ApplCode", Value(""))
                                      .data("ApplName", Value(""))
                                      .data("sUse", Value(""))
                                      .data("nWait", Value::num(10))
                                      .data("fil0")
                                      .data("serrmsg", Value(""))
                                      .data("afisl", Value::array())
                                      .method("New", ext_init)
                                      .method("Init", ext_init)
                                      .method("open", ext_open)
                                      .method("close", ext_close)
                                      .method("set_afis", ext_set_afis)
                                      .shared();
  return cls;
}

// load() first picks up the class defaults from the fresh fields; with no arguments at all, Init
// is skipped and those defaults stay.
Value fn_h_extuse(xb::Args& a) {
  auto obj = std::make_shared<ExtUseObject>(ext_class());
  obj->load();
  if (a.count() > 0) {
    obj->ext.Init(a.str(1, ""), a.str(2, ""), a.str(3, ""), static_cast<int>(a.integer(4, 10)));
  }
  return obj->store();
}

const xb::FunctionEntry kFunctions[] = {{"H_EXTUSE", fn_h_extuse}};

}  // namespace

XB_REGISTRATION void register_extuse_functions(xb::Registry& r) { r.add(kFunctions); }

}  // namespace vd
