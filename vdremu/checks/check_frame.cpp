// The frame of a check run and the walks the checks share.
#include "vdremu/checks/check_frame.h"

#include <cmath>

#include "framework/data/catalog.h"
#include "framework/data/damage_text.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib_util.h"
#include "platform/console/console.h"
#include "platform/xbase/format.h"
#include "platform/xbase/text.h"
#include "ui/window/messages.h"
#include "vdremu/checks/report.h"

namespace vd::vdremu::checks {

using xb::Value;

namespace {

// The tables a check opens and the caller's current area, given back on
// every way out.
class Opened {
 public:
  // save_ and keep_ are declared before ok_, so both exist when H_USEALIAS fills save_. keep_ is
  // built first and destroyed last, so the caller's area is restored only after H_CLOSEALIAS has
  // closed the tables.
  explicit Opened(const AliasList& aliases) : ok_(H_USEALIAS(aliases, save_, "SR")) {}
  ~Opened() { H_CLOSEALIAS({}, save_); }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  bool ok() const { return ok_; }

 private:
  nl::AreaRestore keep_;
  Value save_ = Value::array();
  bool ok_;
};

// Set by the first failed move of a run: the walks stop there, and the run
// ends as failed instead of calling the rest of the database sound.
bool& damage_seen() {
  // One flag for the whole process; run_check clears it at the start of each run.
  static bool seen = false;
  return seen;
}

// Does nothing without a current console.
void clear_screen() {
  con::Console* c = con::current_console();
  if (!c) return;
  c->screen().clear(c->screen().whole(), c->color());
  c->maybe_refresh();
}

}  // namespace

// The answer starts as "N". True only when H_MESQRY succeeds and the answer, upper-cased, is "D".
bool ask_to_run(const std::string& title, const std::vector<std::string>& explanation) {
  clear_screen();
  XU_MES(title);
  XU_MES("");
  for (const std::string& l : explanation) XU_MES(l);
  XU_MES("");
  std::string answer = "N";
  return H_MESQRY("Executati? [D/N] : ", "DN", answer) && nl::upper(answer) == "D";
}

// Writes the "<" entry under the log lock. false when the lock cannot be had, and then nothing is
// written.
bool log_begin(const std::string& text) {
  if (!H_LOGLOCK()) return false;
  const bool ok = H_LOG("<", LogKey::kNo, text);
  H_LOGUNLOCK();
  return ok;
}

// Takes the lock with "R" and writes the closing ">" entry; when the lock fails, no entry is
// written.
void log_end() {
  if (!H_LOGLOCK("R")) return;
  (void)H_LOG(">");
  H_LOGUNLOCK();
}

void interrupted(const std::string& name) { XU_MESERR0(name + " intrerupta !"); }

bool run_check(const CheckInfo& info, bool interactive, const AliasList& aliases, const std::function<bool()>& body) {
  if (interactive) {
    if (!ask_to_run(info.title, info.explanation)) return false;
    nl::rt().assign("X_OPER", Value("O"));
    if (!log_begin(info.log_text)) {
      interrupted(info.name);
      return false;
    }
  }
  bool done = false;
  // Cleared per run so damage met by an earlier run cannot fail this one.
  damage_seen() = false;
  {
    // The inner block closes the tables and gives back the areas before the interruption message,
    // the end message and the log's closing entry.
    Opened tables(aliases);
    done = tables.ok() && body() && !damage_seen();
  }
  if (!done) interrupted(info.name);
  if (interactive) {
    if (done) XU_MES0("Sfarsit verificare");
    log_end();
  }
  return done;
}

// Only the first failure of a run shows a message; later ones just keep the flag set.
bool moved(const dbf::Status& s) {
  if (s.ok()) return true;
  if (!damage_seen()) (void)XU_MESERR("Fisier deteriorat: " + nl::damage_text(s.message()));
  damage_seen() = true;
  return false;
}

void next(dbf::Table& t) { (void)moved(t.skip(1)); }

dbf::Table* table(const char* alias) {
  const int n = catalog_entry(alias);
  return n ? nl::areas().table(n) : nullptr;
}

bool walk(const char* alias, const std::string& label, const std::function<bool(dbf::Table&)>& each, int order) {
  dbf::Table* t = table(alias);
  if (!t) return false;
  XU_MESSB(label);
  uint32_t last = 0;
  (void)t->lastrec(&last);
  const int keep = t->order();
  (void)t->set_order(order);
  uint32_t done = 0;
  int shown = -1;
  bool ok = true;
  // The loop stops on a failed move, at end of file, once damage is flagged, or when ok turns
  // false through Esc or each.
  for (dbf::Status s = t->go_top(); ok && moved(s) && !t->eof() && !damage_seen(); s = t->skip(1)) {
    // A tenth of a percent is the finest step shown: the progress and the
    // look for Esc cost nothing between two steps.
    const int step = last ? static_cast<int>(1000.0 * (order ? ++done : t->recno()) / last) : 0;
    // The step is per mille. For example, 2000 records with record 3 current gives 1000*3/2000 =
    // 1.5, truncated to 1, shown as "0.1%". With an index order the records come out of physical
    // order, so the count of records visited is used instead of recno.
    if (step != shown) {
      shown = step;
      // When XU_MESW reports Esc, the current record is not passed to each.
      if (!XU_MESW(xb::str_number(step / 10.0, 5, 1) + "%", label)) ok = false;
    }
    if (ok && !t->deleted()) ok = each(*t);
  }
  (void)t->set_order(keep);
  return ok && !damage_seen();
}

std::string raw(dbf::Table& t, const char* field) {
  Value v;
  if (!t.get(field, &v).ok() || !v.is_string()) return "";
  return v.str();
}

// Only TIP is trimmed; the other parts keep their stored blanks, so the widths stay as in the
// table.
std::string issue_line_id(dbf::Table& line) {
  return "Lotul de iesire: " + xb::text::trim(raw(line, "TIP")) + " " + raw(line, "NRFAC") + " " + raw(line, "CODMAT") +
         " " + raw(line, "GEST") + " " + raw(line, "NRTRAN");
}

double num(dbf::Table& t, const char* field) {
  Value v;
  return t.get(field, &v).ok() && v.is_number() ? v.n() : 0;
}

xb::Date date(dbf::Table& t, const char* field) {
  Value v;
  return t.get(field, &v).ok() && v.is_date() ? v.date() : xb::Date();
}

bool has(dbf::Table& t, const char* field, char letter) { return raw(t, field).find(letter) != std::string::npos; }

// An empty string also counts as blank.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A failed set_order gives false without seeking; a failed seek is reported through moved and ends
// the run as failed.
bool seek(dbf::Table& t, int order, const std::string& key) {
  return t.set_order(order).ok() && moved(t.seek(Value(key), false)) && t.found();
}

std::string amount(double v, int width, int dec) { return xb::str_number(v, width, dec); }

// Halves round away from zero. For example round_to(7.456, 1) gives 74.56, then 75, then 7.5; a
// negative dec works on tens: round_to(1234, -2) gives 1200.
double round_to(double v, int dec) {
  const double f = std::pow(10.0, dec);
  return std::round(v * f) / f;
}

}  // namespace vd::vdremu::checks
