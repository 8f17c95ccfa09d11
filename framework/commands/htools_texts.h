// Text helpers: padding that never overflows, splitting and searching,
// diacritics and HTML character references, line ends, the password
// substitution and a few small script services.  Every function is also
// registered with the evaluator under its own name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/runtime.h"

namespace vd {

// --- Padding (htools_texts.cpp) --------------------------------------------
// A text longer than the width is cut to it instead.
std::string H_PADC(std::string_view text, size_t width, char fill = ' ');
std::string H_PADL(std::string_view text, size_t width, char fill = ' ');
std::string H_PADR(std::string_view text, size_t width, char fill = ' ');
// The items trimmed and joined with joiner, wrapped to lines of width after
// any of the break characters (a word longer than a line is cut), each line
// padded with blanks; the lines follow each other in the result.
std::string H_PADR(const std::vector<std::string>& items, size_t width,
                   std::string_view joiner = " ", std::string_view breaks = " ,.;:-");
// left + blanks + right over width; when both do not fit, their
// concatenation cut to width.
std::string H_PADM(std::string_view left, std::string_view right, size_t width);

// --- Words and atoms (htools_texts.cpp) ------------------------------------
std::string H_TRIMDBSPACE(std::string_view text);  // runs of blanks become one
std::string H_UCARS(std::string_view text);        // lower case, blanks removed
// Splits text; see the registration for the argument rules.  NIL on wrong
// arguments or when an element does not hold its separators once and in order.
xb::Value H_SPLITSTR(const xb::Value& text, const xb::Value& listSep, const xb::Value& elemSeps);
// The 1-based position of the words in text with any blanks between them,
// 0 when absent; length receives the matched length.
size_t H_ATB(const std::vector<std::string>& words, std::string_view text, size_t& length);
// Reads an identifier at the 1-based position; returns the position after it
// (the same position and an empty name when none starts there).
size_t H_GETATOM(std::string_view text, size_t position, std::string& name);
// Does the text hold an element whose tag is closed again ("<b>..</b>")?
bool H_ISHTMXML(std::string_view text);
// TYPE() of an expression in which aliases before "->" are parenthesised.
std::string H_TYPE(xb::Runtime& rt, std::string_view expression);
std::string alias_wrapped(std::string_view expression);  // the text H_TYPE checks
// "W": lone LF becomes CR LF; "L": CR LF becomes LF; else unchanged.
std::string H_EOLCONV(std::string_view mode, std::string_view text);
// The reversible substitution of the stored access passwords.
std::string H_ENCODE(std::string_view text);
std::string H_DECODE(std::string_view text);
// The platform and build: "Linux (...)".
std::string H_BUILD();

// --- Code pages (htools_charsets.cpp) --------------------------------------
// Romanian letters (and a few accented vowels) of 852 to plain letters.
std::string H_CVCHAR(std::string_view text);
// With "852", "437" or "1250": every upper-half byte to its plain character;
// with {from, to}: those characters replaced.  Anything else ends the program.
std::string H_CVCHAR(std::string_view text, const xb::Value& tableOrPage);
struct LocalityKey {
  std::string name, key;
  std::vector<size_t> positions;  // 1-based positions in name of key's characters
};
LocalityKey H_CVLOC(std::string_view name);
// HTML character references; specials NIL (default set), .F. (none) or a list
// of {character, replacement}; page NIL ("852"), a code page name or a list
// of pairs.  Anything else ends the program.
std::string H_CVHTML(std::string_view text, const xb::Value& specials = {},
                     const xb::Value& page = {});

void register_text_helpers(xb::Registry& r);     // htools_texts.cpp
void register_charset_helpers(xb::Registry& r);  // htools_charsets.cpp

}  // namespace vd
