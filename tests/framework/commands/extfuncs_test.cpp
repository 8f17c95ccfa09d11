// Code pages, whole files, folder scans and the refused automation objects
// as scripts call them by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/framework/test_support.h"

namespace vd::test {
namespace {

namespace fs = std::filesystem;

// Each row uses the same byte pair. A UTF-8 character with no counterpart in 852 becomes "?", and
// translating between two names of one page leaves the text unchanged.
TEST(ExtFuncs, CodePageConversions) {
  const std::string a_breve_852 = "\xC7", a_breve_utf8 = "\xC4\x83";
  run_rows({
      {"852 to utf-8", "HB_STRTOUTF8", {S("x" + a_breve_852)}, "\"x" + a_breve_utf8 + "\""},
      {"utf-8 to 852", "HB_UTF8TOSTR", {S(a_breve_utf8)}, "\"" + a_breve_852 + "\""},
      {"missing character", "HB_UTF8TOSTR", {S("\xE2\x82\xAC")}, "\"?\""},
      {"translate named pages", "HB_TRANSLATE", {S(a_breve_852), S("852"), S("UTF8")},
       "\"" + a_breve_utf8 + "\""},
      {"same page copies", "HB_TRANSLATE", {S("abc"), S("852"), S("CP852")}, "\"abc\""},
  });
  ScriptEnv env;
  // An unknown page name raises an error, and UTF8 is refused as the selected page.
  EXPECT_THROW(env.call("HB_TRANSLATE", {S("a"), S("KOI8"), S("852")}), xb::ScriptError);
  EXPECT_THROW(env.call("HB_CDPSELECT", {S("UTF8")}), xb::ScriptError);
  // HB_CDPSELECT returns the page in force before the call: selecting 437 reports CP852, and
  // selecting 852 again reports CP437.
  EXPECT_EQ(show(env.call("HB_CDPSELECT", {S("437")})), "\"CP852\"");
  EXPECT_EQ(show(env.call("HB_CDPSELECT", {S("852")})), "\"CP437\"");
}

TEST(ExtFuncs, WholeFilesAndFolderScan) {
  fs::path dir = fs::temp_directory_path() / ("extfuncs_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub" / "deep");
  ScriptEnv env;
  // The length 5 is given so every byte, the last one included, is written and read back exactly.
  std::string bytes("a\r\nb\x1A", 5);
  EXPECT_EQ(show(env.call("HB_MEMOWRIT", {S((dir / "sub" / "deep" / "f.txt").string()), S(bytes)})), ".T.");
  EXPECT_EQ(env.call("HB_MEMOREAD", {S((dir / "sub" / "deep" / "f.txt").string())}).str(), bytes);
  // A missing file reads as an empty string, not an error.
  EXPECT_EQ(show(env.call("HB_MEMOREAD", {S((dir / "none").string())})), "\"\"");
  std::ofstream(dir / "g.dbf") << "x";
  xb::Value all = env.call("HB_DIRSCAN", {S(dir.string()), S("*.txt")});
  ASSERT_EQ(all.arr().size(), 1u);
  // Paths come back relative to the scanned folder with / separators. The second column is the
  // size in bytes, 5.
  EXPECT_EQ(all.arr()[0].arr()[0].str(), "sub/deep/f.txt");
  EXPECT_EQ(all.arr()[0].arr()[1].n(), 5);
  // "D" adds folders to the result, so g.dbf is counted along with the two folders and f.txt.
  xb::Value with_dirs = env.call("HB_DIRSCAN", {S(dir.string()), S("*"), S("D")});
  EXPECT_EQ(with_dirs.arr().size(), 4u);  // sub, sub/deep, f.txt, g.dbf
  // A missing folder gives an empty array.
  EXPECT_EQ(env.call("HB_DIRSCAN", {S((dir / "missing").string())}).arr().size(), 0u);
  fs::remove_all(dir);
}

TEST(ExtFuncs, AutomationObjectsAreRefusedClearly) {
  ScriptEnv env;
  try {
    // CREATEOBJECT must raise EG_UNSUPPORTED with the class name in its description. Returning
    // normally records a failure.
    env.call("CREATEOBJECT", {S("Excel.Application")});
    ADD_FAILURE() << "no error";
  } catch (const xb::ScriptError& e) {
    EXPECT_EQ(e.error.gencode, xb::EG_UNSUPPORTED);
    EXPECT_NE(e.error.description.find("Excel.Application"), std::string::npos);
  }
  EXPECT_EQ(show(env.call("SETCONSOLETITLE", {S("VDREM")})), ".T.");
}

}  // namespace
}  // namespace vd::test
