// The company and application context read at start (X_CITESTE) and the
// applications lookups.
#include "framework/commands/xsales.h"

#include <cctype>
#include <functional>
#include <optional>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/session/hend.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/prompts.h"
#include "framework/session/xparam.h"
#include "framework/commands/xsales_context.h"
#include "platform/console/keys.h"
#include "platform/dbf/workareas.h"

namespace vd {

using xb::Value;

// The one context of the process, built on first use as a function-local static; every reader and
// writer in xsales*.cpp shares this instance.
SalesContext& sales_context() {
  static SalesContext c;
  return c;
}

// Assigning a default-built context empties owner and db_version and makes company and signatories
// empty arrays again.
void reset_sales_context() { sales_context() = SalesContext{}; }

// Each byte goes through unsigned char because std::toupper is undefined for negative values other
// than EOF.
std::string upper_text(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Only spaces are removed, not tabs: "  AB  " gives "AB" and a text of spaces only gives "".
std::string trim_text(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// element 0 reads the variable itself; element k reads arr()[k-1], so element 3 of a two-item
// array gives "", as does any value that is not text.
std::string run_text(const char* name, size_t element) {
  const Value* v = xb::Runtime::current().var(name);
  if (!v) return "";
  const Value* e = &v->deref();
  if (element > 0) {
    if (!e->is_array() || e->arr().size() < element) return "";
    e = &e->arr()[element - 1].deref();
  }
  return e->is_string() ? e->str() : "";
}

namespace {

dbf::WorkAreas& areas() { return dbf::WorkAreas::of(xb::Runtime::current()); }

// An unknown field (index below 0) and a failed read both give an empty Value, so callers cannot
// tell them apart.
Value field_value(dbf::Table& t, std::string_view name) {
  Value v;
  int f = t.field_index(name);
  if (f < 0 || !t.get(f, &v).ok()) return Value();
  return v;
}

std::string field_text(dbf::Table& t, std::string_view name) {
  Value v = field_value(t, name);
  return v.is_string() ? v.str() : "";
}

dbf::Table* area_table(const char* alias) { return areas().table(catalog_entry(alias)); }

// A condition evaluated by C++ for H_VFCODE.
class NativeBlock : public xb::Block {
 public:
  // Lets C++ hand H_VFCODE a lambda where a code block is expected; the runtime and arguments are
  // ignored.
  explicit NativeBlock(std::function<Value()> fn) : fn_(std::move(fn)) {}
  Value call(xb::Runtime&, std::span<Value>) override { return fn_(); }

 private:
  std::function<Value()> fn_;
};

}  // namespace

// --- Applications ----------------------------------------------------------------

bool VF_APL(std::string_view code, std::string* exe_file, int* nb_upd) {
  // With no open apl area the outputs are left untouched and false is returned.
  dbf::Table* t = area_table("apl");
  if (!t) return false;
  nl::AreaRestore restore;
  (void)areas().select(catalog_entry("apl"));
  std::string c(code);
  // The block keeps the table pointer and a copy of the code and tests a prefix: code "AB" matches
  // a CODE of "ABC", and an empty code matches any record.
  auto matches = std::make_shared<NativeBlock>(
      [t, c] { return Value(field_text(*t, "CODE").starts_with(c)); });
  // The third argument is 1 when the table has at least one order, else 0.
  bool found = H_VFCODE(Value(c), Value(xb::BlockPtr(matches)), t->order_count() > 0 ? 1 : 0);
  Value exe = found ? field_value(*t, "EXE_FILE") : Value();
  Value upd = found ? field_value(*t, "NB_UPD") : Value();
  // Not found or a non-text EXE_FILE gives twelve spaces; a non-numeric NB_UPD gives 0.
  if (exe_file) *exe_file = exe.is_string() ? exe.str() : std::string(12, ' ');
  if (nb_upd) *nb_upd = upd.is_number() ? static_cast<int>(upd.n()) : 0;
  return found;
}

// Without reread this is the cached version, "" until a reread has succeeded; with it, the checks
// run in order and each later one is skipped once err is set.
std::string X_VERDB(bool reread, std::string* error) {
  if (!reread) return sales_context().db_version;
  std::string err;
  if (catalog_entry("apl") == 0) err = "Fisierul Aplicatii nu poate fi deschis!";
  // The guard opens apl only when it has a catalog entry, and it lives until return, so the read
  // at the end happens while apl is open.
  std::optional<AliasGuard> guard;
  if (err.empty()) guard.emplace("apl", "R");
  if (err.empty() && !guard->ok()) err = "Fisierul Aplicatii nu poate fi deschis!";
  std::string code = run_text("H_APPLCODE", 0);
  // Besides checking, VF_APL leaves apl on the application's record, which the V field is read
  // from below.
  if (err.empty() && !VF_APL(code)) err = code + " -aplicatie nedefinita in Aplicatii!";
  if (!err.empty()) {
    if (error) *error = err;
    return "";
  }
  // Only trailing spaces are cut; leading ones stay in the cached version.
  std::string v = field_text(*area_table("apl"), "V");
  while (!v.empty() && v.back() == ' ') v.pop_back();
  sales_context().db_version = v;
  return v;
}

// Example: program "V 8.E12" and database "V 8.E07" match; a program shorter than five characters
// is compared whole, so an empty one matches any database.
bool version_matches(std::string_view program, std::string_view database) {
  return database.starts_with(program.substr(0, 5));
}

// Empty when apl has no catalog entry or cannot be opened; order 0 walks the records in table
// order and a failed move ends the walk.
std::vector<AplRow> apl_rows() {
  std::vector<AplRow> rows;
  if (catalog_entry("apl") == 0) return rows;
  AliasGuard guard("apl", "R");
  dbf::Table* t = guard.ok() ? area_table("apl") : nullptr;
  if (!t) return rows;
  (void)t->set_order(0);
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1))
    if (!t->deleted())
      rows.push_back({trim_text(field_text(*t, "COLOR")), field_text(*t, "CODE"),
                      field_text(*t, "EXE_FILE")});
  return rows;
}

// Example: code "AB" with enter gives {K_CTRL_Y, 'A', 'B', K_ENTER}.
std::vector<int> apl_choice_keys(std::string_view code, bool enter) {
  std::vector<int> keys{con::K_CTRL_Y};
  for (char c : code) keys.push_back(static_cast<unsigned char>(c));
  if (enter) keys.push_back(con::K_ENTER);
  return keys;
}

// --- The start's reading ----------------------------------------------------------

namespace {

// Step 3: owner, data company and signatories.
void read_company(dbf::Table& comp) {
  // Record 1 gives the owner; the skip moves to record 2, and a table with one record falls back
  // to record 1 for the company.
  SalesContext& ctx = sales_context();
  (void)comp.set_order(0);
  (void)comp.go_top();
  ctx.owner = trim_text(field_text(comp, "SH_NAME"));
  vd::nl::disk_ok(comp.skip(1));
  if (comp.eof()) (void)comp.go_top();
  // BLD_XSOCOBJ reads the current comp record, so it must follow the positioning, and the
  // X_SOCDATA calls below read ctx.company, so they must follow this line.
  ctx.company = BLD_XSOCOBJ();
  xb::Array signatories;
  // Builds three {title, name} pairs from TIT1/NAME1, TIT2/NAME2 and TIT3/NAME3.
  for (const char* k : {"1", "2", "3"})
    signatories.push_back(Value::array({X_SOCDATA(std::string("TIT") + k),
                                        X_SOCDATA(std::string("NAME") + k)}));
  ctx.signatories = Value::array(std::move(signatories));
}

// Only the first record is read; a field that is not a date leaves a default Date.
void read_state(dbf::Table& stat, StateRecord& out) {
  (void)stat.go_top();
  Value d = field_value(stat, "DATA"), a = field_value(stat, "ARHDATA");
  out.working_date = d.is_date() ? d.date() : xb::Date{};
  out.archive_date = a.is_date() ? a.date() : xb::Date{};
  out.state = field_text(stat, "STARE");
  out.config = field_text(stat, "CONFIG");
}

// Step 5: the application's record and the version check.
bool check_version() {
  std::string error;
  std::string db = X_VERDB(true, &error);
  if (!error.empty()) {
    prompt::error(error, 0);
    return false;
  }
  // The program's version is element 3 of H_APPLIDNT.
  std::string program = run_text("H_APPLIDNT", 3);
  if (version_matches(program, db)) return true;
  prompt::error("Programul: " + program + ", iar baza de date: " + db, 0);
  return false;
}

bool read_tables(StateRecord& out) {
  // All three tables open read-only together; failure of any one gives false.
  AliasGuard guard({"comp", "apl", "stat"}, "R");
  if (!guard.ok()) return false;
  read_company(*area_table("comp"));
  read_state(*area_table("stat"), out);
  // The version is checked last, so out is already filled even when this returns false.
  if (!check_version()) return false;
  areas().default_exclusive = false;
  return true;
}

}  // namespace

// In learn mode a missing stat entry ends the program through H_END, and a read-only stat makes
// the program read-only; afterwards any missing alias gives false with no message.
bool X_CITESTE(StateRecord& out, bool learn_mode) {
  if (learn_mode) {
    int stat = catalog_entry("stat");
    if (stat == 0) H_END(kEndConfig, "Fisierul Stare absent !");
    H_GETACCESMODE({stat});
    if (catalog_access_mode(stat) == "R") H_SETACCESMODE("R");
  }
  for (const char* alias : {"comp", "apl", "stat"})
    if (catalog_entry(alias) == 0) return false;
  if (!read_tables(out)) return false;
  // The event log is switched on with the JURNAL_OPERATII parameter, "NU" when unset.
  H_LOGSTATE(true, XPARAM_GDANU("JURNAL_OPERATII", "JRN_VIEWPRINT", "NU"));
  return true;
}

}  // namespace vd
