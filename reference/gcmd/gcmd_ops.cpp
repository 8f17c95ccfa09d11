// GCMD_VIEW, GCMD_EDIT, GCMD_ADD, GCMD_DELETE and GCMD_EXP: each makes its
// buffers and X_OPER and runs the access test first.
#include <fstream>
#include <sstream>

#include "framework/data/catalog.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "platform/console/console.h"
#include "platform/dbf/workareas.h"
#include "reference/gcmd/gcmd_internal.h"
#include "reference/partners/part_internal.h"
#include "ui/browse/browse.h"
#include "ui/input/xtools_browse.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using xb::Value;

xb::Runtime& rt() { return xb::Runtime::current(); }

std::string temp_folder() { return catalog_path(catalog_entry("tmp")); }

// A file name cut from the left with "..." to the screen width less 22.
std::string shown_name(const std::string& file) {
  const size_t room = static_cast<size_t>(std::max(con::console().screen().cols() - 22, 8));
  return file.size() <= room ? file : "..." + file.substr(file.size() - (room - 3));
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string read_text(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool begin(const std::string& op) {
  if (!gcmd::table()) return false;
  (void)dbf::WorkAreas::of(rt()).select(dbf::WorkAreas::of(rt()).area_of("gcmd"));
  gcmd::make_buffers(op);
  return X_ACCESTEST(op);
}

// The command file chosen by the user, read over rec; false (after saying
// why) when none was chosen or it does not parse.
bool import_file(GcmdRecord& rec) {
  const std::string code = upper(part::trim(rec.cod));
  std::optional<std::string> text = X_READIMPFILE("", code.empty() ? "" : temp_folder() + code + ".PRGH");
  if (!text) return false;
  if (!gcmd_file_read(*text, rec)) {
    H_MESERR("Eroare structura", 0);
    return false;
  }
  return true;
}

bool outside_edit(GcmdRecord& rec) {
  const std::string file = temp_folder() + "GENCMD" + station_file_code() + ".PRGH";
  if (!gcmd::write_file(file, rec.cmd)) {
    H_MESERR(file + " nu poate fi creat", 0);
    return false;
  }
  Window note = H_NEWMESSAGE("", {}, {}, Value("Editare Comanda/Utilitar"), Value("WARNING"),
                             {"", "Comanda/utilitar: " + part::trim(rec.cod) + " -" + rec.nume,
                              "Fisier manevra  : " + shown_name(file), "",
                              "Pe durata editarii programul nu este operational!", ""});
  H_BEGWINDOW(note);
  (void)SET_SEDITORE(true);
  H_MESHLP("Asteptati...");
  const bool ok = CMD_ED(catalog_data_dir(), gcmd::app_code(), file, part::trim(rec.cod));
  H_ENDWINDOW(note);
  if (ok) rec.cmd = read_text(file);
  return ok;
}

}  // namespace

namespace gcmd {

Window current_browse() {
  const Value* v = rt().var("X_WFILE");
  return Window::from(v ? v->deref() : Value());
}

}  // namespace gcmd

bool GCMD_VIEW() {
  xb::Runtime::PrivateScope scope(rt());
  if (!begin("V")) return false;
  const Window browse = gcmd::current_browse();
  for (;;) {
    gcmd::set_buffers(gcmd::row());
    int page = 0;
    (void)gcmd::run_form("V", 1, browse ? &page : nullptr);
    if (page == 0 || HF_SKIP(page, browse, false) == 0) return true;
  }
}

bool GCMD_EDIT(int mode) {
  xb::Runtime::PrivateScope scope(rt());
  if (!begin("E")) return false;
  GcmdRecord rec = gcmd::row();
  const std::string code = rec.cod;
  if (mode == 1) (void)WRITE_SEDITORE({}, catalog_data_dir(), gcmd::app_code(), part::trim(code));
  if (mode == 2 && !outside_edit(rec)) return false;
  if (mode == 3) {
    if (!import_file(rec)) return false;
    if (part::trim(rec.cod) != part::trim(code)) {
      H_MESERR("Cod comanda diferit", 0);
      return false;
    }
  }
  if (mode == 4) rec.desch = !rec.desch;
  gcmd::set_buffers(rec);
  if (!gcmd::run_form("E", mode)) return false;
  GcmdRecord edited = gcmd::buffers();
  edited.cod = code;
  return gcmd::save_edit(edited);
}

bool GCMD_ADD(int mode) {
  xb::Runtime::PrivateScope scope(rt());
  if (!begin("A")) return false;
  dbf::Table* t = gcmd::table();
  GcmdRecord rec = gcmd_blank();
  if (mode == 2 && !t->eof()) rec = gcmd::row(), rec.nb_upd = 0;
  if (mode == 3) {
    if (!import_file(rec)) return false;
    std::string apps;
    for (char c : part::trim(rec.aplic))
      if (gcmd::applications_defined(std::string(1, c))) apps += c;
    rec.aplic = part::pad(apps, 10);
  }
  gcmd::set_buffers(rec);
  const uint32_t before = t->recno();
  const std::string filter = t->filter_text();
  (void)t->set_filter("");
  const bool saved = gcmd::run_form("A") && gcmd::save_add(gcmd::buffers());
  if (!filter.empty()) (void)t->set_filter(filter);
  if (!saved) (void)t->go_to(before);
  return saved;
}

bool GCMD_DELETE() {
  xb::Runtime::PrivateScope scope(rt());
  if (!begin("D")) return false;
  GcmdRecord rec = gcmd::row();
  gcmd::set_buffers(rec);
  return gcmd::run_form("D") && gcmd::save_delete(rec);
}

bool GCMD_EXP() {
  xb::Runtime::PrivateScope scope(rt());
  if (!begin("P")) return false;
  H_MESHLP("Asteptati !");
  const GcmdRecord rec = gcmd::row();
  const std::string file = temp_folder() + upper(part::trim(rec.cod)) + ".PRGH";
  if (!gcmd::write_file(file, gcmd_file_text(rec))) {
    H_MESERR(file + " nu poate fi creat", 0);
    return false;
  }
  (void)H_OPTIONBOX("Export Comanda/Utilitar",
                    {"", "Comanda/utilitar: " + part::trim(rec.cod) + " -" + rec.nume,
                     "Fisier export   : " + shown_name(file), ""},
                    {" Continuare"});
  return true;
}

}  // namespace vd
