/*
 * Builds a demo data directory in a fixed order. build normalises the path, refuses an existing
 * catalogue unless forced, clears leftovers of an earlier variant, then creates every placed
 * table: the framework's first, then each demo part's. It then fills the framework records and
 * each part's records, writes FILES.DBF, and optionally leaves a pending journal or a read-only
 * state table. add_records, add_catalogue_entry and append_parameters are the helpers the parts
 * call; each opens one table, writes and closes it again. A process-wide flag, switched on by
 * WholeTexts and read by fits, decides whether over-long texts are refused.
 */
#include "tools/vdinit/demo_db.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>

#include "framework/data/journal.h"
#include "framework/data/journal_gate.h"
#include "framework/data/schema.h"
#include "framework/data/submemo.h"
#include "framework/session/xparam.h"
#include "platform/xbase/text.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/file_rights.h"
#include "platform/xbase/runtime.h"
#include "tools/vdinit/demo_parts.h"

namespace vdinit {

namespace fs = std::filesystem;
namespace schema = vd::schema;
using dbf::Status;
using xb::Value;

namespace {

Value T(const char* s) { return Value(s); }
Value N(double v) { return Value::num(v); }

// Where each table lives, relative to the data directory: the framework's,
// then each subsystem's.
std::vector<Placement> placements() {
  // Folder names carry no trailing slash here; folder_path adds it when the table is created.
  std::vector<Placement> out = {{&schema::comp(), ""}, {&schema::apl(), ""},  {&schema::stat(), ""},
          {&schema::hlog(), ""}, {&schema::gcmd(), ""}, {&schema::dict(), ""},
          {&schema::prts(), ""}, {&schema::paps(), ""}, {&schema::lst(), "LISTE"},
          {&schema::colors(), ""}, {&schema::journal_semaphore(), "JURNAL"}};
  // Parts' tables follow in demo_parts order, so create_tables creates them in that same order.
  for (const DemoPart& part : demo_parts()) out.insert(out.end(), part.tables.begin(), part.tables.end());
  return out;
}

// Expects dir to end in "/", as folder_form makes it: "" gives dir itself, and "LISTE" with dir
// "d/" gives "d/LISTE/".
std::string folder_path(const std::string& dir, const std::string& folder) {
  return folder.empty() ? dir : dir + folder + "/";
}

// The catalogue: every catalogued table but the colour table (named by
// APL), the parts' further entries, plus the temporary folder.
std::vector<schema::CatalogRecord> catalogue(const Options& o) {
  std::vector<schema::CatalogRecord> out;
  // Placements marked not catalogued belong to another application's database, so they get no
  // entry here.
  for (const Placement& p : placements())
    if (p.catalogued && p.layout != &schema::colors()) out.push_back(schema::catalog_record(*p.layout, p.folder));
  for (const DemoPart& part : demo_parts()) out.insert(out.end(), part.entries.begin(), part.entries.end());
  // TMP is a folder made by create_tables, not a table, so its entry is added by hand.
  out.push_back({"tmp", "", "TMP", "Fisiere temporare", "", {}, ""});
  lotf_catalogue(o, &out);
  // The goods programs' state; the reports program has its own.
  for (schema::CatalogRecord& r : out)
    if (r.alias == "stat" && r.name == schema::stat().file) r.open = "M";
  // Omission runs last, so it can also drop TMP, part entries or the stat entry marked above.
  std::erase_if(out, [&](const schema::CatalogRecord& r) {
    return std::find(o.omit.begin(), o.omit.end(), r.alias) != o.omit.end();
  });
  return out;
}

// The table with every index of its layout attached, so appends keep them.
Status open_layout(const std::string& dir, const schema::TableLayout& l, std::unique_ptr<dbf::Table>* t) {
  // On a failed attach the table stays open in *t; callers close it whenever t is set.
  Status s = dbf::Table::open(dir + l.file, {true, false}, t);
  for (size_t i = 0; s.ok() && i < l.indexes.size(); ++i) s = (*t)->attach_index(dir + l.indexes[i].file);
  return s;
}

std::vector<Record> companies() {
  return {
      {{"SH_NAME", T("ALFA SOFT")}, {"NAME", T("ALFA SOFT SRL")}, {"COD_FISCAL", T("RO1234567")},
       {"LOCALITATE", T("Cluj-Napoca")}, {"JUDET", T("Cluj")}, {"STRADA", T("Memorandumului")},
       {"NR", T("10")}, {"COD_POSTAL", T("400114")}, {"TARA", T("Romania")}},
      {{"SH_NAME", T("DEMO COMERT")}, {"NAME", T("DEMO COMERT SRL")}, {"COD_FISCAL", T("RO7654321")},
       {"NR_REG", T("J40/345/2010")}, {"LOCALITATE", T("Bucuresti")}, {"JUDET", T("Bucuresti")},
       {"SECTOR", T("2")}, {"STRADA", T("Mihai Eminescu")}, {"NR", T("5")}, {"BLOC", T("A1")},
       {"SCARA", T("2")}, {"AP", T("14")}, {"COD_POSTAL", T("020071")}, {"TARA", T("Romania")},
       {"TELEFON", T("021 000 0000")}, {"BANCA", T("Banca Demo")}, {"CONT", T("RO00DEMO0000000000000001")},
       {"TIT1", T("Administrator,")}, {"NAME1", T("Ion Popescu")}, {"TIT2", T("Contabil sef,")},
       {"NAME2", T("Maria Ionescu")}, {"TIT3", T("Gestionar,")}, {"NAME3", T("Vasile Dan")}},
  };
}

std::vector<Record> applications(const Options& o) {
  // The "M" and "u" records share db_version; only "t" takes reports_db_version.
  Value v(o.db_version);
  return {
      {{"CODE", T("M")}, {"NAME", T("Gestiune comerciala")}, {"COLOR", T("CULORI")},
       {"EXE_FILE", T("VDREMI")}, {"V", v}},
      {{"CODE", T("t")}, {"NAME", T("Rapoarte si declaratii")}, {"COLOR", T("CULORI")},
       {"EXE_FILE", T("VDREMT")}, {"V", Value(o.reports_db_version)}},
      {{"CODE", T("u")}, {"NAME", T("Utilitare")}, {"COLOR", T("CULORI")}, {"EXE_FILE", T("VDREMU")}, {"V", v}},
  };
}

// The demo's developer password (section DEZVOLTARE) is a setting of its
// own data, so that the designer's tools open on the demo as the README
// describes; a real database chooses its own.
const char* const kParams =
    "// Parametri generali\r\n"
    "[DEZVOLTARE]\r\n"
    "PAROLA = \"DEMO\"\r\n"
    "[JURNAL_OPERATII]\r\n"
    "JRN_VIEWPRINT = \"NU\"\r\n"
    "[TIPURI_DOCUMENTE]\r\n"
    "FRM_EXT = \"gedit\"\r\n"
    "[CALENDAR]\r\n"
    "ZILE_NELUC = {6, 7}\r\n"
    "ZILE_SARB = {\"01.01\", \"01.02\", \"01.24\", \"past1\", \"past2\", \"05.01\", \"06.01\", "
    "\"rusa1\", \"rusa2\", \"08.15\", \"11.30\", \"12.01\", \"12.25\", \"12.26\"}\r\n";

std::vector<Record> state(const Options& o) {
  std::string memo;
  // The state table gets a single record; its DESCR memo starts with kParams under the parameter
  // sub-memo key, and append_parameters later adds to it.
  vd::H_PUTSUBMEMO(memo, vd::kParamSubmemo, kParams);
  return {{{"DATA", Value(o.working_month)}, {"STARE", T("DESCHIS")}, {"DESCR", Value(memo)}}};
}

// Palettes: name and the twelve colours, NORMAL to ERROR.
std::vector<Record> palettes() {
  // Each row's colours pair by position with these twelve names, so every row needs exactly twelve
  // entries.
  const char* const fields[12] = {"NORMAL", "SELECTED", "UNSELECT", "BRIGHT",    "LOCKED",  "BLIND",
                                  "TITLE",  "BORDER",   "ACTBORDER", "HELP",     "WARNING", "ERROR"};
  const std::vector<std::pair<const char*, std::vector<const char*>>> rows = {
      {"BACKGROUND", {"W/B", "W+/R", "W/B", "W+/B", "N/W", "B/B", "W+/B", "W/B", "W+/B", "N/W", "GR+/B", "W+/R"}},
      {"MENU", {"N/W", "W+/N", "N/W", "R/W", "N/W", "W/W", "N/W", "N/W", "W+/W", "N/W", "GR+/W", "W+/R"}},
      {"", {"N/W", "W+/B", "N/W", "R/W", "N/W", "W/W", "B/W", "N/W", "B/W", "N/W", "R/W", "W+/R"}},
      {"", {"N/BG", "W+/B", "N/BG", "W+/BG", "N/BG", "BG/BG", "B/BG", "N/BG", "W+/BG", "N/W", "R/BG", "W+/R"}},
      {"FILE", {"W/B", "N/W", "W/B", "W+/B", "W/B", "B/B", "GR+/B", "W/B", "W+/B", "N/W", "GR+/B", "W+/R"}},
      {"HELP", {"N/BG", "W+/N", "N/BG", "W+/BG", "N/BG", "BG/BG", "W+/BG", "N/BG", "W+/BG", "N/W", "R/BG", "W+/R"}},
      {"WARNING", {"N/GR", "W+/N", "N/GR", "W+/GR", "N/GR", "GR/GR", "W+/GR", "N/GR", "W+/GR", "N/W", "N/GR", "W+/R"}},
      {"ERROR", {"W+/R", "N/W", "W/R", "GR+/R", "W/R", "R/R", "W+/R", "W/R", "W+/R", "N/W", "GR+/R", "W+/R"}},
      // The calculator: a dark display over light buttons.
      {"CALCULATOR", {"N/W", "W+/N", "N/BG", "W+/W", "N/W", "W/W", "N/W", "N/W", "W+/W", "N/W", "R/W", "W+/R"}},
  };
  std::vector<Record> out;
  // Rows with an empty name become palettes with an empty PALETTE field.
  for (const auto& [name, colours] : rows) {
    Record r{{"PALETTE", T(name)}, {"ACTIVE", Value(true)}};
    for (size_t i = 0; i < 12; ++i) r.push_back({fields[i], T(colours[i])});
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<Record> dictionary() {
  auto term = [](const char* rub, const char* code, int len, const char* den, const char* ord) {
    return Record{{"RUB", T(rub)}, {"TERM", T(code)}, {"LUNG", N(len)}, {"UPPER", Value(true)},
                  {"TIP", T("Mt")}, {"DEN", T(den)}, {"ORD", T(ord)}, {"REZ", Value(true)}};
  };
  return {term("Moneda", "RON", 3, "Leu romanesc", "001"), term("Moneda", "EUR", 3, "Euro", "002"),
          term("Moneda", "USD", 3, "Dolar american", "003"), term("Tip partener", "F", 1, "Furnizor", "001"),
          term("Tip partener", "C", 1, "Client", "002")};
}

std::vector<Record> printers() {
  return {{{"CODE", T("TXT")}, {"NAME", T("Imprimanta text")}, {"USED", T("U")}, {"S6LPI", T("1B,32,")},
           {"S8LPI", T("1B,30,")}, {"S10CPI", T("1B,50,")}, {"S12CPI", T("1B,4D,")}, {"S17CPI", T("0F,")},
           {"SBLD1", T("1B,45,")}, {"SBLD0", T("1B,46,")}}};
}

std::vector<Record> papers() {
  return {{{"CODE", T("A4")}, {"NAME", T("A4 portret")}, {"USED", T("U")}, {"WIDTH", N(80)}, {"LEN", N(66)}},
          {{"CODE", T("CONT")}, {"NAME", T("Hirtie continua")}, {"USED", T("U")}, {"WIDTH", N(136)},
           {"LEN", N(9999)}}};
}

Status create_tables(const std::string& dir) {
  Status s;
  for (const Placement& p : placements()) {
    std::string folder = folder_path(dir, p.folder);
    // A folder's creation failure is reported with errno; the first failure stops the loop before
    // any later table is created.
    if (!xb::rights::make_folders(folder)) return Status::IoError("cannot create " + folder, errno);
    s = schema::create_table(*p.layout, folder);
    if (!s.ok()) return s;
  }
  // TMP is made after all tables; the returned s is then the last table's, which is ok.
  if (!xb::rights::make_folders(dir + "TMP")) return Status::IoError("cannot create " + dir + "TMP", errno);
  return s;
}

// Besides the goods programs' JURMARFA, each program journals the saves of
// its user-file records under "JUR_" + its application code.
Status create_journal_semaphores(const std::string& dir, const Options& o) {
  Status s;
  for (const Record& app : applications(o)) {
    // Takes the first pair of each application record, CODE, giving JUR_M, JUR_t and JUR_u; this
    // depends on CODE staying first in applications().
    const std::string name = "JUR_" + app.front().second.str();
    if (s.ok()) s = schema::create_table(schema::journal_semaphore(), dir + "JURNAL/", name);
  }
  return s;
}

// A function-local static shared by the whole process, off until a WholeTexts sets it.
bool& whole_texts() {
  static bool on = false;
  return on;
}

Status fill_tables(const std::string& dir, const Options& o) {
  Status s = add_records(dir, schema::comp(), companies());
  if (s.ok()) s = add_records(dir, schema::apl(), applications(o));
  if (s.ok()) s = create_journal_semaphores(dir, o);
  // The state record must exist before the parts' fills, because append_parameters reads and
  // rewrites its memo.
  if (s.ok()) s = add_records(dir, schema::stat(), state(o));
  if (s.ok()) s = add_records(dir, schema::colors(), palettes());
  if (s.ok()) s = add_records(dir, schema::dict(), dictionary());
  if (s.ok()) s = add_records(dir, schema::prts(), printers());
  if (s.ok()) s = add_records(dir, schema::paps(), papers());
  // Only the parts' records are checked for length; the framework records above are written while
  // the flag keeps its earlier value.
  const WholeTexts whole;
  for (const DemoPart& part : demo_parts())
    if (s.ok() && part.fill) s = part.fill(dir, o);
  return s;
}

// Keeps the last two digits with leading zero: 7 gives "07", 25 gives "25", and 123 gives "23".
std::string two_digits(int n) { return std::string(1, char('0' + n / 10 % 10)) + char('0' + n % 10); }

// An interrupted update: the journal's header and the before-image of the
// state record (rolling it back rewrites the record as it is).
Status write_pending_journal(const std::string& dir) {
  std::unique_ptr<dbf::Table> t;
  Status s = dbf::Table::open(dir + schema::stat().file, {false, true}, &t);
  std::string image;
  if (s.ok()) s = t->go_top();
  // The before-image is of the first record of the state table, the one state() wrote.
  if (s.ok()) s = vd::jrn::build_image(*t, &image);
  // The table is closed before the journal is written, whether or not the image was built.
  if (t) (void)t->close();
  if (!s.ok()) return s;
  int y, m, d;
  Options::first_of_this_month().to_ymd(y, m, d);
  // The header date comes from the current month, not from working_month: March 2025 gives
  // "01/03/25".
  vd::jrn::Head head{"01", "M", "01/" + two_digits(m) + "/" + two_digits(y % 100), "10:30"};
  std::string path = dir + "JURNAL/JURMARFA.JUR";
  uint64_t offset = vd::jrn::kFirstEntry;
  s = vd::jrn::create_file(dbf::Env::posix(), path, head);
  // One entry for table "stat", record 1, kind 'R'; append_entry advances offset from kFirstEntry.
  if (s.ok()) s = vd::jrn::append_entry(dbf::Env::posix(), path, {"stat", 1, 'R', image}, &offset);
  return s;
}

Status make_read_only(const std::string& dir) {
  for (const char* ext : {".DBF", ".FPT"}) {
    std::string path = dir + schema::stat().file + ext;
    // Removes every write bit from the mode new files get, for both the .DBF and the memo .FPT.
    if (chmod(path.c_str(), xb::rights::new_file_mode() & ~0222) != 0) return Status::IoError("cannot make " + path + " read-only");
  }
  return Status::Ok();
}

// A rebuild starts from what a first build would find: the state table
// writable again and no journal of an earlier variant.
void clear_variants(const std::string& dir) {
  std::error_code ec;
  for (const char* ext : {".DBF", ".FPT"}) {
    std::string path = dir + schema::stat().file + ext;
    // A missing file is skipped, and the ignored error_code means a failure here does not stop the
    // build.
    if (fs::exists(path, ec)) chmod(path.c_str(), xb::rights::new_file_mode());
  }
  fs::remove(dir + "JURNAL/JURMARFA.JUR", ec);
}

std::string folder_form(std::string dir) {
  // "" becomes "./" and "data" becomes "data/", so later paths are built by plain concatenation.
  if (dir.empty()) dir = ".";
  if (dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

// Saves the flag's previous value and sets it, so nested guards restore correctly: an inner
// guard's destructor puts back true.
WholeTexts::WholeTexts() : before_(std::exchange(whole_texts(), true)) {}
WholeTexts::~WholeTexts() { whole_texts() = before_; }

// A text longer than its column (a name the screens would show cut, a
// code cut into another's) is a fault of the demo, not of the database.
// The record windows' labels (TG) are the exception: a window shows their
// first 20 characters, the rest of the field's name being its description.
Status fits(const dbf::Table& t, const char* field, const Value& v) {
  // With the flag off every text is accepted here and left to put.
  if (!whole_texts()) return Status::Ok();
  const int i = t.field_index(field);
  // Unknown fields, non-string values and non-character columns are not checked here.
  if (i < 0 || !v.is_string() || t.fields()[static_cast<size_t>(i)].type != 'C') return Status::Ok();
  if (std::string_view(field) == "TG") return Status::Ok();
  const size_t width = t.fields()[static_cast<size_t>(i)].len;
  // Trailing blanks do not count: "FACT " fits a four-character column, "FACTURA" does not.
  if (xb::text::rtrim(v.str()).size() <= width) return Status::Ok();
  return Status::Invalid(std::string(field) + " holds " + std::to_string(width) + " characters: " + v.str());
}

Status add_records(const std::string& dir, const schema::TableLayout& l, const std::vector<Record>& records) {
  // The guard lasts for this call only; each helper that writes takes its own.
  vd::gate::Unjournaled seeding("the database is laid out before any station opens it");
  std::unique_ptr<dbf::Table> t;
  Status s = open_layout(dir, l, &t);
  // Fields are checked and put in record order; the first failure stops all further records and
  // fields, but the table is still closed below.
  for (size_t r = 0; s.ok() && r < records.size(); ++r) {
    s = t->append_blank();
    for (size_t f = 0; s.ok() && f < records[r].size(); ++f) {
      s = fits(*t, records[r][f].first, records[r][f].second);
      if (s.ok()) s = t->put(records[r][f].first, records[r][f].second);
    }
  }
  if (t) {
    Status c = t->close();
    // A close failure is reported only when nothing failed before it.
    if (s.ok()) s = c;
  }
  return s;
}

Status add_catalogue_entry(const std::string& dir, const schema::TableLayout& l) {
  vd::gate::Unjournaled seeding("the database is laid out before any station opens it");
  std::unique_ptr<dbf::Table> t;
  Status s = dbf::Table::open(dir + "FILES.DBF", {true, false}, &t);
  // Linear scan of the catalogue by trimmed ALIAS; a match ends the call with the close status,
  // appending nothing.
  for (s = s.ok() ? t->go_top() : s; s.ok() && !t->eof(); s = t->skip(1)) {
    Value a;
    if (t->get("ALIAS", &a).ok() && a.is_string() && xb::text::trim(a.str()) == l.alias) return t->close();
  }
  // Built from the layout alone, so no folder is given.
  const schema::CatalogRecord r = schema::catalog_record(l);
  if (s.ok()) s = t->append_blank();
  const std::pair<const char*, const std::string*> fields[] = {
      {"ALIAS", &r.alias}, {"NAME", &r.name}, {"USER", &r.user}, {"INDK1", &r.key}};
  for (const auto& [f, v] : fields)
    if (s.ok()) s = t->put(f, Value(*v));
  // Index files go to INDF1, INDF2 and on, numbered from one in the layout's order.
  for (size_t i = 0; s.ok() && i < r.index_files.size(); ++i)
    s = t->put(("INDF" + std::to_string(i + 1)).c_str(), Value(r.index_files[i]));
  if (t) {
    Status c = t->close();
    if (s.ok()) s = c;
  }
  return s;
}

// The parameters live in the sub-memo S_PARAM of the state record.
Status append_parameters(const std::string& dir, const std::string& sections) {
  vd::gate::Unjournaled seeding("the database is laid out before any station opens it");
  std::unique_ptr<dbf::Table> t;
  Status s = dbf::Table::open(dir + schema::stat().file, {true, false}, &t);
  Value memo;
  if (s.ok()) s = t->go_top();
  if (s.ok()) s = t->get("DESCR", &memo);
  // A non-string DESCR is treated as an empty memo.
  std::string text = memo.is_string() ? memo.str() : "";
  (void)vd::H_PUTSUBMEMO(text, vd::kParamSubmemo, vd::H_GETSUBMEMO(text, vd::kParamSubmemo) + sections);
  if (s.ok()) s = t->put("DESCR", Value(text));
  if (t) {
    const Status c = t->close();
    if (s.ok()) s = c;
  }
  return s;
}

xb::Date Options::first_of_this_month() {
  // system_clock counts UTC time, so the day taken is the UTC calendar day.
  auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  std::chrono::year_month_day ymd{today};
  return xb::Date::from_ymd(int(ymd.year()), int(unsigned(ymd.month())), 1);
}

Status build(const std::string& where, const Options& o) {
  vd::gate::Unjournaled seeding("the database is laid out before any station opens it");
  std::string dir = folder_form(where);
  // Checked before anything is cleared or written; force skips it and rebuilds over the old files.
  if (!o.force && fs::exists(dir + "FILES.DBF")) return Status::Exists(dir + "FILES.DBF already exists");
  // Index keys beyond bare field names need the evaluator.
  (void)dbf::WorkAreas::of(xb::Runtime::current());
  // Must precede create_tables, so that a state table left read-only by an earlier build can be
  // recreated.
  clear_variants(dir);
  Status s = create_tables(dir);
  if (s.ok()) s = fill_tables(dir, o);
  if (s.ok()) s = schema::write_catalog(dir, catalogue(o));
  if (s.ok() && o.pending_journal) s = write_pending_journal(dir);
  // Made read-only last, after every write to the state table above.
  if (s.ok() && o.read_only_state) s = make_read_only(dir);
  return s;
}

Record general_command(const std::string& code, const std::string& name, const std::string& script,
                       const std::string& aplic, const std::string& expl) {
  // DESCH is always true; an empty aplic makes the command every program's.
  return {{"COD", xb::Value(code)},   {"NUME", xb::Value(name)}, {"APLIC", xb::Value(aplic)},
          {"DESCH", xb::Value(true)}, {"EXPL1", xb::Value(expl)}, {"CMD", xb::Value(script)}};
}

}  // namespace vdinit
