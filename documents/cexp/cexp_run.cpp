// The posting run: the document steps into the station's work table, the
// totalling into the buffer, the hooks, the event log and the run's log.
#include <cstdio>
#include <exception>

#include "documents/cexp/cexp_run.h"
#include "documents/cexp/cexp_run_internal.h"
#include "documents/cexp/cexp_schema.h"
#include "framework/commands/gcmd.h"
#include "framework/commands/htools_dates.h"
#include "framework/data/catalog.h"
#include "framework/data/hlog.h"
#include "framework/data/netlib.h"
#include "framework/session/vsolbeg.h"
#include "framework/session/xparam.h"
#include "reference/pattern/refpattern_internal.h"
#include "ui/window/messages.h"

namespace vd::cexprun {

namespace {

using namespace ref::detail;
using xb::Value;

const Criteria*& active_run() {
  static const Criteria* c = nullptr;
  return c;
}

Value parameter(const char* section, const char* key, const Value& def) {
  return catalogued("stat") ? XPARAM_V(section, key, def) : def;
}

Value two_empty_lists() { return Value::array({Value::array(), Value::array()}); }

// The variables the scripts and the document steps read.
void make_variables(const RunLog& log) {
  make_private("X_OPER", Value("O"));
  make_private("X_SUBOP", Value(""));
  make_private("CEXP_CENTRU", Value(""));
  make_private("CEXP_NRCMD", Value(""));
  make_private("X_FVIDLEN", Value::num(static_cast<double>(log.header_length())));
  make_private("CEXP_CENTDB", parameter("CENTRE", "CENTRU_DB", two_empty_lists()));
  make_private("CEXP_CENTCR", parameter("CENTRE", "CENTRU_CR", two_empty_lists()));
  const Value um = parameter("CENTRE", "CENTRU_UM", Value(false));
  make_private("CEXP_CENTUM", Value(um.is_logical() && um.logical()));
  if (!rt().var("CEXP_CONTNRCMD")) {
    const Value order = parameter("CONTARE", "NUMAR_COMANDA", Value("N"));
    make_private("CEXP_CONTNRCMD", Value(order.is_string() && upper(order.str()).starts_with("D")));
  }
}

// Journals of one application letter, or marked for accounting ("C").
void limit_journals(const std::string& letter) {
  dbf::Table* t = table_of("tjur");
  if (!t) return;
  std::string l = letter;
  std::erase(l, '"');
  (void)t->set_filter("\"" + l + "\" $ APLIC .AND. .NOT. DELETED()");
  (void)t->go_top();
}

bool chart_has_units() {
  dbf::Table* t = table_of("cont");
  return t && t->field_index("UM") >= 0;
}

// The tables of one document step, open and (with the lock answer "D")
// locked for the step's length.
class StepTables {
 public:
  StepTables(std::initializer_list<const char*> required, std::initializer_list<const char*> optional, bool lock) {
    for (const char* a : required)
      if (!H_USEALIAS(a, save_)) return;
    if (!nl::use_catalogued(optional, save_)) return;
    if (lock) {
      for (const char* a : required) lock_one(a);
      for (const char* a : optional) lock_one(a);
      if (failed_) return;
    }
    ok_ = true;
  }
  ~StepTables() noexcept(false) {
    const bool unwinding = std::uncaught_exceptions() > 0;
    try {
      for (const std::string& a : locked_)
        if (select_alias(a)) H_UNLOCK();
      H_CLOSEALIAS({}, save_);
    } catch (...) {
      // Leaving through another failure already: that one is reported.
      if (!unwinding) throw;
    }
  }
  StepTables(const StepTables&) = delete;
  StepTables& operator=(const StepTables&) = delete;
  bool ok() const { return ok_; }

