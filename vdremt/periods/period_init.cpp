// The period initialisation: the permanent period moves to the next record
// of L_ after the closing check ("01" of every x-file kind) and the
// initialisation steps ("02", then "03").
//
//   stat exclusive, L_ and tfl ─▶ log "<" ─▶ first? ── yes ─▶ picker ──────┐
//                                          └─ no ─▶ next period ─▶ closing  │
//   check window, "01" ─▶ confirmation ─▶ new period current ◀─────────────┘
//   ─▶ "02", "03" ─▶ journaled: goods archive date, stat DATA, JURDATA ─▶ log ">"
//
// Every refusal or failure puts the old period back; those after the
// confirmation tell to restore the archive copy.
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/data/netlib_util.h"
#include "framework/session/batch.h"
#include "framework/session/hend.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"
#include "userfiles/model/sal.h"
#include "userfiles/model/tfl_defs.h"
#include "vdremt/periods/periods.h"

namespace vd::vdremt {

namespace {

using xb::Value;

constexpr const char* kNoCheck = "Nu s-a efectuat Verificare inchidere perioada !";
constexpr const char* kNotDone = "Nu s-a efectuat Initializare perioada !";
constexpr const char* kFailed = "Initializare perioada nereusita. Restaurati copia de arhiva !";

bool call_true(const char* name, std::vector<Value> args) {
  if (!nl::registered(name)) return false;
  const Value r = nl::call_named(name, std::move(args)).deref();
  return r.is_logical() && r.logical();
}

bool access_granted() { return !nl::registered("X_ACCESTEST") || call_true("X_ACCESTEST", {Value("I")}); }

std::string text_of(const std::vector<Value>& period, size_t i) {
  return i < period.size() && period[i].is_string() ? nl::trim(period[i].str()) : std::string();
}

xb::Date date_of(const std::vector<Value>& period, size_t i) {
  return i < period.size() && period[i].is_date() ? period[i].date() : xb::Date{};
}

dbf::Table* stat_table() { return nl::areas().table(nl::areas().area_of("stat")); }

xb::Date stat_date() {
  dbf::Table* t = stat_table();
  Value v;
  if (!t || !t->go_top().ok() || t->eof() || !t->get("DATA", &v).ok()) return xb::Date{};
  return v.is_date() ? v.date() : xb::Date{};
}

// Runs step nr of every kind that defines it; the failing kind ("" when
// every one went through).
std::optional<std::string> run_step(const std::string& nr) {
  const sal::KeepXFile keep;
  AliasGuard tfl({"tfl"}, "SR");
  if (!tfl.ok()) return "tfl";
  for (const sal::Kind& k : sal::all_kinds()) {
    if (k.prefix.empty() || sal::X_SETFIS(k.position) == 0) continue;
    const std::optional<sal::Definition> d = sal::find_definition(k.prefix, '0', nr);
    if (!d || d->name.empty()) continue;
    bool has_text = false;
    for (const std::string& o : d->oper) has_text = has_text || !nl::trim(o).empty();
    if (!has_text) continue;
    const bool ok = call_true("OP_SAL", {Value("I"), Value(nr)});
    if (!ok || ABANDONINIT()) return k.prefix;
  }
  return std::nullopt;
}

std::string step_named(const std::string& message, const std::string& nr, const std::string& kind) {
  return message + " Pas " + nr + " " + kind;
}

bool closing_check(const std::string& current_name) {
  const int choice = H_OPTIONBOX("Verificare inchidere perioada",
                                 {"", "Dupa inchiderea perioadei curente si ", "inainte de trecerea la perioada urmatoare",
                                  "faceti copie de arhiva !", "", "Ati inchis perioada " + current_name + " si",
                                  "ati facut copia de arhiva ?"},
                                 {" Da ", " Nu "}, 2, "WARNING");
  if (choice != 1) {
    (void)H_MESWAR(kNoCheck, 0);
    return false;
  }
  if (const std::optional<std::string> failed = run_step("01")) {
    (void)H_MESWAR(step_named(kNoCheck, "01", *failed), 0);
    return false;
  }
  return true;
}

// The confirmation says first that nothing can be undone and which
// archive copy is the one to keep.
bool confirmed(const std::string& current_name, const std::string& new_name) {
  const int choice = H_OPTIONBOX(
      "Initializare perioada",
      {"", "Perioada curenta   : " + current_name, "Perioada urmatoare : " + new_name, "",
       "Initializarea nu poate fi anulata. Pastrati copia de arhiva", "facuta dupa inchiderea perioadei " + current_name + " !",
       "", "Din acest moment urmeaza o operatie critica",
       "In caz de incident, mai intii restaurati copia de arhiva si", "numai dupa aceea reluati programul.",
       "Neefectuarea restaurarii cauzeaza incoerente in baza de date !", "", "Initializati ?"},
      {" Da ", " Nu "}, 2, "WARNING");
  if (choice == 1) return true;
  (void)H_MESWAR(kNotDone, 0);
  return false;
}

// The period after the current one, or nullopt (with its message).
std::optional<std::vector<Value>> next_period() {
  PeriodFile l;
  if (!l.seek(nl::var_text("PERIOADA"))) {
    (void)H_MESERR("Fisier Perioade eronat !", 0);
    return std::nullopt;
  }
  if (!l.table()->skip(1).ok() || l.table()->eof()) {
    (void)H_MESERR("Perioada urmatoare nu este definita !", 0);
    return std::nullopt;
  }
  return period_of(*l.table());
}

std::optional<std::vector<Value>> initial_period() {
  const uint32_t recno = choose_period("Alegeti perioada initiala !", "", "");
  if (recno == 0) return std::nullopt;
  PeriodFile l;
  if (!l.table() || !l.table()->go_to(recno).ok()) return std::nullopt;
  return period_of(*l.table());
}

bool store_state(xb::Date first) {
  dbf::Table* t = stat_table();
  if (!t || !t->go_top().ok()) return false;
  if (t->eof() && !t->append_blank().ok()) return false;
  // A state table of the goods programs' layout has no extraction date.
  const bool jurdata = t->field_index("JURDATA") < 0 || t->put("JURDATA", Value(xb::Date{})).ok();
  return t->put("DATA", Value(first)).ok() && jurdata && t->commit().ok();
}

// The state's date makes the new period current; the goods archive date
// rises to the old period's last day.  A refused raise is said and the
// period still moves.
bool write_period(xb::Date archive, xb::Date first) {
  if (catalog_entry("msta") > 0 && !M_ARHDATA(archive))
    (void)H_MESERR("Data arhiva nu a fost inscrisa pentru vDREMA !", 0);
  return store_state(first);
}

// Both dates change under the journal: a station dying between them, or a
// disk refusing the second, leaves the next start (or the roll-back here)
// both old, never the current month locked as archived under the old
// period.  A journal an earlier run left unfinished refuses the move until
// the start has rolled it back.
bool move_period(xb::Date archive, xb::Date first) {
  if (catalog_entry("jrn") == 0) return write_period(archive, first);
  const std::optional<bool> begun = H_BEGTRANSACTION(kPeriodJournal);
  if (!begun || !*begun) return false;
  bool ok = false;
  {
    const JournalEveryChange every;
    ok = write_period(archive, first);
  }
  if (ok) H_ENDTRANSACTION();
  else (void)H_ROLLBACKTRANSACTION();
  return ok;
}

// A period move a dead station left in its journal is rolled back at the
// program's start; until then nothing of a new initialisation runs.
bool no_move_pending() {
  if (catalog_entry("jrn") == 0 || H_EXISTTRANSACTION(kPeriodJournal) != std::optional<bool>(true)) return true;
  (void)H_MESERR(std::string("Tranzactia ") + kPeriodJournal + " neterminata ! " + kNotDone, 0);
  return false;
}

bool initialise(const std::vector<Value>& old) {
  if (!no_move_pending()) return false;
  const bool first = stat_date().empty();
  std::optional<std::vector<Value>> next = first ? initial_period() : next_period();
  if (!next) return false;
  const std::string current_name = text_of(old, 1);
  if (!first && (!closing_check(current_name) || !confirmed(current_name, text_of(*next, 1)))) return false;
  set_period_values(*next);
  for (const char* nr : {"02", "03"}) {
    if (const std::optional<std::string> failed = run_step(nr)) {
      (void)H_MESERR(step_named(kFailed, nr, *failed), 0);
      return false;
    }
  }
  SAVE_DAPPL();
  if (!move_period(date_of(old, 4), date_of(*next, 2))) {
    (void)H_MESERR(kFailed, 0);
    return false;
  }
  return true;
}

// The period of L_ beginning on `first` becomes the run's permanent one;
// a temporary period in force stays current until its action ends.
void adopt_period(xb::Date first) {
  PeriodFile l;
  dbf::Table* t = l.table();
  if (!t) return;
  const std::vector<Value> current = period_values();
  const Value* temporary = nl::var("PERIOADATEMP");
  const bool keep_current = temporary && temporary->deref().is_logical() && temporary->deref().logical();
  for (dbf::Status s = t->go_top(); s.ok() && !t->eof(); s = t->skip(1)) {
    Value v;
    if (!t->get("SL_08", &v).ok() || !v.is_date() || v.date() != first) continue;
    set_period_from(*t);
    SAVE_DAPPL();
    if (keep_current) set_period_values(current);
    return;
  }
}

// The state record's date as on the disk now; the table is opened for the
// read when the caller has not.
xb::Date stored_period_start() {
  if (nl::areas().area_of("stat") > 0) return stat_date();
  const nl::AreaRestore area;
  AliasGuard open({"stat"}, "SR");
  return open.ok() ? stat_date() : xb::Date{};
}

// Another station may have closed the period since this one read it:
// the run moves to the period now current and says so, naming both.
bool still_current(const std::vector<Value>& known, xb::Date now) {
  if (now.empty() || now == date_of(known, 2)) return true;
  adopt_period(now);
  redraw_status();
  const Value saved = nl::var_value("DATAAPPL0");
  const std::string current = saved.is_array() && saved.arr().size() > 1 && saved.arr()[1].deref().is_string()
                                  ? nl::trim(saved.arr()[1].deref().str())
                                  : std::string();
  (void)H_MESERR("Perioada " + text_of(known, 1) + " inchisa pe alta statie. Curenta: " + current, 0);
  return false;
}

// The initialisation holds the state record exclusively: nothing runs
// twice.
bool offered_still_current(const std::vector<Value>& offered) { return still_current(offered, stat_date()); }

// The permanent period the run started from or moved to; none before the
// start has saved it.
std::vector<Value> permanent_values() {
  const Value saved = nl::var_value("DATAAPPL0");
  if (!saved.is_array() || saved.arr().size() < 7) return {};
  std::vector<Value> out;
  for (const Value& v : saved.arr()) out.push_back(v.deref());
  return out;
}

}  // namespace

bool PERIOD_STILL_CURRENT() {
  // Before the start saved a period, or the first initialisation, there
  // is no period to lose.
  const std::vector<Value> known = permanent_values();
  if (date_of(known, 2).empty()) return true;
  return still_current(known, stored_period_start());
}

bool STAT_EDIT() {
  const std::vector<Value> old = period_values();
  if (!access_granted()) return false;
  (void)ABANDONINIT(false);
  const bool ok = initialise(old);
  if (!ok) set_period_values(old);
  redraw_status();
  return ok;
}

bool OP_STAT() {
  xb::Runtime::PrivateScope scope(nl::rt());
  nl::rt().make_private("X_OPER", Value("I"));
  const nl::AreaRestore area;
  bool done = false;
  {
    const int stat_area = nl::areas().area_of("stat");
    if (stat_area > 0) vd::nl::disk_ok(nl::areas().close(stat_area));
    const Value save = Value::array();
    if (H_USEALIAS("stat", save, "E") && H_USEALIAS({"l_", "tfl"}, save, "SR")) {
      (void)nl::areas().select(nl::areas().area_of("stat"));
      if (access_granted() && offered_still_current(period_values()) && H_LOGLOCK()) {
        const bool begun = H_LOG("<", LogKey::kNo, std::string("Initializare perioada"), std::string("stat"));
        H_LOGUNLOCK();
        // The steps' operations write entries of their own.
        const LogEntryMark mark = log_entry_mark();
        if (begun) done = STAT_EDIT();
        resume_log_entry(mark);
        if (begun && H_LOGLOCK("R")) {
          (void)H_LOG(">", LogKey::kNo, std::nullopt, std::string("stat"));
          H_LOGUNLOCK();
        }
      }
    }
    H_CLOSEALIAS({}, save);
  }
  const int stat_area = nl::areas().area_of("stat");
  if (stat_area > 0) vd::nl::disk_ok(nl::areas().close(stat_area));
  if (!H_USEALIAS("stat", Value(), "S")) H_END(kEndConfig, "Fisierul Stare nu poate fi deschis. Relansati aplicatia !");
  // Unattended, an initialisation that did not happen fails the run.
  if (!done && H_GETBAT().batch) (void)H_MESBAT(std::string("*** ") + kNotDone);
  return done;
}

}  // namespace vd::vdremt
