// The take-over runs of the bank's rates into the table: operation rates
// day by day, revaluation rates month by month, each with its log file.
#include <cstdio>
#include <fstream>

#include "framework/data/update.h"
#include "framework/data/catalog.h"
#include "framework/data/disk_status.h"
#include "framework/data/hlog.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/netlib.h"
#include "platform/dbf/workareas.h"
#include "platform/xbase/file_rights.h"
#include "reference/rates/bnr.h"
#include "reference/rates/csch.h"

namespace vd {

namespace {

const char* const kOpeTitle = "Preluare cursuri pentru operatii de la BNR";
const char* const kRevTitle = "Preluare cursuri pentru reevaluare de la BNR";

std::string dmy(xb::Date d) { return H_DTOC(d, "zz.ll.aaaa"); }

// Six decimals in nine positions, matching the six-decimal rounding of the bank's rates.
std::string rate_text(double r) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%9.6f", r);
  return buf;
}

std::string five(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%5d", n);
  return buf;
}

// Makes the csch work area current when it is open; returns null when it is not, which lock_all
// checks before any run uses the table.
dbf::Table* table() {
  dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
  int area = w.area_of("csch");
  if (area) (void)w.select(area);
  return area ? w.table(area) : nullptr;
}

// Gives 0 when the field cannot be read or is not a number.
double number(dbf::Table* t, const char* f) {
  xb::Value v;
  return t->get(f, &v).ok() && v.is_number() ? v.n() : 0;
}

std::string station() {
  std::string s = H_STATID();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string data_folder_name() {
  // Trailing separators are dropped first, so "/data/firma1/" gives "FIRMA1".
  std::string dir = catalog_data_dir();
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  std::string name = dir.substr(dir.find_last_of("/\\") + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// One run: the log, the counts and the locked table.
class Run {
 public:
  // The log is truncated at each run; its name is the prefix plus the station code in the
  // catalog's temporary folder, or /tmp/.
  Run(const char* title, const char* file_prefix) : title_(title) {
    const int n = catalog_entry("tmp");
    result.log_file = (n ? catalog_path(n) : std::string("/tmp/")) + file_prefix + station_file_code() + ".TXT";
    log_ = xb::rights::new_stream(result.log_file, std::ios::trunc);
  }
  bool opened() const { return log_.is_open(); }
  // Lines end in CR LF.
  void line(const std::string& s) { log_ << s << "\r\n"; }
  void header(const std::vector<std::string>& lines) {
    xb::Date d;
    std::string time;
    H_DATETIME(d, time);
    line(title_);
    line(std::string(90, '-'));
    line("        Data:" + dmy(d) + " " + time);
    line("      Statia:" + station());
    line("Baza de date:" + data_folder_name());
    for (const std::string& l : lines) line(l);
    line(std::string(90, '-'));
  }
  // Errors are marked "***" and warnings "*" followed by three blanks; finish prints both counts
  // when either is non-zero.
  void error(const std::string& s) { line("*** " + s), ++result.errors; }
  void warning(const std::string& s) { line("*   " + s), ++result.warnings; }
  // Writes fields into the current or a new row under an event-log entry.
  bool write(bool add, const std::string& currency, xb::Date day, const std::vector<std::pair<const char*, double>>& values,
             const std::string& text) {
    dbf::Table* t = table();
    // A new row is appended before the log entry opens, and the fields are then written into it.
    if (add && !t->append_blank(false).ok()) return false;
    H_LOG("<", LogKey::kYes, text);
    bool ok = true;
    if (add) {
      // Only a new row gets its currency, date and order; an existing row keeps its key.
      ok = t->put("MONEDA", xb::Value(currency)).ok() && t->put("DATAC", xb::Value(day)).ok();
      ok = ok && t->put("ORD", xb::Value(currency_order(currency))).ok();
    }
    // The `&&` chain stops writing at the first refused field.
    for (auto [f, v] : values) ok = ok && t->put(f, xb::Value::num(v, 6)).ok();
    // A new row starts at 0; a changed row gets the next value after its current NB_UPD.
    ok = ok && t->put("NB_UPD", xb::Value::num(add ? 0 : next_nb_upd(static_cast<int>(number(t, "NB_UPD"))))).ok();
    H_LOG(">", LogKey::kYes);
    ok = ok && t->commit().ok();
    // Once set, this stays true, so the whole run's update is rolled back.
    refused_ = refused_ || !ok;
    return ok;
  }
  // Whether the disk refused a write: the run's update is then rolled
  // back whole, no row left half written.
  bool refused() const { return refused_; }
  void finish() {
    line(std::string(90, '-'));
    if (result.errors || result.warnings)
      line("Numar erori:" + five(result.errors) + ", numar atentionari:" + five(result.warnings));
    log_.close();
  }
  // Reads ORD of the dictionary row "Moneda      " + currency; it is "" when the dictionary is not
  // open or has no such row.
  static std::string currency_order(const std::string& currency) {
    std::string name;
    xb::Value found;
    dbf::WorkAreas& w = dbf::WorkAreas::of(xb::Runtime::current());
    int area = w.area_of("dict");
    dbf::Table* d = area ? w.table(area) : nullptr;
    if (!d) return "";
    const uint32_t before = d->recno();
    (void)d->seek(xb::Value("Moneda      " + currency), false);
    std::string ord = d->found() && d->get("ORD", &found).ok() && found.is_string() ? found.str() : "";
    (void)d->go_to(before);
    return ord;
  }
  TakeOverResult result;
  const char* title_;

 private:
  std::ofstream log_;
  bool refused_ = false;
};

// Seeks the row of a currency and a day; true when it exists.
bool seek_day(const std::string& currency, xb::Date day) {
  dbf::Table* t = table();
  (void)t->set_order(1);
  (void)t->seek(xb::Value(csch_key(currency, day)), false);
  xb::Value d;
  // The seek is soft, so found also needs the row's date to equal the day exactly.
  return t->found() && !t->eof() && t->get("DATAC", &d).ok() && d.is_date() && d.date() == day;
}

bool lock_all(Run& run) {
  // Succeeds only when the table is open and both the file and the event-log locks were obtained.
  if (table() && H_FILLOCK() && H_LOGLOCK()) return true;
  run.line("*** Erorare blocare fisiere");
  return false;
}

// The run's update ends (rolled back when a write was refused) before the
// locks go.
void unlock_all(Run& run, Update& update) {
  if (run.refused()) run.line("*** Preluare anulata: nicio modificare nu a fost pastrata");
  // The update is committed or rolled back before the locks are released.
  update.finish(!run.refused());
  H_LOGUNLOCK();
  if (table()) H_UNLOCK();
}

// `previous` carries the last rate seen for the currency, so a new row is added only where the
// rate changes.
void take_day(Run& run, const std::string& cur, xb::Date day, double& previous) {
  std::string err;
  xb::Date pub;
  const std::string where = cur + "/" + dmy(day) + ":";
  double rate = H_GETBNRCURS(day, cur, &pub, &err);
  // A bank error is logged and `previous` stays as it was.
  if (!err.empty()) return run.error(where + err);
  if (seek_day(cur, day)) {
    double old = number(table(), "CURS");
    if (old != rate) {
      if (run.write(false, cur, day, {{"CURS", rate}}, run.title_))
        run.warning(where + "Modificare curs de operatie    din " + rate_text(old) + " in " + rate_text(rate));
      else run.error(where + "Modificare nereusita");
    }
  } else if (rate != previous) {
    if (run.write(true, cur, day, {{"CURS", rate}}, run.title_)) run.line("    " + where + "Adaugare curs de operatie " + rate_text(rate));
    else run.error(where + "Adaugare nereusita");
  }
  // Updated also when the row existed, so the next day compares with this day's rate.
  previous = rate;
}

}  // namespace

TakeOverResult bnr_take_over_operation(xb::Date first, xb::Date last, const std::vector<std::string>& currencies,
                                       xb::Date first_allowed, xb::Date last_allowed, xb::Date last_pub) {
  Run run(kOpeTitle, "BNROPE");
  // When the log cannot be opened, nothing runs and `ran` stays false.
  if (!run.opened()) return run.result;
  std::string list;
  for (const std::string& c : currencies) list += c + ",";
  run.header({"    Perioada:" + dmy(first) + " - " + dmy(last), "      Monede:" + list,
              " Prima zi admisa:" + dmy(first_allowed),
              "Ultima zi admisa:" + dmy(last_allowed) + " ultima zi bancara (" + dmy(last_pub) + ")"});
  // The whole run is one journaled update, begun before the locks: a
  // station that dies in it leaves the rates as they were.
  Update update("PRELUARE");
  // `ran` is set only when the update started and every lock was obtained.
  if (update.ok() && lock_all(run)) {
    run.result.ran = true;
    for (const std::string& cur : currencies) {
      // The starting rate is the one the table holds in force on the first day, so the first day
      // adds a row only when the bank's rate differs.
      double previous = VF_CSCHD(cur, first);
      for (xb::Date day = first; day <= last; day = xb::Date{day.jd + 1}) take_day(run, cur, day, previous);
    }
  }
  // Runs even when the update or the locks failed, so the update is always finished.
  unlock_all(run, update);
  run.finish();
  return run.result;
}

namespace {

void correct_month(Run& run, const std::string& cur, xb::Date first, xb::Date pub_day) {
  dbf::Table* t = table();
  const std::string text = std::string(run.title_) + "-mod.0";
  // The days are collected first and written afterwards, because each write seeks again and moves
  // the record pointer.
  std::vector<xb::Date> days;
  (void)t->set_order(1);
  (void)t->seek(xb::Value(csch_key(cur, H_LDOM(first))), true);
  for (; !t->eof(); vd::nl::disk_ok(t->skip(1))) {
    xb::Value m, d;
    (void)t->get("MONEDA", &m);
    (void)t->get("DATAC", &d);
    // Stops at another currency or at a day before the month.
    if (!m.is_string() || m.str() != cur || !d.is_date() || d.date() < first) break;
    if (d.date() != pub_day) days.push_back(d.date());
  }
  for (xb::Date day : days) {
    std::string err;
    xb::Date pub;
    double bank = H_GETBNRCURS(day, cur, &pub, &err);
    if (!seek_day(cur, day)) continue;
    double rev = number(t, "CURSREV"), ope = number(t, "CURS");
    // Skips a row with no revaluation rate when the bank gave an error or the operation rate
    // already matches.
    if (rev == 0 && (!err.empty() || ope == bank)) continue;
    const std::string where = cur + "/" + dmy(day) + ":";
    // Every row written here loses its revaluation rate; CURS is also corrected when the bank's
    // rate is known and differs.
    std::vector<std::pair<const char*, double>> values{{"CURSREV", 0}};
    if (err.empty() && ope != bank) values.push_back({"CURS", bank});
    if (!run.write(false, cur, day, values, text)) {
      run.error(where + "Modificare nereusita");
      continue;
    }
    if (rev != 0) run.warning(where + "Modificare curs de reevaluare din " + rate_text(rev) + " in " + rate_text(0));
    if (err.empty() && ope != bank)
      run.warning(where + "Modificare curs de operatie   din " + rate_text(ope) + " in " + rate_text(bank));
  }
}

void take_month(Run& run, const std::string& cur, const std::string& month) {
  std::string err;
  xb::Date pub_day, ope_pub;
  double rev = H_GETBNRREEV(month, cur, &pub_day, &err);
  // The operation rate is the one in force on the revaluation day, which comes from the days
  // before it.
  double ope = err.empty() ? H_GETBNRCURS(pub_day, cur, &ope_pub, &err) : 0;
  if (!err.empty()) return run.error(cur + "/" + month + ":" + err);
  const xb::Date first = xb::Date::from_dtos(month.substr(0, 4) + month.substr(5, 2) + "01");
  // The month's other days are corrected before the publication day's row is written.
  correct_month(run, cur, first, pub_day);
  const std::string where = cur + "/" + dmy(pub_day) + ":";
  if (seek_day(cur, pub_day)) {
    double old_rev = number(table(), "CURSREV"), old_ope = number(table(), "CURS");
    // An unchanged row is neither rewritten nor logged.
    if (old_rev == rev && old_ope == ope) return;
    if (!run.write(false, cur, pub_day, {{"CURSREV", rev}, {"CURS", ope}}, run.title_))
      return run.error(where + "Modificare nereusita");
    // A revaluation change is a plain line, while a change of the operation rate counts as a
    // warning.
    if (old_rev != rev) run.line("    " + where + "Modificare curs de reevaluare din " + rate_text(old_rev) + " in " + rate_text(rev));
    if (old_ope != ope) run.warning(where + "Modificare curs de operatie   din " + rate_text(old_ope) + " in " + rate_text(ope));
  } else if (run.write(true, cur, pub_day, {{"CURSREV", rev}, {"CURS", ope}}, run.title_)) {
    run.line("    " + where + "Adaugare   curs de reevaluare " + rate_text(rev) + ", curs de operatie " + rate_text(ope));
  } else {
    run.error(where + "Adaugare nereusita");
  }
}

// Gives the month after `m` in the "aaaa.ll" form, through H_ADDPERIOADA.
std::string next_month(const std::string& m) { return H_ADDPERIOADA(m, 1); }

}  // namespace

TakeOverResult bnr_take_over_revaluation(const std::string& first, const std::string& last,
                                         const std::vector<std::string>& currencies) {
  Run run(kRevTitle, "BNRREV");
  if (!run.opened()) return run.result;
  std::string list;
  for (const std::string& c : currencies) list += c + ",";
  run.header({"    Perioada:" + first + " - " + last, "      Monede:" + list});
  Update update("PRELUARE");
  if (update.ok() && lock_all(run)) {
    run.result.ran = true;
    for (const std::string& cur : currencies)
      for (std::string m = first; m <= last && !m.empty(); m = next_month(m)) take_month(run, cur, m);
  }
  unlock_all(run, update);
  run.finish();
  return run.result;
}

}  // namespace vd
