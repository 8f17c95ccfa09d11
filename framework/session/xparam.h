// Parameters: named sections of key lines kept in the sub-memo S_PARAM of
// the state record (or in an INI-like file, or in any text).
//
// Text layout, one line at most 254 characters:
//
//   [SECTION]                  opens a section; any "[" line ends one
//   KEY = expression           KEY: letters, digits, "_"; "=" or ":="
//   KEY := "text" // comment   from the line's last "//" on: comment
//   // a comment line          ignored, as are empty lines
//
// Values are expressions evaluated when read; an empty or invalid one
// gives "".  Reads update a list of pairs {key, value} in place: a key of
// the text replaces the value of the pair with that key (keys compare
// without regard to case) or is appended, so callers pass their defaults
// in.  The later of two lines with one key wins.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/xbase/runtime.h"

namespace vd {

// The parameter sub-memo of the state record.
inline constexpr const char* kParamSubmemo = "S_PARAM";
// Lines are read this wide.
inline constexpr size_t kParamLineWidth = 254;

// Parses the section (empty: the whole text) into pairs.  A missing
// section leaves them as they were.  Always true.
bool XPARAM_SSCT(std::string_view name, std::string_view section,
                 xb::Array& pairs, std::string_view text);
// The same from a file (".INI" added when the name has no extension);
// false when the file does not exist or cannot be read.
bool XPARAM_ISCT(std::string_view name, std::string_view section,
                 xb::Array& pairs, const std::string& file);
// The same from a sub-memo of the state record; false when the state table
// cannot be opened.
bool XPARAM_SCT(std::string_view submemo, std::string_view section,
                xb::Array& pairs);
// The raw sub-memo; std::nullopt when the state table cannot be opened.
std::optional<std::string> XPARAM_SGM(std::string_view submemo);
// Looks a key up in pairs (the whole key, any case).
bool XPARAM_GV(const xb::Array& pairs, std::string_view key, xb::Value& value);
// A value of S_PARAM; the program ends when the state table cannot be read.
xb::Value XPARAM_V(std::string_view section, std::string_view key,
                   const xb::Value& def);
// A yes/no parameter: true when the value begins with "da" (any case).
// The default is "DA" or "NU" (anything else counts as "DA"); an
// unreadable state table counts as "DA".
bool XPARAM_GDANU(std::string_view section, std::string_view key,
                  std::string_view def);
// The pairs of an S_PARAM section whose key begins with the prefix.
xb::Array XPARAM_LIST(std::string_view section, std::string_view prefix);
// The value of prefix + "_" + suffix when a suffix is given and the key
// exists, else of the first key beginning with the prefix, else def.
xb::Value XPARAM_EV(std::string_view section, std::string_view prefix,
                    std::string_view suffix, const xb::Value& def);

// The save step of the parameter editor: replaces the sub-memo in the state
// record under the update protocol (record lock, update-counter check,
// event-log bracket with the text "Parametri").  nb_upd is the counter the
// text was read with.  Returns "" on success, else the message shown:
// "Modificari de alt utilizator. MODIFICARE ABANDONATA !", "Depasire
// lungime sir descriptor", or an empty-handed abandonment ("-").
std::string xparam_save(std::string_view submemo, const std::string& text,
                        int nb_upd);

// The view/edit operation on a parameter sub-memo: the access test, then
// the text in the screen's text window (prompt::text_window; "V"
// read-only; "E" edited, saved after "Salvati ? [D/N] : " through
// xparam_save).  True when an edit was saved or the text was shown.
bool OP_XPARAM(std::string_view op, std::string_view submemo,
               std::string_view title);

// Loads the calendar parameters ZILE_NELUC and ZILE_SARB of section
// CALENDAR into the working-day calendar (X_SETZISARB); false, after an
// error message, when the section or either key cannot be read.
bool X_INIZISARB();

void register_xparam_functions(xb::Registry& r);

}  // namespace vd
