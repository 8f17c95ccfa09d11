// The access test and the passwords of the application.
#include "framework/session/access.h"
#include "framework/session/access_hook.h"

#include <array>

#include "framework/data/catalog.h"
#include "framework/commands/gcmd.h"
#include "framework/commands/htools_texts.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/commands/prgexec_text.h"
#include "framework/session/prompts.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/cp852.h"
#include "platform/xbase/text.h"

namespace vd {

namespace {

using xb::Value;

// Password fields are padded to this width before being encoded or decoded.
constexpr int kPasswordWidth = 10;
constexpr int kAttempts = 3;

enum Which { kOrdinary = 0, kSpecial = 1 };

// Kept for the whole run: once a password has been asked, its entry answers every later test of
// the same kind.
struct Password {
  std::string value;    // decoded, trimmed
  bool asked = false;
  std::string entered;  // the entry made when it was asked
  int attempts = 0;
};

struct AccessState {
  bool read = false;      // the first test read the passwords
  bool readable = false;  // ... and could
  std::array<Password, 2> pw;
};

// A single state for the process, cleared only by reset_access_state.
AccessState& state() {
  static AccessState s;
  return s;
}

xb::Runtime& rt() { return xb::Runtime::current(); }

using xb::text::upper_cp852;

std::string application() {
  const Value* v = rt().var("H_APPLCODE");
  // Trimmed; "" when H_APPLCODE is missing or is not a string.
  return v && v->deref().is_string() ? script::trim(v->deref().str()) : "";
}

std::string field_text(dbf::Table& t, const char* name) {
  Value v;
  return t.get(name, &v).ok() && v.is_string() ? v.str() : "";
}

// The application's record in apl: its two passwords, decoded.
bool read_passwords(AccessState& s) {
  // With no catalogue entry for apl, nothing can be read and every access test will refuse.
  if (catalog_entry("apl") == 0) return false;
  // keep_selection restores the selected work area when the function returns; apl is opened
  // through the guard in mode "R".
  nl::AreaRestore keep_selection;
  AliasGuard guard("apl", "R");
  dbf::Table* t = guard.ok() ? dbf::WorkAreas::of(rt()).table(catalog_entry("apl")) : nullptr;
  uint32_t last = 0;
  if (!t || !t->lastrec(&last).ok()) return false;
  const std::string appl = application();
  // Records are scanned by number; deleted records and other application codes are skipped, and
  // the first match supplies both passwords.
  for (uint32_t r = 1; r <= last; ++r) {
    if (!t->go_to(r).ok() || t->deleted() || script::trim(field_text(*t, "CODE")) != appl) continue;
    s.pw[kOrdinary].value = decode_password_field(field_text(*t, "PW1"));
    s.pw[kSpecial].value = decode_password_field(field_text(*t, "PW2"));
    return true;
  }
  // No matching record counts as unreadable, not as having no passwords.
  return false;
}

// ACCTST's verdict: X_ACCESTESTSUPL, created true, as the command left it.
bool command_allows() {
  // The private scope removes X_ACCESTESTSUPL again when the function ends.
  xb::Runtime::PrivateScope scope(rt());
  rt().make_private("X_ACCESTESTSUPL", Value(true));
  // GCMD_END runs from End's destructor only when GCMD_BEGIN succeeded; when the command cannot
  // start, the variable stays true and access is allowed.
  if (GCMD_BEGIN("ACCTST")) {
    struct End {
      ~End() { GCMD_END(); }
    } end;
    std::string result;
    GCMD_RUN("", result);
  }
  const Value* v = rt().var("X_ACCESTESTSUPL");
  // Only an explicit logical false refuses; any other value, or no variable at all, allows.
  return !(v && v->deref().is_logical() && !v->deref().logical());
}

// E, A, D and O change data; V, P and U only read or use it.
bool changes(const std::string& op) { return op == "E" || op == "A" || op == "D" || op == "O"; }

// The current work area's catalogue entry (0 for none or an ad-hoc table).
int current_entry() {
  auto* w = dynamic_cast<dbf::WorkAreas*>(rt().fields());
  if (!w || !w->used()) return 0;
  int area = w->current();
  // Area numbers beyond the catalogue belong to ad-hoc tables and give 0.
  return area <= catalog_size() ? area : 0;
}

std::string current_alias() {
  if (int n = current_entry()) return catalog_alias(n);
  auto* w = dynamic_cast<dbf::WorkAreas*>(rt().fields());
  return w && w->used() ? xb::upper_name(w->alias()) : "";
}

std::string current_table_name() {
  auto* w = dynamic_cast<dbf::WorkAreas*>(rt().fields());
  // "Toate" is shown in the refusal box when no table is open.
  if (!w || !w->used()) return "Toate";
  if (int n = current_entry()) return script::trim(catalog_user_name(n));
  return w->alias();
}

bool refuse(const std::string& op) { return access_refuse(operation_name(op)); }

// Both sides are trimmed and upper-cased in CP852, so the case of the entry does not matter.
bool matches(const Password& p, const std::string& entry) { return upper_cp852(script::trim(entry)) == upper_cp852(p.value); }

// Asks once per run; three wrong entries close the question.  Esc: false
// and nothing more is said (refused is set false then).
bool ask_once(Password& p, Which which, bool* refused_silently) {
  const std::string label = which == kSpecial ? " Parola speciala : " : "Introduceti parola:";
  p.asked = true;
  // The attempts live in the Password, so three failures in total close the question for the rest
  // of the run.
  while (p.attempts < kAttempts) {
    std::optional<std::string> entry = ask_password(label, kPasswordWidth);
    if (!entry) {
      *refused_silently = true;
      return false;
    }
    p.entered = *entry;
    if (matches(p, *entry)) return true;
    ++p.attempts;
    // After each wrong entry the error is shown, and then the question is asked again.
    prompt::error("Parola eronata !", 2);
  }
  return false;
}

}  // namespace

bool access_refuse(const std::string& name) {
  // Always returns false, so callers can return its result directly after showing the box.
  prompt::option_box("ACCES INTERZIS", {"", " Fisierul: " + current_table_name() + " ", " Operatia: " + name + " ", ""},
                     {" Continuare "}, 1, "ERROR");
  return false;
}

bool access_password_allows(bool special, const std::string& name, bool refuse_kept_mismatch) {
  const Which which = special ? kSpecial : kOrdinary;
  Password& p = state().pw[which];
  // An empty password means this kind of operation is not protected.
  if (p.value.empty()) return true;
  // Later tests reuse the kept entry without asking again; a mismatch refuses silently unless
  // refuse_kept_mismatch, in which case the box is shown as well (still false).
  if (p.asked) return matches(p, p.entered) || (refuse_kept_mismatch && access_refuse(name));
  bool silent = false;
  if (ask_once(p, which, &silent)) return true;
  // After Esc no refusal box is shown; after three wrong entries it is.
  return silent ? false : access_refuse(name);
}

bool access_passwords_readable() {
  AccessState& s = state();
  // Read only on the first call; a failed read is cached too and stays until reset_access_state.
  if (!s.read) {
    s.read = true;
    s.readable = read_passwords(s);
  }
  return s.readable;
}

int access_current_entry() { return current_entry(); }
std::string access_current_alias() { return current_alias(); }
std::string access_current_table_name() { return current_table_name(); }

std::string operation_name(const std::string& op) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"V", "Vizualizare"}, {"E", "Modificare"}, {"A", "Adaugare"}, {"D", "Stergere"},
      {"P", "Listare"},     {"O", "Operatie"},   {"U", "Utilizator"}};
  for (const auto& [letter, name] : kNames)
    if (op == letter) return name;
  // Any letter not in the table, including "", gets "Toate".
  return "Toate";
}

