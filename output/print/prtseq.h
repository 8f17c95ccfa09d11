// Printer control sequences as the printer-type table stores them:
// hexadecimal byte pairs each followed by a separator ("1B,45,").  A
// sequence whose only byte is 00 counts as empty.
//
// An initialisation string (SINI) may begin with a head for the spool
// processor that delivers a file to an operating-system printer:
//
//   BYTES               MEANING
//   1B 44 4F 53         mode DOS    } optional mode
//   1B 57 49 4E / 57 49 53   WIN / WIS
//   1B 70 name 00       printer name (any mode)        } optional, after
//   1B 64 name 00       a name only carried (DOS only) } a mode
//   ...                 the printer's own initialisation codes
#pragma once

#include <optional>
#include <string>

#include "platform/xbase/runtime.h"

namespace vd {

// "1B,45," -> the bytes; nullopt when malformed.  A lone 00 gives "".
std::optional<std::string> hex_to_bytes(const std::string& hex);
std::string bytes_to_hex(const std::string& bytes);

// The readable form: 1B as "Esc", codes 32-126 as characters, others as
// hexadecimal pairs, separated by commas.  false when malformed.
bool X_SHEX2SCAR(const std::string& hex, std::string& text);
bool X_SCAR2SHEX(const std::string& text, std::string& hex);

struct SiniParts {
  std::string mode;     // "DOS", "WIN", "WIS" or "   "
  std::string printer;  // the name, padded to 50
  std::string codes;    // hexadecimal (or readable when asked), padded to 200
  bool named = false;   // Esc "p" (the head names a printer)
};
// cMode "M": the codes in the readable form.  false when malformed.
bool X_SPLIT_SINI(const std::string& mode, const std::string& sini, SiniParts& parts);
// Rebuilds the hexadecimal string; false when the codes are malformed.
bool X_MERGE_SINI(const std::string& mode, const SiniParts& parts, std::string& sini);

// The head of a start sequence in bytes (mode and name part), "" when it
// has none; and the printer it names.
size_t start_head_length(const std::string& bytes);
std::string start_head_printer(const std::string& bytes);

void register_printer_sequence_functions(xb::Registry& r);

}  // namespace vd
