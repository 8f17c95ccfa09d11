/*
 * The event log's writer and the update bracket around it. H_LOGLOCK opens the hlog table and
 * locks it: the whole table, or with mode "R" the entry this station wrote last. H_LOG then
 * appends a new entry at "<", or finds that same entry again through own_entry and completes it at
 * ">" or "-". One static LogState, shared by every call, holds whether logging is on and where the
 * station's last entry is. Each entry write commits every open table and answers false when the
 * disk refuses.
 */
#include "framework/data/hlog.h"

#include <cstdlib>
#include <exception>

#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/journal_gate.h"
#include "framework/session/hend.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "platform/dbf/workareas.h"

namespace vd {

namespace {

// The log is written outside updates, and inside one it is the update's
// bracket: rolled back with it, it would lose the record that the update
// was tried and by whom.
[[maybe_unused]] const bool g_log_unjournaled =
    (gate::mark_unjournaled("hlog", "the event log brackets every update and records it was tried"), true);

}  // namespace

LogLock::~LogLock() noexcept(false) {
  if (!ok_) return;
  // With no other exception in flight, whatever H_LOGUNLOCK raises leaves this destructor, which
  // is why it is noexcept(false).
  if (std::uncaught_exceptions() == 0) {
    H_LOGUNLOCK();
    return;
  }
  try {
    H_LOGUNLOCK();
  } catch (...) {  // the first failure is the one the run reports
  }
}

namespace {

using xb::Value;

// The state of the whole module, reset only by reset_log_state.
struct LogState {
  bool on = false;
  bool view_print = false;
  // Zero means this station has written no entry yet, and own_entry then finds none.
  long long last_sequence = 0;  // written last by this station
  uint32_t last_recno = 0;      // where that entry is
};

LogState& state() {
  static LogState s;
  return s;
}

xb::Runtime& rt() { return xb::Runtime::current(); }
dbf::WorkAreas& areas() { return dbf::WorkAreas::of(rt()); }

std::string text_var(const char* name) {
  const Value* v = rt().var(name);
  // A variable that is missing or is not a string reads as "".
  return v && v->deref().is_string() ? v->deref().str() : "";
}

std::string env_var(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// True only for a single letter found in letters: "V" with "VP" is true, while "" or "VE" is
// false.
bool one_of(const std::string& op, const char* letters) {
  return op.size() == 1 && std::string_view(letters).find(op[0]) != std::string_view::npos;
}

int log_entry() { return catalog_entry("hlog"); }

// Logging does something: on, catalogued, writable, and not a
// consultation-only station outside its start and end.
bool log_active(const std::string& op) {
  // Checked in order: the switch, the catalogue entry, the table's own access mode, then the
  // station's mode.
  if (!state().on) return false;
  int n = log_entry();
  if (n == 0 || catalog_access_mode(n) == "R") return false;
  // A station whose access mode is "R" logs only the start "<" and end ">" operations.
  if (H_SETACCESMODE() == "R" && op != "<" && op != ">") return false;
  // Views and prints are logged only when view_print is set, so op "V" with view_print false
  // answers false.
  return state().view_print || !one_of(op, "VP");
}

dbf::Table* log_table() { return areas().table(log_entry()); }

}  // namespace

// For example 41 becomes 42, 999 becomes 0, and -5 also becomes 0.
int next_nb_upd(int n) { return n >= 999 || n < 0 ? 0 : n + 1; }

std::optional<long long> parse_log_sequence(std::string_view sa00, size_t width) {
  // A width above 18 is refused so that every digit string fits in a long long. With width 6,
  // "000042" gives 42, while "00042 " or "42" give nullopt.
  if (sa00.size() != width || width == 0 || width > 18) return std::nullopt;
  long long n = 0;
  for (char c : sa00) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string format_log_sequence(long long n, size_t width) {
  // A negative n is written as 0. With width 6, 42 becomes "000042", and 1234567 becomes ""
  // because it does not fit.
  std::string digits = std::to_string(n < 0 ? 0 : n);
  if (digits.size() > width) return "";
  return std::string(width - digits.size(), '0') + digits;
}

bool H_LOGSTATE(std::optional<bool> on, std::optional<bool> view_print) {
  bool was = state().on;
  // on == false is ignored, so logging, once on, stays on; the value returned is the state before
  // the call.
  if (on && *on) state().on = true;
  if (view_print) state().view_print = *view_print;
  return was;
}

bool H_LOGVPSTATE() { return state().view_print; }

void reset_log_state() { state() = LogState{}; }

// --- Locking ------------------------------------------------------------------

namespace {

bool open_log(int wait) {
  if (log_table()) return true;
  // Catalogue mode "W" opens the log shared read-write; any other mode opens it shared read-only.
  std::string mode = catalog_access_mode(log_entry()) == "W" ? "SW" : "SR";
  return H_USEALIAS("hlog", Value(), mode, wait);
}

}  // namespace

bool H_LOGLOCK(const std::string& mode, int wait) {
  // While logging is inactive the lock counts as taken, so callers go ahead unchanged.
  if (!log_active(text_var("X_OPER"))) return true;
  nl::AreaRestore restore;
  if (!open_log(wait)) return false;
  (void)areas().select(log_entry());
  // Any mode but "R" locks the whole table. With "R" and no entry yet (last_recno 0), the record
  // lock falls on whatever record is current.
  if (mode != "R") return H_FILLOCK(wait);
  if (state().last_recno != 0 && !log_table()->go_to(state().last_recno).ok()) return false;
  return H_RECLOCK(wait);
}

// The unlock flushes the log, and inside an update the journal's pending
// images go to disk first: a disk that refuses either leaves an update it
// cannot finish, which ends the run ("Eroare DOS <n>: ..."); the
// next start rolls back what the journal holds.
void H_LOGUNLOCK() {
  if (!state().on || !log_table()) return;
  const dbf::Status s = log_table()->unlock();
  // The unlock's failure ends the run, reporting the OS error code and the status message.
  if (!s.ok()) H_END(kEndConfig, "Eroare DOS " + std::to_string(s.os_error()) + ": " + s.message());
}

void H_LOGCLOSE() {
  if (!state().on || !log_table()) return;
  H_CLOSEALIAS("hlog");
}

// --- Entries --------------------------------------------------------------------

namespace {

// What an entry says about the record concerned.
struct RecordInfo {
  std::string alias, user, key;
  int nb_upd = 0;
};

// Errors in a catalogue key or log-key block leave the key empty: the log
// must never be the reason an update fails.
Value quiet_eval(const std::function<Value()>& fn) {
  // The script's error block is cleared so that an error inside the key block reaches the catches
  // below rather than the script's own handler. It is put back afterwards, and out stays nil, so
  // the key becomes "".
  Value saved = rt().error_block();
  rt().error_block() = Value();
  Value out;
  try {
    out = fn();
  } catch (const xb::ScriptError&) {
  } catch (const xb::ArgError&) {
  } catch (const xb::BreakSignal&) {
  }
  rt().error_block() = saved;
  return out.deref();
}

std::string record_key(int area) {
  // The catalogue's log-key block is preferred to its key expression; an area past the catalogue
  // has neither and gets "".
  Value block = area <= catalog_size() ? catalog_log_key(area) : Value();
  Value key;
  if (block.is_block()) {
    key = quiet_eval([&] { return rt().call(block, {}); });
  } else {
    std::string expr = area <= catalog_size() ? catalog_key(area) : "";
    if (!expr.empty()) key = quiet_eval([&] { return rt().eval(expr); });
  }
  return key.is_string() ? key.str() : "";
}

int record_nb_upd(dbf::Table& t) {
  Value v;
  int f = t.field_index("NB_UPD");
  // A missing field, a failed read or a non-number all give 0.
  if (f < 0 || !t.get(f, &v).ok() || !v.is_number()) return 0;
  return static_cast<int>(v.n());
}

// Step 5 of a new entry, also the completion's: key and update counter.
void fill_record(RecordInfo& info, LogKey key, const std::string& op, int area) {
  dbf::Table* t = areas().table(area);
  if (key == LogKey::kNo || !t) return;
  // With kDefault only the operations V, E, A, D and ! take a key; kYes takes it for any
  // operation.
  if (!one_of(op, "VEAD!") && key != LogKey::kYes) return;
  info.key = record_key(area);
  info.nb_upd = record_nb_upd(*t);
}

RecordInfo describe(const std::string& op, LogKey key, const std::optional<std::string>& alias,
                    const std::optional<std::string>& user, int area) {
  RecordInfo info;
  // An alias or user name given explicitly overrides the work area. Operations I, < and >
  // otherwise name no table.
  if (alias || user) {
    info.alias = alias.value_or("");
    info.user = user.value_or("");
  } else if (areas().used(area) && !one_of(op, "I<>")) {
    info.alias = areas().alias(area);
    info.user = area <= catalog_size() ? catalog_user_name(area) : "?";
  }
  for (char& c : info.alias)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  fill_record(info, key, op, area);
  return info;
}

void put(dbf::Table& t, const char* field, const Value& v) {
  int f = t.field_index(field);
  if (f < 0) return;
  // Text longer than a character field is cut to its width, and a field the table lacks is skipped
  // without error.
  if (v.is_string() && t.fields()[f].type == 'C' && v.str().size() > t.fields()[f].len)
    (void)t.put(f, Value(v.str().substr(0, t.fields()[f].len)));
  else
    (void)t.put(f, v);
}

size_t field_width(dbf::Table& t, const char* field) {
  int f = t.field_index(field);
  return f < 0 ? 0 : t.fields()[f].len;
}

std::string field_text(dbf::Table& t, const char* field) {
  Value v;
  int f = t.field_index(field);
  if (f < 0 || !t.get(f, &v).ok() || !v.is_string()) return "";
  return v.str();
}

// The last well-formed sequence number in the log, plus one.
long long next_sequence(dbf::Table& log) {
  size_t width = field_width(log, "SA00");
  // The natural order puts the physically last record at the bottom. Malformed SA00 values are
  // skipped backwards, and an empty log gives 1. For example, a last valid "000041" gives 42.
  int order = log.order();
  (void)log.set_order(0);
  long long next = 1;
  for (dbf::Status s = log.go_bottom(); s.ok() && !log.eof() && !log.bof(); s = log.skip(-1)) {
    if (auto n = parse_log_sequence(field_text(log, "SA00"), width)) {
      next = *n + 1;
      break;
    }
  }
  (void)log.set_order(order);
  return next;
}

std::string window_number(const std::string& op) {
  if (one_of(op, "VEAD")) return text_var("NRFER");
  if (op == "P") return text_var("NRLIST");
  if (op == "O") return text_var("X_NROPER");
  return "";
}

Value text_element(const char* name, size_t index) {
  const Value* v = rt().var(name);
  // The index is 1-based; a missing or too short array, or an element that is not a string, gives
  // "".
  if (!v || !v->deref().is_array() || v->deref().arr().size() < index) return Value("");
  const Value& e = v->deref().arr()[index - 1].deref();
  return e.is_string() ? e : Value("");
}

void fill_run(dbf::Table& log) {
  const Value* period = rt().var("DATAAPPL");
  xb::Date date;
  std::string time;
  // Date and time are taken in one call, so the two fields agree.
  H_DATETIME(date, time);
  put(log, "SA01", Value(text_var("H_APPLCODE")));
  put(log, "SA021", text_element("H_APPLIDNT", 3));
  put(log, "SA022", Value(period && period->deref().is_date() ? period->deref().date() : xb::Date{}));
  put(log, "SA03", Value(date));
  put(log, "SA04", Value(time));
  put(log, "SB01", Value(H_STATID()));
  put(log, "SB02", Value(env_var("USERNAME")));
  put(log, "SB03", Value(env_var("COMPUTERNAME")));
}

void fill_target(dbf::Table& log, const RecordInfo& info) {
  put(log, "SC02", Value(info.key));
  put(log, "SC04", Value::num(info.nb_upd));
}

// Only operations V P E A D I O are marked running; any other operation leaves SD02 empty.
std::string phase_open(const std::string& op) { return one_of(op, "VPEADIO") ? "<" : ""; }

// The entry goes to disk with every table the operation changed: a write
// or sync the disk refused leaves the operation unconfirmed, and the user
// and the caller are told.
bool committed() { return nl::disk_ok(areas().commit_all()); }

bool begin_entry(const std::string& op, const RecordInfo& info, const std::optional<std::string>& text) {
  dbf::Table* log = log_table();
  // No open log means the caller skipped H_LOGLOCK, and the program ends.
  if (!log) H_END(kEndConfig, "secventa de apelare h_log()");
  // The caller holds the table lock from H_LOGLOCK, so no other station can take the same number
  // between this read and the append.
  long long seq = next_sequence(*log);
  std::string sa00 = format_log_sequence(seq, field_width(*log, "SA00"));
  (void)areas().select(log_entry());
  // A number too wide for SA00 or an append that fails ends the program.
  if (sa00.empty() || !H_ADDREC()) H_END(kEndConfig, "adaugare articol nou la Lista evenimente !");
  put(*log, "SA00", Value(sa00));
  fill_run(*log);
  put(*log, "SC01", Value(info.alias));
  put(*log, "SC011", Value(info.user));
  fill_target(*log, info);
  put(*log, "SC03", Value(window_number(op)));
  put(*log, "SD01", Value(op == "D" ? std::string("S") : op));
  put(*log, "SD02", Value(phase_open(op)));
  put(*log, "SD03", Value(text.value_or("")));
  // The entry is the station's own even when the disk did not confirm it:
  // the operation's closing phase completes it.
  state().last_sequence = seq;
  state().last_recno = log->recno();
  return committed();
}

// The log positioned on the entry this station wrote last, or nullptr.
dbf::Table* own_entry() {
  dbf::Table* log = log_table();
  // Each check below must pass, or there is no entry to complete. The record must exist, SA00 must
  // still hold the remembered number, and SB01 must begin with this station's code.
  if (!log || state().last_sequence == 0) return nullptr;
  if (!log->go_to(state().last_recno).ok() || log->eof()) return nullptr;
  auto seq = parse_log_sequence(field_text(*log, "SA00"), field_width(*log, "SA00"));
  if (!seq || *seq != state().last_sequence) return nullptr;
  std::string station = H_STATID();
  // SB01 is compared by prefix because the stored field is padded wider than the station code.
  if (field_text(*log, "SB01").substr(0, station.size()) != station) return nullptr;
  return log;
}

bool complete_entry(const std::string& phase, const std::string& op, const RecordInfo& info,
                    const std::optional<std::string>& text) {
  dbf::Table* log = own_entry();
  if (!log) H_END(kEndConfig, "secventa de apelare h_log()");
  // Phase "-" replaces only the text. Phase ">" marks the entry done and refreshes its key and
  // NB_UPD with their values at the end.
  if (phase == "-") {
    put(*log, "SD03", Value(text.value_or("")));
  } else {
    if (one_of(op, "VPEADIO")) put(*log, "SD02", Value(">"));
    fill_target(*log, info);
  }
  return committed();
}

bool in_progress() {
  dbf::Table* log = own_entry();
  // True only when this station's last entry is still open at "<".
  return log && field_text(*log, "SD02") == "<";
}

}  // namespace

bool H_LOG(const std::string& phase, LogKey key, const std::optional<std::string>& text,
           const std::optional<std::string>& alias, const std::optional<std::string>& user_name) {
  std::string op = text_var("X_OPER");
  // While inactive, "?" answers false (nothing in progress) and every other phase answers true.
  if (!log_active(op)) return phase != "?";
  nl::AreaRestore restore;
  // "?" answers before describe, so no key expression is evaluated for it.
  if (phase == "?") return in_progress();
  RecordInfo info = describe(op, key, alias, user_name, restore.area());
  if (phase == "<") return begin_entry(op, info, text);
  if (phase == ">" || phase == "-") return complete_entry(phase, op, info, text);
  return false;
}

LogEntryMark log_entry_mark() { return {state().last_sequence, state().last_recno}; }

void resume_log_entry(const LogEntryMark& mark) {
  // A mark taken before any entry was written leaves the current state untouched.
  if (mark.sequence == 0) return;
  state().last_sequence = mark.sequence;
  state().last_recno = mark.recno;
}

bool log_fatal_end(const std::string& message) noexcept {
  try {
    QuietRetries quiet;
    // A negative wait retries for the usual time without the closing question, and QuietRetries
    // keeps the retries quiet.
    if (!H_LOGLOCK("", -kDefaultWait)) return false;
    bool ok = H_LOG("<", LogKey::kDefault, message);
    H_LOGCLOSE();
    return ok;
  } catch (...) {
    return false;
  }
}

// --- Script bindings ------------------------------------------------------------

namespace {

using xb::Args;

std::optional<std::string> opt_text(Args& a, size_t i) {
  if (a[i].is_string()) return a[i].str();
  return std::nullopt;
}

Value s_h_loglock(Args& a) { return Value(H_LOGLOCK(a.str(1, ""), static_cast<int>(a.integer(2, kDefaultWait)))); }
Value s_h_logunlock(Args&) { H_LOGUNLOCK(); return Value(true); }
Value s_h_logclose(Args&) { H_LOGCLOSE(); return Value(true); }
Value s_h_logvpstate(Args&) { return Value(H_LOGVPSTATE()); }

Value s_h_log(Args& a) {
  // A second argument that is not logical means kDefault.
  LogKey key = !a[2].is_logical() ? LogKey::kDefault : a[2].logical() ? LogKey::kYes : LogKey::kNo;
  return Value(H_LOG(a.str(1), key, opt_text(a, 3), opt_text(a, 4), opt_text(a, 5)));
}

Value s_h_logstate(Args& a) {
  std::optional<bool> on, vp;
  // Arguments that are not logical leave that setting unchanged.
  if (a[1].is_logical()) on = a[1].logical();
  if (a[2].is_logical()) vp = a[2].logical();
  return Value(H_LOGSTATE(on, vp));
}

const xb::FunctionEntry kHlogFunctions[] = {
    {"H_LOGLOCK", s_h_loglock},   {"H_LOGUNLOCK", s_h_logunlock}, {"H_LOG", s_h_log},
    {"H_LOGCLOSE", s_h_logclose}, {"H_LOGSTATE", s_h_logstate},   {"H_LOGVPSTATE", s_h_logvpstate},
};

}  // namespace

XB_REGISTRATION void register_hlog_functions(xb::Registry& r) { r.add(kHlogFunctions); }

}  // namespace vd
