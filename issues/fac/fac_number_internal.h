// What the two numbering files share.
#pragma once

#include "platform/xbase/value.h"

namespace vd::fac {

// The cached value of IESIRI/VAL_NRDOC (read on first use).
const xb::Value& numbering_parameter();
// Blanks FAC_NRFAC when a document of the type, or of the journal for
// invoices and returns, already has it.
void blank_used_number();
// Range numbering of the buffer's invoice or return.  choose_series: the
// series comes from the browse record or the type's last document;
// otherwise FAC_INTRS is kept.  false when no range serves the series on
// the date (the numbers are blanked; with !choose_series its message is
// shown).
bool range_numbers(bool choose_series);
// Forgets whether the adjustment commands X2_AF / X2_AFA exist.
void forget_adjustments();

}  // namespace vd::fac
