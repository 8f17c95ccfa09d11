// A station of the families' pairs test: a program on the data directory
// that runs any update of the receipts, the issues or the cash documents
// by name, one command a line, one answer a line.
//
//   begin DIR                    start on the data directory DIR
//   hold FILE                    the next command stops at the first record
//                                or table lock it takes on the table file
//                                FILE ("LOTM.DBF"; "*" any table's file):
//                                it says "HOLDING" and goes on when it
//                                reads a line: "OK"
//   receipt add JOURNAL TYPE     a receipt added as the form adds it
//   receipt edit NUMBER          the receipt's order number typed again
//   receipt delete NUMBER        the receipt deleted
//   receipt validate NUMBER      TRAN_VALID("V  ")
//   invoice add JOURNAL TYPE     an invoice added as the form adds it
//   invoice edit TYPE NUMBER     the invoice's order number typed again
//   invoice delete TYPE NUMBER   the invoice deleted
//   invoice validate TYPE NUMBER FAC_VALID("V  ", .F.)
//   cash add JOURNAL SHEET TYPE [INVOICE]
//                                a cash document added as the form adds it,
//                                a collection naming the invoice INVOICE of
//                                the journal MVF when one is given
//   cash edit NUMBER             the document's order number typed again
//   cash delete NUMBER           INC_DELETE, its question answered "D"
//   cash validate NUMBER         INC_VALID("V  ")
//   cash close NUMBER            INC_INCH on the sheet of that document,
//                                its question answered Enter
//   quit
//
// An edit or a delete reads the document when the command comes, as a
// clerk's form does, and saves it then.  Answers: "OK" and what was
// stored (a number, a state), else "ERR"; each followed by the messages
// the command met.  Besides, in the middle of a command:
//   "WAITING"  once, when it first waits for a lock or the journal another
//              station holds
//   "HOLDING"  the lock asked for by "hold" was taken
#include <iostream>
#include <sstream>
#include <string>

#include "issues/facv/fac_valid.h"
#include "payments/inc/inc.h"
#include "payments/incf/inc_form_internal.h"
#include "receipts/tran/tran.h"
#include "receipts/tranv/tran_valid.h"
#include "tests/payments/inc_valid_fixture.h"
#include "tests/support/holding_disk.h"
#include "tests/support/station_docs.h"
#include "tests/support/station_loop.h"

