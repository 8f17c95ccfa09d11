// The engine names the damage it finds in English ("header counts 11
// records, the file holds 9"); the users read Romanian.  Every text of the
// engine about a damaged file that reaches a message or a report passes
// here first.
#pragma once

#include <string>

namespace vd::nl {

// The engine's text in Romanian, the files it names kept; damage the
// table below does not know is said in general words.
std::string damage_text(const std::string& engine_text);

// What the user does about a damaged index or a table cut short.
inline constexpr const char* kReindexRemedy = "Refaceti indecsii (Reindexare baza de date)";

}  // namespace vd::nl
