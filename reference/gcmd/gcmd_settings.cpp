// The editor's settings file and the outside editor.
//
// The settings file keeps, per station, the outside editor chosen and the
// last command edited (database folder, application, code), so that the
// browse opens again on it.
//
// The outside editor is started with an argument vector, never through a
// shell: on a Linux station with a Windows desktop through the station
// helper (H_RUNVPUNTE) when the program has one, else the terminal's own
// editor ($VISUAL, $EDITOR, then a packaged one).  A site batch file lying
// in the current folder is not run.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "framework/commands/xtools_outside.h"
#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/paths/paths.h"
#include "output/view/editor.h"
#include "reference/gcmd/gcmd_edit.h"
#include "reference/gcmd/gcmd_internal.h"
#include "ui/input/xtools_browse.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

struct Settings {
  std::string editor, folder, app, code;
};

Settings& settings() {
  static Settings s;
  return s;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

std::string* setting(const std::string& key) {
  Settings& s = settings();
  const std::string k = lower(trim(key));
  if (k == "editor") return &s.editor;
  if (k == "bd") return &s.folder;
  if (k == "codaplicatie") return &s.app;
  if (k == "codgcmd") return &s.code;
  return nullptr;
}

}  // namespace

std::string gcmd_settings_file() { return catalog_path(catalog_entry("tmp")) + "GCMD_" + station_file_code() + ".INI"; }

bool READ_SEDITORE() {
  settings() = {};
  std::ifstream in(gcmd_settings_file(), std::ios::binary);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("//", 0) == 0) continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (std::string* s = setting(line.substr(0, eq))) *s = trim(line.substr(eq + 1));
  }
  return true;
}

std::string GET_SEDITORE(const std::string& key) {
  const std::string* s = setting(key);
  return s ? *s : "";
}

bool WRITE_SEDITORE(const std::optional<std::string>& editor, const std::optional<std::string>& folder,
                    const std::optional<std::string>& app, const std::optional<std::string>& code) {
  Settings& s = settings();
  if (editor) s.editor = trim(*editor);
  if (folder) s.folder = trim(*folder);
  if (app) s.app = trim(*app);
  if (code) s.code = trim(*code);
  std::string text = "// Setari + stare editare Comenzi/utilitare\r\n";
  auto line = [&](const char* key, const std::string& v) {
    if (!v.empty()) text += std::string(key) + "=" + v + "\r\n";
  };
  line("editor", s.editor);
  line("BD", s.folder);
  line("CodAplicatie", s.app);
  line("CodGcmd", s.code);
  return gcmd::write_file(gcmd_settings_file(), text);
}

std::string SET_SEDITORE(bool only_if_unset) {
  (void)READ_SEDITORE();
  if (only_if_unset && !settings().editor.empty()) return settings().editor;
  const int chosen = H_OPTIONBOX("Setare editor extern", {}, {" notepad ", " notepad++ "}, 1);
  if (chosen > 0) (void)WRITE_SEDITORE(chosen == 1 ? "notepad" : "notepad++", {}, {}, {});
  return settings().editor;
}

namespace {

bool windows_desktop() {
  const std::string os = H_OS("u");
  return os == "LINUX_TS" || os == "LINUX_WP";
}

// The helper waits for the editor to be closed, but not for ever.
constexpr int kEditorWaitSeconds = 4 * 3600;

// The editor on the Windows side, through the station helper, on the file
// as the desktop sees it; nullopt when the program has no helper.  A name
// the script line cannot carry safely is refused rather than run.
std::optional<bool> helper_edit(const std::string& file) {
  xb::Runtime& rt = xb::Runtime::current();
  if (!rt.registry().find("H_RUNVPUNTE")) return std::nullopt;
  const std::optional<std::string> quoted = quote_argument(H_STPATH(file), QuoteFor::BatchArg);
  if (!quoted) {
    H_MESERR("Nume de fisier nepermis: " + file, 0);
    return false;
  }
  const bool plus = settings().editor == "notepad++";
  const std::string editor = plus ? "notepad++" : "notepad";
  const std::string command = std::string("START /WAIT ") + (plus ? "notepad++.exe -nosession -multiInst " : "notepad.exe ") +
                              *quoted;
  const xb::Value* ident = rt.var("H_APPLIDNT");
  std::string product;
  if (ident && ident->deref().is_array() && ident->deref().arr().size() >= 2 && ident->deref().arr()[1].deref().is_string())
    product = ident->deref().arr()[1].deref().str();
  std::vector<xb::Value> args{xb::Value("GCMD"), xb::Value(command), xb::Value(product + "- " + editor + " " + file),
                              xb::Value::num(kEditorWaitSeconds), xb::Value(), xb::Value(true)};
  const xb::Value ran = rt.call("H_RUNVPUNTE", args);
  return ran.is_logical() && ran.logical();
}

bool terminal_edit(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string original = text.str();
  if (!gcmd::write_file(file, text_for_terminal_editor(original))) return false;
  const std::vector<std::string> cmd = terminal_editor_command();
  const bool ran = !cmd.empty() && run_terminal_editor(cmd, file);
  std::ifstream back(file, std::ios::binary);
  std::stringstream edited;
  edited << back.rdbuf();
  // The caller reads the command back from the file: one cut short
  // would become the command.
  if (!gcmd::write_file(file, ran ? text_from_terminal_editor(edited.str()) : original)) {
    H_MESERR("Eroare de disc: " + file + " nu a putut fi scris !", 0);
    return false;
  }
  if (!ran) H_MESERR("Editorul extern nu poate fi lansat: " + (cmd.empty() ? std::string("nedefinit") : cmd[0]), 0);
  return ran;
}

}  // namespace

bool CMD_ED(const std::string& folder, const std::string& app, const std::string& file, const std::string& code) {
  (void)SET_SEDITORE(true);
  std::optional<bool> ok;
  if (windows_desktop()) ok = helper_edit(file);
  if (!ok) ok = terminal_edit(file);
  (void)WRITE_SEDITORE({}, folder, app, code);
  return *ok;
}

bool CMD_F1(const std::string&, const std::string&, const std::string& file) {
  (void)H_VIEWFILE(file, "", 0, 66, "");
  return true;
}

}  // namespace vd
