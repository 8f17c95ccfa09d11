// The issue document's header form FAC_GETS and the record operations
// around it.
//
// An operation (view, edit, add, delete) works on the record buffer FAC_*
// in its own private scope, then runs header, free text and lines as one
// dialog:
//
//   access test ─▶ buffer (FAC_READ / FAC_INIT) ─▶ X_OPBLOCK = OP_FACR
//     ─▶ H_MULTIWINDOW {header FAC_GETS, [free text FAC_WTXT], lines FACR_WFILE}
//          header ended by a confirming key: warnings, FAC_RECOP (the save)
//     ─▶ edit / add ended well: pull-down "VALIDARE / ANULARE" ─▶ FAC_VALID
//
// Buffer, save, numbering, lines and validation belong to other modules
// and are called by their script names; one that is not in the program
// is skipped or refused with the "not available" message.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"
#include "ui/window/window.h"

namespace vd {

// The header form of the running operation (X_OPER and the buffer set),
// from row 1.
Window FAC_GETS();

bool FAC_VIEW();
bool FAC_EDIT();
bool FAC_ADD();
bool FAC_DELETE();

// The free-text window below the header from row `row`; row becomes the
// first row after it.  None when the type and the text ask for none.
Window FAC_WTXT(int& row);

// Appends to a form's items the order-number field over `block` (the
// field's get/set block; its value's width is the field's), shaped by the
// dictionary rubric "Nr.comanda  "; status is the field's first status,
// window the form it goes into (its width bounds a list; none: 80 columns).
xb::Value XREAD_NRCMD(const xb::Value& block, int status, int row, int col, const Window& window, xb::Array& items);

void register_fac_form_functions(xb::Registry& r);

}  // namespace vd
