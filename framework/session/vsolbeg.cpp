/*
 * Starts a program's session in a fixed order: H_BEGIN clears the shared StartState, creates the
 * framework's public variables and empties the catalogue, adds the global catalogue entry, records
 * the screen and the previous error block, runs the optional start block and draws the start box,
 * then reads the global catalogue, then the local one, checks the required entries and finds the
 * application in the apl table. The global entry must exist before read_global opens it, and
 * choose_local runs after the global read so that H_FIL0 overrides a catalogued fil0. Every
 * failure ends the program through H_END with kEndConfig. The same file measures free disk and
 * memory for the box and registers the script functions H_BEGIN, H_VSOLSTARTED and H_SCREENBUF.
 */
#include "framework/session/vsolbeg.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/session/free_memory.h"
#include "framework/data/catalog.h"
#include "framework/session/hend.h"
#include "framework/session/herror.h"
#include "framework/commands/htools_texts.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/textfile.h"
#include "framework/paths/paths.h"
#include "framework/session/prompts.h"
#include "platform/console/console.h"

namespace vd {

namespace {

using xb::Value;

// A single StartState, created on first use and read by H_BEGIN, H_VSOLSTARTED, H_SCREENBUF and
// start_state.
StartState& state() {
  static StartState s;
  return s;
}

// Empty until set_load_colors_hook installs one; while empty, load_colors falls back to
// prompt::load_colors.
LoadColorsHook& colors_hook() {
  static LoadColorsHook hook;
  return hook;
}

// The framework's own catalogue variables; the main module creates those
// of its tables.
const char* const kFrameworkAliases[] = {"file", "fil0", "comp", "apl",  "doc",  "lst",  "tmp",  "img", "anx",
                                         "prn",  "jrn",  "hlog", "prts", "paps", "pdf",  "scat", "spro"};

// H_DOCUTIL is the second element of H_APPLIDNT, trimmed and lowercased, or "" when that element
// is missing or not text. catalog_reset runs before the FIL_ variables are emptied, so each start
// begins with no catalogue entries.
void create_variables() {
  nl::set_public("H_OSPATHS", Value(path_separator()));
  nl::set_public("H_APPLNAME", Value(""));
  const Value* idnt = nl::var("H_APPLIDNT");
  bool named = idnt && idnt->is_array() && idnt->arr().size() >= 2 && idnt->arr()[1].deref().is_string();
  nl::set_public("H_DOCUTIL", Value(named ? nl::lower(nl::trim(idnt->arr()[1].deref().str())) : ""));
  nl::set_public("H_DOCOPEL", Value(""));
  nl::set_public("H_SAYGETOBJ", Value());
  nl::set_public("H_MESESC", Value("Shift F1-ajutor, Esc-abandon"));
  nl::set_public("H_MESANYKEY", Value("Tastati orice pentru continuare"));
  nl::set_public("H_MESF1ESC", Value("Shift F1-ajutor, F1-lista de valori, Esc-abandon"));
  nl::set_public("H_MESLOGIC", Value("Shift F1-ajutor, D-da, N-nu, Esc-abandon"));
  nl::set_public("H_MESCALENDAR", Value("Shift F1-ajutor, F1-calendar, Esc-abandon"));
  nl::set_public("H_MESWAIT", Value("Asteptati !"));
  nl::set_public("H_LINKER", Value(H_BUILD()));
  nl::set_public("H_JURCRRECNB", Value::num(1000000));
  nl::set_public("H_LBUTTONDOWN", Value(false));
  catalog_reset();
  for (const char* alias : kFrameworkAliases) nl::set_public(std::string("FIL_") + alias, Value());
}

// The global catalogue's folder is the data folder itself, and its table name is that folder
// followed by FILES, keyed on ALIAS.
void add_global_catalogue_entry(const std::string& dir) {
  CatalogEntry e;
  e.alias = "file";
  e.path = dir;
  e.name = dir + "FILES";
  e.user = "CATALOG FISIERE";
  e.key = "ALIAS";
  catalog_append(e);
}

// Keeps the cursor, the screen size, the whole screen's contents and the colours as they were
// before the start box clears the screen.
void save_screen(StartState& st) {
  con::Console& c = con::console();
  con::Screen& s = c.screen();
  st.cursor_row = s.cursor_row();
  st.cursor_shape = s.cursor_shape();
  st.rows = s.rows();
  st.cols = s.cols();
  st.screen = s.save(s.whole());
  st.colors = c.colors().to_string();
}

// The previous error block is kept in the state before the framework's handler replaces it.
void take_over_errors(StartState& st) {
  st.error_block = nl::rt().error_block();
  install_error_handler(nl::rt());
}

// Right-aligns n in seven columns, and a number too wide for seven becomes seven stars: 12345
// gives "  12345", 12345678 gives "*******".
std::string str7(long long n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%7lld", n);
  std::string s(buf);
  return s.size() > 7 ? std::string(7, '*') : s;
}

// An unset STATION shows an empty station number. An empty data folder measures the current
// folder's disk.
void start_box(const std::string& dir) {
  con::Console& c = con::console();
  con::Screen& s = c.screen();
  const con::Attr plain = 0x07;
  s.clear(s.whole(), plain);
  s.box({18, 15, 23, 64}, con::box_frame(con::Box::Single), plain);
  const char* station = std::getenv("STATION");
  s.put(19, 17, std::string("Numarul statiei   : ") + (station ? station : ""), plain);
  s.put(20, 17, "Spatiu disc liber : " + str7(free_disk_mb(dir.empty() ? "." : dir)) + " Mo", plain);
  s.put(21, 17, "Memorie libera    : " + free_memory_text(free_memory_kb()), plain);
  s.set_cursor_shape(con::CursorShape::Hidden);
  c.refresh();
}

// The runtime's settings for every program: an epoch of 1950 and dates written as dd/mm/yyyy.
void runtime_conventions() {
  xb::Settings& s = nl::rt().settings();
  s.deleted = true;
  s.exact = false;
  s.softseek = false;
  s.epoch = 1950;
  s.date_format = "dd/mm/yyyy";
  prompt::watch_keys("<");
  set_file_mode_hook(give_new_file_rights);  // written text files get the shared data's rights
}

[[noreturn]] void no_catalogue() { H_END(kEndConfig, "Acces nereusit la FILES.DBF"); }

// An empty path, or a filesystem error, counts as absent.
bool file_exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

// A missing FILES table or a failed open ends the program. The table is closed once its entries
// are read.
void read_global(const std::string& dir, const std::string& appl) {
  if (!file_exists(catalog_table_file(1)) || !H_USEALIAS("file", Value(), "RS")) no_catalogue();
  catalog_read(1, dir, dir, appl, false);
  H_CLOSEALIAS("file");
}

// H_FIL0: "NUL" drops the local catalogue, a folder names it.
void choose_local() {
  const char* env = std::getenv("H_FIL0");
  std::string folder = env ? nl::trim(env) : std::string();
  if (folder.empty()) return;
  if (nl::upper(folder) == "NUL") return nl::rt().assign("FIL_FIL0", Value());
  CatalogEntry e;
  e.alias = "fil0";
  e.path = folder_form(folder);
  e.name = e.path + "FILES";
  e.user = "Catalogul fisierelor local";
  int n = catalog_entry("fil0");
  if (n != 0) catalog_replace(n, e);
  else catalog_append(e);
}

// The local catalogue is optional, so no fil0 entry or no table file means nothing is read. A
// table that exists but will not open ends the program.
void read_local(const std::string& dir, const std::string& appl) {
  int n = catalog_entry("fil0");
  if (n == 0 || !file_exists(catalog_table_file(n))) return;
  if (!H_USEALIAS("fil0", Value(), "RS")) no_catalogue();
  catalog_read(n, dir, catalog_path(n), appl, true);
  H_CLOSEALIAS("fil0");
}

// Normalises the path and strips its trailing slashes, keeping a lone "/". It then adds one slash
// when trailing is true: "data/tmp/" under /home/x gives "/home/x/data/tmp/".
std::string absolute(const std::string& path, bool trailing) {
  std::error_code ec;
  std::string p = std::filesystem::absolute(std::filesystem::path(path), ec).lexically_normal().string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return trailing ? p + "/" : p;
}

// An empty catalogue path stands for the current folder.
bool folder_exists(int n) {
  std::error_code ec;
  std::string p = catalog_path(n);
  return std::filesystem::is_directory(p.empty() ? std::string(".") : p, ec);
}

// comp, apl and lst must be catalogued. Only application "u" may run without a tmp entry, and a
// tmp entry whose folder is missing ends the program for every application, "u" included.
void require_entries(const std::string& appl) {
  if (!catalog_entry("comp")) H_END(kEndConfig, "Fisierul Societate absent !");
  if (!catalog_entry("apl")) H_END(kEndConfig, "Fisierul Aplicatii absent !");
  if (!catalog_entry("lst")) H_END(kEndConfig, "Catalogul de liste absent !");
  int tmp = catalog_entry("tmp");
  bool usable = tmp != 0 && folder_exists(tmp);
  if (!usable && (appl != "u" || tmp != 0)) H_END(kEndConfig, "Catalogul de fisiere temporare absent !");
  if (usable) {
    CatalogEntry e = catalog_get(tmp);
    e.path = absolute(e.path.empty() ? "." : e.path, true);
    e.name = absolute(e.name, false);
    catalog_replace(tmp, e);
    // Reports of fatal errors go with the database's other passing files,
    // not into whatever folder the program was started from.
    set_error_log_path(e.path + "error.log");
  }
  int prn = catalog_entry("prn");
  // The printer entry is made absolute only when it names a folder, and its path gets no trailing
  // slash.
  if (catalog_prn_is_folder(prn)) {
    CatalogEntry e = catalog_get(prn);
    e.path = absolute(e.path.empty() ? "." : e.path, false);
    e.name = absolute(e.name, false);
    catalog_replace(prn, e);
  }
}

// An installed hook takes precedence over the prompt's colour loader.
void load_colors(const std::string& folder, const std::string& file) {
  if (colors_hook()) return colors_hook()(folder, file);
  prompt::load_colors(folder, file);
}

// Scans the table from the top for the first undeleted record whose CODE equals the trimmed
// application code. NAME and COLOR are read before the alias is closed, and the close happens
// whether or not the code was found.
void read_application(const std::string& appl) {
  if (!H_USEALIAS("apl", Value(), "RS")) H_END(kEndConfig, "Acces nereusit la APLICATII");
  dbf::Table* t = nl::areas().table(catalog_entry("apl"));
  bool found = false;
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof() && !found; ) {
    found = !t->deleted() && nl::text_field(*t, "CODE") == nl::trim(appl);
    if (!found) s = t->skip(1);
  }
  std::string name = found ? nl::text_field(*t, "NAME") : std::string();
  std::string color = found ? nl::text_field(*t, "COLOR") : std::string();
  H_CLOSEALIAS("apl");
  if (!found) H_END(kEndConfig, "Aplicatie nepermisa !");
  nl::rt().assign("H_APPLNAME", Value(name));
  // Colours come from the apl table's folder and the record's COLOR file.
  load_colors(catalog_path(catalog_entry("apl")), color);
}

}  // namespace

