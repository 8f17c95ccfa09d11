// The plain replacement chosen for each upper-half byte of code pages 852,
// 437 and 1250; the code points themselves come from the code page library.
#include "framework/data/charsets.h"

#include "platform/codepage/codepage.h"

namespace vd::charset {

namespace {

// Bytes 128-255, 32 a line.
const char k852Plain[] =
    "CueaauccleOoiZACELlooLlSsOUTtLxc"
    "aiouAaZzEe-zCs<>   ||AAES||--Zz-"
    "---|--Aa----|--odDDEdNIIe--  TU "
    "OsONnnSsRUrUyYt'-\",vuS/,o\".uRr  "
    ;
// Laid out as k852Plain: entry i is the plain form of byte 128 + i, four lines of 32 making 128
// entries.
const char k437Plain[] =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--24!<>   ||----||-----"
    "---|--------|--------------     "
    "asGpSsutFTOd8fen=+><()/~o..vn2  "
    ;
const char k1250Plain[] =
    "E?,?\".++?%S<STZZ?''\"\"*--?Ts>stzz"
    " vuLoA|S\"cS<--rZo+,l'uP.,as>L\"lz"
    "RAAAALCCCEEEEIIDDNNOOOOxRUUUUYTs"
    "raaaalccceeeeiiddnnoooo/ruuuuyt."
    ;

// Pages are tested in the same order as in plain_table, so a page's code points and its plain
// characters come from the same page; every Page other than k852 and k437 is taken as 1250.
codepage::CodePage code_page(Page p) {
  return p == Page::k852 ? codepage::CodePage::CP852
         : p == Page::k437 ? codepage::CodePage::CP437
                           : codepage::CodePage::CP1250;
}

const char* plain_table(Page p) {
  return p == Page::k852 ? k852Plain : p == Page::k437 ? k437Plain : k1250Plain;
}

}  // namespace

// Only the exact numbers match, with no blanks or prefix; anything else yields nullopt.
std::optional<Page> page_named(std::string_view name) {
  if (name == "852") return Page::k852;
  if (name == "437") return Page::k437;
  if (name == "1250") return Page::k1250;
  return std::nullopt;
}

char32_t to_unicode(Page page, unsigned char c) {
  return codepage::to_unicode(c, code_page(page));
}

char plain(Page page, unsigned char c) {
  // Byte 200, for example, reads entry 72 of the page's table, the ninth character of its third
  // line.
  return c < 128 ? static_cast<char>(c) : plain_table(page)[c - 128];
}

}  // namespace vd::charset