bool special_operation(const std::string& alias, const std::string& op, const std::string& detail) {
  const std::string a = xb::upper_name(script::trim(alias));
  const std::string d = upper_cp852(script::trim(detail));
  auto any = [&](std::initializer_list<const char*> ops) {
    for (const char* o : ops)
      if (op == o) return true;
    return false;
  };
  if (op == "U") return true;
  // For TDOC, E is special except for the MODEL detail and details starting with FORMAT; A, D and
  // P are always special.
  if (a == "TDOC") return (op == "E" && d != "MODEL" && d.rfind("FORMAT", 0) != 0) || any({"A", "D", "P"});
  if (a == "TJUR") return any({"E", "A", "D", "P"});
  if (a == "ICM") return any({"E", "A", "D"});
  if (a == "LOTM") return op == "O";
  if (a == "STAT") return op == "E" && d == "S_PARAM";
  // For X2, an empty operation also counts as special.
  if (a == "X2") return op.empty() || op == "O";
  return false;
}

namespace {

AccessTest& program_test() {
  static AccessTest test;
  return test;
}

}  // namespace

void set_access_test(AccessTest test) { program_test() = std::move(test); }

bool X_ACCESTEST(const std::string& op_arg, const std::string& detail) {
  // A test installed by the program replaces this whole check.
  if (const AccessTest& own = program_test()) return own(op_arg, detail);
  const std::string op = xb::upper_name(script::trim(op_arg));
  // ACCTST runs before the passwords are read, so it runs even when the passwords turn out to be
  // unreadable.
  bool allowed_by_command = command_allows();
  if (!access_passwords_readable()) return false;
  if (!allowed_by_command) return refuse(op);
  // The global access mode "R" blocks every change before any table's own mode is looked at.
  if (changes(op) && H_SETACCESMODE() == "R") return refuse(op);
  if (int n = current_entry(); n && changes(op) && catalog_access_mode(n) == "R") return refuse(op);
  // The password is tested first and the stored-code rule second; refusing either gives false.
  return access_password_allows(special_operation(current_alias(), op, detail), operation_name(op)) &&
         stored_code_write_allowed(current_alias(), op, detail);
}