// begun is set at the start and completed only at the end, so an H_END on any step leaves
// completed false.
void H_BEGIN(const std::string& data_dir, const Value& on_start) {
  StartState& st = state();
  st = StartState{};
  st.begun = true;
  const std::string dir = folder_form(data_dir);
  const std::string appl = nl::var_text("H_APPLCODE");
  create_variables();
  add_global_catalogue_entry(dir);
  save_screen(st);
  take_over_errors(st);
  // The start block runs after the error handler is in place and the screen is saved, and before
  // the start box overwrites the screen.
  if (on_start.deref().is_block()) nl::rt().call(on_start.deref(), {});
  start_box(dir);
  runtime_conventions();
  read_global(dir, appl);
  choose_local();
  read_local(dir, appl);
  require_entries(appl);
  read_application(appl);
  st.completed = true;
}

// true marks the start as completed, while false or nothing only reads the flag. Nothing here
// clears it.
bool H_VSOLSTARTED(std::optional<bool> set) {
  if (set && *set) state().completed = true;
  return state().completed;
}

std::string H_SCREENBUF() { return state().screen; }

const StartState& start_state() { return state(); }

void reset_start_state() { state() = StartState{}; }

void set_load_colors_hook(LoadColorsHook hook) { colors_hook() = std::move(hook); }

