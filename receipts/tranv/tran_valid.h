// A receipt's computed side: validation, calculation and cancellation
// (TRAN_VALID), the printed receipt (TRAN_MODEL), the posting run
// (TRAN_CONTARE) and the XR_ variables they all fill for the document
// type's scripts and templates.
//
// The variables are private to the running operation.  The header ones
// come from the current tran record (TRAN_INCEPUT), the lot ones from the
// current lotm record (TRAN_RIND).  While a validation runs the partner
// accounts come from the partners' records and XR_PLATAFURN acts.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// "V  " final validation, "C  " calculation, "   " cancellation; on the
// current tran record, with the receipt buffer TRAN_* in scope.  Always
// true (a refusal shows its message and changes nothing).
bool TRAN_VALID(const std::string& state);
// The type's initialisation: empties XR_LOPTVA and runs "#INCEPUT" of its
// INITIALIZARE script; false with a message when the type does not exist.
bool TRAN_INITIALIZARE();

// Header variables from the current tran record; lot variables from the
// current lotm record (nomm open: the article's data).
void TRAN_INCEPUT();
void TRAN_RIND();
// Both, for the current record of tran or lotm (report forms).
bool XR_VARIABILE();

// Whether a validation is running now (the partner accounts and the
// generated payment depend on it).
bool tran_validation_running();

// The packaging texts of the current lot.
std::string XR_UMAMB();
std::string XR_CANTAMB();

// The printed receipt: cDest "P" (Alt L) prints at once, else the print
// dialog chooses.
bool TRAN_MODEL(const std::string& dest = "");
// The text one copy of the printed receipt gives, without the print job
// (page breaks left to the caller).
std::string tran_print_text(const std::string& key, int copy);

// The posting of receipts from a date within the posting run; false when
// Esc stopped it.
bool TRAN_CONTARE(xb::Date from);

void register_tran_valid_functions(xb::Registry& r);

}  // namespace vd
