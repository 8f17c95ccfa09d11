// The issue line's record buffer and form.  While a line is handled its
// fields live in the operation's variables FACR_<FIELD> (the observations
// as the three-element FACR_OBS, the supplementary fields in FACR_CS), with
// the values the form shows beside them:
//
//   FACR_STOC lot stock   FACR_TIPL lot origin name   FACR_UM/FACR_UM2 units
//   FACR_CENTST lot centre   FACR_LPUINI/LPULIV/LPUVIN the lot's prices
//   FACR_PUADLIV markup per unit   FACR_ADLIV delivery markup %
//   FACR_VLIV delivery value   FACR_PUICM VAT per unit   FACR_ADVIN sale
//   markup %   FACR_VVIN sale value   FACR_VRABAT/FACR_RABAT discount value
//   and %   FACR_VDOL currency value   FACR_DESC2..4 extra description lines
//   FACR_TIPGESTL the stock type of the lot's location
//
// The document a line belongs to is the header buffer FAC_* of the
// operation; its type's MACHETA chooses the pricing variant.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// A new line of the document in the header buffer.
void FACR_INIT();
// The current facr record into the buffer, with the lot's values and the
// derived prices.
void FACR_READ();
// The buffer into the current record (the caller holds the lock); false
// when a value does not fit.
bool FACR_WRITE();

// The line form: "V" view, "E" edit, "A" add, "R" return line inside an
// invoice, "t" change of VAT type, "D" delete view.  True when accepted
// (for "D": "Stergeti ? [D/N] : " answered "D").  The title is the
// caller's FACR_TITLE when set, else the operation's own.
bool FACR_GETS(const std::string& op);

// The pricing-variant tests of the document type in the header buffer.
bool FACR_VARTVA();
bool FACR_VAREXPORT();

// The description script of the line: "<" start, "-" after reading, "+"
// after the article changed, ">" forget the loaded scripts.
bool RUN_FACRD(const std::string& phase);

void register_facr_functions(xb::Registry& r);

}  // namespace vd
