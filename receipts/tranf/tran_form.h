// The receipt header form TRAN_GETS and the record operations around it.
//
// An operation (view, edit, add, delete) works on the record buffer TRAN_*
// in its own private scope, then runs header, free text and lines as one
// dialog:
//
//   access test ─▶ buffer (TRAN_READ / TRAN_INIT) ─▶ X_OPBLOCK = OP_LOTM
//     ─▶ H_MULTIWINDOW {header TRAN_GETS, [free text], lines LOTM_WFILE}
//          header ended by a confirming key: deferred checks, warnings,
//          TRAN_RECOP (the save)
//     ─▶ edit / add ended well: pop-up "VALIDARE / ANULARE" ─▶ TRAN_VALID
//
// Buffer, save, lines and validation belong to other modules and are
// called by their script names; one that is not registered is skipped.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd {

// The header form of the running operation (X_OPER and the buffer set).
Window TRAN_GETS();

bool TRAN_VIEW();
bool TRAN_EDIT();
bool TRAN_ADD();
bool TRAN_DELETE();

// The free-text window of the running operation; none when the type and
// the text do not ask for one.
Window tran_text_window(int top, int bottom);

void register_tran_form_functions(xb::Registry& r);

}  // namespace vd