namespace {

// The sections of a document type's description that the documents run as
// formulas; its page format, form and free text are not code.
bool script_section(const std::string& detail) {
  for (const char* s : {"INITIALIZARE", "VALIDARE", "FORMULE", "CONTARE"})
    if (detail == s) return true;
  return false;
}

bool writes_code(const std::string& alias, const std::string& detail) {
  // These tables hold code in every record, whatever the detail.
  if (alias == "CMPF" || alias == "CMPS" || alias == "TFL" || alias == "GCMD") return true;
  if (alias == "STAT") return detail == "S_PARAM";
  return alias == "TDOC" && script_section(detail);
}

}  // namespace

bool stored_code_write_allowed(const std::string& alias, const std::string& op_arg, const std::string& detail) {
  const std::string a = xb::upper_name(script::trim(alias));
  const std::string op = xb::upper_name(script::trim(op_arg));
  // Reads, and writes to anything that is not stored code, pass without the developer check.
  if (!changes(op) || !writes_code(a, upper_cp852(script::trim(detail)))) return true;
  return developer_access() || refuse(op);
}

std::string encode_password_field(const std::string& plain) {
  // The password is trimmed, upper-cased and padded to the field width before encoding, which is
  // what lets matches ignore case.
  return H_ENCODE(H_PADR(upper_cp852(script::trim(plain)), kPasswordWidth));
}

std::string decode_password_field(const std::string& field) {
  // A blank field decodes to "", which access_password_allows treats as no password.
  if (script::trim(field).empty()) return "";
  return script::trim(H_DECODE(H_PADR(field, kPasswordWidth)));
}

std::vector<std::string> H_PURGEALIAS(const std::vector<std::string>& aliases) {
  std::vector<std::string> out;
  // Keeps, in their given order, only the aliases that have a catalogue entry.
  for (const std::string& a : aliases)
    if (catalog_entry(a) > 0) out.push_back(a);
  return out;
}

void reset_access_state() {
  // Clears the cached reading, the kept entries and the attempt counts, then resets the developer
  // tools.
  state() = AccessState{};
  reset_developer_tools();
}

}  // namespace vd
