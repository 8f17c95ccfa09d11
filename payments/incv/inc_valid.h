// A cash document's computed side: validation and invalidation onto the
// invoice or goods receipt it settles (INC_VALID), the printed document
// (INC_PMODEL), the posting run (INC_CONTARE), the sums of validated
// documents the templates call, and the XI_ variables all of them fill for
// the document type's scripts and templates.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// "V  " validates, "   " invalidates the current inc record, whose buffer
// INC_* has been read.  Always true (a refusal shows its message and
// changes nothing).
bool INC_VALID(const std::string& state);
// The type's initialisation section "#INCEPUT" on the buffer; false with a
// message when the type does not exist.
bool INC_INITIALIZARE();

// The XI_ variables from the current inc record (and its referenced
// invoice or receipt).
void INC_INCEPUT();
// The same when the current work area is inc (report forms).
bool XI_VARIABILE();

// Whether value goes beyond limit (both rounded to 2): above a limit of 0
// or more, below a negative one.
bool DEPCUMVAL(double value, double limit);
// The VAT a collection or payment of amount makes due.
double CALC_TVAIP(const std::string& state, const std::string& optva, bool apply, double total, double paid,
                  double vat, double vat_due, double amount);

// The printed document: cDest stored for the print job, cMode "D" prints
// at once, else the general command "DOC_PR" decides.
bool INC_PMODEL(const std::string& dest = "", const std::string& mode = "");
bool INC_PRINTD();
std::string INC_2STR(bool* ok);

// The posting of cash documents from a date within the posting run; false
// when Esc stopped it or a settled document is missing.
bool INC_CONTARE(xb::Date from);

void register_inc_valid_functions(xb::Registry& r);

}  // namespace vd
