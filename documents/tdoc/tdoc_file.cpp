// Document types: a section's export file in the temporary folder and its
// import back, and the one store of a new section text the editors share.
#include <fstream>

#include "documents/accounts/account_internal.h"
#include "documents/tdoc/tdoc.h"
#include "documents/tdoc/tdoc_edit.h"
#include "documents/tdoc/tdoc_internal.h"
#include "documents/tdoc/tdoc_rec.h"
#include "framework/session/access.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/submemo.h"
#include "platform/xbase/file_rights.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using namespace tdocx;

struct Titles {
  const char* section;
  const char* editor;  // after "Vizualizare"/"Modificare"
  const char* file;    // "" for a section without a file
};
constexpr Titles kTitles[] = {
    {"MACHETA", "/ MACHETA/ Parametri", ""},
    {"TXTLIBER", "/ TXTLIBER/ Text liber", "Text liber "},
    {"INITIALIZARE", "/ INITIALIZARE/ Formule", ""},
    {"VALIDARE", "/ VALIDARE/ Formule", "Formule de validare "},
    {"MODEL", "/ MODEL/ Formular", "Formular "},
    {"FORMULE", "/ MODEL/ Formule", "Formule de model "},
    {"CONTARE", "/ CONTARE/ Formule", "Formule de contare "},
};

const Titles* titles(std::string_view section) {
  for (const Titles& t : kTitles)
    if (section == t.section) return &t;
  return nullptr;
}

std::string section_of(std::string_view s) { return acct::upper(acct::trim(s)); }

char buffer_model() {
  const std::string m = buf("MODEL");
  return m.empty() ? ' ' : m[0];
}

// The section's file of the current buffer, with the temporary folder.
std::string export_path(const std::string& section) {
  const std::string name = tdoc_export_name(buf("COD"), buffer_model(), section);
  if (name.empty()) return "";
  return catalog_path(catalog_entry("tmp")) + name;
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out = xb::rights::new_stream(path);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (out) return true;
  H_MESERR("Eroare scriere fisier " + path + " !", 0);
  return false;
}

// An operation that writes nothing but is still logged (the export).
void log_operation(const std::string& text) {
  if (reports_program()) return;
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_OPER", xb::Value("E"));
  LogLock log;
  if (!log.ok()) return;
  (void)select("tdoc");
  H_LOG("<", LogKey::kDefault, text);
  H_LOG(">");
}

// The user's choice of the file to import: its text, nullopt when none
// was chosen (or the file dialog is not there).
std::optional<std::string> pick_import(const std::string& title, const std::string& path) {
  if (!rt().registry().find("X_READIMPFILE")) return std::nullopt;
  auto content = std::make_shared<xb::Value>(std::string());
  std::vector<xb::Value> args{xb::Value(content), xb::Value(acct::upper(title)), xb::Value(path)};
  const xb::Value r = rt().call("X_READIMPFILE", std::span<xb::Value>(args));
  if (!r.is_logical() || !r.logical() || !content->is_string()) return std::nullopt;
  return content->str();
}

}  // namespace

std::string tdoc_section_title(std::string_view section) {
  const Titles* t = titles(section_of(section));
  return t ? t->editor : "";
}

std::string tdoc_file_title(std::string_view section) {
  const Titles* t = titles(section_of(section));
  return t ? t->file : "";
}

bool tdoc_store_and_save(std::string_view section, const std::string& text, const std::string& log_text) {
  std::string descr = buf("DESCR");
  std::string ok = buf("OK");
  const std::string refusal = tdoc_store_section(descr, ok, section_of(section), text);
  if (!refusal.empty()) {
    H_MESERR(refusal, 0);
    return false;
  }
  set_buf("DESCR", xb::Value(descr));
  set_buf("OK", xb::Value(ok));
  return tdoc_save(log_text);
}

bool TDOC_EXP(std::string_view section_arg) {
  const std::string section = section_of(section_arg);
  if (!types() || types()->eof()) return false;
  TDOC_READ();
  const std::string path = export_path(section);
  if (path.empty()) return false;
  const std::string text = H_GETSUBMEMO(buf("DESCR"), section);
  // The reports program hands its texts on as they are stored.
  if (!write_file(path, reports_program() ? text : tdoc_export_text(text))) return false;
  log_operation("Export " + tdoc_file_title(section));
  return true;
}

bool TDOC_IMP(std::string_view section_arg) {
  const std::string section = section_of(section_arg);
  const std::string title = tdoc_file_title(section);
  if (title.empty() || !types() || types()->eof()) return false;
  xb::Runtime::PrivateScope scope(rt());
  // The reports program adds types' texts without touching the rest.
  rt().make_private("X_OPER", xb::Value(reports_program() ? "A" : "E"));
  (void)select("tdoc");
  if (!X_ACCESTEST(reports_program() ? "A" : "E", section)) return false;
  TDOC_READ();
  std::optional<std::string> text = pick_import(title, export_path(section));
  if (!text) return false;
  H_MESHLP("Asteptati !");
  return tdoc_store_and_save(section, *text, "Import " + title);
}

}  // namespace vd
