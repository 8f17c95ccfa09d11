// Another station of the issue lines' multi-station tests: a program on
// the same data directory that reads one command per line and answers one
// line ("OK ..." or "ERR <why>").  It changes an invoice's lines the way
// another user's lines window would, typing the command's line into the
// line form.
//
//   begin DIR                               start on the data directory DIR
//   add NRFAC LAYOUT CODE GEST NR QTY       FACR_ADD() of one line (split by the layout)
//   edit NRFAC N CODE QTY                   FACR_EDIT() of the document's N-th line
//   delete NRFAC N LAYOUT                   FACR_DELETE() of the N-th line, confirmed
//   header NRFAC                            the header saved (its counter moves on)
//   recover                                 the start's offers to roll back the journals a
//                                           dead run left (the lines', the goods'),
//                                           answered "DA": "OK <outcome> <outcome>"
//   disk ...                                a failing disk (tests/support/failing_disk.h):
//                                           the answers end with the disk's messages and
//                                           the refusals ("ABANDONATA") the screen showed
//   quit
#include <memory>
#include <sstream>
#include <string>

#include "framework/data/journal_recovery.h"
#include "framework/session/herror.h"
#include "framework/data/update.h"
#include "framework/data/journal_gate.h"
#include "issues/facr/facr_ops.h"
#include "tests/issues/facr/facr_ops_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/station_loop.h"

namespace {

using namespace vd::facrtest;

con::VirtualBackend* screen = nullptr;

std::string counter_of(const char* alias) {
  dbf::Table* t = open_table(alias);
  xb::Value n;
  if (t) (void)t->get("NB_UPD", &n);
  return "OK " + std::to_string(n.is_number() ? static_cast<int>(n.n()) : -1);
}

std::string touch_header(const std::string& nrfac) {
  vd::gate::Unjournaled seeding("another station's change, made straight in the files");
  dbf::Table* t = open_table("fac");
  if (!t || !areas().select(areas().area_of("fac")).ok() || !t->set_order(1).ok() ||
      !t->seek(xb::Value("FACT " + nrfac), false).ok() || !t->found())
    return "ERR no document " + nrfac;
  if (!vd::H_RECLOCK()) return "ERR locked";
  xb::Value n;
  (void)t->get("NB_UPD", &n);
  (void)t->put("NB_UPD", xb::Value::num(vd::next_nb_upd(static_cast<int>(n.n()))));
  (void)t->commit();
  vd::H_UNLOCK();
  return counter_of("fac");
}

std::string recover() {
  std::string out = "OK";
  for (const char* journal : {vd::kLinesJournal, vd::kGoodsJournal}) {
    screen->push_key(13);  // "DA"
    out += " " + std::to_string(static_cast<int>(vd::offer_journal_recovery(journal)));
  }
  return out;
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, nrfac;
  in >> cmd;
  if (cmd == "disk") {
    vdtest::watch_disk_messages(*screen, 200, "ABANDONATA");
    return vdtest::failing_disk(in);
  }
  if (cmd == "begin") {
    in >> nrfac;
    start_issues(nrfac);
    vd::install_error_handler(rt());  // as the program's start does
    vd::H_LOGSTATE(true);
    return vd::H_USEALIAS(vd::AliasList{"fac", "facr", "lotm", "tran", "nomm", "gest"}) ? "OK" : "ERR cannot open";
  }
  if (cmd == "recover") return recover();
  in >> nrfac;
  if (cmd == "header") return touch_header(nrfac);
  std::string error;
  if (cmd == "add") {
    std::string layout, code, gest, nr;
    double qty = 0;
    in >> layout >> code >> gest >> nr >> qty;
    if (!hold_document(nrfac, "E", layout)) return "ERR no document " + nrfac;
    if (!screen->push_script(line_keys({code, gest, nr, qty}), &error)) return "ERR keys " + error;
    const bool stored = vd::FACR_ADD("");
    vdtest::keep_disk_messages(*screen, "ABANDONATA");
    return (stored ? counter_of("fac") : std::string("ERR not stored")) + vdtest::disk_messages();
  }
  int n = 0;
  in >> n;
  if (cmd == "edit") {
    std::string code;
    double qty = 0;
    in >> code >> qty;
    if (!hold_document(nrfac, "E", "v") || !on_line(nrfac, n)) return "ERR no line";
    if (!screen->push_script(line_keys({code, "", "", qty}), &error)) return "ERR keys " + error;
    vd::FACR_EDIT(false);
    vdtest::keep_disk_messages(*screen, "ABANDONATA");
    return counter_of("facr") + vdtest::disk_messages();
  }
  if (cmd == "delete") {
    std::string layout;
    in >> layout;
    if (!hold_document(nrfac, "E", layout) || !on_line(nrfac, n)) return "ERR no line";
    screen->push_key('D');
    const bool deleted = vd::FACR_DELETE();
    vdtest::keep_disk_messages(*screen, "ABANDONATA");
    return (deleted ? std::string("OK") : std::string("ERR not deleted")) + vdtest::disk_messages();
  }
  return "ERR unknown command " + cmd;
}

}  // namespace

int main() {
  screen = vdtest::silent_screen();
  vdtest::escape_waits(*screen, 200);
  const int rc = vdtest::serve_commands(run);
  stop_program();
  return rc;
}
