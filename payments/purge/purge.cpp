// DELMARFAM: the purge's frame.  The form asks the date and the two lot
// options; the five tables are opened exclusively and the whole run is one
// roll-back journal inside one event-log entry, so a purge cut short (a
// failed write, a killed station) leaves the database as it was.  Each
// stage shows its explanation and is confirmed on its own.
#include "framework/data/hlog.h"
#include "framework/data/journal.h"
#include "framework/data/netlib.h"
#include "framework/session/access.h"
#include "payments/purge/purge.h"
#include "payments/purge/purge_internal.h"
#include "payments/purge/purge_screen.h"
#include "framework/data/tables.h"
#include "ui/window/messages.h"

namespace vd {

namespace {

using namespace purge;
using xb::Value;

constexpr const char* kJournal = "JURMARFA";
constexpr const char* kLogText = "Stergeri documente";

bool (*const kStages[])(Context&) = {purge_issue_lines, purge_lots, purge_receipts, purge_invoices, purge_cash};

bool run_stages(Context& c) {
  for (int stage = 1; stage <= 5; ++stage)
    if (c.confirm(stage) && !kStages[stage - 1](c)) return false;
  return true;
}

// The stages under the journal and the log; false when nothing was kept.
bool journaled(Context& c) {
  std::optional<bool> begun = H_BEGTRANSACTION(kJournal);
  if (!begun) return false;
  if (!*begun) {
    H_MESERR(std::string("Tranzactie ") + kJournal + " neterminata ! Operatie abandonata.", 0);
    return false;
  }
  LogLock log;
  if (!log.ok()) {
    (void)H_ROLLBACKTRANSACTION();
    return false;
  }
  (void)nl::select_alias("inc");
  H_LOG("<", LogKey::kNo, kLogText);
  bool ok = false;
  try {
    ok = run_stages(c);
  } catch (...) {
    (void)H_ROLLBACKTRANSACTION();
    throw;
  }
  if (ok) H_ENDTRANSACTION();
  else (void)H_ROLLBACKTRANSACTION();
  (void)nl::select_alias("inc");
  H_LOG(">", LogKey::kNo, kLogText);
  return ok;
}

}  // namespace

bool DELMARFAM() {
  xb::Runtime::PrivateScope scope(nl::rt());
  nl::make_private("X_OPER", Value("O"));
  if (!X_ACCESTEST("O")) return true;
  nl::AreaRestore area;
  PurgeScreen screen;
  Context c;
  if (!screen.ask(c)) return true;
  AliasGuard tables({"tran", "lotm", "fac", "facr", "inc"}, "E");
  if (!tables.ok()) return true;
  c.tran = nl::table_of("tran");
  c.lotm = nl::table_of("lotm");
  c.fac = nl::table_of("fac");
  c.facr = nl::table_of("facr");
  c.inc = nl::table_of("inc");
  if (!c.tran || !c.lotm || !c.fac || !c.facr || !c.inc) return true;
  screen.attach(c);
  const bool done = journaled(c);
  screen.finish(c, done);
  return true;
}

}  // namespace vd
