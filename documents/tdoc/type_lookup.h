// The existence test shared by the journal and document type tables.
#pragma once

#include <string>

#include "platform/dbf/table.h"

namespace vd::typelookup {

// Whether the record under t's cursor carries the sought key.
using KeyMatch = bool (*)(dbf::Table* t, const std::string& key);

// Looks key up on order 1 of t, honouring SOFTSEEK, unless already_on says
// the cursor stands on it. name (30 blanks when nothing is found) and
// nb_upd are read from the record reached; with nothing found and no soft
// seek the cursor goes back where it was. An index hit that does not carry
// the key (or is deleted) means a broken index: the program ends naming
// the table of alias. The table's order is kept.
bool exists(dbf::Table* t, const char* alias, const std::string& key, KeyMatch matches, bool already_on,
            std::string* name, int* nb_upd);

}  // namespace vd::typelookup
