// The stock lots' entry, the lines window of the receipt dialog and the
// record operations on lots.
//
// A lot belongs to a receipt: every change of a lot made from the receipt
// dialog is checked against the receipt the dialog holds (its buffer
// TRAN_NRTRAN and TRAN_NB_UPD) under the receipt record's lock, so a
// receipt changed or validated by another station since the dialog read it
// blocks its lines.  The lot's own counter NB_UPD guards edits and
// deletes.  No lock is held while the user types: the form is read first,
// the locks are taken and the counters compared when it is confirmed.
//
//   OPERATION      ACCESS  LOCKS (in order)                 REFUSED WHEN
//   add            A       receipt record, new lot          receipt changed; the key exists;
//                                                           its article or location gone
//   edit           E       lot record, receipt record       lot or receipt changed; a reference
//                                                           it changed gone
//   delete         D       receipt record, lot record       receipt or lot changed; an issue line uses it
//   delete all     D       facr, lotm (tables), receipt     receipt changed; an issue line uses a lot
//
// The article and location the lot's fields checked are looked up again
// under the locks (another station may have deleted one since): a refusal
// names the field, and the form is typed again on it.
//
// The buffer LOTM_* and the lot form are reached by name (LOTM_INIT,
// LOTM_READ, LOTM_WRITE, LOTM_GETS); LOTM_GETS runs the form and gives .T.
// when it was confirmed (or, for a view or a delete, the form window to
// show).
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "platform/xbase/value.h"
#include "ui/window/window.h"

namespace vd {

// The lot registers' entry and the lines window's operations: kind "I"
// receipt lots, "S" stock lots, "" from a receipt's lines window (kept in
// X_INTSTOC).  "V", "E", "A", "D", "d" run the operations, anything else
// the register browse LOTM_ALL.  The tables it opens are closed again and
// those found open restored; after an add, edit or delete lotm stays on
// the lot handled.  Always true.
bool OP_LOTM(const std::string& oper, const std::string& kind);

// The lines window of the receipt in the buffer, from row top to the
// screen's last row but one.
Window LOTM_WFILE(int top);

// The record operations on the current lot (always true).
bool LOTM_VIEW();
bool LOTM_EDIT(bool from_register = false);
bool LOTM_ADD();
bool LOTM_DELETE();
bool LOTM_DELETEA();

// Whether a lot with this key (NRTRAN + CODMAT + GEST, or a prefix of it)
// exists, in order 1; name gets "" (a lot has no name) and nb_upd its
// counter.  With SET SOFTSEEK on the table stays on the nearest lot, else
// it goes back when none is found.  A hit whose key does not match or that
// is deleted ends the program: the index is broken.  The order and the
// current work area are put back.
bool VF_LOTM(const xb::Value& key, xb::Value* name = nullptr, xb::Value* nb_upd = nullptr);

}  // namespace vd
