// Another station of the lot operations' multi-station tests: a program on
// the same data directory that reads one command per line and answers one
// line ("OK <counter>" or "ERR <why>").  It changes receipts and lots the
// way another user's dialog would, typing the command's article and
// quantity into its lot form.
//
//   begin DIR              start on the data directory DIR
//   validate NR            receipt NR becomes validated (its counter moves on)
//   editlot NR CODE QTY    LOTM_EDIT() of lot CODE of receipt NR, typing QTY
//   addlot NR CODE QTY     LOTM_ADD() of lot CODE to receipt NR
//   recover                the start's offer to roll back an update a dead
//                          run left, taken: "OK <outcome>"
//   disk ...               a failing disk (tests/support/failing_disk.h):
//                          the answers end with the disk's messages and the
//                          refusals ("ABANDONATA") the screen showed
//   quit
//
// The lot operations run through the evaluator, as the dialog's keys reach
// them: a write the engine refuses reaches the program's own error
// handler, which ends the run as the program does ("ERR end ...").
#include <memory>
#include <sstream>
#include <string>

#include "framework/data/journal_gate.h"
#include "framework/data/journal_recovery.h"
#include "framework/session/herror.h"
#include "receipts/lotm/lotm_ops.h"
#include "tests/receipts/lotm/lotm_ops_fixture.h"
#include "tests/support/failing_disk.h"
#include "tests/support/station_loop.h"

namespace {

using namespace vd::lotmtest;

con::VirtualBackend* screen = nullptr;

std::string counter_of(const char* alias) {
  dbf::Table* t = open_table(alias);
  xb::Value n;
  if (t) (void)t->get("NB_UPD", &n);
  return "OK " + std::to_string(n.is_number() ? static_cast<int>(n.n()) : -1);
}

std::string validate(const std::string& nr) {
  vd::gate::Unjournaled seeding("another station's change, made straight in the files");
  if (!on_receipt(nr) || !areas().select(areas().area_of("tran")).ok()) return "ERR no receipt " + nr;
  if (!vd::H_RECLOCK()) return "ERR locked";
  dbf::Table* t = open_table("tran");
  xb::Value n;
  (void)t->get("NB_UPD", &n);
  (void)t->put("NB_UPD", xb::Value::num(vd::next_nb_upd(static_cast<int>(n.n()))));
  (void)t->put("STARE", xb::Value("V  "));
  (void)t->commit();
  vd::H_UNLOCK();
  return counter_of("tran");
}

std::string lot_operation(const std::string& cmd, const std::string& nr, const std::string& code, double qty) {
  if (!hold_receipt(nr, "E")) return "ERR no receipt " + nr;
  const bool edit = cmd == "editlot";
  if (edit && !on_lot(nr, code)) return "ERR no lot " + code;
  std::string error;
  if (!screen->push_script(lot_keys(edit ? "" : code, qty), &error)) return "ERR keys " + error;
  (void)rt().eval(edit ? "LOTM_EDIT(.F.)" : "LOTM_ADD()");
  return counter_of("lotm") + vdtest::disk_messages();
}

std::string recover() {
  screen->push_key(13);  // "DA"
  return "OK " + std::to_string(static_cast<int>(vd::offer_journal_recovery("JURMARFA")));
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd, nr, code;
  double qty = 0;
  in >> cmd;
  if (cmd == "disk") {
    vdtest::watch_disk_messages(*screen, 200, "ABANDONATA");
    return vdtest::failing_disk(in);
  }
  if (cmd == "begin") {
    in >> nr;
    start_lots(nr);
    vd::install_error_handler(rt());
    vd::H_LOGSTATE(true);
    return open_lots() ? "OK" : "ERR cannot open the lots";
  }
  if (cmd == "recover") return recover();
  in >> nr;
  if (cmd == "validate") return validate(nr);
  in >> code >> qty;
  if (cmd == "editlot" || cmd == "addlot") return lot_operation(cmd, nr, code, qty);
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
