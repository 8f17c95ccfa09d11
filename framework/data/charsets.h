// The three code pages texts may come in (852 for the data, 437 and 1250
// for imported and exported files): each upper-half byte's Unicode code
// point and its nearest plain ASCII character.
#pragma once

#include <optional>
#include <string_view>

namespace vd::charset {

enum class Page { k852, k437, k1250 };

// "852", "437" or "1250".
std::optional<Page> page_named(std::string_view name);
// The code point of a byte; bytes below 128 are themselves; 0 for a byte the
// page leaves undefined.
char32_t to_unicode(Page page, unsigned char c);
// Bytes of 128 and above: the nearest plain character (letters lose their
// diacritics, line-drawing becomes "-" or "|", shading a blank).
char plain(Page page, unsigned char c);

}  // namespace vd::charset
