// The working month's checks and its change, temporary (this run only) or
// permanent (the state record's DATA under a table lock).
#include "documents/journals/month.h"

#include "documents/accounts/account_internal.h"
#include "framework/session/access.h"
#include "framework/data/netlib_util.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "framework/data/update.h"
#include "platform/dbf/workareas.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

// The current run's runtime, through which every month variable here is read and assigned.
xb::Runtime& rt() { return xb::Runtime::current(); }

xb::Date var_date(const char* name) {
  return nl::var_date(name);
}

// H_DATETIME fills a date and a time; only the date is kept.
xb::Date today() {
  xb::Date d;
  std::string time;
  H_DATETIME(d, time);
  return d;
}

// The month's first day: 2014-03-17 gives 2014-03-01.
xb::Date first_day(xb::Date d) {
  int y, m, dd;
  d.to_ymd(y, m, dd);
  return xb::Date::from_ymd(y, m, 1);
}

// A date in the state record (DATA or ARHDATA); empty when unreadable.
xb::Date state_date(const char* field) {
  // Only the first record is read; a failed open, an empty table, a failed read or a field that is
  // not a date all give an empty date.
  AliasGuard open({"stat"}, "S");
  dbf::Table* t = acct::table("stat");
  xb::Value v;
  if (!open.ok() || !t) return {};
  (void)t->go_top();
  return !t->eof() && t->get(field, &v).ok() && v.is_date() ? v.date() : xb::Date{};
}

// The reports program's VAT-journal date, when its working date lies in
// the reports program's period holding the month.
xb::Date vat_journal_date(xb::Date month) {
  // When tsta is not catalogued, nothing is opened and the result is empty.
  if (!catalog_entry("tsta")) return {};
  AliasGuard open({"tsta"}, "S");
  dbf::Table* t = acct::table("tsta");
  xb::Value data, jur;
  if (!open.ok() || !t) return {};
  (void)t->go_top();
  if (t->eof() || !t->get("DATA", &data).ok() || !t->get("JURDATA", &jur).ok()) return {};
  // An empty JURDATA counts as no extraction.
  if (!data.is_date() || !jur.is_date() || jur.date().empty()) return {};
  // With DATA 2014-03-20 and month 2014-03, the first days match and JURDATA is returned; with
  // DATA in April the result is empty.
  return first_day(data.date()) == first_day(month) ? jur.date() : xb::Date{};
}

// Process-wide flag, false until keep_archive_date_current(true).
bool& archive_date_kept_current() {
  static bool on = false;
  return on;
}

// Set while OP_STAT runs so that a nested OP_STAT call returns at once.
bool& stat_running() {
  static bool running = false;
  return running;
}

}  // namespace

// Clamps into the month: for March 2014, now 2014-04-05 gives 2014-03-31 and now 2014-02-10 gives
// 2014-03-01.
xb::Date day_in_month(xb::Date month, xb::Date now) {
  const xb::Date first = first_day(month), last = H_LDOM(month);
  if (now < first) return first;
  if (now > last) return last;
  return now;
}

// Order: DATACURENTA when set; else today clamped into DATAMARFA's month; else today itself.
xb::Date DATACURENTA() {
  xb::Date set = var_date("DATACURENTA");
  if (!set.empty()) return set;
  xb::Date month = var_date("DATAMARFA");
  return month.empty() ? today() : day_in_month(month, today());
}

// Any day of the working month passes, since first days are compared; an empty DATAMARFA or an
// empty date fails with the message.
bool VALIDLUNA(xb::Date d) {
  xb::Date month = var_date("DATAMARFA");
  if (!month.empty() && !d.empty() && first_day(d) == first_day(month)) return true;
  H_MESERR("Data nu este in luna curenta, F6 - modificare luna curenta");
  return false;
}

void keep_archive_date_current(bool on) { archive_date_kept_current() = on; }

bool LPERARHIVA(xb::Date d) {
  // The archive date only moves forward: an unreadable state record keeps
  // the date known.
  if (archive_date_kept_current()) {
    // Restores the selected work area after state_date opens stat.
    const nl::AreaRestore keep_selection;
    // Only a readable date replaces DATAARHIVA.
    if (const xb::Date now = state_date("ARHDATA"); !now.empty()) rt().assign("DATAARHIVA", xb::Value(now));
  }
  xb::Date archive = var_date("DATAARHIVA");
  // An empty archive date closes nothing; with archive 2014-02-28, the date 2014-02-28 is closed.
  return !archive.empty() && !d.empty() && d <= archive;
}

// Names the month the company works in now, as the state record holds it:
// another station may have closed the one this station started in.
std::string archived_change_refusal(xb::Date d) {
  // "" while the date is open; the ", curenta aaaa.ll" part appears only when the state record's
  // DATA can be read.
  if (!LPERARHIVA(d)) return "";
  std::string current;
  {
    const nl::AreaRestore keep_selection;
    if (const xb::Date now = state_date("DATA"); !now.empty()) current = ", curenta " + H_DTOC(now, "aaaa.ll");
  }
  return "Perioada inchisa: arhiva " + H_DTOC(var_date("DATAARHIVA"), "aaaa.ll.zz") + current +
         ". MODIFICARE INTERZISA !";
}

