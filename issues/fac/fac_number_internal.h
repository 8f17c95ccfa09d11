// What the two numbering files share.
#pragma once

#include "framework/data/docnum.h"
#include "platform/xbase/value.h"

namespace vd::fac {

// The cached value of IESIRI/VAL_NRDOC (read on first use).
const xb::Value& numbering_parameter();
// Range numbering of the buffer's invoice or return.  choose_series: the
// series comes from the browse record or the type's last document;
// otherwise FAC_INTRS is kept.  false when no range serves the series on
// the date (the numbers are blanked; with !choose_series its message is
// shown).
bool range_numbers(bool choose_series);
// The number, or special-regime number of the buffer's series, is held
// by a live document (for numbers: of the type, or of the journal for
// invoices and returns).
bool number_taken(const std::string& n);
// Who holds the number: a document of the buffer's journal, one of
// another journal of the type, or none.
NumberHolder number_holder(const std::string& n);
bool nrrs_taken(const std::string& n);
// The free number, or special-regime number, a document takes when the
// one proposed to it (`taken`) went to another station: in range mode
// the range's next, else the following one, stepped past those in use;
// blank when none is left (or the range has no more).
std::string next_free_number(const std::string& taken);
std::string next_free_nrrs(const std::string& taken);
// Remembers the numbers just proposed: only those move on at the save.
void note_proposal();
// Forgets whether the adjustment commands X2_AF / X2_AFA exist.
void forget_adjustments();

}  // namespace vd::fac
