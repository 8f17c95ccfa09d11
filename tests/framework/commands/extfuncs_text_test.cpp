// HTML as plain text, HTML escaping, appending to files and the message
// language, as scripts call them by name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/framework/test_support.h"

namespace vd::test {
namespace {

// Blanks and line breaks collapse to one space, and block tags start new lines with at most one
// empty line between them. Script, style and comment contents are dropped even when they hold
// tags. Unknown or malformed entities stay as written, while a numeric entity out of range becomes
// "?".
TEST(ExtText, HtmlToText) {
  // UTF-8 text and &#259; both come out as this 852 byte. When 852 is named as the source, the
  // byte passes through.
  const std::string a_breve_852 = "\xC7";
  run_rows({
      {"tags and blanks", "HB_HTMLTOTEXT", {S("<b>Total</b>:\n   <i>12</i>")}, "\"Total: 12\""},
      {"blocks break lines", "HB_HTMLTOTEXT", {S("<h1>Title</h1><p>one<br>two</p><div>three<br><br><br>four</div>")},
       "\"Title\none\ntwo\nthree\n\nfour\""},
      {"scripts, styles, comments", "HB_HTMLTOTEXT",
       {S("a<script type='x'>if (a<b) x='</p>';</SCRIPT>b<style>p{}</style>c<!-- <p>hidden -->d")},
       "\"abcd\""},
      {"entities", "HB_HTMLTOTEXT", {S("&lt;a&gt; &amp; &quot;q&quot; &#65;&#x42;&nbsp;x")}, "\"<a> & \"q\" AB x\""},
      {"bad entities stay", "HB_HTMLTOTEXT", {S("a & b &bogus; &#xZZ; &#99999999;")},
       "\"a & b &bogus; &#xZZ; ?\""},
      {"utf-8 to console page", "HB_HTMLTOTEXT", {S("m&#259;r \xC4\x83")},
       "\"m" + a_breve_852 + "r " + a_breve_852 + "\""},
      {"852 source", "HB_HTMLTOTEXT", {S(a_breve_852), S("852")}, "\"" + a_breve_852 + "\""},
      {"table cells", "HB_HTMLTOTEXT", {S("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>")},
       "\"a b\nc\""},
      {"unclosed tag and quote", "HB_HTMLTOTEXT", {S("x<a href='>y")}, "\"x\""},
      {"unclosed script", "HB_HTMLTOTEXT", {S("x<script>y")}, "\"x\""},
      {"escape", "HB_HTMLENCODE", {S("<a href=\"x\">O'K & co</a>")},
       "\"&lt;a href=&quot;x&quot;&gt;O&#39;K &amp; co&lt;/a&gt;\""},
  });
}

TEST(ExtText, FileAppendAddsAtTheEnd) {
  // The process id keeps parallel runs apart, and the file is removed first so the first row
  // really creates it.
  std::string file = (std::filesystem::temp_directory_path() / ("append_" + std::to_string(::getpid()))).string();
  std::filesystem::remove(file);
  // The second row writes a NUL byte, which the explicit length keeps. The 9-byte comparison below
  // shows the byte survives the append.
  run_rows({
      {"creates", "HB_FILEAPPEND", {S(file), S("one\r\n")}, ".T."},
      {"appends", "HB_FILEAPPEND", {S(file), S(std::string("two\0", 4))}, ".T."},
      {"no folder", "HB_FILEAPPEND", {S("/nonexistent/dir/f"), S("x")}, ".F."},
  });
  // The folderless row returned .F. without touching this file, so only the two appends are
  // present.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), std::string("one\r\ntwo\0", 9));
  std::filesystem::remove(file);
}

TEST(ExtText, MessageLanguage) {
  // HB_LANGSELECT returns the id in force before the call, and the rows depend on running in
  // order. Month messages start at 6, so 17 = 6 + 11 is the twelfth month. An unknown id is not
  // taken, since the next call still reports RO.
  run_rows({
      {"english first", "HB_LANGSELECT", {S("ro")}, "\"EN\""},
      {"name", "HB_LANGNAME", {}, "\"Romana\""},
      {"month", "HB_LANGMESSAGE", {N(6)}, "\"Ianuarie\""},
      {"day", "HB_LANGMESSAGE", {N(24)}, "\"Sambata\""},
      {"none", "HB_LANGMESSAGE", {N(99)}, "\"\""},
      {"error text", "HB_LANGERRMSG", {N(5)}, "\"Impartire la zero\""},
      {"unknown id kept", "HB_LANGSELECT", {S("XX")}, "\"RO\""},
      {"back", "HB_LANGSELECT", {S("EN")}, "\"RO\""},
      {"english month", "HB_LANGMESSAGE", {N(17)}, "\"December\""},
      {"english error", "HB_LANGERRMSG", {N(1)}, "\"Argument error\""},
  });
}

}  // namespace
}  // namespace vd::test
