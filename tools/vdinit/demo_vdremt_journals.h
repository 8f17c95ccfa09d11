// The reports program's VAT journals as user files: the purchase journal
// T1 and the sales journal T2, their archives T3 and T4 (the same fields
// under their own prefixes), and the VAT correspondences P1 that send a
// journal row's amounts to the declaration's columns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/vdinit/demo_userfiles.h"

namespace vdinit::uf {

// A journal kind: prefix "T1"/"T3" purchases, "T2"/"T4" sales.
Kind journal_kind(const std::string& prefix);
Kind p1_kind();
// The five kinds in catalogue order: T1, T2, T3, T4, P1.
const std::vector<Kind>& journal_kinds();
// The correspondences of the demo's VAT operation codes.
std::vector<Record> p1_records();

// A general command of the reports program only (application "t": the
// goods programs have neither its periods nor its journals).
Record reports_command(const std::string& code, const std::string& name, const std::string& script,
                       const std::string& expl = "");
// The commands T1L<nr> and T2L<nr> (with the archives also T3L<nr> and
// T4L<nr>) that list nr of each journal runs: the script comes from the
// journal's code ("JC" purchases, "JV" sales).
std::vector<Record> journal_list_commands(const std::string& nr, const std::string& name,
                                          const std::function<std::string(const std::string&)>& script_of,
                                          bool archives = false);

}  // namespace vdinit::uf

namespace vdinit {

// The kinds' definitions, tables and catalogue entries, and P1's rows.
DemoPart vdremt_journals_demo();

}  // namespace vdinit