namespace {

using namespace vd::incvalidtest;
using vd::reftest::areas;

// While `on`, the command's question whose text holds `question` is
// answered `key` and every other wait for a key (a message) Esc; the rows
// with a "!" the screen showed are kept, each after " | ".
struct ScreenAnswers {
  bool on = false;
  std::string question, told;
  int key = 0;
};
ScreenAnswers& on_screen() {
  static ScreenAnswers a;
  return a;
}

// Lock waits are said; on the screen, the waits for a key that are no
// lock's retry are answered.
void at_wait(con::VirtualBackend& vb) {
  vdtest::watch_lock_waits(vb);
  ScreenAnswers& a = on_screen();
  if (!a.on || vb.shown_row(24).find("Incerc sa") != std::string::npos) return;
  const std::string shown = vb.dump();
  if (!a.question.empty() && shown.find(a.question) != std::string::npos) {
    a.question.clear();
    vb.push_key(a.key);
    return;
  }
  for (size_t at = shown.find('!'); at != std::string::npos; at = shown.find('!', at + 1)) {
    const size_t from = shown.rfind('\n', at) == std::string::npos ? 0 : shown.rfind('\n', at) + 1;
    const std::string row = xb::text::trim(shown.substr(from, shown.find('\n', at) - from));
    if (a.told.find(row) == std::string::npos) a.told += " | " + row;
  }
  vb.push_key(27);
}

std::string trimmed(const char* name) { return xb::text::trim(rt().eval(name).str()); }

// The messages since `seen`, after the answer.
std::string answered(bool ok, const std::string& what, size_t seen) {
  return std::string(ok ? "OK" : "ERR") + (what.empty() ? "" : " " + what) + vdtest::told_since(seen, " | ");
}

bool stand(const char* alias, int order, const std::string& key) {
  dbf::Table* t = areas().table(areas().area_of(alias));
  return t && areas().select(areas().area_of(alias)).ok() && t->set_order(order).ok() &&
         t->seek(Value(key), false).ok() && t->found();
}

std::string field(const char* alias, const char* name) {
  Value v;
  if (dbf::Table* t = areas().table(areas().area_of(alias))) (void)t->get(name, &v);
  return v.is_string() ? v.str() : "?";
}

// --- receipts

std::string receipt(const std::string& op, std::istream& in, size_t seen) {
  std::string a, b;
  in >> a >> b;
  if (op == "add") {
    if (!vd::tran_init_for(a, b, "A")) return "ERR no type " + b;
    rt().assign("X_OPER", Value("A"));
    rt().assign("TRAN_FURNIZOR", Value("1002   "));
    rt().assign("TRAN_VAL", Value::num(100, 2));
    const bool ok = vd::TRAN_RECOP();
    return answered(ok, ok ? trimmed("TRAN_NRTRAN") : "", seen);
  }
  if (op != "edit" && op != "delete" && op != "validate") return "ERR unknown receipt command " + op;
  if (!vd::trantest::stand_on(a)) return "ERR no receipt " + a;
  vd::TRAN_READ();
  rt().assign("TRAN_FL", Value("C"));
  if (op == "validate") {
    (void)vd::TRAN_VALID("V  ");
    (void)vd::trantest::stand_on(a);
    return answered(true, field("tran", "STARE"), seen);
  }
  if (op == "edit") rt().assign("TRAN_NRCMD", Value(xb::text::padr("EDITAT", 12)));
  rt().assign("X_OPER", Value(op == "edit" ? "E" : "D"));
  return answered(vd::TRAN_RECOP(), "", seen);
}

// --- invoices

std::string invoice(const std::string& op, std::istream& in, size_t seen) {
  std::string a, b;
  in >> a >> b;
  if (op == "add") {
    if (!vd::factest::begin_document(a, b)) return "ERR no type " + b;
    rt().assign("FAC_CODBENEF", Value("1001   "));
    rt().assign("X_OPER", Value("A"));
    const bool ok = vd::FAC_RECOP();
    return answered(ok, ok ? trimmed("FAC_NRFAC") : "", seen);
  }
  if (op != "edit" && op != "delete" && op != "validate") return "ERR unknown invoice command " + op;
  if (!stand("fac", 1, xb::text::padr(a, 5) + b)) return "ERR no invoice " + a + " " + b;
  vd::FAC_READ();
  if (op == "validate") {
    set_buffer("X_OPER", Value("E"));
    (void)vd::FAC_VALID("V  ", Value(false));
    (void)stand("fac", 1, xb::text::padr(a, 5) + b);
    return answered(true, field("fac", "STARE"), seen);
  }
  if (op == "edit") rt().assign("FAC_NRCMD", Value(xb::text::padr("EDITAT", 12)));
  rt().assign("X_OPER", Value(op == "edit" ? "E" : "D"));
  return answered(vd::FAC_RECOP(), "", seen);
}

// --- cash documents

std::string cash_add(std::istream& in, size_t seen) {
  std::string journal, sheet, type, invoice;
  in >> journal >> sheet >> type >> invoice;
  if (!begin_cash_document(journal, sheet, type)) return "ERR no type " + type;
  // As the reference field leaves it once it accepted the invoice.
  if (!invoice.empty())
    rt().assign("INC_NRFAC", Value(xb::text::padr(invoice, rt().eval("INC_NRFAC").str().size())));
  bool retype = false;
  const bool ok = vd::incform::save_add(&retype);
  return answered(ok, ok ? trimmed("INC_NRDOC") : "", seen);
}

std::string cash(const std::string& op, std::istream& in, size_t seen) {
  if (op == "add") return cash_add(in, seen);
  std::string number;
  in >> number;
  if (!stand_on_cash(number)) return "ERR no cash document " + number;
  if (op == "validate") {
    (void)vd::INC_VALID("V  ");
    (void)stand_on_cash(number);
    return answered(true, rt().var("INC_STARE")->deref().str(), seen);
  }
  if (op == "delete") {
    // A batch run answers the question "N": the clerk's "D" is typed.
    on_screen() = {true, "Stergeti ?", "", 'D'};
    vd::H_SETBAT(false);
    (void)vd::INC_DELETE();
    vd::H_SETBAT(true);
    on_screen().on = false;
    return (stand_on_cash(number) ? "ERR" : "OK") + on_screen().told;
  }
  if (op == "close") {
    set_buffer("X_JUR", Value(field("inc", "NRJUR")));
    set_buffer("X_MONEDA", Value("   "));
    on_screen() = {true, "Inchidere FILA", "", 13};
    const bool ok = vd::INC_INCH();
    on_screen().on = false;
    return answered(ok, "", seen);
  }
  if (op != "edit") return "ERR unknown cash command " + op;
  dbf::Table* t = areas().table(areas().area_of("inc"));
  const uint32_t recno = t->recno();
  vd::INC_READ();
  rt().assign("INC_NRCMD", Value(xb::text::padr("EDITAT", 12)));
  rt().assign("X_OPER", Value("E"));
  return answered(vd::incform::save_edit(recno, false), "", seen);
}

std::string start_on(const std::string& dir) {
  if (!start_payments(dir)) return "ERR cannot open the documents";
  rt().assign("ApelBat", Value(true));
  return "OK";
}

std::string run(const std::string& line) {
  std::istringstream in(line);
  std::string family, op;
  in >> family;
  if (family == "begin") {
    std::string dir;
    in >> dir;
    return start_on(dir);
  }
  if (family == "hold") {
    in >> vdtest::held_lock();
    return "OK";
  }
  in >> op;
  xb::Runtime::PrivateScope scope(rt());
  const size_t seen = vd::batch_lines().size();
  vdtest::watching_locks() = true;
  std::string answer = "ERR unknown command " + family;
  if (family == "receipt") answer = receipt(op, in, seen);
  if (family == "invoice") answer = invoice(op, in, seen);
  if (family == "cash") answer = cash(op, in, seen);
  vdtest::watching_locks() = false;
  vdtest::held_lock().clear();
  return answer;
}

}  // namespace

int main() {
  // A silent terminal whose lock retries really wait for the other station.
  vdtest::silent_screen(true)->set_idle_hook(at_wait);
  vdtest::install_holding_disk();
  const int rc = vdtest::serve_commands(run);
  vd::reftest::stop_program();
  return rc;
}
