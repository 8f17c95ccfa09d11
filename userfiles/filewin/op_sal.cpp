// Opening a user-file kind with everything its formulas may reach: its own
// table filtered to the working period, the definitions, the descriptors,
// the other kinds and the code lists its fields name; then the file window
// or one of its operations, and everything closed again.
#include "documents/accounts/account.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/access.h"
#include "framework/session/prompts.h"
#include "userfiles/filewin/filewin.h"

namespace vd::filewin {

namespace {

using xb::Value;

bool valid_letter(const std::string& l) { return l.empty() || l == " " || l == "I" || l == "O"; }

void create_variables(const std::string& letter, const std::string& number, const std::string& code) {
  const std::string p = prefix();
  rt().make_private("X_OPER", Value(letter));
  rt().make_private("X_NROPER", Value(number));
  rt().make_private("X_CODOPER", Value(code.empty() ? p : code));
  rt().make_private("X_ARTCALC", Value(true));
  if (p.empty() || p[0] != 'E') return;
  rt().make_private("CODEXPORT", Value(""));
  rt().make_private("FISSURSA", Value("  "));
  rt().make_private("CODCIMP", Value(""));
  rt().make_private("DENUMIRECIMP", Value(""));
}

// A text as an expression's constant, in delimiters it does not contain.
std::string literal(const std::string& s) {
  if (s.find('"') == std::string::npos) return "\"" + s + "\"";
  if (s.find('\'') == std::string::npos) return "'" + s + "'";
  std::string safe = s;
  std::erase_if(safe, [](char c) { return c == '[' || c == ']'; });
  return "[" + safe + "]";
}

// The kind's records of the working period only (initial operation "02"
// sees every period).  The periods file is the list of the periods
// themselves: its code is no period its records belong to, and it always
// shows them all.  The filter is set with the kind's area selected, so
// that its DELETED() speaks of the kind's record whichever area is current
// when a browse or a listing moves the table.
void period_filter(const sal::Kind& k, bool every_period) {
  const int area = nl::areas().area_of(nl::lower(k.prefix));
  dbf::Table* t = nl::areas().table(area);
  if (!t) return;
  // A kind whose list entry does not say where its period field is still
  // has one when its table carries the column.
  const std::string field = sal::CMPS_FLD(k.prefix + "00");
  const bool has_period = k.prefix != "L_" && (k.period_pos > 0 || t->field_index(field) >= 0);
  if (has_period && !every_period) {
    const nl::AreaRestore keep;
    (void)nl::areas().select(area);
    (void)t->set_filter(field + " == " + literal(nl::var_text("PERIOADA")) + " .AND. !DELETED()");
  }
  (void)t->go_top();
}

bool open_alias(const std::string& alias, const Value& save, const std::string& mode) {
  return catalog_entry(alias) > 0 && H_USEALIAS(alias, save, mode);
}

// The other kinds: the entry's own list when it has one, else every kind
// without such a list (export kinds only from an export kind; never J_).
void open_other_kinds(const sal::Kind& self, const Value& save, bool every_period) {
  const sal::KeepXFile keep;
  for (const sal::Kind& k : sal::all_kinds()) {
    if (k.prefix.empty() || k.prefix == self.prefix) continue;
    const bool listed = std::find(self.open_with.begin(), self.open_with.end(), k.prefix) != self.open_with.end();
    if (self.has_open_with ? !listed
                           : (k.has_open_with || k.prefix == "J_" || (k.prefix[0] == 'E' && self.prefix[0] != 'E')))
      continue;
    const bool write =
        std::find(self.write_with.begin(), self.write_with.end(), k.prefix) != self.write_with.end();
    if (!open_alias(nl::lower(k.prefix), save, write ? "S" : "SR")) continue;
    period_filter(k, every_period);
  }
}

// The code lists the open fields name that are not kinds themselves; false
// when the chart of accounts is among them and its link does not hold.
bool open_references(const Value& save) {
  std::vector<std::string> done;
  for (const sal::Field& f : sal::fields()) {
    if (!f.open || f.ref_kind != 'N') continue;
    const std::string alias = xb::text::trim(f.ref_name);
    if (alias.empty() || sal::SAL_FINDEX(nl::upper(alias)) > 0) continue;
    if (std::find(done.begin(), done.end(), alias) != done.end()) continue;
    done.push_back(alias);
    if (open_alias(alias, save, "S") && alias == "cont" && !VPLAXVER()) return false;
  }
  return true;
}

// A start or end formula; true when there is none or it did not refuse.
bool run_edge_formula(const std::string& p, const char* number) {
  std::optional<sal::Definition> d = sal::find_definition(p, ' ', number);
  if (!d || d->oper[0].empty()) return true;
  const Value r = sal::run_formula(sal::compile_formula(d->oper[0]));
  return !(r.deref().is_logical() && !r.deref().logical());
}

bool access_granted(const std::string& p, const std::string& letter, const std::string& number) {
  // The test names the file it guards: the x-file, not the definitions
  // just opened read-only beside it.
  (void)nl::areas().select(sal::X_FIL());
  if (letter != "O") return X_ACCESTEST(letter == " " ? "" : letter);
  std::optional<sal::Definition> op = sal::find_definition(p, '1', number);
  if (!op) {
    // Say what is missing: nobody else changed anything.
    const std::optional<sal::Kind> k = sal::current_kind();
    const std::string file = k && !k->list_name.empty() ? k->list_name : p;
    prompt::error("Operatia " + number + " nu este definita in " + file + " ! Operatie abandonata !", 0.0);
    return false;
  }
  return X_ACCESTEST("O", op->has('R') ? "R" : "");
}

void run_body(const std::string& letter, const std::string& number, bool no_confirm) {
  if (letter.empty() || letter == " ") {
    (void)SAL_ALL();
    return;
  }
  if (!registered("SAL_OPERATIE")) {
    prompt::error("Operatiile fisierelor utilizator nu sunt disponibile in acest program !", 0.0);
    return;
  }
  (void)call_named("SAL_OPERATIE", {Value(letter), Value(number), Value(no_confirm)});
}

void close_opened(const Value& save) {
  (void)H_UNLOCK();
  H_CLOSEALIAS({}, save);
  for (const char* ext : {"ext1", "ext2", "ext3", "ext4"}) {
    const int area = nl::areas().area_of(ext);
    if (area > 0) vd::nl::disk_ok(nl::areas().close(area));
  }
}

}  // namespace

bool X_USE_X_FIS(const Value& save, const std::string& letter) {
  const std::string p = prefix();
  if (p.empty()) return false;
  const bool exclusive = letter == "I" || (letter == "O" && p[0] == 'E');
  if (!open_alias(nl::lower(p), save, exclusive ? "E" : "S")) return false;
  // A table this station may only read is never changed, so it needs no lock.
  if (letter == "O" && H_SETACCESMODE() == "W" && !H_FILLOCK()) return false;
  return true;
}

bool OP_SAL(const std::string& letter, const std::string& number, bool no_confirm, const std::string& code) {
  xb::Runtime::PrivateScope scope(rt());
  create_variables(letter, number, code);
  if (!valid_letter(letter)) {
    prompt::error("Apel op_sal ERONAT !", 0.0);
    return false;
  }
  std::optional<sal::Kind> k = sal::current_kind();
  if (!k || k->prefix.empty()) return false;
  const nl::AreaRestore area;
  const Value save = Value::array();
  bool ok = X_USE_X_FIS(save, letter);
  const bool every_period = letter == "I" && number == "02";
  if (ok) {
    sal::X_SETFIS(k->position);
    period_filter(*k, every_period);
    ok = open_alias("tfl", save, "SR") && access_granted(k->prefix, letter, number);
  }
  if (ok) {
    sal::X_SETFIS(k->position);
    (void)sal::CMPS_BLDCMPLIST();
    for (const char* alias : {"cf", "funi", "dict"}) (void)open_alias(alias, save, "SR");
    open_other_kinds(*k, save, every_period);
    sal::X_SETFIS(k->position);
    ok = open_references(save);
    (void)nl::areas().select(sal::X_FIL());
    ok = ok && run_edge_formula(k->prefix, "01");
  }
  if (ok) {
    run_body(letter, number, no_confirm);
    sal::X_SETFIS(k->position);
    (void)run_edge_formula(k->prefix, "02");
  }
  close_opened(save);
  return ok;
}

}  // namespace vd::filewin
