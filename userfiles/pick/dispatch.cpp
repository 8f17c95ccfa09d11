// The dispatch from a field's reference to its existence test and pick
// list: the reports program's code lists, the user files with a default
// pick-list window, and the programs' own reference tables (called by name:
// some live in layers above this one, two are hooks of each program).
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/data/tables.h"
#include "ui/browse/browse.h"
#include "ui/form/form.h"
#include "ui/input/keys.h"
#include "userfiles/pick/pick_internal.h"

namespace vd::sal {

namespace {

using namespace pick;
using nl::call_named;

// A reference table: its alias, existence test, pick list and message.
struct RefEntry {
  const char* alias;
  const char* vf;
  const char* hlp;
  const char* message;
  bool hook;  // a program's hook, no table of its own to open
};

constexpr RefEntry kTables[] = {
    {"firm", "VF_FIRM", "HLP_FIRM", "Firma inexistenta !", false},
    {"sect", "VF_SECT", "HLP_SECT", "Sectie inexistenta !", false},
    {"gest", "VF_GEST", "HLP_GEST", "Gestiune inexistenta !", false},
    {"loc ", "VF_LOC", "HLP_LOC", "Localitate inexistenta !", false},
    {"jud ", "VF_JUD", "HLP_JUD", "Judet inexistent !", false},
    {"tari", "VF_TARI", "HLP_TARI", "Tara inexistenta !", false},
    {"clas", "VF_CLAS", "HLP_CLAS", "Cod clasificare inexistent !", true},
    {"cor ", "VF_COR", "HLP_COR", "Cod ocupatie inexistenta !", true},
    {"cont", "VF_CONT", "HLP_CONT", "Cont inexistent !", false},
    {"nomm", "VF_NOMM", "HLP_NOMM", "Articol inexistent !", false},
    {"grm ", "VF_GRM", "HLP_GRM", "Grupa de articol inexistenta !", false},
    {"icm ", "VF_ICM", "HLP_ICM", "Cota T.V.A. inexistenta !", false},
    {"per ", "VF_PER", "HLP_PER", "Persoana inexistenta !", false},
};

constexpr const char* kCodeLists[] = {"l_  ", "p_  ", "n_  ", "n1  ", "g_  "};

const RefEntry* table_entry(const std::string& alias) {
  for (const RefEntry& e : kTables)
    if (alias == e.alias) return &e;
  return nullptr;
}

bool is_code_list(const std::string& alias) {
  for (const char* a : kCodeLists)
    if (alias == a) return true;
  return false;
}

// The pick-list window of a user file referenced by alias; 0 none.
int default_window(const std::string& alias) {
  for (const auto& [a, n] : READ_HLP_DEFINITIONS())
    if (a == alias) return n;
  return 0;
}

// Firms are looked up by their fiscal code in a field 15 wide.
std::pair<const char*, const char*> table_functions(const RefEntry& e, const Field& f) {
  if (std::string_view(e.alias) == "firm" && f.width == 15) return {"VF_FIRC", "HLP_FIRC"};
  return {e.vf, e.hlp};
}

// A hook has no table; any other entry needs its table in the catalogue.
bool has_table(const RefEntry& e) { return e.hook || nl::catalogued(trim(e.alias)); }

// N8 holds terms whose code begins with the value (read record by record).
bool term_exists(const xb::Value& value) {
  const std::string sought = value.is_string() ? rtrim(value.str()) : std::string();
  KeepXFile keep_file;
  nl::AreaRestore keep_area;
  const int position = SAL_FINDEX("N8");
  dbf::Table* t = position > 0 && X_SETFIS(position) > 0 ? current_table() : nullptr;
  if (!t) return false;
  (void)nl::areas().select(X_FIL());
  return nl::keeping(t, [&] {
    (void)t->set_order(0);
    for (vd::nl::disk_ok(t->go_top()); !t->eof(); vd::nl::disk_ok(t->skip()))
      if (!t->deleted() && field_text(t, "SN8B1").rfind(sought, 0) == 0) return true;
    return false;
  });
}

std::string missing(const std::string& prefix) {
  const std::string singular = GET_XFISOBJ(prefix, 3);
  return singular + " inexistent" + (ends_in(singular, "a") ? "a" : "") + " !";
}

bool table_exists(const RefEntry& e, const Field& f, const xb::Value& value) {
  const char* vf = table_functions(e, f).first;
  if (!nl::registered(vf) || !has_table(e)) return true;
  nl::AreaRestore keep;
  std::optional<AliasGuard> open;
  if (!e.hook) open.emplace(trim(e.alias), "S");
  if (open && !open->ok()) return false;
  const xb::Value r = call_named(vf, {value, xb::Value(""), xb::Value::num(0)});
  return r.is_logical() && r.logical();
}

// The pick list of a reference; enter: type Enter after the value.
bool pick_for(const Field& f, bool enter) {
  const std::string alias = f.ref_name;
  const std::string prefix = prefix_of_reference(alias);
  if (is_code_list(alias) || alias == "n2  " || alias == "t_  ") return HLP_SAL(prefix, {}, enter);
  if (alias == "n8  ") return HLP_N8({}, enter);
  if (const int window = default_window(alias)) return HLP_SAL(prefix, {}, enter, xb::Value::num(window));
  const RefEntry* e = table_entry(alias);
  if (!e || !has_table(*e)) return false;
  const xb::Value r = call_named(table_functions(*e, f).second, {xb::Value::num(5), xb::Value(), xb::Value(), xb::Value(enter)});
  return r.is_logical() && r.logical();
}

}  // namespace

std::string valn_message(const xb::Value& field_arg, const xb::Value& value) {
  const Field* f = descriptor_of(field_arg.deref());
  if (!f || f->ref_kind != 'N') return "";
  const std::string alias = f->ref_name;
  const std::string prefix = prefix_of_reference(alias);
  if (alias == "n2  " || alias == "t_  ") return "";  // offered as lists, never checked
  if (is_code_list(alias) || (default_window(alias) && !prefix.empty()))
    return keeping_if_current(prefix, [&] { return VF_SAL(prefix, value); }) ? "" : missing(prefix);
  if (alias == "n8  ") return term_exists(value) ? "" : missing("N8");
  const RefEntry* e = table_entry(alias);
  if (!e) return "";
  return table_exists(*e, *f, value) ? "" : e->message;
}

bool SAL_VALN(const xb::Value& field_arg, const xb::Value& value) {
  const std::string refusal = valn_message(field_arg, value);
  return H_VALID(refusal.empty(), refusal);
}

bool SAL_HLPGN(const xb::Value& field_arg) {
  const Field* f = descriptor_of(field_arg.deref());
  return f && f->ref_kind == 'N' && pick_for(*f, true);
}

bool SAL_HLPF(const xb::Value& field_arg) {
  const Field* f = descriptor_of(field_arg.deref());
  if (!f) return false;
  if (f->ref_kind == 'N') return pick_for(*f, false);
  if (f->type == 'C' || (f->type == 'T' && f->index_order > 0)) return H_HCODE(), true;
  if (f->type == 'T' || f->type == 'F') return H_HNAME(), true;
  return false;
}

}  // namespace vd::sal
