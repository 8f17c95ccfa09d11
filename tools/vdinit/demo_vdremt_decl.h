// The reports program's VAT declaration 300 as user files: the journal
// columns P_, the declaration's primary rows N_ (which journal column of
// which operation lands on which row), the declaration E3 and the general
// command D300 that its operation runs to fill it from the journals.
#pragma once

#include <string>
#include <vector>

#include "tools/vdinit/demo_userfiles.h"

namespace vdinit::uf {

Kind p_kind();
Kind n_kind();
Kind e3_kind();
// The three kinds in catalogue order: P_, N_, E3.
const std::vector<Kind>& declaration_kinds();
std::vector<Record> p_records();
std::vector<Record> n_records();
// The general command D300: section EXTRAGERE fills the primary rows of E3
// from the journals T1 and T2, section TOTALURI adds the total rows.
std::string d300_script();

}  // namespace vdinit::uf

namespace vdinit {

// The kinds' definitions, tables and catalogue entries, their rows and the
// general command D300.
DemoPart vdremt_decl_demo();

}  // namespace vdinit