 private:
  void lock_one(const char* alias) {
    dbf::Table* t = table_of(alias);
    if (failed_ || !t || t->table_locked()) return;
    if (!select_alias(alias) || !H_FILLOCK()) {
      failed_ = true;
      return;
    }
    locked_.push_back(alias);
  }
  Value save_ = Value::array();
  std::vector<std::string> locked_;
  bool ok_ = false, failed_ = false;
};

bool family(const std::string& journal, const char* prefix) {
  return journal.empty() || journal == "M" || journal.starts_with(prefix);
}

// A step called by its registered name; false when it failed.  Without
// its tables installed there is nothing to post.  The tables are opened
// and locked with the user's questions (retry or abandon); the step's own
// lines are collected for the log.
bool step(const char* fn, const Value& from, std::initializer_list<const char*> required,
          std::initializer_list<const char*> optional, const Criteria& c, RunLog& log, StepLines& lines) {
  if (!registered(fn)) return true;
  for (const char* a : required)
    if (!catalogued(a)) return true;
  for (const std::string& l : lines.take()) log.line(l);
  lines.collect(false);
  StepTables tables(required, optional, c.lock);
  lines.collect(true);
  if (!tables.ok()) return false;
  const Value r = call_named(fn, {from}).deref();
  for (const std::string& l : lines.take()) log.line(l);
  return !r.is_logical() || r.logical();
}

bool document_steps(const Criteria& c, RunLog& log, StepLines& lines) {
  const std::string app = application_code();
  bool ok = true;
  if (ok && app != "A" && family(c.journal, "MR"))
    ok = step("TRAN_CONTARE", Value(c.from), {"tran", "lotm"}, {}, c, log, lines);
  if (ok && app != "A" && app != "R" && family(c.journal, "MV"))
    ok = step("FAC_CONTARE", Value(c.from), {"fac", "facr", "tran", "lotm"}, {}, c, log, lines);
  if (ok && app != "R" && family(c.journal, "MI"))
    ok = step("INC_CONTARE", Value(H_DTOC(c.from, "aaaa.ll.zz")), {"inc"}, {"tran", "fac"}, c, log, lines);
  return ok;
}

// The run's tables besides the document steps'.
bool open_run_tables(const Value& save) {
  if (!table_of(cexp::kAlias) && !H_USEALIAS(cexp::kAlias, save, "E")) return false;
  if (!nl::use_catalogued({"firm", "gest"}, save, "S")) return false;
  for (const char* a : {"tjur", "nomm", "grm", "csch", "cnts", "cf", "funi", "icm"})
    if (catalogued(a) && !table_of(a) && !H_USEALIAS(a, save, "S")) return false;
  if (catalogued("cont") && !table_of("cont") && !H_USEALIAS("cont", save, "S")) return false;
  return true;
}

bool log_start(LogEntryMark* mark) {
  if (!H_LOGLOCK()) return false;
  const bool ok = H_LOG("<", LogKey::kNo, std::string("Contare automata"), std::string(cexp::kAlias));
  *mark = log_entry_mark();
  H_LOGUNLOCK();
  return ok;
}

void log_end(const LogEntryMark& mark) {
  if (!H_LOGLOCK("R")) return;
  resume_log_entry(mark);
  (void)H_LOG(">", LogKey::kNo, std::nullopt, std::string(cexp::kAlias));
  H_LOGUNLOCK();
}

// The buffer on its first record in order 2.
void first_entry() {
  dbf::Table* b = table_of(cexp::kAlias);
  if (!b) return;
  (void)b->set_order(2);
  (void)b->go_top();
}

// The totalling and what follows it; false when stopped.
bool finish(const Criteria& c, RunLog& log, Outcome& out) {
  CEXP_MONITOR("<", Value("Totalizare"));
  (void)RUN_ACEXP("CEXP2 ");
  const auto [an, luna] = entry_month(c);
  const Totals t = total(an, luna, chart_has_units());
  log_totals(log, t);
  if (t.stopped || t.failed) return false;
  out.written = t.written;
  out.erroneous = t.erroneous;
  out.eliminated = t.eliminated;
  // The browse keeps its own order; it is shown on that first entry.
  dbf::Table* b = table_of(cexp::kAlias);
  const int order = b ? b->order() : 0;
  first_entry();
  (void)RUN_ACEXP("CEXP3 ");
  first_entry();
  if (b) {
    const uint32_t first = b->recno();
    (void)b->set_order(order);
    (void)b->go_to(first);
  }
  CEXP_MONITOR(">", Value());
  return true;
}

// Everything after the tables are open; false when the run stopped.
bool run_body(const Criteria& c, RunLog& log, Outcome& out) {
  LogEntryMark mark;
  if (!log_start(&mark)) return false;
  if (!cexp::work_open().ok()) {
    H_MESERR("Copiere fisier manevra nereusita !", 0);
    return false;
  }
  limit_journals(application_code());
  for (const std::string& l : log_header(c)) log.line(l);
  log.end_header();
  make_variables(log);
  StepLines lines;
  (void)RUN_ACEXP("CEXP0 ");
  bool ok = document_steps(c, log, lines) && finish(c, log, out);
  for (const std::string& l : lines.take()) log.line(l);
  if (ok) log_end(mark);
  return ok;
}

// What a run holds besides its log: the hooks, the tables it opened, the
// journals' filter and the work files; given back however the run ends.
struct RunTables {
  Value save = Value::array();
  RunTables() { load_hooks(); }
  ~RunTables() noexcept(false) {
    const bool unwinding = std::uncaught_exceptions() > 0;
    forget_hooks();
    try {
      limit_journals("C");
      cexp::work_close();
      H_CLOSEALIAS({}, save);
    } catch (...) {
      // Leaving through another failure already: that one is reported.
      if (!unwinding) throw;
    }
  }
  RunTables(const RunTables&) = delete;
  RunTables& operator=(const RunTables&) = delete;
};

}  // namespace

const Criteria* active() { return active_run(); }

ActiveRun::ActiveRun(const Criteria& c) : before_(active_run()) { active_run() = &c; }
ActiveRun::~ActiveRun() { active_run() = before_; }

std::pair<std::string, std::string> entry_month(const Criteria& c) {
  if (!whole_month(c.from, c.to) || c.journal.size() > 2 || !c.type.empty() || !c.number.empty()) return {"", ""};
  int y = 0, m = 0, d = 0;
  c.from.to_ymd(y, m, d);
  char an[8], luna[8];
  std::snprintf(an, sizeof an, "%02d", y % 100);
  std::snprintf(luna, sizeof luna, "%02d", m);
  return {an, luna};
}

Outcome run(const Criteria& c) {
  Outcome out;
  xb::Runtime::PrivateScope scope(rt());
  ActiveRun running(c);
  H_MESHLP("Asteptati !  ESC - abandon");
  RunTables tables;
  RunLog log;
  (void)log.open(RunLog::path_for_station());
  if (open_run_tables(tables.save)) out.completed = run_body(c, log, out);
  log.close();
  out.log = log.path();
  out.log_has_body = log.has_body();
  out.log_has_errors = log.has_errors();
  H_MESHLP("");
  return out;
}

}  // namespace vd::cexprun