std::vector<std::string> month_warning_lines(xb::Date month, xb::Date archive, xb::Date jurdata) {
  std::vector<std::string> lines;
  const xb::Date last = H_LDOM(month);
  // Shown only when the archive reaches into the month: past its last day the whole month is
  // closed, otherwise it is closed up to the archive date. Month 2014-03 with archive 2014-03-15
  // gives "pana la 2014.03.15".
  if (!archive.empty() && archive >= first_day(month)) {
    lines.push_back("");
    lines.push_back("Data arhiva este                        : " + H_DTOC(archive, "aaaa.ll.zz"));
    lines.push_back("");
    if (archive > last) lines.push_back("Nu se pot anula/valida documente in luna: " + H_DTOC(month, "aaaa.ll"));
    else lines.push_back("Nu se pot anula/valida documente pana la: " + H_DTOC(archive, "aaaa.ll.zz") + " (inclusiv)");
  }
  if (!jurdata.empty()) {
    lines.push_back("");
    lines.push_back("Jurnalele TVA au fost extrase pana la   : " + H_DTOC(jurdata, "aaaa.ll.zz"));
    // The advice to extract again appears unless an archive date covers the whole month; no
    // archive date counts as not covering it.
    if (!archive.empty() ? archive < last : true) {
      lines.push_back("Executati extragerea Jurnalelor TVA din nou, daca");
      lines.push_back("executati modificari dupa aceasta data");
    }
  }
  return lines;
}

void set_month_variables(xb::Date month, xb::Date day, xb::Date archive) {
  // DATAMARFA, DATAAPPL and DATA_INC get the month's first day, DATA_SF its last day, and
  // DATACURENTA the chosen day.
  rt().assign("DATAMARFA", xb::Value(first_day(month)));
  rt().assign("DATAAPPL", xb::Value(first_day(month)));
  rt().assign("DATACURENTA", xb::Value(day));
  rt().assign("DATAARHIVA", xb::Value(archive));
  rt().assign("DATA_INC", xb::Value(first_day(month)));
  rt().assign("DATA_SF", xb::Value(H_LDOM(month)));
  rt().assign("NUMEPERIOADA", xb::Value(H_DTOC(month, "l..l aaaa")));
}

bool store_permanent_month(xb::Date month) {
  // False when the table cannot be opened, the update cannot start, the lock is refused, or the
  // write or commit fails.
  AliasGuard open({"stat"}, "S");
  dbf::Table* t = acct::table("stat");
  if (!open.ok() || !t) return false;
  // The journal before the table's lock, and the update ended, on disk,
  // before the lock goes.
  Update update("MODIFICARE");
  if (!update.ok()) return false;
  (void)dbf::WorkAreas::of(rt()).select(dbf::WorkAreas::of(rt()).area_of("stat"));
  if (!H_FILLOCK()) return false;
  // Releases the lock on every later return; it was declared after update, so it is destroyed
  // first, and update.finish runs before the return, while the lock is still held.
  UnlockGuard unlock;
  (void)t->go_top();
  // An empty table gets a blank record first; each later step runs only if the ones before it
  // succeeded, and the outcome is passed to finish.
  const bool stored = (!t->eof() || t->append_blank().ok()) && t->put("DATA", xb::Value(first_day(month))).ok() &&
                      t->commit().ok();
  update.finish(stored);
  return stored;
}

// Temporary mode starts from DATAMARFA and stores nothing; permanent mode starts from the state
// record's DATA and stores it, and a failed store warns and returns without touching the run's
// variables.
bool STAT_EDIT(bool temporary) {
  xb::Date month, day;
  if (temporary) {
    month = var_date("DATAMARFA");
    if (!GETPERIOADA("Luna si ziua curenta - temporara", month, day)) return false;
  } else {
    month = state_date("DATA");
    if (!GETPERIOADA("Luna curenta - permanenta", month, day)) return false;
    if (!store_permanent_month(month)) {
      H_MESWAR("Modificare Luna curenta - permanenta nereusita !");
      return false;
    }
  }
  // The archive date is read again in both modes; an unreadable one leaves DATAARHIVA empty.
  const xb::Date archive = state_date("ARHDATA");
  set_month_variables(month, day, archive);
  // X_INFGEN is called with no arguments, and only when it is registered.
  if (rt().registry().find("X_INFGEN")) rt().call("X_INFGEN", std::span<xb::Value>());
  std::vector<std::string> lines = month_warning_lines(month, archive, vat_journal_date(month));
  if (!lines.empty()) H_OPTIONBOX("Atentie!", lines, {" Continuare "}, 1, "WARNING");
  return true;
}

bool OP_STAT(bool temporary) {
  // A nested call returns true without doing anything.
  if (stat_running()) return true;
  // Clears the running flag on every return path.
  struct Guard {
    Guard() { stat_running() = true; }
    ~Guard() { stat_running() = false; }
  } guard;
  xb::Runtime::PrivateScope scope(rt());
  // X_OPER is "E" only within this call's private scope.
  rt().make_private("X_OPER", xb::Value("E"));
  // Every path returns true; a refused access only ends the call early.
  if (!X_ACCESTEST("E")) return true;
  if (temporary) {
    (void)STAT_EDIT(true);
    return true;
  }
  // The permanent change is logged as "<" before it and ">" after it; if the first log lock is
  // refused, nothing is changed.
  if (!H_LOGLOCK()) return true;
  H_LOG("<", LogKey::kNo, std::string("Luna curenta permanenta"), std::string("stat"));
  H_LOGUNLOCK();
  (void)STAT_EDIT(false);
  // The closing entry is written only if the lock is obtained again; STAT_EDIT's result is not
  // used.
  if (H_LOGLOCK()) {
    H_LOG(">", LogKey::kNo, std::nullopt, std::string("stat"));
    H_LOGUNLOCK();
  }
  return true;
}

}  // namespace vd
