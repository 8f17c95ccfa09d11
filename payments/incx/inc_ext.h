// The cash document an invoice or a goods receipt generates when its
// validation settles it at once: created or updated with the settled
// amount, cancelled with the settled document, read for its print.
//
// The generated document of a settled document is the first record of
// order 3 (NRFAC + TIPFACT) in the journal that holds "F" in its state, or
// a manual one with an empty state and the number asked, which is taken
// over.  Before it is written the user confirms its sheet, date, number,
// document date and amount in a form ("INCASARE IN NUMERAR" / "PLATA IN
// NUMERAR"); leaving the form with Esc, like an amount of 0, writes no
// document.  In batch mode nobody is asked: what the form would refuse
// refuses.  It is written already validated ("VF").  Every change goes into
// the caller's roll-back journal first, so a failed validation takes the
// cash document back with the rest.
#pragma once

#include <string>

#include "platform/xbase/value.h"

namespace vd {

// The arguments the three functions share, by their meaning.
struct IncExt {
  std::string journal;   // cash journal code
  std::string sheet;     // NRFILA
  xb::Value date;        // DATA
  std::string type;      // the journal's document type
  std::string number;    // NRDOC
  xb::Value doc_date;    // DATADOC
  std::string nrfac;     // the settled document's number
  std::string tipfact;   // " " an invoice, "F" a goods receipt
  std::string expl;      // OBS1FAC
  std::string part_type, partner, part_text;
  std::string account;   // CONTCR
  double sum = 0;        // lei
  std::string err;       // the reason of a refusal
};

// true: created, updated or removed; false: refused (reason in err, empty
// for a refused lock or a currency journal); NIL: the journal has no
// record.  On success sheet, date, number, document date and amount come
// back as stored (amount 0 when removed).
xb::Value INC_ADDEXT(IncExt& d);
// true when the generated document was cancelled or there is none.
bool INC_ANUEXT(IncExt& d);
// true when found: the generated document read into d.
bool INC_CITEXT(IncExt& d);

}  // namespace vd
