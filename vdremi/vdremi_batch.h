// VDREMI's unattended work: the second command-line argument as a batch
// code.
//
// An import/export code (it begins with "IMPEXP", or its first five
// characters are one of the package prefixes) is dispatched by prefix to
// the package's function, with the whole code passed on; the general
// command IMPEXP, when it exists, runs first and again after each code,
// and decides the sequence through M_IMPEXPC.  Any other code names a
// general command, run unattended.
//
// The run fails - the program ends at level 1 instead of 0 - when the
// command does not exist or does not end normally, when a package
// function is not in the program or returns .F., when the event log
// refuses its entry, or when any error message was collected meanwhile.
#pragma once

#include <string>
#include <string_view>

namespace vd {

bool is_impexp_code(std::string_view code);
// The package function of a code's prefix ("NOMM_IMPORT" for "INOMM..."),
// "" when the prefix has none.
std::string impexp_function(std::string_view code);
// The event log's text for a code: "Export: " or "Import: " + the code.
std::string impexp_log_text(std::string_view code);

}  // namespace vd
