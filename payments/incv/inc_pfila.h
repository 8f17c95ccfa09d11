// The sheet print: the documents of one sheet, or of a range of sheets, of
// the browse's journal, through the journal's template type "FILA ".  The
// type's "#INCEPUT" prints on the previous sheet's balance, "#RIND" on each
// document and "#SFIRSIT" on the sheet's own balance, once per copy;
// whatever could not be printed goes to the station's report file
// FILES_<station>.TXT, which is shown at the end.
#pragma once

#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// "1" proposes the current record's sheet, "S" the journal's sheets of the
// current record's month.  Always true (refusals show their message).
bool INC_PFILA(const std::string& mode);

void register_inc_pfila_functions(xb::Registry& r);

}  // namespace vd
