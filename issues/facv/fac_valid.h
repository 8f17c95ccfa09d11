// An issue document's computed side: validation final or proforma,
// calculation and cancellation (FAC_VALID), which moves the quantities of
// its lines out of the stock lots and back; the printed document
// (FAC_MODEL); the posting run's part (FAC_CONTARE); and the XF_ variables
// and functions the document type's scripts, printed forms and report
// forms read.
//
// The variables are private to the running operation.  The header ones
// come from the current fac record (FAC_INCEPUT), the line ones from the
// current facr line, its lot and its article (FAC_RIND).  The module
// remembers what it is doing (validating "V", printing "M", nothing " ")
// since XF_INCASARE acts differently in each.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// --- Validation (fac_valid*.cpp) --------------------------------------------
// "V  " final, "P  " proforma (invoices only), "C  " calculation, "   "
// cancellation of the current fac document.  neg_stock seeds XF_LSTOCNEG:
// .T. negative stock allowed, .F. refused, NIL asked.  Always true: a
// refusal shows its message once and leaves every table as it was.
bool FAC_VALID(const std::string& state, const xb::Value& neg_stock = xb::Value());
// The type's initialisation: empties XF_LOPTVA and runs "#INCEPUT" of its
// INITIALIZARE script; false with a message when the type does not exist.
bool FAC_INITIALIZARE();
// The type's lot filter XF_FILTLOT put on lotm (the previous one kept in
// XF_FILTLOT0); FAC_TERMINARE gives the previous one back.
bool FAC_LOTMFILT();
bool FAC_TERMINARE();

// --- Variables (fac_xf*.cpp) -------------------------------------------------
// Header variables from the current fac record; line variables from the
// current facr record, its lot and its article.
void FAC_INCEPUT();
void FAC_RIND();
// Both, for the current record of fac or facr (report forms).
bool XF_VARIABILE();

// What the module is doing: 'V' validating, 'M' printing, ' ' otherwise.
char fac_activity();

// --- Printing (fac_print.cpp) ------------------------------------------------
// The printed document through the general command "DOC_PR"; dest as for
// PRT_DEST ("P" prints at once, "E" to the screen).
bool FAC_MODEL(const std::string& dest = "");
// The print driver DOC_PR calls, the copies, and the text of one copy.
bool FAC_PRINTD();
bool FAC_PRINTOFAC(const xb::Value& job);
std::string FAC_2STR(bool* ok);

// --- Posting (fac_contare.cpp) -----------------------------------------------
// The issue documents from a date into the posting run's buffer; false
// when Esc stopped it.
bool FAC_CONTARE(xb::Date from);

void register_fac_valid_functions(xb::Registry& r);

}  // namespace vd