// A failed statvfs gives 0. Available blocks times the fragment size are divided by 1,000,000,
// giving decimal megabytes.
long long free_disk_mb(const std::string& folder) {
  struct statvfs fs {};
  if (::statvfs(folder.c_str(), &fs) != 0) return 0;
  return static_cast<long long>(fs.f_bavail) * static_cast<long long>(fs.f_frsize) / 1000000;
}

// Divides by 1024 while the value exceeds seven digits, stopping at Go: 20,000,000 Ko becomes
// 19531, shown as "  19531 Mo".
std::string free_memory_text(long long kb) {
  static const char* const kUnits[] = {" Ko", " Mo", " Go"};
  size_t unit = 0;
  for (; kb > 9999999 && unit + 1 < std::size(kUnits); ++unit) kb /= 1024;
  return str7(kb) + kUnits[unit];
}

// Takes the MemAvailable line of /proc/meminfo, or 0 when the file or the line is absent.
long long free_memory_kb() {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    long long kb = 0;
    if (std::sscanf(line.c_str(), "MemAvailable: %lld", &kb) == 1) return kb;
  }
  return 0;
}

// --- Script adaptors ---------------------------------------------------------------------

namespace {

Value s_begin(xb::Args& a) {
  H_BEGIN(a.str(1, ""), a[2]);
  return Value();
}

Value s_vsolstarted(xb::Args& a) {
  // A logical first argument is passed as the mark. Any other argument only queries the flag.
  return Value(H_VSOLSTARTED(a[1].is_logical() ? std::optional<bool>(a[1].logical()) : std::nullopt));
}

Value s_screenbuf(xb::Args&) { return Value(H_SCREENBUF()); }

const xb::FunctionEntry kFunctions[] = {
    {"H_BEGIN", s_begin},
    {"H_VSOLSTARTED", s_vsolstarted},
    {"H_SCREENBUF", s_screenbuf},
};

}  // namespace

XB_REGISTRATION void register_vsolbeg_functions(xb::Registry& r) { r.add(kFunctions); }

// Only the first character of H_APPLCODE is used, and "M" is returned when the variable is unset,
// not text or empty.
std::string application_code() {
  const xb::Value* v = xb::Runtime::current().var("H_APPLCODE");
  return v && v->deref().is_string() && !v->deref().str().empty() ? v->deref().str().substr(0, 1) : "M";
}

bool reports_program() { return application_code() == "t"; }

}  // namespace vd
